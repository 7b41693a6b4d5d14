// The static studio's host: a module Web Worker that runs the plug-in in WebAssembly (the
// module of apps/web) for Tarquel Studio's page, answering the page's commands as the server
// studio does and publishing the same state. What the module allows sets what differs:
// - a dialog cannot be held open, so each of its states is the dialog opened anew with the
//   actions taken so far played on it (the module's dialog()), and OK runs the filter with
//   those actions as its dialog script;
// - the module selects shapes by their ids (or every path), and anchors of them by their
//   numbers: a path is selected with its whole shape, and a selection of some shapes, not
//   all, may hold only shapes with an id;
// - an action set played with its dialogs is played anew for each state of a dialog, with
//   the actions taken in the dialogs so far;
// - the drawing is the file's text (its bytes for a packed .svgz, which the module writes
//   back packed), each state of it (a run, a preview, undo) read anew.
// Messages: from the page {command, id} answered {id, answer}, and {start: {open, recovery}}
// once; to the page {push} after every change and {keep} with what to keep between visits.
import { loadTarquel } from './tarquel/index.js';

const BLANK = { name: 'untitled.svg', svg: '<svg xmlns="http://www.w3.org/2000/svg" width="612" height="792" viewBox="0 0 612 792"/>\n' };
const CATEGORY = 'Tarquel';
const DIALOG_ON = 3;
const DIALOG_NONE = 0;
const WHOLE = 'whole';

const host = {
  tarquel: null,
  catalog: [],
  generation: 0,
  version: 0,
  // The document: its file's name and text, the text last opened or saved, and the shapes
  // selected: shape's number in the file -> WHOLE, or the set of its anchors selected
  // ("subpath,anchor").
  doc: { ...BLANK, saved: BLANK.svg, blank: true, selected: new Map() },
  shown: null,       // what the page shows now: {drawing, paths, warnings, ids, svg}
  pushDrawing: false,  // the page is to read it anew
  undo: [],          // earlier texts, the latest last
  redo: [],
  recording: false,
  actions: [],       // recorded events, as an action set holds them
  lastRun: null,     // {title, event}: the last filter run, for Apply Last Filter
  dialog: null,      // the open dialog: {filter, selection, steps, drag, state}, and for a set
                     // played, played: {actionSet, before (the steps of the dialogs before), action, actionName}
  boxes: [],
  lastBox: 0,
  recovery: null,    // changes kept from a visit before, offered until answered
  queue: null,       // the start, then each command in turn
};

class Refused extends Error {}

// ---- what the page shows

// Whether two states of the drawing (texts, or the bytes of packed ones) are the same.
function same(a, b) {
  if (typeof a === 'string' || typeof b === 'string') return a === b;
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

const packed = () => typeof host.doc.svg !== 'string';

// Reads svg for the page as a new generation; the drawing's warnings are said once, when it
// is opened.
function show(svg) {
  const read = host.tarquel.studioDrawing(svg, ++host.generation, { name: host.doc.name });
  read.svg = svg;
  host.shown = read;
  host.pushDrawing = true;
}

// Each path's shape and subpath in it, by the path's id.
const pathPlaces = () => {
  const of = new Map();
  host.shown.drawing.shapes.forEach((shape, index) => { shape.paths.forEach((id, subpath) => of.set(id, { shape: index, subpath })); });
  return of;
};

// Each anchor's state as the page reads it (1 selected), for the path of shape, subpath.
function anchorStates(path, shape, subpath) {
  const selected = host.doc.selected.get(shape);
  if (selected === undefined || selected === WHOLE) return new Array(path.anchors).fill(selected ? 1 : 0);
  return Array.from({ length: path.anchors }, (_, i) => (selected.has(`${subpath},${i}`) ? 1 : 0));
}

function publish() {
  const shown = host.shown;
  const of = pathPlaces();
  const paths = [];
  for (const path of shown.paths) {
    const place = of.get(path.id);
    const states = place ? anchorStates(path, place.shape, place.subpath) : new Array(path.anchors).fill(0);
    if (!host.pushDrawing && String(path.states) === String(states)) continue;
    path.states = states;
    path.selected = states.includes(1);
    paths.push(path);
  }
  const event = {
    version: ++host.version,
    ui: uiState(),
    doc: { generation: shown.drawing.generation, full: !!host.pushDrawing, paths, order: shown.paths.map((p) => p.id) },
  };
  if (host.pushDrawing) event.drawing = shown.drawing;
  host.pushDrawing = false;
  postMessage({ push: event });
  // Changes of an earlier visit, offered and not answered yet, stay kept until they are.
  const dirty = !same(host.doc.svg, host.doc.saved);
  if (dirty || !host.recovery) postMessage({ keep: dirty ? { name: host.doc.name, svg: host.doc.svg, saved: host.doc.saved } : null });
}

function selectedPaths() {
  let count = 0;
  for (const [shape, selected] of host.doc.selected) {
    const paths = host.shown.drawing.shapes[shape]?.paths ?? [];
    if (selected === WHOLE) count += paths.length;
    else count += paths.filter((_, subpath) => [...selected].some((key) => key.startsWith(`${subpath},`))).length;
  }
  return count;
}

function uiState() {
  const idle = !host.dialog && host.boxes.length === 0;
  const selected = selectedPaths();
  return {
    file: host.doc.name,
    folder: null,
    blank: host.doc.blank,
    dirty: !same(host.doc.svg, host.doc.saved),
    canUndo: host.undo.length > 0,
    canRedo: host.redo.length > 0,
    selectedPaths: selected,
    filters: host.catalog.map((f) => ({ handle: f.name, category: CATEGORY, title: f.menuTitle, enabled: idle && selected > 0 })),
    repeat: host.lastRun ? { title: host.lastRun.title, enabled: idle && selected > 0 } : null,
    recording: host.recording,
    actions: host.actions.map(describeAction),
    dialogs: host.dialog ? [host.dialog.state] : [],
    boxes: host.boxes,
    closed: false,
    recovery: null,
    lastPlay: null,
  };
}

// A recorded event as the Actions window lists it: the filter's title, its shown values.
function describeAction(event) {
  const filter = host.catalog.find((f) => f.event === event.event);
  const values = [];
  for (const value of event.values) {
    const parameter = filter?.parameters.find((p) => p.key === value.key);
    if (parameter) values.push({ key: value.key, name: parameter.displayName, type: value.type, value: value.value });
  }
  return { event: event.event, name: filter ? filter.title : event.event, dialog: event.dialog, values };
}

function showBox(box) {
  host.boxes.push({ id: ++host.lastBox, ...box });
}

// ---- the document

// The selection as the module takes it: the selected shapes by their number in the file (none
// for every path), and the anchors of those with only some selected.
function selection() {
  const shapes = host.shown.drawing.shapes;
  const selected = host.doc.selected;
  if (selected.size === 0) throw new Refused('Nothing is selected: select a path first.');
  const anchors = [];
  for (const [shape, which] of [...selected].sort(([a], [b]) => a - b)) {
    if (which === WHOLE) continue;
    for (const key of which) anchors.push([shape, ...key.split(',').map(Number)]);
  }
  anchors.sort((a, b) => a[0] - b[0] || a[1] - b[1] || a[2] - b[2]);
  const all = shapes.every((shape, index) => selected.has(index) || shape.paths.length === 0);
  return { select: [], shapes: all ? [] : [...selected.keys()].sort((a, b) => a - b), anchors };
}

// The document's text becomes svg (a run's result, undo, redo), the selection kept where the
// drawing keeps its shapes.
function change(svg, { undoable = true } = {}) {
  if (undoable) {
    host.undo.push(host.doc.svg);
    host.redo = [];
  }
  const count = host.shown.drawing.shapes.length;
  host.doc.svg = svg;
  show(svg);
  if (host.shown.drawing.shapes.length !== count) host.doc.selected = new Map();
  keepAnchorsThatAre();
}

// The anchors selected that a run took away are let go; a shape left with none is selected whole.
function keepAnchorsThatAre() {
  const counts = new Map(host.shown.paths.map((p) => [p.id, p.anchors]));
  for (const [shape, which] of host.doc.selected) {
    if (which === WHOLE) continue;
    const paths = host.shown.drawing.shapes[shape].paths;
    for (const key of which) {
      const [subpath, anchor] = key.split(',').map(Number);
      if (subpath >= paths.length || anchor >= counts.get(paths[subpath])) which.delete(key);
    }
    if (which.size === 0) host.doc.selected.set(shape, WHOLE);
  }
}

function open(name, svg, saved = svg) {
  const before = host.doc;
  host.doc = { name, svg, saved, blank: false, selected: new Map() };
  try {
    show(svg);
  } catch (error) {
    host.doc = before;
    show(before.svg);
    throw new Refused(error.message);
  }
  host.undo = [];
  host.redo = [];
  if (host.shown.warnings.length) showBox({ kind: 'message', text: `Reading ${name}:`, lines: host.shown.warnings });
}

// Warnings of a run that reading the drawing did not give already.
function runWarnings(warnings) {
  const seen = new Set(host.shown.warnings);
  const fresh = warnings.filter((w) => !seen.has(w));
  if (fresh.length) showBox({ kind: 'message', text: 'The filter said:', lines: fresh });
}

function record(actionSet) {
  if (!host.recording) return;
  for (const event of JSON.parse(actionSet).actions) host.actions.push(event);
}

function actionSetOf(events) {
  return JSON.stringify({ name: 'actions', actions: events });
}

// ---- the filters and their dialogs

function scriptOf(dialog, extra = []) {
  return [...dialog.steps, ...(dialog.drag ? [dialog.drag] : []), ...extra].join('\n');
}

function moduleOptions(dialog) {
  return { ...dialog.selection, name: host.doc.name };
}

// The dialog as the steps leave it, its preview shown; throws (and leaves all as it was) when
// the module refuses the steps. A dialog of a set played is that of the set played anew with
// the steps of its dialogs so far: it may be the next one's, or none when the set ended.
function viewDialog(dialog) {
  let view;
  if (dialog.played) {
    const played = dialog.played;
    view = host.tarquel.playDialog(played.actionSet, host.doc.svg, [...played.before, scriptOf(dialog)].join('\n'),
                                   moduleOptions(dialog));
    if (view.state === null) return view;
    played.action = view.action;
    played.actionName = view.actionName;
  } else {
    view = host.tarquel.dialog(dialog.filter.name, host.doc.svg, scriptOf(dialog), moduleOptions(dialog));
  }
  dialog.state = view.state;
  // Most steps leave the preview as it was (a slider is previewed when let go): it stays shown.
  if (!same(view.preview, host.shown.svg)) show(view.preview);
  return view;
}

function openDialog(filter) {
  const dialog = { filter, selection: selection(), steps: [], drag: null, state: null };
  viewDialog(dialog);
  host.dialog = dialog;
}

// OK (or a button that ends the dialog, closing): the filter runs with the steps as its
// dialog script; in a set played, the set goes on to the next dialog, or is played.
function finishDialog(closing) {
  const dialog = host.dialog;
  if (dialog.played) {
    finishPlayedDialog(dialog, closing);
    return;
  }
  host.dialog = null;
  let result;
  try {
    result = host.tarquel.run(dialog.filter.name, host.doc.svg, {}, { ...moduleOptions(dialog), dialog: scriptOf(dialog, [closing]) });
  } catch (error) {
    show(host.doc.svg);
    // A dialog ended by Cancel (or one of its own buttons that cancels) runs nothing.
    if (/ cancelled: /.test(error.message)) return;
    throw error;
  }
  change(result.drawing);
  record(result.actionSet);
  host.lastRun = { title: dialog.filter.title, actionSet: result.actionSet };
  runWarnings(result.warnings);
}

function cancelDialog() {
  // Cancel in the dialog of an action played: the plug-in runs it all the same.
  if (host.dialog.played) {
    finishPlayedDialog(host.dialog, 'cancel');
    return;
  }
  host.dialog = null;
  show(host.doc.svg);
}

function runFilter(filter) {
  if (filter.hasDialog) {
    openDialog(filter);
    return;
  }
  const result = host.tarquel.run(filter.name, host.doc.svg, {}, { ...selection(), name: host.doc.name });
  change(result.drawing);
  record(result.actionSet);
  host.lastRun = { title: filter.title, actionSet: result.actionSet };
  runWarnings(result.warnings);
}

function play(actionSet) {
  const result = host.tarquel.play(actionSet, host.doc.svg, { ...selection(), name: host.doc.name });
  change(result.drawing);
  runWarnings(result.warnings);
}

// The set played with the dialogs of its actions recorded with theirs shown, each opened with
// the action's values: OK runs it with the dialog's, Cancel with its recorded values (and ends
// the set, as the plug-in answers), as the server studio plays them.
function playShowingDialogs(actionSet) {
  const dialog = { filter: null, selection: selection(), steps: [], drag: null, state: null,
                   played: { actionSet, before: [], action: 0, actionName: '' } };
  const view = viewDialog(dialog);
  if (view.state === null) endPlay(dialog, view);
  else host.dialog = dialog;
}

function finishPlayedDialog(dialog, closing) {
  const before = dialog.played.before;
  dialog.played.before = [...before, scriptOf(dialog, [closing])];
  dialog.steps = [];
  dialog.drag = null;
  let view;
  try {
    view = viewDialog(dialog);
  } catch (error) {
    host.dialog = null;
    show(host.doc.svg);
    throw error;
  }
  if (view.state !== null) return;
  host.dialog = null;
  endPlay(dialog, view);
}

// The set played to its end with the dialogs answered as they were, and how it ended said in
// the server studio's words.
function endPlay(dialog, view) {
  const { actionSet, before } = dialog.played;
  let result;
  try {
    result = host.tarquel.play(actionSet, host.doc.svg, { ...moduleOptions(dialog), dialog: before.join('\n') });
  } catch (error) {
    show(host.doc.svg);
    throw error;
  }
  change(result.drawing);
  runWarnings(result.warnings);
  const action = `Action ${view.played}${view.actionName ? ` (${view.actionName})` : ''}`;
  const ran = '; the plug-in ran it all the same, with its recorded values, as a played action runs whatever its dialog gives';
  const rest = view.played < JSON.parse(actionSet).actions.length ? ', and the actions after it were not played.' : '.';
  if (view.ending === 'cancel') showBox({ kind: 'notice', text: `${action}: Cancel in its dialog${ran}${rest}` });
  if (view.ending === 'exception') {
    showBox({ kind: 'notice', text: `${action}: its dialog ended itself on a failure inside the plug-in (an exception, such as a ` +
                                    `preview it could not compute)${ran}${rest}` });
  }
}

function dialogStep(command) {
  const dialog = host.dialog;
  if (!dialog || command.dialog !== dialog.state.templateId) throw new Refused('that dialog is no longer open');
  const { action } = command;
  if (action === 'move') return;
  if (action === 'enter') { finishDialog('ok'); return; }
  if (action === 'escape' || action === 'close') { cancelDialog(); return; }
  const item = dialog.state.items.find((i) => i.id === command.item);
  if (!item) throw new Refused(`the dialog has no item ${command.item}`);
  if (action === 'click' && item.id === dialog.state.defaultItem) { finishDialog('ok'); return; }
  if (action === 'click' && item.id === dialog.state.cancelItem) { cancelDialog(); return; }
  const steps = {
    click: () => `click ${item.id}`,
    type: () => `type ${item.id} ${String(command.text).replace(/[\r\n]/g, ' ')}`,
    set: () => `set ${item.id} ${Number(command.value)}`,
    drag: () => `drag ${item.id} ${Number(command.value)}`,
    pick: () => `pick ${item.id} ${Number(command.entry)}`,
  };
  if (!steps[action]) throw new Refused(`there is no dialog action "${action}"`);
  const before = { steps: dialog.steps, drag: dialog.drag };
  // A drag in progress is shown, and kept only until the slider is let go or another step.
  if (action === 'drag') dialog.drag = steps.drag(); else { dialog.steps = [...dialog.steps, steps[action]()]; dialog.drag = null; }
  const shownAction = dialog.played?.action;
  let view;
  try {
    view = viewDialog(dialog);
  } catch (error) {
    // A step that closes the dialog (a button of its own) ends it as the dialog says.
    if (action === 'click' && /closed the dialog/.test(error.message)) {
      dialog.steps = before.steps;
      dialog.drag = before.drag;
      finishDialog(steps.click());
      return;
    }
    Object.assign(dialog, before);
    throw new Refused(error.message);
  }
  // In a set played, a button of the dialog's own that closed it: the set goes on.
  if (dialog.played && (view.state === null || view.action !== shownAction)) {
    Object.assign(dialog, before);
    finishDialog(steps.click());
  }
}

// ---- selecting

function select(shapes, mode) {
  const selected = host.doc.selected;
  if (mode === 'replace') selected.clear();
  for (const shape of shapes) {
    if (mode === 'toggle' && selected.has(shape)) selected.delete(shape); else selected.set(shape, WHOLE);
  }
}

// Anchors [path id, index]: each selected (toggled), its shape's other anchors as they were,
// as the server studio's document selects anchors.
function selectAnchors(anchors, mode) {
  const selected = host.doc.selected;
  const of = pathPlaces();
  const targets = anchors.map(([id, index]) => ({ place: of.get(id), index })).filter((t) => t.place !== undefined);
  if (mode === 'replace') selected.clear();
  for (const { place: { shape, subpath }, index } of targets) {
    let which = selected.get(shape);
    if (which === WHOLE) {
      which = new Set();
      for (const [k, id] of host.shown.drawing.shapes[shape].paths.entries()) {
        const path = host.shown.paths.find((p) => p.id === id);
        for (let i = 0; i < path.anchors; i++) which.add(`${k},${i}`);
      }
    }
    which = which ?? new Set();
    const key = `${subpath},${index}`;
    if (mode === 'toggle' && which.has(key)) which.delete(key); else which.add(key);
    if (which.size === 0) selected.delete(shape); else selected.set(shape, which);
  }
}

function shapesOfPaths(ids) {
  const of = pathPlaces();
  return ids.map((id) => of.get(id)?.shape).filter((shape) => shape !== undefined);
}

// ---- the commands

// The drawing (or an action set's text) saved under name.
function download(name, text, type = typeof text === 'string' ? 'image/svg+xml' : 'application/gzip') {
  return { ok: true, status: 200, download: { name, text, type } };
}

const commands = {
  select: (c) => select(shapesOfPaths(c.paths), c.mode),
  selectAnchors: (c) => selectAnchors(c.anchors, c.mode),
  selectAll: () => select(host.shown.drawing.shapes.map((_, index) => index), 'replace'),
  deselect: () => host.doc.selected.clear(),
  filter: (c) => {
    const filter = host.catalog.find((f) => f.name === c.handle);
    if (!filter) throw new Refused(`there is no filter ${c.handle}`);
    runFilter(filter);
  },
  repeat: () => { if (host.lastRun) play(host.lastRun.actionSet); },
  dialog: dialogStep,
  undo: () => {
    if (!host.undo.length) return;
    host.redo.push(host.doc.svg);
    change(host.undo.pop(), { undoable: false });
  },
  redo: () => {
    if (!host.redo.length) return;
    host.undo.push(host.doc.svg);
    change(host.redo.pop(), { undoable: false });
  },
  revert: () => {
    host.undo = [];
    host.redo = [];
    change(host.doc.saved, { undoable: false });
  },
  save: () => {
    host.doc.saved = host.doc.svg;
    return download(host.doc.name, host.doc.svg);
  },
  saveAs: (c) => {
    const name = String(c.name || '').trim();
    if (!name || /[/\\]/.test(name)) throw new Refused(`"${name}" is not a file name`);
    // A packed drawing is written back packed: its name says so.
    const suffix = packed() ? '.svgz' : '.svg';
    host.doc.name = name.toLowerCase().endsWith(suffix) ? name : name + suffix;
    host.doc.saved = host.doc.svg;
    show(host.doc.svg);
    return download(host.doc.name, host.doc.svg);
  },
  open: (c) => open(String(c.name), c.svg instanceof Uint8Array ? c.svg : String(c.svg)),
  record: (c) => { host.recording = !!c.on; },
  playActions: () => {
    if (!host.actions.length) return;
    if (host.actions.some((event) => event.dialog === DIALOG_ON)) playShowingDialogs(actionSetOf(host.actions));
    else play(actionSetOf(host.actions));
  },
  clearActions: () => { host.actions = []; },
  actionDialog: (c) => {
    const event = host.actions[c.index];
    if (!event) throw new Refused(`there is no action ${c.index}`);
    event.dialog = c.on ? DIALOG_ON : DIALOG_NONE;
  },
  saveActions: (c) => download(String(c.name || 'actions.json'), JSON.stringify({ name: 'actions', actions: host.actions }, null, 2) + '\n',
                               'application/json'),
  loadActions: (c) => {
    let set;
    try {
      set = JSON.parse(c.text);
    } catch (error) {
      throw new Refused(`${c.name}: not an action set (${error.message})`);
    }
    if (!set || !Array.isArray(set.actions)) throw new Refused(`${c.name}: not an action set: it has no "actions"`);
    host.actions = set.actions;
  },
  about: () => showBox({ kind: 'about', plugin: 'Tarquel',
                         text: 'Tarquel\u2019s path filters, running in this browser (WebAssembly).',
                         text2: 'Nothing leaves this computer: drawings are opened from it and saved to it.' }),
  dismiss: (c) => {
    const box = host.boxes.find((b) => b.id === c.box);
    host.boxes = host.boxes.filter((b) => b.id !== c.box);
    if (box && box.kind === 'recovery') {
      if (c.button === 'Restore') open(host.recovery.name, host.recovery.svg, host.recovery.saved);
      host.recovery = null;
    }
  },
};

function answer(command) {
  const perform = commands[command.do];
  if (!perform) return { ok: false, status: 400, message: `there is no command "${command.do}"` };
  if (command.do !== 'dismiss' && command.do !== 'dialog' && host.boxes.length) {
    return { ok: false, status: 409, message: 'a message box is open' };
  }
  try {
    return perform(command) || { ok: true, status: 200 };
  } catch (error) {
    if (!(error instanceof Refused)) {
      // What the filter refused or failed on, as the server studio's alert says it.
      showBox({ kind: 'error', text: error.message });
      return { ok: true, status: 200 };
    }
    return { ok: false, status: command.do === 'dialog' ? 409 : 400, message: error.message };
  } finally {
    publish();
  }
}

async function start({ open: given, recovery }) {
  host.tarquel = await loadTarquel();
  host.catalog = host.tarquel.filters();
  show(host.doc.svg);
  if (given) {
    try {
      open(given.name, given.svg);
    } catch (error) {
      showBox({ kind: 'error', text: `${given.name}: ${error.message}` });
    }
  }
  if (recovery) {
    host.recovery = recovery;
    showBox({ kind: 'recovery', buttons: ['Restore', 'Discard'],
              text: `The changes made to ${recovery.name} on an earlier visit were not saved; this browser kept them. ` +
                    'Restore them, or discard them?' });
  }
  publish();
}

// The start comes first, then the commands, each answered once the one before it is.
self.addEventListener('message', ({ data }) => {
  if (data.start) {
    host.queue = start(data.start).catch((error) => {
      postMessage({ failed: error.message });
      throw error;
    });
    return;
  }
  host.queue = host.queue.then(() => postMessage({ id: data.id, answer: answer(data.command) }));
});
