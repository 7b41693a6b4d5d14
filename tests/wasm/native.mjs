// The native program that the module's tests compare with: TARQUEL in the environment, run
// with a catalog cache of the tests' own.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const cache = fs.mkdtempSync(path.join(os.tmpdir(), 'tarquel-cache-'));
fs.chmodSync(cache, 0o700);

// One run of `tarquel ARGS`: its exit status, standard output (bytes) and standard error.
export function native(args, { cwd } = {}) {
  const run = spawnSync(process.env.TARQUEL, args, {
    cwd, env: { ...process.env, XDG_CACHE_HOME: cache }, maxBuffer: 1 << 28,
  });
  if (run.error) throw run.error;
  return { status: run.status, stdout: run.stdout, stderr: run.stderr.toString() };
}

// `tarquel filters` read back: each filter's menu title, name and event, and its parameters'
// cells (key, name, type, default, values).
export function nativeFilters() {
  const filters = [];
  const lines = native(['filters']).stdout.toString().split('\n');
  for (const [i, line] of lines.entries()) {
    if (line === '' || lines[i - 1] !== '') continue;
    const [menuTitle, name, event] = line.split(/ {2,}/);
    filters.push({ menuTitle, name, event, parameters: [] });
  }
  let filter = null;
  for (const line of lines) {
    if (line !== '' && !line.startsWith(' ')) filter = filters.find((f) => f.menuTitle === line.split(/ {2,}/)[0]) ?? null;
    if (!filter || !/^ {4}\S{4} /.test(line)) continue;
    const cells = line.trim().split(/ {2,}/);
    while (cells.length < 5) cells.push('');
    filter.parameters.push(cells);
  }
  return filters;
}
