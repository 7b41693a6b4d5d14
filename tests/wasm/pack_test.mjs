// `npm pack` of the module's folder gives a package that a node script, in a project of its
// own, installs, imports by name and runs every filter with. Run by CTest in the WebAssembly
// build with TARQUEL, MODULE and NPM in the environment.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { native } from './native.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const demo = path.join(here, '../../examples/demo.svg');

test('the packed module installs, imports by name and runs every filter', () => {
  const packed = fs.mkdtempSync(path.join(os.tmpdir(), 'tarquel-pack-'));
  const [{ filename, files }] = JSON.parse(execFileSync(process.env.NPM, ['pack', '--json', '--pack-destination', packed],
                                                        { cwd: path.dirname(process.env.MODULE) }));
  assert.deepEqual(files.map((f) => f.path).sort(),
                   ['README.md', 'index.d.ts', 'index.js', 'package.json', 'tarquel.js', 'tarquel.wasm', 'worker.js']);

  const project = fs.mkdtempSync(path.join(os.tmpdir(), 'tarquel-user-'));
  fs.writeFileSync(path.join(project, 'package.json'), '{"name": "user", "private": true, "type": "module"}');
  execFileSync(process.env.NPM, ['install', '--offline', '--no-audit', '--no-fund', path.join(packed, filename)],
               { cwd: project, stdio: 'ignore' });
  fs.writeFileSync(path.join(project, 'run.js'), `
    import fs from 'node:fs';
    import { loadTarquel } from 'tarquel';
    const tarquel = await loadTarquel();
    const svg = fs.readFileSync(process.argv[2], 'utf8');
    const results = {};
    for (const filter of tarquel.filters()) results[filter.name] = tarquel.run(filter.name, svg).drawing;
    console.log(JSON.stringify(results));
  `);
  const results = JSON.parse(execFileSync(process.execPath, ['run.js', demo], { cwd: project, maxBuffer: 1 << 26 }));
  assert.equal(Object.keys(results).length, 7);
  for (const [name, drawing] of Object.entries(results)) {
    assert.equal(drawing, native(['run', name, demo]).stdout.toString(), name);
  }
});
