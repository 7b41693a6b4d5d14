// The JavaScript module against the native program: every filter, play, the dialogs and the
// refusals give the bytes and the messages that `tarquel` gives. Run by CTest in the
// WebAssembly build (tests/wasm/CMakeLists.txt) with TARQUEL (the native program) and MODULE
// (the module's index.js) in the environment.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { native, nativeFilters } from './native.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { loadTarquel, TarquelError } = await import(pathToFileURL(process.env.MODULE).href);
const demo = path.join(here, '../../examples/demo.svg');
const drawings = [demo, ...['markers.svg', 'glass.svg', 'flow-go.svg', 'adwaita-applications-graphics-symbolic.svg']
  .map((name) => path.join(here, 'fixtures', name))];
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarquel-wasm-'));

let tarquel;
before(async () => {
  tarquel = await loadTarquel();
});

// What `tarquel` said on standard error, a line each, without its own "tarquel: " (and
// "tarquel: warning: "), as the module's messages and warnings give it.
function saidLines(stderr) {
  return stderr.split('\n').filter((line) => line !== '').map((line) => line.replace(/^tarquel: (warning: )?/, ''));
}

// Runs the module's call and the native command on a copy of the drawing named as the
// module names it, and checks that both give the same drawing or the same failure.
function expectSame(call, args, drawing, { name = 'drawing.svg', bytes = false } = {}) {
  const file = path.join(work, name);
  fs.copyFileSync(drawing, file);
  const input = bytes ? new Uint8Array(fs.readFileSync(drawing)) : fs.readFileSync(drawing, 'utf8');
  const expected = native(args(name), { cwd: work });
  if (expected.status === 0) {
    const result = call(input, name);
    assert.deepEqual(Buffer.from(result.drawing), expected.stdout, `${args(name).join(' ')}: the drawing differs`);
    assert.deepEqual(result.warnings, saidLines(expected.stderr));
    return result;
  }
  assert.throws(() => call(input, name), (error) => {
    assert.ok(error instanceof TarquelError, `${error}`);
    assert.equal(error.status, expected.status);
    // A usage error ends with a pointer to the command's help, which is the tool's own.
    const said = saidLines(expected.stderr).filter((line) => !line.startsWith('See \'tarquel '));
    assert.equal(error.message, said.join('\n'));
    return true;
  });
  return null;
}

test('the catalog is what `tarquel filters` lists', () => {
  const listed = nativeFilters();
  const filters = tarquel.filters();
  assert.deepEqual(filters.map((f) => [f.menuTitle, f.name, f.event]), listed.map((f) => [f.menuTitle, f.name, f.event]));
  const words = { number: 'number', integer: 'whole number', boolean: 'on/off', choice: 'choice' };
  for (const [i, filter] of filters.entries()) {
    const shown = filter.parameters.map((p) => {
      const choice = p.choices?.find((c) => c.value === p.default);
      const value = p.default === undefined ? '-' : choice ? choice.text
        : typeof p.default === 'boolean' ? (p.default ? 'yes' : 'no') : String(p.default);
      const values = p.choices ? p.choices.map((c) => `${c.text} (${c.value})`).join(', ')
        : p.range ? `${p.range.minimum} to ${p.range.maximum}` : p.type === 'boolean' ? 'yes or no' : '';
      return [p.key, p.name + (p.sharedName ? '*' : ''), words[p.type], value, values];
    });
    assert.deepEqual(shown, listed[i].parameters, filter.name);
  }
});

test('every filter at its defaults gives the native bytes', () => {
  const names = tarquel.filters().map((f) => f.name);
  for (const drawing of drawings) {
    for (const name of names) {
      expectSame((input, file) => tarquel.run(name, input, {}, { name: file }), (file) => ['run', name, file], drawing,
                 { name: path.basename(drawing) });
    }
  }
});

test('values, selections and packed drawings run as --set and --select do', () => {
  // The filter, its values, the ids selected, the flags of `tarquel run`, the ids it changes
  // (the elements of the group "open" for it).
  const cases = [
    ['crenellate', { distance: 16, crsy: 8 }, ['star', 'open'], ['--set', 'distance=16', '--set', 'crsy=8', '--select', 'star,open'],
     ['star', 'wave', 'zigzag', 'hook', 'rule']],
    ['crenellate', { 'crenellate-type': 'bump' }, [], ['--set', 'crenellate-type=bump']],
    ['roughen', { size: 6, smooth: true }, 'heart', ['--set', 'size=6', '--set', 'smooth=yes', '--select', 'heart'], ['heart']],
    ['straighten', { degree: 50 }, [], ['--set', 'degree=50']],
    ['roulette', { size: 20, 'curve-type': 2, flip: true }, [], ['--set', 'size=20', '--set', 'curve-type=2', '--set', 'flip=on']],
  ];
  for (const [name, values, select, flags, changed] of cases) {
    const result = expectSame((input, file) => tarquel.run(name, input, values, { select, name: file }),
                              (file) => ['run', name, file, ...flags], demo);
    if (changed) assert.deepEqual(result.changed, changed, name);
  }
  // A root whose height does not read: the warning that says so, as the tool says it.
  const unsized = path.join(work, 'unsized.svg');
  fs.writeFileSync(unsized, '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="" viewBox="0 0 200 200">' +
                            '<path id="p" d="M 0,0 C 50,90 120,90 180,0"/></svg>');
  const warned = expectSame((input, file) => tarquel.run('roughen', input, {}, { name: file }),
                            (file) => ['run', 'roughen', file], unsized);
  assert.equal(warned.warnings.length, 1);
  const packed = path.join(work, 'demo.svgz');
  assert.equal(native(['run', 'reverse-path', demo, '-o', packed]).status, 0);
  expectSame((input, file) => tarquel.run('smooth', input, { radius: 4 }, { name: file }),
             (file) => ['run', 'smooth', file, '--set', 'radius=4'], packed, { name: 'in.svgz', bytes: true });
});

test('the ids changed are the elements written back, in the drawing\'s order', () => {
  const svg = fs.readFileSync(demo, 'utf8');
  const ids = [...svg.matchAll(/<(?:path|rect|circle|ellipse|line|polyline|polygon)\b[^>]*\bid="([^"]+)"/g)].map((m) => m[1]);
  assert.deepEqual(tarquel.run('reverse-path', svg).changed, ids);
  assert.deepEqual(tarquel.run('straighten', svg, { degree: 0 }).changed, []);
});

test('shapes selected by their number are those --select names, whether or not they have an id', () => {
  const named = '<svg xmlns="http://www.w3.org/2000/svg"><path id="a" d="M 0,0 C 50,90 120,90 180,0"/>' +
                '<path id="b" d="M 0,100 C 50,190 120,190 180,100"/></svg>';
  const unnamed = named.replace('<path id="b" ', '<path ');
  const file = path.join(work, 'two.svg');
  fs.writeFileSync(file, named);
  const ran = native(['run', 'straighten', file, '--select', 'b']);
  assert.equal(ran.status, 0, ran.stderr.toString());
  assert.equal(tarquel.run('straighten', unnamed, {}, { shapes: [1] }).drawing, ran.stdout.toString().replace('<path id="b" ', '<path '));
  assert.equal(tarquel.run('straighten', named, {}, { shapes: [1], select: 'a' }).drawing,
               native(['run', 'straighten', file, '--select', 'a,b']).stdout.toString());
  assert.throws(() => tarquel.run('straighten', named, {}, { shapes: [2], name: 'two.svg' }), /two\.svg has 2 shapes, no shape 2/);
  assert.throws(() => tarquel.run('straighten', named, {}, { shapes: [-1] }), TypeError);
});

test('refusals and failures give the tool\'s messages and exit statuses', () => {
  const refusals = [
    ['crenellate', { distance: 2 }, [], ['--set', 'distance=2']],
    ['crenellate', { 'crenellate-type': 'zigzag' }, [], ['--set', 'crenellate-type=zigzag']],
    ['crenellate', { nothing: 1 }, [], ['--set', 'nothing=1']],
    ['straighten', { degree: 'half' }, [], ['--set', 'degree=half']],
    ['straighten', {}, ['no-such-id'], ['--select', 'no-such-id']],
    ['sharpen', {}, [], []],
  ];
  for (const [name, values, select, flags] of refusals) {
    expectSame((input, file) => tarquel.run(name, input, values, { select, name: file }),
               (file) => ['run', name, file, ...flags], demo);
  }
  const broken = path.join(work, 'broken.svg');
  fs.writeFileSync(broken, '<svg xmlns="http://www.w3.org/2000/svg"><path d="M 0,0 L"/></svg>');
  expectSame((input, file) => tarquel.run('smooth', input, {}, { name: file }), (file) => ['run', 'smooth', file], broken);
  assert.throws(() => tarquel.run('smooth', '<svg/>', {}, { name: '../up.svg' }), /not a file name/);
  assert.throws(() => tarquel.run('smooth', '<svg/>', { radius: {} }), TypeError);
});

test('play gives what `tarquel play` gives, and refuses what it refuses', () => {
  const set = path.join(work, 'tidy.json');
  fs.rmSync(set, { force: true });
  native(['run', 'straighten', demo, '--set', 'degree=40', '--record', set, '--append', '-o', '/dev/null']);
  native(['run', 'reverse-path', demo, '--record', set, '--append', '-o', '/dev/null']);
  const text = fs.readFileSync(set, 'utf8');
  expectSame((input, file) => tarquel.play(text, input, { name: file, actionsName: 'tidy.json' }),
             (file) => ['play', 'tidy.json', file], demo);
  expectSame((input, file) => tarquel.play(JSON.parse(text), input, { name: file, actionsName: 'tidy.json', select: ['heart'] }),
             (file) => ['play', 'tidy.json', file, '--select', 'heart'], demo);
  const lacking = JSON.parse(text);
  lacking.actions[0].values.pop();
  fs.writeFileSync(set, JSON.stringify(lacking));
  expectSame((input, file) => tarquel.play(lacking, input, { name: file, actionsName: 'tidy.json' }),
             (file) => ['play', 'tidy.json', file], demo);
  fs.writeFileSync(set, '{"name": "none", "actions": []}');
  expectSame((input, file) => tarquel.play('{"name": "none", "actions": []}', input, { name: file, actionsName: 'tidy.json' }),
             (file) => ['play', 'tidy.json', file], demo);
});

test('a dialog script runs as with --dialog, and records what play plays again', () => {
  const script = path.join(work, 'half.txt');
  fs.writeFileSync(script, 'set 4 50\nsave preview.svg\nok\n');
  const record = path.join(work, 'recorded.json');
  const result = expectSame((input, file) => tarquel.run('straighten', input, {}, { name: file, dialog: 'set 4 50\nsave preview.svg\nok\n' }),
                            (file) => ['run', 'straighten', file, '--dialog', script, '--record', record], demo);
  assert.equal(result.actionSet, fs.readFileSync(record, 'utf8'));
  assert.equal(result.files['preview.svg'], fs.readFileSync(path.join(work, 'preview.svg'), 'utf8'));
  assert.equal(tarquel.play(result.actionSet, fs.readFileSync(demo, 'utf8')).drawing, result.drawing);
  fs.writeFileSync(script, 'set 4 50; cancel');
  expectSame((input, file) => tarquel.run('straighten', input, {}, { name: file, dialog: 'set 4 50; cancel' }),
             (file) => ['run', 'straighten', file, '--dialog', script], demo);
});

test('a run records what --record writes; anchors and a play with its dialogs shown run as tarquel inkscape and play --dialog do', () => {
  const studio = path.join(here, '../studio/fixture.svg');
  const record = path.join(work, 'reversed.json');
  const reversed = expectSame((input, file) => tarquel.run('reverse-path', input, {}, { select: 'wave', name: file }),
                              (file) => ['run', 'reverse-path', file, '--select', 'wave', '--record', record], studio);
  assert.equal(reversed.actionSet, fs.readFileSync(record, 'utf8'));
  // The wave is the file's first shape: its anchors 1 and 2 only.
  expectSame((input, file) => tarquel.run('smooth', input, { radius: 30 }, { select: 'wave', anchors: [[0, 0, 1], [0, 0, 2]], name: file }),
             (file) => ['inkscape', '--filter=smooth', '--id=wave', '--selected-nodes=wave:0:1', '--selected-nodes=wave:0:2',
                        '--radius=30', file], studio);
  const set = JSON.stringify({ name: 'shown', actions: [
    { event: 'ai_plugin_tarquel_straighten', dialog: 3, values: [{ key: 'fltr', type: 'long', value: 7 }, { key: 'stdg', type: 'real', unit: '#Ang', value: 40 }] },
    ...JSON.parse(reversed.actionSet).actions] });
  fs.writeFileSync(path.join(work, 'shown.json'), set);
  const svg = fs.readFileSync(studio, 'utf8');
  const shown = tarquel.playDialog(set, svg, 'set 5 20', { select: 'wave' });
  assert.equal(shown.action, 0);
  assert.equal(shown.state.items.find((i) => i.id === 5).value, 20);
  assert.notEqual(shown.preview, svg);
  for (const [script, played, ending] of [['set 5 20\nok', 2, 'done'], ['cancel', 1, 'cancel']]) {
    assert.deepEqual(tarquel.playDialog(set, svg, script, { select: 'wave' }),
                     { state: null, played, ending, actionName: played === 1 ? shown.actionName : 'Reverse Path filter ', warnings: [] });
    fs.writeFileSync(path.join(work, 'answers.txt'), script);
    expectSame((input, file) => tarquel.play(set, input, { select: 'wave', name: file, dialog: script }),
               (file) => ['play', 'shown.json', file, '--select', 'wave', '--dialog', 'answers.txt', '-q'], studio);
  }
});

test('a dialog\'s state and preview after some actions, with nothing changed', () => {
  const svg = fs.readFileSync(demo, 'utf8');
  const opened = tarquel.dialog('straighten');
  assert.equal(opened.preview, null);
  const described = native(['dialog', 'straighten']).stdout.toString();
  for (const item of opened.state.items) assert.ok(described.includes(`  item ${item.id} ${item.kind} `), `item ${item.id}`);

  const view = tarquel.dialog('straighten', svg, 'set 4 50', { select: ['heart'] });
  assert.equal(view.state.items.find((item) => item.id === 4).value, 50);
  const script = path.join(work, 'look.txt');
  fs.writeFileSync(script, 'set 4 50\nsave preview.svg\ncancel\n');
  fs.copyFileSync(demo, path.join(work, 'drawing.svg'));
  native(['run', 'straighten', 'drawing.svg', '--select', 'heart', '--dialog', script], { cwd: work });
  assert.equal(view.preview, fs.readFileSync(path.join(work, 'preview.svg'), 'utf8'));
  // Nothing stays of it: the next run starts from the defaults.
  assert.equal(tarquel.run('straighten', svg).drawing, native(['run', 'straighten', demo]).stdout.toString());

  assert.throws(() => tarquel.dialog('straighten', svg, 'set 99 1'), /dialog actions: line 1 \("set 99 1"\): dialog \d+ has no item 99/);
  assert.throws(() => tarquel.dialog('straighten', svg, 'ok'), /closed the dialog/);
  assert.throws(() => tarquel.dialog('reverse-path'), (error) => error.status === 2 && /has no dialog/.test(error.message));
});
