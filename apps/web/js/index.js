// Tarquel's path filters in JavaScript: the plug-in and its host compiled to WebAssembly
// (tarquel.wasm, tarquel.js), running each filter as `tarquel run` and `tarquel play` do, with
// the same checks, messages and output byte for byte. For pages, workers and node alike.
import createTarquel from './tarquel.js';

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// A refusal or failure, with the message `tarquel` gives and its exit status: 2 for a value,
// name, drawing or action set it cannot use, 1 when the filter failed or found no path.
export class TarquelError extends Error {
  constructor(message, status) {
    super(message);
    this.name = 'TarquelError';
    this.status = status;
  }
}

const isNode = typeof process === 'object' && typeof process.versions === 'object' && !!process.versions.node &&
               typeof window === 'undefined' && typeof importScripts !== 'function';

// The module's own bytes for node, which emscripten 3.1.6 would fetch as a URL.
async function nodeBinary() {
  const { readFile } = await import('node:fs/promises');
  return readFile(new URL('./tarquel.wasm', import.meta.url));
}

function bytesOf(drawing) {
  if (typeof drawing === 'string') return encoder.encode(drawing);
  if (drawing instanceof Uint8Array) return drawing;
  if (drawing instanceof ArrayBuffer) return new Uint8Array(drawing);
  throw new TypeError('drawing: the SVG text as a string, or its bytes (an SVG or gzip) as a Uint8Array');
}

// The values as `--set PARAM=VALUE` takes them: a number, true/false, or a choice's text.
function settingsOf(values) {
  if (values === undefined || values === null) return [];
  if (typeof values !== 'object' || Array.isArray(values))
    throw new TypeError('values: an object of parameters (by name or key) and their values, such as {distance: 16}');
  return Object.entries(values).map(([name, value]) => {
    if (name.includes('=')) throw new TypeError(`values: "${name}" is no parameter's name or key`);
    if (typeof value === 'boolean') return `${name}=${value ? 'yes' : 'no'}`;
    if (typeof value === 'number' || typeof value === 'string') return `${name}=${value}`;
    throw new TypeError(`values.${name}: a number, true or false, or a choice's text, not ${value === null ? 'null' : typeof value}`);
  });
}

function selectionOf(select) {
  if (select === undefined || select === null) return [];
  const ids = typeof select === 'string' ? [select] : select;
  if (!Array.isArray(ids) || !ids.every((id) => typeof id === 'string'))
    throw new TypeError('options.select: the id of an element, or an array of ids');
  return ids;
}

// options.shapes: the shapes to select by their number in the file's order, counted from 0
// (for shapes without an id); with options.select, both are selected.
function shapesOf(shapes) {
  if (shapes === undefined || shapes === null) return [];
  if (!Array.isArray(shapes) || !shapes.every((n) => Number.isInteger(n) && n >= 0))
    throw new TypeError('options.shapes: an array of shape numbers, each a count from 0');
  return shapes;
}

// options.anchors: [shape, subpath, anchor] each, counted from 0 (shapes in the file's order).
function anchorsOf(anchors) {
  if (anchors === undefined || anchors === null) return [];
  const counts = (a) => Array.isArray(a) && a.length === 3 && a.every((n) => Number.isInteger(n) && n >= 0);
  if (!Array.isArray(anchors) || !anchors.every(counts))
    throw new TypeError('options.anchors: an array of [shape, subpath, anchor], each a count from 0');
  return anchors;
}

function nameOf(name, fallback, what) {
  if (name === undefined) return fallback;
  if (typeof name !== 'string') throw new TypeError(`${what}: a file name, such as "${fallback}"`);
  return name;
}

class Tarquel {
  #module;
  #catalog = null;

  constructor(module) {
    this.#module = module;
  }

  // Calls an entry of the program with the request and the drawing's bytes; the reply's text
  // parsed, and the drawing's bytes when there are any.
  #call(entry, request, drawing) {
    const m = this.#module;
    const requestBytes = encoder.encode(JSON.stringify(request));
    const drawingBytes = drawing ?? new Uint8Array(0);
    const requestAt = m._malloc(requestBytes.length + 1);
    const drawingAt = m._malloc(drawingBytes.length + 1);
    let status;
    try {
      m.HEAPU8.set(requestBytes, requestAt);
      m.HEAPU8.set(drawingBytes, drawingAt);
      status = m[entry](requestAt, requestBytes.length, drawingAt, drawingBytes.length);
    } finally {
      m._free(requestAt);
      m._free(drawingAt);
    }
    const textAt = m._tarquel_reply_text();
    const reply = JSON.parse(decoder.decode(m.HEAPU8.subarray(textAt, textAt + m._tarquel_reply_text_size())));
    if (status !== 0) throw new TarquelError(reply.message, reply.status);
    const drawingAtReply = m._tarquel_reply_drawing();
    return { reply, drawing: m.HEAPU8.slice(drawingAtReply, drawingAtReply + m._tarquel_reply_drawing_size()) };
  }

  // A drawing handed back in the kind it came in: text for text, bytes for bytes.
  static #drawing(bytes, input) {
    return typeof input === 'string' ? decoder.decode(bytes) : bytes;
  }

  #result(call, input) {
    const result = {
      drawing: Tarquel.#drawing(call.drawing, input),
      warnings: call.reply.warnings,
      changed: call.reply.changed,
    };
    if ('recorded' in call.reply) result.actionSet = call.reply.recorded;
    if ('files' in call.reply) result.files = call.reply.files;
    return result;
  }

  // The filters with their parameters, as `tarquel filters` lists them.
  filters() {
    if (this.#catalog === null) {
      const m = this.#module;
      const status = m._tarquel_catalog();
      const textAt = m._tarquel_reply_text();
      const reply = JSON.parse(decoder.decode(m.HEAPU8.subarray(textAt, textAt + m._tarquel_reply_text_size())));
      if (status !== 0) throw new TarquelError(reply.message, reply.status);
      this.#catalog = reply.filters;
    }
    return structuredClone(this.#catalog);
  }

  // `tarquel run FILTER drawing.svg --set NAME=VALUE ... --select ID,...`, or with
  // options.dialog, `tarquel run FILTER drawing.svg --dialog SCRIPT`.
  run(filter, drawing, values = {}, options = {}) {
    if (typeof filter !== 'string') throw new TypeError('filter: the name of a filter, such as "crenellate"');
    const request = {
      filter,
      set: settingsOf(values),
      select: selectionOf(options.select),
      shapes: shapesOf(options.shapes),
      anchors: anchorsOf(options.anchors),
      name: nameOf(options.name, 'drawing.svg', 'options.name'),
    };
    if (options.dialog !== undefined) {
      if (typeof options.dialog !== 'string') throw new TypeError('options.dialog: a dialog script, such as "set 4 50; ok"');
      if (request.set.length > 0) throw new TypeError('values and options.dialog do not go together: set the values in the script');
      request.dialog = options.dialog;
    }
    return this.#result(this.#call('_tarquel_run', request, bytesOf(drawing)), drawing);
  }

  // The filter's dialog as it stands after actions (dialog commands: set, type, drag, click,
  // toggle, pick), with the preview it shows on the drawing; then closed with Cancel, so that
  // nothing changes. Without a drawing, on the scratch drawing of `tarquel dialog`.
  dialog(filter, drawing = null, actions = '', options = {}) {
    if (typeof filter !== 'string') throw new TypeError('filter: the name of a filter, such as "crenellate"');
    if (typeof actions !== 'string') throw new TypeError('actions: dialog commands, such as "set 4 50; pick 6 2"');
    const withDrawing = drawing !== null && drawing !== undefined;
    const request = {
      filter,
      actions,
      withDrawing,
      select: selectionOf(options.select),
      shapes: shapesOf(options.shapes),
      anchors: anchorsOf(options.anchors),
      name: nameOf(options.name, 'drawing.svg', 'options.name'),
    };
    const call = this.#call('_tarquel_dialog', request, withDrawing ? bytesOf(drawing) : null);
    return {
      state: call.reply.state,
      preview: withDrawing ? Tarquel.#drawing(call.drawing, drawing) : null,
      warnings: call.reply.warnings,
    };
  }

  // The drawing as Tarquel Studio's page shows it, numbered generation: the drawing (its
  // text marked, its shapes and their paths) and its paths, nothing selected, each with its
  // anchors' coordinates (segments: six numbers to an anchor). For the static studio.
  studioDrawing(drawing, generation, options = {}) {
    if (!Number.isInteger(generation) || generation < 1) throw new TypeError('generation: a whole number from 1');
    const request = { generation, name: nameOf(options.name, 'drawing.svg', 'options.name') };
    const call = this.#call('_tarquel_show', request, bytesOf(drawing));
    const coordinates = new Float32Array(call.drawing.buffer, call.drawing.byteOffset, call.drawing.byteLength / 4);
    let at = 0;
    for (const path of call.reply.paths) {
      path.segments = coordinates.slice(at, at + path.anchors * 6);
      at += path.anchors * 6;
    }
    return call.reply;
  }

  // `tarquel play actions.json drawing.svg --select ID,...`, or with options.dialog,
  // `tarquel play actions.json drawing.svg --dialog SCRIPT`.
  play(actionSet, drawing, options = {}) {
    const request = this.#playRequest(actionSet, options);
    if (options.dialog !== undefined) {
      if (typeof options.dialog !== 'string') throw new TypeError('options.dialog: a dialog script, such as "set 4 50; ok"');
      request.dialog = options.dialog;
    }
    return this.#result(this.#call('_tarquel_play', request, bytesOf(drawing)), drawing);
  }

  // The action set played with its dialogs as it stands after actions (dialog commands, each
  // dialog's ended by ok or cancel): the dialog then open, with its preview on the drawing,
  // and then cancelled, so that nothing changes; or, when no dialog is left open, how the set
  // ended. For the static studio.
  playDialog(actionSet, drawing, actions = '', options = {}) {
    if (typeof actions !== 'string') throw new TypeError('actions: dialog commands, such as "set 4 50; ok"');
    const request = { ...this.#playRequest(actionSet, options), dialogActions: actions };
    const call = this.#call('_tarquel_play_dialog', request, bytesOf(drawing));
    const { state, action, actionName, played, ending, warnings } = call.reply;
    return state === null ? { state, played, ending, actionName, warnings }
                          : { state, action, actionName, preview: Tarquel.#drawing(call.drawing, drawing), warnings };
  }

  #playRequest(actionSet, options) {
    const actions = typeof actionSet === 'string' ? actionSet : JSON.stringify(actionSet);
    if (typeof actions !== 'string') throw new TypeError('actionSet: the action set, as its JSON text or an object');
    return {
      actions,
      actionsName: nameOf(options.actionsName, 'actions.json', 'options.actionsName'),
      select: selectionOf(options.select),
      shapes: shapesOf(options.shapes),
      anchors: anchorsOf(options.anchors),
      name: nameOf(options.name, 'drawing.svg', 'options.name'),
    };
  }
}

// Loads the WebAssembly program and starts the plug-in. options.wasmBinary gives the bytes of
// tarquel.wasm, options.locateFile(name) its URL; by default it is the file beside this one.
export async function loadTarquel(options = {}) {
  const settings = {};
  if (options.wasmBinary) settings.wasmBinary = options.wasmBinary;
  else if (isNode && !options.locateFile) settings.wasmBinary = await nodeBinary();
  if (options.locateFile) settings.locateFile = options.locateFile;
  return new Tarquel(await createTarquel(settings));
}

// A Tarquel in a Web Worker (worker.js): the same methods, each answering with a promise, so
// that a page stays responsive while a filter runs.
class TarquelWorker {
  #worker;
  #next = 1;
  #pending = new Map();

  constructor(worker) {
    this.#worker = worker;
    worker.addEventListener('message', ({ data }) => {
      const waiting = this.#pending.get(data.id);
      if (!waiting) return;
      this.#pending.delete(data.id);
      if (!data.error) waiting.resolve(data.result);
      else if (data.error.name === 'TarquelError') waiting.reject(new TarquelError(data.error.message, data.error.status));
      else waiting.reject(new (data.error.name === 'TypeError' ? TypeError : Error)(data.error.message));
    });
    worker.addEventListener('error', (event) => {
      const error = new Error(`the Tarquel worker failed: ${event.message ?? 'it could not start'}`);
      for (const waiting of this.#pending.values()) waiting.reject(error);
      this.#pending.clear();
    });
  }

  #ask(method, args) {
    const id = this.#next++;
    return new Promise((resolve, reject) => {
      this.#pending.set(id, { resolve, reject });
      this.#worker.postMessage({ id, method, args });
    });
  }

  filters() { return this.#ask('filters', []); }
  run(...args) { return this.#ask('run', args); }
  play(...args) { return this.#ask('play', args); }
  dialog(...args) { return this.#ask('dialog', args); }
  terminate() { this.#worker.terminate(); }
}

// Starts worker.js (beside this file, or at url) in a module Web Worker and waits until its
// Tarquel is loaded.
export async function startWorker(url = new URL('./worker.js', import.meta.url)) {
  const tarquel = new TarquelWorker(new Worker(url, { type: 'module' }));
  await tarquel.filters();
  return tarquel;
}
