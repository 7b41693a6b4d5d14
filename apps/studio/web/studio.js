// Tarquel Studio's page. The host runs in the studio program; this page shows what it
// publishes (the drawing, the menus, the open dialogs and message boxes) and sends it what
// the person does, one command at a time, in order.
'use strict';

const SVG_NS = 'http://www.w3.org/2000/svg';
const TOKEN = new URLSearchParams(location.search).get('token') || '';
const CAPTION_HEIGHT = 22;
// The dialog manager's screen; its centre is put at the centre of the page.
const SCREEN = { width: 1280, height: 1024 };
const DRAWER_COLOURS = { 0: '#000000', 1: '#ffffff', 5: '#f0f0f0' };
const SEGMENT_UNSELECTED = 0;
const SEGMENT_ANCHOR_SELECTED = 1;
// A CSS pixel is three quarters of a point: at 100% the drawing is as large as a browser
// shows the file.
const PIXELS_PER_POINT = 4 / 3;

const $ = (id) => document.getElementById(id);
const api = (path) => path + (path.includes('?') ? '&' : '?') + 'token=' + encodeURIComponent(TOKEN);

// What tests and the benchmark read.
const probe = { ui: null, version: 0, documentDrawn: 0, documentVersion: 0, sent: 0 };
window.tarquelStudio = probe;

// ---- the studio's channel: commands, one in flight at a time, in order, each answered in turn
// (drags of one slider collapse into one); and the studio's pushes

const outbox = [];
let sending = false;
const answers = [];  // for each command sent and not yet answered, oldest first, its resolve
const UNREACHABLE = { ok: false, status: 0, message: 'The studio cannot be reached: the page has lost its connection to it.' };

const channelPort = document.querySelector('meta[name="tarquel-channel"]').content;
// How often a page whose studio went away looks for a new one at the same address.
const RECONNECT_MS = 1000;
let channel = null;
let channelOpened = null;
let receiving = Promise.resolve();

// Opens the channel; reconnecting, after the studio went away: a studio started again on the
// drawing takes the address of the one that went (tarquel studio keeps it), and sends the
// drawing and the state anew, which the page shows in the view it has.
function connect(reconnecting) {
  const socket = new WebSocket(`ws://127.0.0.1:${channelPort}/?token=${encodeURIComponent(TOKEN)}`);
  socket.binaryType = 'arraybuffer';
  let opened = false;
  channel = socket;
  channelOpened = new Promise((resolve) => {
    socket.addEventListener('open', resolve);
    socket.addEventListener('close', resolve);
  });
  socket.onopen = () => {
    opened = true;
    if (!reconnecting) return;
    // Everything comes anew: the drawing, read again (the new studio numbers it from 1).
    model.generation = 0;
    showLost(false);
  };
  socket.onmessage = (message) => {
    if (typeof message.data === 'string') {
      const resolve = answers.shift();
      if (resolve) resolve(JSON.parse(message.data));
      return;
    }
    // Pushes are handled one after another, so that a new drawing is read before its paths.
    receiving = receiving.then(() => receive(message.data)).catch((e) => console.error(e));
  };
  socket.onclose = () => {
    for (const resolve of answers.splice(0)) resolve({ ...UNREACHABLE });
    if (probe.ui && probe.ui.closed) return;  // the studio quit, and said so
    if (opened || !reconnecting) showLost(true);
    setTimeout(() => connect(true), RECONNECT_MS);
  };
}

// The studio went away without closing (it was killed or crashed): the page says so and keeps
// its drawing and view; the studio is not reached until one starts again.
function showLost(lost) {
  probe.lost = lost;
  const bar = $('tq-lost');
  bar.hidden = !lost;
  if (!lost) return;
  const ui = probe.ui || {};
  const file = ui.file || 'the drawing';
  bar.textContent = `The studio has stopped: this page shows ${file} as it last had it` +
    (ui.dirty && ui.recovery ? ', and the changes not saved are kept (in ' + ui.recovery + ')' : '') +
    `. Start \u201ctarquel studio ${file}\u201d again, and this page reconnects to it.`;
}

function send(command) {
  if (command.do === 'dialog' && command.action === 'set') {
    // Letting go supersedes the moves of the same slider still waiting to be sent.
    for (let i = outbox.length - 1; i >= 0; i--) {
      const waiting = outbox[i].command;
      if (waiting.do === 'dialog' && waiting.action === 'drag' && waiting.item === command.item) {
        outbox[i].resolve({ ok: true, status: 200 });
        outbox.splice(i, 1);
      }
    }
  }
  if (command.do === 'dialog' && command.action === 'drag') {
    const last = outbox[outbox.length - 1];
    if (last && last.command.do === 'dialog' && last.command.action === 'drag' && last.command.item === command.item) {
      last.command.value = command.value;
      return last.promise;
    }
  }
  let resolve;
  const promise = new Promise((r) => { resolve = r; });
  outbox.push({ command, resolve, promise });
  pump();
  return promise;
}

async function pump() {
  if (sending) return;
  sending = true;
  while (outbox.length) {
    const { command, resolve } = outbox.shift();
    probe.sent++;
    const answer = await transmit(command);
    resolve(answer);
  }
  sending = false;
}

async function transmit(command) {
  await channelOpened;
  if (!channel || channel.readyState !== WebSocket.OPEN) return { ...UNREACHABLE };
  return new Promise((resolve) => {
    answers.push(resolve);
    channel.send(JSON.stringify(command));
  });
}

// A command whose refusal the person should hear of.
async function command(cmd) {
  const answer = await send(cmd);
  // A studio gone away is said once, by the page's bar.
  if (!answer.ok && answer.status !== 409 && !(answer.status === 0 && probe.lost)) {
    showPageBox({ title: 'Tarquel Studio', icon: 'error', text: answer.message });
  }
  return answer;
}

// ---- the document: paths in document points (y up), drawn through the file's own SVG

const model = {
  generation: 0,
  drawing: null,     // {name, shapes: [{paths, toUser, element, original, originalD, reshaped}]}
  paths: new Map(),  // id -> {id, closed, selected, changed, segments, states, style, path2d, box}
  order: [],
  shapeOfPath: new Map(),
};
const view = { scale: 1, tx: 0, ty: 0, fitted: false };

function svgElement(name, attributes = {}) {
  const element = document.createElementNS(SVG_NS, name);
  for (const [k, v] of Object.entries(attributes)) element.setAttribute(k, v);
  return element;
}

// Drawings are shown as they are, less what could run or load anything.
function sanitize(root) {
  const banned = new Set(['script', 'foreignObject', 'iframe', 'object', 'embed', 'audio', 'video', 'handler', 'listener']);
  const clean = (element) => {
    const attributes = element.attributes;
    for (let i = attributes.length - 1; i >= 0; i--) {
      const attribute = attributes[i];
      if (attribute.name.toLowerCase().startsWith('on')) {
        element.removeAttributeNode(attribute);
      } else if (attribute.localName === 'href') {
        const value = attribute.value.trim().toLowerCase();
        if (!value.startsWith('#') && !value.startsWith('data:image/')) element.removeAttributeNode(attribute);
      }
    }
  };
  clean(root);
  for (const element of root.querySelectorAll('*')) {
    if (element.namespaceURI !== SVG_NS || banned.has(element.localName)) element.remove(); else clean(element);
  }
}

// The drawing lives in a shadow tree of its own, so that its style sheets and ids reach
// neither the page nor the page's into it.
const svgRoot = svgElement('svg', { width: '100%', height: '100%' });
svgRoot.style.display = 'block';
$('tq-drawing').attachShadow({ mode: 'open' }).append(svgRoot);
const viewGroup = svgElement('g');
svgRoot.append(viewGroup);

async function loadDrawing() {
  const started = performance.now();
  const response = await fetch(api('/api/drawing'));
  if (!response.ok) return;
  const drawing = await response.json();
  if (drawing.generation <= model.generation) return;
  const sameDrawing = !!model.drawing && model.drawing.name === drawing.name;
  const read = performance.now();
  const parsed = new DOMParser().parseFromString(drawing.svg, 'image/svg+xml');
  viewGroup.replaceChildren();
  const content = svgElement('g');
  const root = parsed.documentElement;
  if (root.localName === 'svg' && !parsed.querySelector('parsererror')) {
    sanitize(root);
    const [a, b, c, d, e, f] = drawing.root;
    content.setAttribute('transform', `matrix(${a} ${-b} ${c} ${-d} ${e} ${-f})`);
    const skip = new Set(['width', 'height', 'viewBox', 'x', 'y', 'preserveAspectRatio', 'version', 'baseProfile']);
    for (const attribute of root.attributes) {
      if (!skip.has(attribute.localName) && !attribute.name.startsWith('xmlns')) content.setAttribute(attribute.name, attribute.value);
    }
    // Moved, not copied: the parsed document is not needed after.
    const range = parsed.createRange();
    range.selectNodeContents(root);
    content.append(range.extractContents());
  }
  const added = svgElement('g', { transform: 'scale(1 -1)', 'data-tarquel': 'new paths' });
  // The drawing (what Fit shows), over its page.
  const drawn = svgElement('g');
  drawn.append(content, added);
  viewGroup.append(pageLayer(root, content.getAttribute('transform')), drawn);
  model.generation = drawing.generation;
  model.added = added;
  model.drawn = drawn;
  model.root = drawing.root;
  model.strokeReach = null;
  model.shapeOfPath = new Map();
  // Each shape's element, found in one walk over the marked elements (a query for each shape
  // would walk the drawing once for each). No element of the file has the mark of its own.
  const marked = [];
  for (const element of content.querySelectorAll(`[${drawing.mark}]`)) marked[Number(element.getAttribute(drawing.mark))] = element;
  model.drawing = {
    name: drawing.name,
    shapes: drawing.shapes.map((shape, index) => {
      const element = marked[index] || null;
      for (const id of shape.paths) model.shapeOfPath.set(id, index);
      return { paths: shape.paths, toUser: drawing.maps[shape.map], element, original: element };
    }),
  };
  // The same drawing read again (reverted, restored, or sent anew to a page that reconnected)
  // is shown in the view it had.
  if (!sameDrawing) view.fitted = false;
  model.paths = new Map();
  model.order = [];
  probe.drawingLoaded = { started, read, built: performance.now() };
}

// The page of the root svg element as a border, in the root's user space: its viewBox, else its
// width and height when both are absolute (as the browser reads them); none otherwise.
function pageLayer(root, transform) {
  const layer = svgElement('g', { transform: transform || '', 'data-tarquel': 'page' });
  model.page = null;
  if (root.localName !== 'svg') return layer;
  // A root of the page's own, outside the drawing, reads the attributes as the browser does.
  const probeRoot = svgElement('svg');
  for (const name of ['width', 'height', 'viewBox']) {
    if (root.hasAttribute(name)) probeRoot.setAttribute(name, root.getAttribute(name));
  }
  const box = probeRoot.viewBox.baseVal;
  const absolute = (length) => length.unitType !== SVGLength.SVG_LENGTHTYPE_PERCENTAGE && length.value > 0;
  let page = null;
  if (root.hasAttribute('viewBox') && box && box.width > 0 && box.height > 0) {
    page = { x: box.x, y: box.y, width: box.width, height: box.height };
  } else if (root.hasAttribute('width') && root.hasAttribute('height') &&
             absolute(probeRoot.width.baseVal) && absolute(probeRoot.height.baseVal)) {
    page = { x: 0, y: 0, width: probeRoot.width.baseVal.value, height: probeRoot.height.baseVal.value };
  }
  work.classList.toggle('paged', !!page);
  if (!page) return layer;
  layer.append(svgElement('rect', { ...Object.fromEntries(Object.entries(page).map(([k, v]) => [k, String(v)])),
                                    fill: '#ffffff', stroke: '#8c8c8c', 'stroke-width': '1', 'vector-effect': 'non-scaling-stroke' }));
  model.page = page;
  return layer;
}

// A push: the size of its JSON text in 4 bytes, little-endian; the text; zeros up to a
// multiple of 4 bytes; and the coordinates of its paths, one after the other, as 32-bit
// little-endian floats, six to an anchor.
const littleEndian = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;
const textDecoder = new TextDecoder();
function readPush(buffer) {
  const size = new DataView(buffer).getUint32(0, true);
  const event = JSON.parse(textDecoder.decode(new Uint8Array(buffer, 4, size)));
  let at = Math.ceil((4 + size) / 4) * 4;
  for (const path of event.doc.paths) {
    const end = at + path.anchors * 24;
    if (littleEndian) {
      path.segments = new Float32Array(buffer.slice(at, end));
    } else {
      const view = new DataView(buffer, at, end - at);
      path.segments = Float32Array.from({ length: path.anchors * 6 }, (_, i) => view.getFloat32(i * 4, true));
    }
    at = end;
  }
  return event;
}

// Applies a push's paths; false when it changed none (most pushes change the dialogs or menus
// only, and the paths and the overlay stay as drawn).
function applyDocument(doc) {
  if (!doc.full && doc.paths.length === 0 && doc.order.length === model.order.length) return false;
  if (doc.full) model.paths = new Map();
  const touched = new Set();
  for (const path of doc.paths) {
    path.path2d = null;
    path.box = null;
    model.paths.set(path.id, path);
    touched.add(model.shapeOfPath.has(path.id) ? model.shapeOfPath.get(path.id) : 'new');
  }
  const present = new Set(doc.order);
  for (const id of [...model.paths.keys()]) {
    if (!present.has(id)) {
      model.paths.delete(id);
      touched.add(model.shapeOfPath.has(id) ? model.shapeOfPath.get(id) : 'new');
    }
  }
  model.order = doc.order;
  if (!model.drawing) return true;
  for (const shape of touched) {
    if (shape === 'new') drawNewPaths(); else drawShape(model.drawing.shapes[shape]);
  }
  if (!view.fitted) fitDrawing();
  return true;
}

// Path data is written as ASCII into one buffer and read out once per element: a large
// preview would otherwise make a short string of each of its hundreds of thousands of numbers.
const pathText = { bytes: new Uint8Array(1 << 16), length: 0 };
const asciiDecoder = new TextDecoder();
const digits = new Uint8Array(16);

function reserveText(extra) {
  if (pathText.length + extra <= pathText.bytes.length) return;
  const bigger = new Uint8Array(Math.max(2 * pathText.bytes.length, pathText.length + extra));
  bigger.set(pathText.bytes.subarray(0, pathText.length));
  pathText.bytes = bigger;
}

function putText(text) {
  reserveText(text.length);
  for (let i = 0; i < text.length; i++) pathText.bytes[pathText.length++] = text.charCodeAt(i);
}

// A hundredth of a user unit is finer than any screen shows the drawing at. The number is
// written as String(Math.round(v * 100) / 100) writes it: below 2^31 hundredths that is their
// decimal digits exactly, as no shorter decimal is as near to the quotient.
function putNumber(v) {
  let n = Math.round(v * 100);
  if (!(Math.abs(n) < 2147483647)) { putText(String(n / 100)); return; }
  const b = pathText.bytes;
  let at = pathText.length;
  if (n < 0) { b[at++] = 45; n = -n; }
  n |= 0;
  const cents = n % 100;
  let whole = (n / 100) | 0;
  let k = 0;
  do { const q = (whole / 10) | 0; digits[k++] = whole - q * 10; whole = q; } while (whole > 0);
  while (k > 0) b[at++] = 48 + digits[--k];
  if (cents !== 0) {
    const tenths = (cents / 10) | 0;
    b[at++] = 46;
    b[at++] = 48 + tenths;
    if (cents !== tenths * 10) b[at++] = 48 + cents - tenths * 10;
  }
  pathText.length = at;
}

// lead (" C", "M", ...) and the point x, y of the path, through map when it is given.
function putPoint(lead, x, y, map) {
  reserveText(64);  // enough for lead, comma and two numbers of either kind
  for (let i = 0; i < lead.length; i++) pathText.bytes[pathText.length++] = lead.charCodeAt(i);
  if (map) {
    putNumber(map[0] * x + map[2] * y + map[4]);
    pathText.bytes[pathText.length++] = 44;
    putNumber(map[1] * x + map[3] * y + map[5]);
  } else {
    putNumber(x);
    pathText.bytes[pathText.length++] = 44;
    putNumber(y);
  }
}

function putPathData(path, map) {
  const s = path.segments;
  const n = s.length / 6;
  if (n === 0) return;
  putPoint('M', s[0], s[1], map);
  const curves = path.closed ? n : n - 1;
  for (let i = 0; i < curves; i++) {
    const a = i * 6;
    const b = ((i + 1) % n) * 6;
    const straight = s[a + 4] === s[a] && s[a + 5] === s[a + 1] && s[b + 2] === s[b] && s[b + 3] === s[b + 1];
    if (straight) {
      putPoint(' L', s[b], s[b + 1], map);
    } else {
      putPoint(' C', s[a + 4], s[a + 5], map);
      putPoint(' ', s[b + 2], s[b + 3], map);
      putPoint(' ', s[b], s[b + 1], map);
    }
  }
  if (path.closed) putText(' Z');
}

// The path data of paths, each through map (null for none), joined by spaces.
function pathData(paths, map) {
  pathText.length = 0;
  paths.forEach((path, i) => {
    if (i > 0) putText(' ');
    putPathData(path, map);
  });
  return asciiDecoder.decode(pathText.bytes.subarray(0, pathText.length));
}

const GEOMETRY = new Set(['x', 'y', 'width', 'height', 'rx', 'ry', 'cx', 'cy', 'r', 'x1', 'y1', 'x2', 'y2', 'points']);

// A shape whose paths changed is drawn as a path of their geometry (as saving writes it);
// one back as it was shows its original element again.
function drawShape(shape) {
  if (!shape.original || !shape.toUser) return;
  const changed = shape.paths.some((id) => !model.paths.has(id) || model.paths.get(id).changed);
  if (!changed) {
    // A shape never drawn changed is as the file has it.
    if (!shape.reshaped) return;
    shape.reshaped = false;
    if (shape.element !== shape.original) shape.element.replaceWith(shape.original);
    shape.element = shape.original;
    if (shape.originalD !== null) shape.original.setAttribute('d', shape.originalD);
    return;
  }
  if (!shape.reshaped) shape.originalD = shape.original.getAttribute('d');
  shape.reshaped = true;
  if (shape.element.localName !== 'path') {
    const path = svgElement('path');
    for (const attribute of shape.original.attributes) {
      if (!GEOMETRY.has(attribute.localName)) path.setAttribute(attribute.name, attribute.value);
    }
    for (const child of shape.original.childNodes) path.append(child.cloneNode(true));
    shape.element.replaceWith(path);
    shape.element = path;
  }
  const d = pathData(shape.paths.filter((id) => model.paths.has(id)).map((id) => model.paths.get(id)), shape.toUser);
  shape.element.setAttribute('d', d);
}

function drawNewPaths() {
  model.added.replaceChildren();
  for (const id of model.order) {
    if (model.shapeOfPath.has(id)) continue;
    const path = model.paths.get(id);
    model.added.append(svgElement('path', { d: pathData([path], null), style: path.style || '' }));
  }
}

// ---- the view: document points to page pixels

const work = $('tq-work');
const overlay = $('tq-overlay');

function applyView() {
  viewGroup.setAttribute('transform', `translate(${view.tx} ${view.ty}) scale(${view.scale})`);
  drawOverlay();
  updateStatus();
}

const toScreen = (x, y) => [x * view.scale + view.tx, -y * view.scale + view.ty];
const toDocument = (sx, sy) => [(sx - view.tx) / view.scale, -(sy - view.ty) / view.scale];
probe.model = model;
// A path's anchors, six numbers each (point, incoming, outgoing handle), as a plain list.
probe.segments = (id) => Array.from(model.paths.get(id).segments);
// The document paths of the file's element with this id.
probe.pathsOf = (id) => {
  const shape = model.drawing.shapes.find((s) => s.original && s.original.getAttribute('id') === id);
  return shape ? shape.paths : [];
};
// Where a point of the document is on the page, for tests that click it.
probe.toClient = (x, y) => {
  const rect = work.getBoundingClientRect();
  const [sx, sy] = toScreen(x, y);
  return { x: rect.left + sx, y: rect.top + sy };
};

// The box of a path's anchors and handles, which holds the whole path; empty (left > right)
// for a path of no anchors. For hit tests, which it makes cheap.
function boxOf(path) {
  if (path.box) return path.box;
  let left = Infinity, right = -Infinity, bottom = Infinity, top = -Infinity;
  const s = path.segments;
  for (let i = 0; i < s.length; i += 2) {
    left = Math.min(left, s[i]); right = Math.max(right, s[i]);
    bottom = Math.min(bottom, s[i + 1]); top = Math.max(top, s[i + 1]);
  }
  path.box = { left, right, bottom, top };
  return path.box;
}

// The box of a path's curves (each cubic's extremes, not its handles), in document points;
// empty (left > right) for a path of no anchors.
function boundsOf(path) {
  if (path.bounds) return path.bounds;
  const b = { left: Infinity, right: -Infinity, bottom: Infinity, top: -Infinity };
  const add = (x, y) => {
    b.left = Math.min(b.left, x); b.right = Math.max(b.right, x);
    b.bottom = Math.min(b.bottom, y); b.top = Math.max(b.top, y);
  };
  // Where the cubic p0..p3 along one axis turns: the roots in (0, 1) of its derivative.
  const turns = (p0, p1, p2, p3) => {
    const a = p3 - 3 * p2 + 3 * p1 - p0, b2 = 2 * (p2 - 2 * p1 + p0), c = p1 - p0;
    if (Math.abs(a) < 1e-12) return Math.abs(b2) < 1e-12 ? [] : [-c / b2];
    const d = b2 * b2 - 4 * a * c;
    if (d < 0) return [];
    const r = Math.sqrt(d);
    return [(-b2 + r) / (2 * a), (-b2 - r) / (2 * a)];
  };
  const s = path.segments;
  const n = s.length / 6;
  if (n > 0) add(s[0], s[1]);
  const curves = path.closed ? n : n - 1;
  for (let i = 0; i < curves; i++) {
    const a = i * 6, e = ((i + 1) % n) * 6;
    const xs = [s[a], s[a + 4], s[e + 2], s[e]], ys = [s[a + 1], s[a + 5], s[e + 3], s[e + 1]];
    add(xs[3], ys[3]);
    for (const t of [...turns(...xs), ...turns(...ys)]) {
      if (!(t > 0 && t < 1)) continue;
      const u = 1 - t, w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
      add(w0 * xs[0] + w1 * xs[1] + w2 * xs[2] + w3 * xs[3], w0 * ys[0] + w1 * ys[1] + w2 * ys[2] + w3 * ys[3]);
    }
  }
  path.bounds = b;
  return b;
}

function union(a, b) {
  return { left: Math.min(a.left, b.left), right: Math.max(a.right, b.right),
           bottom: Math.min(a.bottom, b.bottom), top: Math.max(a.top, b.top) };
}
const EMPTY_BOX = { left: Infinity, right: -Infinity, bottom: Infinity, top: -Infinity };

// The selected objects (the shapes of the file, each path added since), each with the box of
// its selected paths' curves, in paint order.
function selectedObjects() {
  const objects = new Map();
  for (const id of model.order) {
    const path = model.paths.get(id);
    if (!path || !path.selected) continue;
    const key = model.shapeOfPath.has(id) ? model.shapeOfPath.get(id) : 'new ' + id;
    objects.set(key, union(objects.get(key) || EMPTY_BOX, boundsOf(path)));
  }
  return [...objects.values()].filter((b) => b.left <= b.right);
}

function selectionBounds() {
  const box = selectedObjects().reduce(union, EMPTY_BOX);
  return box.left <= box.right ? box : null;
}

// How far the drawing's strokes reach beyond its geometry, in document points: half the widest
// stroke of its drawn elements at the root's scale, read once for each drawing.
function strokeReach() {
  if (model.strokeReach !== null) return model.strokeReach;
  let widest = 0;
  for (const element of model.drawn.querySelectorAll('path, rect, circle, ellipse, line, polyline, polygon, use, text')) {
    const style = getComputedStyle(element);
    if (style.stroke !== 'none') widest = Math.max(widest, parseFloat(style.strokeWidth) || 0);
  }
  const [a, b] = model.root;
  model.strokeReach = (widest / 2) * Math.hypot(a, b);
  return model.strokeReach;
}

// The whole drawing as it is drawn: clones, text, transforms and strokes included.
function drawingBounds() {
  if (!model.drawn) return null;
  // In the view's space, which is that of document points with y down.
  const r = model.drawn.getBBox();
  const box = { left: r.x, right: r.x + r.width, bottom: -(r.y + r.height), top: -r.y };
  if (!(box.right > box.left || box.top > box.bottom)) return null;
  const reach = strokeReach();
  return { left: box.left - reach, right: box.right + reach, bottom: box.bottom - reach, top: box.top + reach };
}

// The page in document points; null for a drawing without one.
function pageBounds() {
  const page = model.page;
  if (!page) return null;
  const [a, b, c, d, e, f] = model.root;
  const corners = [[page.x, page.y], [page.x + page.width, page.y], [page.x, page.y + page.height], [page.x + page.width, page.y + page.height]]
    .map(([x, y]) => [a * x + c * y + e, b * x + d * y + f]);
  const xs = corners.map((p) => p[0]), ys = corners.map((p) => p[1]);
  return { left: Math.min(...xs), right: Math.max(...xs), bottom: Math.min(...ys), top: Math.max(...ys) };
}

// Shows box (document points) whole, centred, with a margin; a letter page without one.
function fitBox(b) {
  if (!b) b = { left: 0, right: 612, bottom: 0, top: 792 };
  const w = work.clientWidth, h = work.clientHeight;
  const width = Math.max(b.right - b.left, 1), height = Math.max(b.top - b.bottom, 1);
  view.scale = Math.min(Math.max(Math.min((w - 80) / width, (h - 80) / height), 0.01), 2000);
  view.tx = (w - width * view.scale) / 2 - b.left * view.scale;
  view.ty = (h - height * view.scale) / 2 + b.top * view.scale;
  view.fitted = true;
  applyView();
}

const fitDrawing = () => fitBox(drawingBounds() || pageBounds());
const fitPage = () => fitBox(pageBounds() || drawingBounds());
function zoomToSelection() {
  const box = selectionBounds();
  if (box) fitBox(box);
}
const zoomAbout = (factor) => zoomAt(factor, work.clientWidth / 2, work.clientHeight / 2);
const actualSize = () => zoomAbout(PIXELS_PER_POINT / view.scale);

function zoomAt(factor, sx, sy) {
  const scale = Math.min(Math.max(view.scale * factor, 0.01), 2000);
  const [x, y] = toDocument(sx, sy);
  view.scale = scale;
  view.tx = sx - x * scale;
  view.ty = sy + y * scale;
  applyView();
}

// ---- the overlay: the selection's cue, the marquee

// More selected objects than this are shown by one box around them all.
const MANY_OBJECTS = 64;
// A box is drawn this many pixels outside the object's curves, off the object's own outline.
const CUE_OUTSET = 3;
const CUE_COLOUR = '#1a73e8';
// The cue while a dialog previews: faint, so that the preview is what one sees (or hidden).
const PREVIEW_CUE_ALPHA = 0.3;
view.hideCueInPreview = localStorage.getItem('tarquel.hideCueInPreview') === '1';

let marquee = null;

function path2dOf(path) {
  if (path.path2d) return path.path2d;
  const p2d = new Path2D();
  const s = path.segments;
  const n = s.length / 6;
  if (n > 0) p2d.moveTo(s[0], s[1]);
  const curves = path.closed ? n : n - 1;
  for (let i = 0; i < curves; i++) {
    const a = i * 6, b = ((i + 1) % n) * 6;
    p2d.bezierCurveTo(s[a + 4], s[a + 5], s[b + 2], s[b + 3], s[b], s[b + 1]);
  }
  if (path.closed && n > 0) p2d.closePath();
  path.path2d = p2d;
  return p2d;
}

const previewing = () => !!probe.ui && probe.ui.dialogs.length > 0;

function drawOverlay() {
  const ratio = window.devicePixelRatio || 1;
  const w = work.clientWidth, h = work.clientHeight;
  if (overlay.width !== Math.round(w * ratio) || overlay.height !== Math.round(h * ratio)) {
    overlay.width = Math.round(w * ratio);
    overlay.height = Math.round(h * ratio);
  }
  const ctx = overlay.getContext('2d');
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, overlay.width, overlay.height);
  view.cueDrawnFaint = previewing();
  // What the cue shows, for tests: boxes, or anchors; faint or hidden while a dialog previews.
  probe.cue = { boxes: 0, anchors: 0, faint: view.cueDrawnFaint && !view.hideCueInPreview, hidden: view.cueDrawnFaint && view.hideCueInPreview };
  if (!probe.cue.hidden) {
    ctx.globalAlpha = probe.cue.faint ? PREVIEW_CUE_ALPHA : 1;
    if (tool === 'direct') probe.cue.anchors = drawAnchorsCue(ctx, ratio); else probe.cue.boxes = drawBoxesCue(ctx, ratio);
    ctx.globalAlpha = 1;
  }
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  if (marquee) {
    ctx.lineWidth = 1;
    ctx.setLineDash([4, 3]);
    ctx.strokeStyle = '#333';
    ctx.strokeRect(Math.min(marquee.x0, marquee.x1) + 0.5, Math.min(marquee.y0, marquee.y1) + 0.5,
                   Math.abs(marquee.x1 - marquee.x0), Math.abs(marquee.y1 - marquee.y0));
    ctx.setLineDash([]);
  }
}

// The Select tool's cue: each selected object's box, or one box around a large selection; the
// number of boxes.
function drawBoxesCue(ctx, ratio) {
  let boxes = selectedObjects();
  if (boxes.length > MANY_OBJECTS) boxes = [boxes.reduce(union, EMPTY_BOX)];
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.lineWidth = 1;
  ctx.strokeStyle = CUE_COLOUR;
  const outline = new Path2D();
  for (const b of boxes) {
    const [l, t] = toScreen(b.left, b.top), [r, bottom] = toScreen(b.right, b.bottom);
    const x = Math.round(l) - CUE_OUTSET - 0.5, y = Math.round(t) - CUE_OUTSET - 0.5;
    outline.rect(x, y, Math.round(r) + CUE_OUTSET + 0.5 - x, Math.round(bottom) + CUE_OUTSET + 0.5 - y);
  }
  ctx.stroke(outline);
  return boxes.length;
}

// The Direct tool's cue: each selected path's outline and anchors (filled when selected), and
// the handles of its selected anchors; the number of anchors.
function drawAnchorsCue(ctx, ratio) {
  const selected = model.order.map((id) => model.paths.get(id)).filter((p) => p && p.selected);
  ctx.setTransform(ratio * view.scale, 0, 0, -ratio * view.scale, ratio * view.tx, ratio * view.ty);
  ctx.strokeStyle = CUE_COLOUR;
  ctx.lineWidth = 1 / view.scale;
  for (const path of selected) ctx.stroke(path2dOf(path));
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.lineWidth = 1;
  const handles = new Path2D();
  const hollow = new Path2D();
  const solid = new Path2D();
  let anchors = 0;
  for (const path of selected) {
    const s = path.segments;
    anchors += s.length / 6;
    for (let i = 0; i < s.length / 6; i++) {
      const [ax, ay] = toScreen(s[i * 6], s[i * 6 + 1]);
      const on = path.states[i] !== SEGMENT_UNSELECTED;
      (on ? solid : hollow).rect(ax - 2.5, ay - 2.5, 5, 5);
      if (!on) continue;
      for (const k of [2, 4]) {
        if (s[i * 6 + k] === s[i * 6] && s[i * 6 + k + 1] === s[i * 6 + 1]) continue;
        const [hx, hy] = toScreen(s[i * 6 + k], s[i * 6 + k + 1]);
        handles.moveTo(ax, ay); handles.lineTo(hx, hy);
        handles.rect(hx - 1.5, hy - 1.5, 3, 3);
      }
    }
  }
  ctx.strokeStyle = 'rgba(26, 115, 232, 0.8)';
  ctx.stroke(handles);
  ctx.fillStyle = CUE_COLOUR;
  ctx.fill(solid);
  ctx.fillStyle = '#ffffff';
  ctx.fill(hollow);
  ctx.strokeStyle = CUE_COLOUR;
  ctx.stroke(hollow);
  return anchors;
}

// ---- selecting: click, shift-click and marquee; anchors with the direct-selection tool

let tool = 'select';

function setTool(name) {
  tool = name;
  drawOverlay();
  for (const t of ['select', 'direct', 'hand']) $('tq-tool-' + t).classList.toggle('active', t === name);
  work.classList.toggle('hand', name === 'hand');
  work.classList.toggle('direct', name === 'direct');
}

function hitPath(sx, sy) {
  const ctx = overlay.getContext('2d');
  const ratio = window.devicePixelRatio || 1;
  ctx.save();
  ctx.setTransform(ratio * view.scale, 0, 0, -ratio * view.scale, ratio * view.tx, ratio * view.ty);
  ctx.lineWidth = 8 / view.scale;
  // A click just past an open path's end still takes it.
  ctx.lineCap = 'round';
  // Only a path whose box, grown by as far as its stroke reaches (a mitred corner's included),
  // holds the point is tested against the point itself.
  const [x, y] = toDocument(sx, sy);
  const reach = (ctx.miterLimit * ctx.lineWidth) / 2;
  let found = null;
  for (let i = model.order.length - 1; i >= 0 && found === null; i--) {
    const path = model.paths.get(model.order[i]);
    if (!path || path.segments.length === 0) continue;
    const box = boxOf(path);
    if (x < box.left - reach || x > box.right + reach || y < box.bottom - reach || y > box.top + reach) continue;
    const p2d = path2dOf(path);
    if ((path.closed && ctx.isPointInPath(p2d, sx * ratio, sy * ratio)) || ctx.isPointInStroke(p2d, sx * ratio, sy * ratio)) found = path.id;
  }
  ctx.restore();
  return found;
}

function hitAnchor(sx, sy) {
  let best = null, bestDistance = 36;  // within 6 pixels
  for (const id of model.order) {
    const s = model.paths.get(id).segments;
    for (let i = 0; i < s.length / 6; i++) {
      const [ax, ay] = toScreen(s[i * 6], s[i * 6 + 1]);
      const distance = (ax - sx) ** 2 + (ay - sy) ** 2;
      if (distance < bestDistance) { best = [id, i]; bestDistance = distance; }
    }
  }
  return best;
}

// Whether a path crosses the rectangle: a point of one of its curves lies inside.
function pathInRect(path, r) {
  const s = path.segments;
  const n = s.length / 6;
  const inside = (x, y) => x >= r.left && x <= r.right && y >= r.bottom && y <= r.top;
  if (n === 1) return inside(s[0], s[1]);
  const curves = path.closed ? n : n - 1;
  for (let i = 0; i < curves; i++) {
    const a = i * 6, b = ((i + 1) % n) * 6;
    for (let k = 0; k <= 16; k++) {
      const t = k / 16, u = 1 - t;
      const w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
      if (inside(w0 * s[a] + w1 * s[a + 4] + w2 * s[b + 2] + w3 * s[b],
                 w0 * s[a + 1] + w1 * s[a + 5] + w2 * s[b + 3] + w3 * s[b + 1])) return true;
    }
  }
  return false;
}

function marqueeSelect(box, shift) {
  const [x0, y0] = toDocument(Math.min(box.x0, box.x1), Math.min(box.y0, box.y1));
  const [x1, y1] = toDocument(Math.max(box.x0, box.x1), Math.max(box.y0, box.y1));
  const r = { left: x0, right: x1, top: y0, bottom: y1 };
  const mode = shift ? 'add' : 'replace';
  if (tool === 'direct') {
    const anchors = [];
    for (const id of model.order) {
      const s = model.paths.get(id).segments;
      for (let i = 0; i < s.length / 6; i++) {
        if (s[i * 6] >= r.left && s[i * 6] <= r.right && s[i * 6 + 1] >= r.bottom && s[i * 6 + 1] <= r.top) anchors.push([id, i]);
      }
    }
    command({ do: 'selectAnchors', anchors, mode });
  } else {
    command({ do: 'select', paths: model.order.filter((id) => pathInRect(model.paths.get(id), r)), mode });
  }
}

let press = null;
let spaceDown = false;

work.addEventListener('mousedown', (event) => {
  if (isModal()) return;
  closeMenus();
  const rect = work.getBoundingClientRect();
  const sx = event.clientX - rect.left, sy = event.clientY - rect.top;
  const pan = event.button === 1 || tool === 'hand' || spaceDown;
  press = { sx, sy, pan, shift: event.shiftKey, moved: false, tx: view.tx, ty: view.ty };
  event.preventDefault();
});

window.addEventListener('mousemove', (event) => {
  if (!press) return;
  const rect = work.getBoundingClientRect();
  const sx = event.clientX - rect.left, sy = event.clientY - rect.top;
  if (Math.abs(sx - press.sx) + Math.abs(sy - press.sy) > 3) press.moved = true;
  if (press.pan) {
    view.tx = press.tx + sx - press.sx;
    view.ty = press.ty + sy - press.sy;
    applyView();
  } else if (press.moved) {
    marquee = { x0: press.sx, y0: press.sy, x1: sx, y1: sy };
    drawOverlay();
  }
});

window.addEventListener('mouseup', () => {
  if (!press) return;
  const p = press;
  press = null;
  if (p.pan) return;
  if (marquee) {
    const box = marquee;
    marquee = null;
    drawOverlay();
    marqueeSelect(box, p.shift);
    return;
  }
  if (tool === 'direct') {
    const anchor = hitAnchor(p.sx, p.sy);
    if (anchor) { command({ do: 'selectAnchors', anchors: [anchor], mode: p.shift ? 'toggle' : 'replace' }); return; }
  }
  const id = hitPath(p.sx, p.sy);
  if (id !== null) command({ do: 'select', paths: [id], mode: p.shift ? 'toggle' : 'replace' });
  else if (!p.shift) command({ do: 'deselect' });
});

work.addEventListener('wheel', (event) => {
  event.preventDefault();
  if (isModal()) return;
  const rect = work.getBoundingClientRect();
  zoomAt(Math.exp(-event.deltaY * 0.0015), event.clientX - rect.left, event.clientY - rect.top);
}, { passive: false });

window.addEventListener('resize', () => { applyView(); renderModal(); });

// ---- menus

const menubar = $('tq-menubar');
let openMenu = null;

function closeMenus() {
  for (const m of document.querySelectorAll('.menu')) m.remove();
  for (const t of document.querySelectorAll('.menu-title.open')) t.classList.remove('open');
  openMenu = null;
}

function showMenu(items, left, top, title) {
  const menu = document.createElement('div');
  menu.className = 'menu';
  menu.style.left = left + 'px';
  menu.style.top = top + 'px';
  for (const item of items) {
    if (item === '-') { menu.append(Object.assign(document.createElement('div'), { className: 'menu-separator' })); continue; }
    const row = document.createElement('div');
    row.className = 'menu-item' + (item.enabled === false ? ' disabled' : '') + (item.checked ? ' checked' : '');
    row.setAttribute('role', 'menuitem');
    row.append(Object.assign(document.createElement('span'), { textContent: item.label }));
    row.append(Object.assign(document.createElement('span'), { className: 'keys', textContent: item.submenu ? '\u25B8' : (item.keys || '') }));
    if (item.submenu) {
      row.addEventListener('mouseenter', () => {
        for (const m of [...document.querySelectorAll('.menu.sub')]) m.remove();
        const r = row.getBoundingClientRect();
        showMenu(item.submenu, r.right - 2, r.top - 4).classList.add('sub');
      });
    } else if (item.enabled !== false) {
      row.addEventListener('click', () => { closeMenus(); item.run(); });
    }
    menu.append(row);
  }
  document.body.append(menu);
  if (title) openMenu = title;
  return menu;
}

function menuItems(name) {
  const ui = probe.ui || {};
  const idle = !isModal();
  switch (name) {
    case 'File': return [
      { label: 'Save', keys: 'Ctrl+S', enabled: idle, run: save },
      { label: 'Save As\u2026', keys: 'Ctrl+Shift+S', enabled: idle, run: saveAs },
      { label: 'Revert', enabled: idle && ui.dirty, run: revert },
      '-',
      { label: 'Quit', keys: 'Ctrl+Q', enabled: idle, run: quit },
    ];
    case 'Edit': return [
      { label: 'Undo', keys: 'Ctrl+Z', enabled: idle && ui.canUndo, run: () => command({ do: 'undo' }) },
      { label: 'Redo', keys: 'Ctrl+Shift+Z', enabled: idle && ui.canRedo, run: () => command({ do: 'redo' }) },
      '-',
      { label: 'Select All', keys: 'Ctrl+A', enabled: idle, run: () => command({ do: 'selectAll' }) },
      { label: 'Deselect', keys: 'Ctrl+Shift+A', enabled: idle, run: () => command({ do: 'deselect' }) },
    ];
    case 'Filter': {
      const categories = new Map();
      for (const f of ui.filters || []) {
        if (!categories.has(f.category)) categories.set(f.category, []);
        categories.get(f.category).push({ label: f.title, enabled: idle && f.enabled, run: () => { probe.filterAsked = performance.now(); command({ do: 'filter', handle: f.handle, place: openingPlace() }); } });
      }
      const repeat = ui.repeat;
      return [
        { label: repeat ? 'Apply ' + repeat.title : 'Apply Last Filter', keys: 'Ctrl+E', enabled: idle && !!repeat && repeat.enabled, run: () => command({ do: 'repeat', place: openingPlace() }) },
        '-',
        ...[...categories].map(([category, submenu]) => ({ label: category, submenu })),
      ];
    }
    case 'View': return [
      { label: 'Actual Size', keys: '1', run: actualSize },
      { label: 'Zoom to Selection', keys: '3', enabled: ui.selectedPaths > 0, run: zoomToSelection },
      { label: 'Fit Drawing', keys: '4', run: fitDrawing },
      { label: 'Fit Page', keys: '5', enabled: !!pageBounds(), run: fitPage },
      { label: 'Zoom In', keys: '+', run: () => zoomAbout(1.25) },
      { label: 'Zoom Out', keys: '\u2212', run: () => zoomAbout(0.8) },
      '-',
      { label: 'Hide Selection While Previewing', checked: view.hideCueInPreview, run: () => {
        view.hideCueInPreview = !view.hideCueInPreview;
        localStorage.setItem('tarquel.hideCueInPreview', view.hideCueInPreview ? '1' : '0');
        drawOverlay();
      } },
    ];
    case 'Window': return [
      { label: 'Actions', checked: !$('tq-actions').hidden, run: () => { $('tq-actions').hidden = !$('tq-actions').hidden; } },
    ];
    case 'Help': return [
      { label: 'Keys\u2026', enabled: idle, run: showKeys },
      { label: 'About Tarquel\u2026', enabled: idle, run: () => command({ do: 'about' }) },
    ];
  }
  return [];
}

for (const name of ['File', 'Edit', 'Filter', 'View', 'Window', 'Help']) {
  const title = document.createElement('div');
  title.className = 'menu-title';
  title.textContent = name;
  const open = () => {
    closeMenus();
    title.classList.add('open');
    const r = title.getBoundingClientRect();
    showMenu(menuItems(name), r.left, r.bottom, name);
  };
  title.addEventListener('mousedown', (event) => { event.stopPropagation(); openMenu === name ? closeMenus() : open(); });
  title.addEventListener('mouseenter', () => { if (openMenu && openMenu !== name) open(); });
  menubar.append(title);
}
document.addEventListener('mousedown', (event) => { if (!event.target.closest('.menu')) closeMenus(); });

// ---- File

// Resolves with whether the drawing was saved. When another program has changed the file since
// the studio read or saved it, the person is asked first: save the drawing as another file,
// overwrite the file with it, or revert to the file and lose the changes made here.
async function save() {
  let answer = await send({ do: 'save' });
  if (answer.reason === 'changed') {
    const reply = await showPageBox({ title: 'Save', icon: 'message', buttons: ['Save As\u2026', 'Overwrite', 'Revert to File', 'Cancel'],
                                      text: answer.message + '.\n\nSave the drawing shown here as another file, overwrite the file with it '
                                            + '(losing the other program\u2019s changes), or revert to the file (losing the changes made here)?' });
    if (reply.button === 'Save As\u2026') return saveAs();
    if (reply.button === 'Revert to File') { await command({ do: 'revert' }); return false; }
    if (reply.button !== 'Overwrite') return false;
    answer = await send({ do: 'save', overwrite: true });
  }
  if (!answer.ok) showPageBox({ title: 'Save', icon: 'error', text: answer.message });
  return answer.ok;
}

async function saveAs() {
  const ui = probe.ui;
  const reply = await showPageBox({ title: 'Save As', text: 'A name for the drawing, in its folder ' + ui.folder + ':',
                                    input: ui.file, buttons: ['Save', 'Cancel'] });
  return reply.button === 'Save' && sendReplacing('Save As', { do: 'saveAs', name: reply.value });
}

// A command that writes a file: when the file is there already, the person is asked whether
// to replace it, and the command sent again if so. Resolves with whether the file was written.
async function sendReplacing(title, cmd) {
  let answer = await send(cmd);
  if (answer.reason === 'exists') {
    const sure = await showPageBox({ title, icon: 'message', text: answer.message + '. Replace it?', buttons: ['Replace', 'Cancel'] });
    if (sure.button !== 'Replace') return false;
    answer = await send({ ...cmd, overwrite: true });
  }
  if (!answer.ok) showPageBox({ title, icon: 'error', text: answer.message });
  return answer.ok;
}

async function revert() {
  const sure = await showPageBox({ title: 'Revert', icon: 'message', text: 'Throw away every change since ' + probe.ui.file + ' was last saved?', buttons: ['Revert', 'Cancel'] });
  if (sure.button === 'Revert') command({ do: 'revert' });
}

async function quit() {
  let discard = false;
  if (probe.ui.dirty) {
    const reply = await showPageBox({ title: 'Quit', icon: 'message', text: 'Save the changes to ' + probe.ui.file + ' before closing?',
                                      buttons: ['Save', 'Don\u2019t Save', 'Cancel'] });
    if (reply.button === 'Cancel' || reply.button === null) return;
    if (reply.button === 'Save') {
      if (!(await save())) return;
    } else {
      discard = true;
    }
  }
  command({ do: 'quit', discard });
}

window.addEventListener('beforeunload', (event) => {
  if (probe.ui && probe.ui.dirty && !probe.ui.closed) { event.preventDefault(); event.returnValue = ''; }
});

// ---- Window > Actions

$('tq-actions-close').addEventListener('click', () => { $('tq-actions').hidden = true; });
$('tq-record').addEventListener('click', () => command({ do: 'record', on: !probe.ui.recording }));
$('tq-play').addEventListener('click', () => command({ do: 'playActions', place: openingPlace() }));
$('tq-actions-clear').addEventListener('click', () => command({ do: 'clearActions' }));
$('tq-actions-load').addEventListener('click', async () => {
  const reply = await showPageBox({ title: 'Load Actions', text: 'The action set to load, from the folder ' + probe.ui.folder + ':',
                                    input: '', buttons: ['Load', 'Cancel'] });
  if (reply.button === 'Load') command({ do: 'loadActions', name: reply.value });
});
$('tq-actions-save').addEventListener('click', async () => {
  const stem = probe.ui.file.replace(/\.svg$/i, '');
  const reply = await showPageBox({ title: 'Save Actions', text: 'A name for the action set, in the folder ' + probe.ui.folder + ':',
                                    input: stem + '-actions.json', buttons: ['Save', 'Cancel'] });
  if (reply.button === 'Save') sendReplacing('Save Actions', { do: 'saveActions', name: reply.value });
});

function renderActions(ui) {
  const record = $('tq-record');
  record.textContent = ui.recording ? '\u25A0 Stop recording' : '\u25CF Record';
  record.classList.toggle('on', ui.recording);
  $('tq-play').disabled = !ui.actions.length || !ui.selectedPaths;
  $('tq-actions-save').disabled = !ui.actions.length;
  $('tq-actions-clear').disabled = !ui.actions.length;
  // What the last play could not do, as its message box said it.
  const failure = $('tq-actions-failure');
  failure.hidden = !ui.lastPlay;
  if (ui.lastPlay) {
    failure.replaceChildren(Object.assign(document.createElement('div'), { textContent: ui.lastPlay.text }));
    const shapes = Object.assign(document.createElement('ul'), { className: 'items' });
    for (const line of ui.lastPlay.lines) shapes.append(Object.assign(document.createElement('li'), { textContent: line }));
    failure.append(shapes);
  }
  const list = $('tq-actions-list');
  list.replaceChildren();
  ui.actions.forEach((event, index) => {
    const item = document.createElement('li');
    // The action's "show dialog" toggle: played, it opens its dialog with its values.
    const shows = Object.assign(document.createElement('input'), { type: 'checkbox', checked: event.dialog === 3,
                                                                  className: 'show-dialog', title: 'Show the dialog when the set plays' });
    shows.addEventListener('change', () => command({ do: 'actionDialog', index, on: shows.checked }));
    const head = Object.assign(document.createElement('label'), { textContent: event.name.trim() });
    head.prepend(shows);
    item.append(head);
    const values = event.values.map((v) => (v.name.trim() || v.key) + ' = ' + (typeof v.value === 'number' ? +v.value.toPrecision(7) : v.value));
    if (values.length) item.append(Object.assign(document.createElement('div'), { className: 'values', textContent: values.join(', ') }));
    list.append(item);
  });
}

// ---- modal layers: the host's dialogs and message boxes, and the page's own questions

const modal = $('tq-modal');
const pageBoxes = [];  // {box, resolve}

function isModal() {
  const ui = probe.ui;
  return !!ui && (ui.dialogs.length > 0 || ui.boxes.length > 0) || pageBoxes.length > 0;
}

function screenOrigin() {
  return { x: Math.round((window.innerWidth - SCREEN.width) / 2), y: Math.round((window.innerHeight - SCREEN.height) / 2) };
}

function plainText(text) {
  // "&OK" shows as "OK"; "&&" is one ampersand.
  return text.replace(/&(&?)/g, (m, amp) => amp ? '&' : '');
}

const dialogViews = new Map();  // template number -> {window, client, items: Map}

// What each canvas was last painted with: a push that leaves a drawing as it was (most of
// them) does not paint it again.
const paintedDrawings = new WeakMap();

function paintDrawing(canvas, steps, width, height) {
  const ratio = window.devicePixelRatio || 1;
  const signature = JSON.stringify([steps, width, height, ratio]);
  if (paintedDrawings.get(canvas) === signature) return;
  paintedDrawings.set(canvas, signature);
  canvas.width = Math.max(1, Math.round(width * ratio));
  canvas.height = Math.max(1, Math.round(height * ratio));
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
  const ctx = canvas.getContext('2d');
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, width, height);
  for (const s of steps) {
    const colour = DRAWER_COLOURS[s.colour] || '#000000';
    const [l, t, r, b] = s.rect;
    if (s.step === 'fillRect') { ctx.fillStyle = colour; ctx.fillRect(l, t, r - l, b - t); }
    else if (s.step === 'frameRect') { ctx.strokeStyle = colour; ctx.lineWidth = 1; ctx.strokeRect(l + 0.5, t + 0.5, r - l - 1, b - t - 1); }
    else if (s.step === 'line') {
      ctx.strokeStyle = colour; ctx.lineWidth = 1;
      ctx.beginPath(); ctx.moveTo(s.points[0][0] + 0.5, s.points[0][1] + 0.5); ctx.lineTo(s.points[1][0] + 0.5, s.points[1][1] + 0.5); ctx.stroke();
    } else if (s.step === 'fillPolygon' && s.points.length) {
      ctx.fillStyle = colour;
      ctx.beginPath();
      ctx.moveTo(s.points[0][0], s.points[0][1]);
      for (const p of s.points.slice(1)) ctx.lineTo(p[0], p[1]);
      ctx.closePath();
      ctx.fill();
    }
  }
}

const ownDrawing = (steps) => steps.some((s) => s.step !== 'standard');

function dialogCommand(dialog, fields) {
  return send({ do: 'dialog', dialog: dialog.templateId, ...fields });
}

function buildItem(dialog, item) {
  const act = (fields) => dialogCommand(currentDialog(dialog.templateId), { item: item.id, ...fields });
  let element;
  switch (item.kind) {
    case 'push button':
    case 'text push button':
      element = document.createElement('button');
      element.type = 'button';
      element.addEventListener('click', () => act({ action: 'click' }));
      break;
    case 'check box':
    case 'radio button': {
      element = document.createElement('label');
      const input = document.createElement('input');
      input.type = item.kind === 'check box' ? 'checkbox' : 'radio';
      input.addEventListener('click', () => act({ action: 'click' }));
      element.append(input, document.createElement('span'));
      break;
    }
    case 'group box':
      element = document.createElement('fieldset');
      element.append(document.createElement('legend'));
      break;
    case 'edit field': {
      element = document.createElement('input');
      element.type = 'text';
      element.spellcheck = false;
      const commit = () => {
        if (element.dataset.edited) { delete element.dataset.edited; act({ action: 'type', text: element.value }); }
      };
      element.addEventListener('input', () => { element.dataset.edited = '1'; });
      element.addEventListener('change', commit);
      element.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' || event.key === 'Escape' || event.key === 'Tab') commit();
      });
      break;
    }
    case 'slider':
      element = document.createElement('input');
      element.type = 'range';
      element.step = 'any';
      // While dragged the slider reports its changes in progress; letting go commits.
      element.addEventListener('pointerdown', () => { element.dataset.dragging = '1'; });
      element.addEventListener('input', () => act({ action: 'drag', value: Number(element.value) }));
      element.addEventListener('change', () => {
        delete element.dataset.dragging;
        probe.released = performance.now();
        act({ action: 'set', value: Number(element.value) });
      });
      break;
    case 'popup list':
      element = document.createElement('select');
      element.addEventListener('change', () => act({ action: 'pick', entry: element.selectedIndex + 1 }));
      break;
    case 'picture':
      element = document.createElement('canvas');
      element.classList.add('picture');
      element.addEventListener('click', () => { if (!element.classList.contains('disabled')) act({ action: 'click' }); });
      break;
    default:
      element = document.createElement('div');
      element.className = 'label';
      // A label beside a picture button (a disclosure triangle's "Show options") clicks it.
      element.addEventListener('click', () => {
        const picture = pictureBeside(currentDialog(dialog.templateId), item.id);
        if (picture) dialogCommand(currentDialog(dialog.templateId), { item: picture.id, action: 'click' });
      });
  }
  element.dataset.item = item.id;
  const view = { element, kind: item.kind, canvas: null };
  if (item.kind !== 'picture') {
    view.canvas = document.createElement('canvas');
  }
  return view;
}

// The enabled picture item on the same line as label item labelId, at most a few pixels to
// either side of it; null for none.
function pictureBeside(dialog, labelId) {
  const items = dialog.items || [];
  const label = items.find((i) => i.id === labelId);
  if (!label || !label.visible || !label.enabled) return null;
  const [l, t, r, b] = label.bounds;
  return items.find((i) => {
    if (i.kind !== 'picture' || !i.visible || !i.enabled) return false;
    const [pl, pt, pr, pb] = i.bounds;
    const gap = Math.max(pl - r, l - pr);
    return gap >= -2 && gap <= 10 && Math.min(b, pb) > Math.max(t, pt);
  }) || null;
}

function updateItem(dialog, view, item) {
  const { element } = view;
  const [l, t, r, b] = item.bounds;
  const place = (e) => { e.style.left = l + 'px'; e.style.top = t + 'px'; e.style.width = (r - l) + 'px'; e.style.height = (b - t) + 'px'; };
  place(element);
  element.classList.toggle('hidden', !item.visible);
  const text = plainText(item.text);
  switch (item.kind) {
    case 'push button':
    case 'text push button':
      element.textContent = text;
      element.disabled = !item.enabled;
      element.classList.toggle('default', item.id === dialog.defaultItem);
      break;
    case 'check box':
    case 'radio button': {
      const input = element.firstChild;
      input.checked = item.value !== 0;
      input.disabled = !item.enabled;
      element.classList.toggle('disabled', !item.enabled);
      element.lastChild.textContent = text;
      break;
    }
    case 'group box':
      element.firstChild.textContent = text;
      element.firstChild.hidden = !text;
      break;
    case 'edit field':
      element.disabled = !item.enabled;
      if (!(document.activeElement === element && element.dataset.edited)) element.value = item.text;
      break;
    case 'slider':
      element.disabled = !item.enabled;
      element.min = item.minimum;
      element.max = item.maximum;
      if (!element.dataset.dragging) element.value = item.value;
      break;
    case 'popup list': {
      const signature = JSON.stringify(item.entries);
      if (element.dataset.entries !== signature) {
        element.dataset.entries = signature;
        element.replaceChildren(...item.entries.map((e) => {
          const option = document.createElement('option');
          option.textContent = e.separator ? '\u2500\u2500\u2500\u2500\u2500\u2500' : plainText(e.text);
          option.disabled = !e.enabled || e.separator;
          return option;
        }));
      }
      element.selectedIndex = item.activeEntry - 1;
      element.disabled = !item.enabled;
      break;
    }
    case 'picture':
      element.classList.toggle('disabled', !item.enabled);
      paintDrawing(element, item.drawing, r - l, b - t);
      place(element);
      break;
    default:
      element.textContent = text;
      element.classList.toggle('clicks-picture', !!pictureBeside(dialog, item.id));
      // An empty label a line thin is an etched separator.
      element.classList.toggle('separator', !text && (b - t <= 3 || r - l <= 3));
  }
  if (view.canvas) {
    const drawn = item.visible && ownDrawing(item.drawing);
    view.canvas.classList.toggle('hidden', !drawn);
    if (drawn) { paintDrawing(view.canvas, item.drawing, r - l, b - t); view.canvas.style.left = l + 'px'; view.canvas.style.top = t + 'px'; }
  }
}

function currentDialog(templateId) {
  return (probe.ui.dialogs || []).find((d) => d.templateId === templateId) || { templateId };
}

function dialogPlace(dialog) {
  const origin = screenOrigin();
  const [l, t] = dialog.bounds;
  // The caption stays in the window even when the screen is taller than the page.
  const left = Math.min(Math.max(origin.x + l, 0), Math.max(0, window.innerWidth - 60));
  const top = Math.min(Math.max(origin.y + t - CAPTION_HEIGHT, 0), Math.max(0, window.innerHeight - CAPTION_HEIGHT));
  return { left, top };
}

// Where the dialogs a command opens are to open, in the dialog manager's screen pixels: within
// the part of the screen that the drawing shows (below a caption's height, which the page
// draws above a dialog), clear of the selection there and of a caption's height below it.
function openingPlace() {
  const origin = screenOrigin();
  const r = work.getBoundingClientRect();
  const screen = (x, y) => [Math.round(x - origin.x), Math.round(y - origin.y)];
  const room = [...screen(r.left, r.top + CAPTION_HEIGHT), ...screen(r.right, r.bottom)];
  const box = selectionBounds();
  let clear = [...screen(r.left + r.width / 2, r.top + r.height / 2), ...screen(r.left + r.width / 2, r.top + r.height / 2)];
  if (box) {
    const [l, t] = toScreen(box.left, box.top), [right, bottom] = toScreen(box.right, box.bottom);
    const margin = 8;
    const clip = (v, low, high) => Math.min(Math.max(v, low), high);
    clear = [...screen(clip(r.left + l - margin, r.left, r.right), clip(r.top + t - margin, r.top, r.bottom)),
             ...screen(clip(r.left + right + margin, r.left, r.right), clip(r.top + bottom + margin + CAPTION_HEIGHT, r.top, r.bottom))];
  }
  const bound = (v) => Math.min(Math.max(v, -100000), 100000);
  return { room: room.map(bound), clear: clear.map(bound) };
}

function renderDialog(dialog, active) {
  let v = dialogViews.get(dialog.templateId);
  const [l, t, r, b] = dialog.bounds;
  if (!v) {
    const win = document.createElement('div');
    win.className = 'window dialog';
    win.dataset.template = dialog.templateId;
    const caption = document.createElement('div');
    caption.className = 'caption';
    const client = document.createElement('div');
    client.className = 'client';
    const background = document.createElement('canvas');
    client.append(background);
    win.append(caption, client);
    v = { window: win, caption, client, background, items: new Map() };
    dialogViews.set(dialog.templateId, v);
    makeDraggable(v, dialog.templateId);
    win.tabIndex = -1;
    win.keys = { enter: () => dialogCommand(dialog, { action: 'enter' }), escape: () => dialogCommand(dialog, { action: 'escape' }) };
  }
  v.caption.textContent = plainText(dialog.caption || dialog.name);
  v.client.style.width = (r - l) + 'px';
  v.client.style.height = (b - t) + 'px';
  if (!v.dragging) {
    const place = dialogPlace(dialog);
    v.window.style.left = place.left + 'px';
    v.window.style.top = place.top + 'px';
  }
  v.window.classList.toggle('inactive', !active);
  v.background.classList.toggle('hidden', !ownDrawing(dialog.drawing));
  if (ownDrawing(dialog.drawing)) paintDrawing(v.background, dialog.drawing, r - l, b - t);
  const seen = new Set();
  for (const item of dialog.items) {
    seen.add(item.id);
    let iv = v.items.get(item.id);
    if (!iv) {
      iv = buildItem(dialog, item);
      v.items.set(item.id, iv);
      v.client.append(iv.element);
      if (iv.canvas) v.client.append(iv.canvas);
    }
    updateItem(dialog, iv, item);
  }
  for (const [id, iv] of v.items) {
    if (!seen.has(id)) { iv.element.remove(); if (iv.canvas) iv.canvas.remove(); v.items.delete(id); }
  }
  return v;
}

// Dragged by its caption; where it is let go is where the dialog manager puts it (and what
// the dialog remembers when it closes).
function makeDraggable(v, templateId) {
  v.caption.addEventListener('pointerdown', (event) => {
    const start = { x: event.clientX, y: event.clientY, left: v.window.offsetLeft, top: v.window.offsetTop };
    v.dragging = true;
    v.caption.setPointerCapture(event.pointerId);
    const move = (e) => {
      v.window.style.left = (start.left + e.clientX - start.x) + 'px';
      v.window.style.top = (start.top + e.clientY - start.y) + 'px';
    };
    const up = (e) => {
      v.caption.removeEventListener('pointermove', move);
      v.caption.removeEventListener('pointerup', up);
      const dialog = currentDialog(templateId);
      const [l, t] = dialog.bounds || [0, 0];
      const dx = e.clientX - start.x, dy = e.clientY - start.y;
      v.dragging = false;
      if (dx || dy) dialogCommand(dialog, { action: 'move', x: l + dx, y: t + dy });
    };
    v.caption.addEventListener('pointermove', move);
    v.caption.addEventListener('pointerup', up);
  });
}

function boxIcon(kind) {
  if (kind === 'error') return { className: 'icon error', textContent: '!' };
  if (kind === 'message' || kind === 'notice') return { className: 'icon message', textContent: 'i' };
  return null;
}

// A message box: its text, or lines, or a table (rows of cells; a row of one cell a heading);
// items, a list below the text (the shapes a filter could not work on).
function buildBox({ title, icon, text, lines, table, items, input, buttons }, done) {
  const win = document.createElement('div');
  win.className = 'window box';
  win.setAttribute('role', 'alertdialog');
  const caption = Object.assign(document.createElement('div'), { className: 'caption', textContent: title });
  const client = Object.assign(document.createElement('div'), { className: 'client' });
  const message = Object.assign(document.createElement('div'), { className: 'message' });
  const iconInfo = boxIcon(icon);
  if (iconInfo) message.append(Object.assign(document.createElement('div'), iconInfo));
  const body = document.createElement('div');
  body.className = 'about-lines';
  for (const line of lines || (table ? [] : [text])) body.append(Object.assign(document.createElement('div'), { textContent: line }));
  if (table) {
    body.classList.add('table');
    for (const row of table) {
      for (const cell of row) body.append(Object.assign(document.createElement('div'), { textContent: cell, className: row.length === 1 ? 'heading' : '' }));
    }
  }
  if (items) {
    const list = Object.assign(document.createElement('ul'), { className: 'items' });
    for (const item of items) list.append(Object.assign(document.createElement('li'), { textContent: item }));
    body.append(list);
  }
  message.append(body);
  client.append(message);
  let field = null;
  if (input !== undefined) {
    field = Object.assign(document.createElement('input'), { type: 'text', value: input, spellcheck: false });
    client.append(field);
  }
  const row = Object.assign(document.createElement('div'), { className: 'row' });
  for (const [index, label] of buttons.entries()) {
    const button = Object.assign(document.createElement('button'), { type: 'button', textContent: label });
    if (index === 0) button.classList.add('default');
    button.addEventListener('click', () => done(label, field && field.value));
    row.append(button);
  }
  client.append(row);
  win.append(caption, client);
  win.tabIndex = -1;
  win.keys = { enter: () => done(buttons[0], field && field.value),
               escape: () => done(buttons.length > 1 ? buttons[buttons.length - 1] : buttons[0], null) };
  return { win, focus: field || row.firstChild };
}

function centre(win) {
  win.style.left = Math.max(0, (window.innerWidth - win.offsetWidth) / 2) + 'px';
  win.style.top = Math.max(0, (window.innerHeight - win.offsetHeight) / 3) + 'px';
}

// The page's own questions (a file name, unsaved changes); resolves with {button, value}.
let lastPageBox = 0;

function showPageBox(box) {
  return new Promise((resolve) => {
    pageBoxes.push({ box: { buttons: ['OK'], ...box }, resolve, id: ++lastPageBox });
    renderModal();
  });
}

let shownBoxKey = null;

function renderModal() {
  const ui = probe.ui;
  if (!ui) return;
  if (ui.closed) {
    modal.replaceChildren(Object.assign(document.createElement('div'), { className: 'closed', textContent: 'Tarquel Studio has closed. You can close this page.' }));
    return;
  }
  const veil = modal.querySelector('.veil') || Object.assign(document.createElement('div'), { className: 'veil' });
  const hostBox = ui.boxes[ui.boxes.length - 1];
  const pageBox = pageBoxes[pageBoxes.length - 1];
  const layers = [];
  ui.dialogs.forEach((dialog, index) => {
    layers.push(renderDialog(dialog, index === ui.dialogs.length - 1 && !hostBox && !pageBox).window);
  });
  for (const [templateId, v] of dialogViews) {
    if (!ui.dialogs.some((d) => d.templateId === templateId)) { v.window.remove(); dialogViews.delete(templateId); }
  }
  const boxKey = hostBox ? 'host' + hostBox.id : pageBox ? 'page' + pageBox.id : null;
  let boxWindow = modal.querySelector('.window.box');
  if (boxKey !== shownBoxKey) {
    if (boxWindow) boxWindow.remove();
    boxWindow = null;
    shownBoxKey = boxKey;
    let built = null;
    if (hostBox) {
      const titles = { error: 'Tarquel', message: 'Tarquel', notice: 'Tarquel Studio', recovery: 'Tarquel Studio',
                       failure: 'Tarquel', about: 'About ' + (hostBox.plugin || 'Tarquel') };
      const lines = hostBox.kind === 'about' ? [hostBox.text, hostBox.text2].filter((l) => l) : null;
      const icon = { recovery: 'message', failure: 'error' }[hostBox.kind] || hostBox.kind;
      built = buildBox({ title: titles[hostBox.kind], icon, text: hostBox.text, lines, items: hostBox.lines,
                         buttons: hostBox.buttons || ['OK'] },
                       (button) => send({ do: 'dismiss', box: hostBox.id, button }));
    } else if (pageBox) {
      built = buildBox(pageBox.box, (button, value) => {
        pageBoxes.splice(pageBoxes.indexOf(pageBox), 1);
        pageBox.resolve({ button, value });
        renderModal();
      });
    }
    if (built) {
      boxWindow = built.win;
      modal.append(boxWindow);
      centre(boxWindow);
      built.focus.focus();
      if (built.focus.select) built.focus.select();
    }
  }
  if (boxWindow) layers.push(boxWindow);
  if (layers.length === 0) { modal.replaceChildren(); return; }
  modal.prepend(veil);
  for (const layer of layers) if (layer.parentNode !== modal) modal.append(layer);
  // The active dialog takes the keyboard when nothing in it has it.
  const active = ui.dialogs.length && !hostBox && !pageBox ? dialogViews.get(ui.dialogs[ui.dialogs.length - 1].templateId) : null;
  if (active && !active.window.contains(document.activeElement)) {
    const first = active.window.querySelector('input:not([disabled]), select:not([disabled]), button:not([disabled])');
    if (first) first.focus({ preventScroll: true }); else active.window.focus();
  }
}

// ---- the keyboard: a modal layer (the message box on top, else the active dialog) owns it
// while it is open, whatever was clicked inside it; outside them, the keys of the drawing

function keyboardOwner() {
  const box = modal.querySelector('.window.box');
  if (box) return box;
  const ui = probe.ui;
  if (!ui || ui.closed || !ui.dialogs.length) return null;
  const v = dialogViews.get(ui.dialogs[ui.dialogs.length - 1].templateId);
  return v ? v.window : null;
}

// Tab and Shift+Tab move round the layer's items; Enter presses the default button (a button
// that has the keyboard presses itself), Escape the cancel button.
function modalKey(event, owner) {
  if (event.key === 'Tab') {
    event.preventDefault();
    const items = [...owner.querySelectorAll('input, select, button')].filter((e) => !e.disabled && e.offsetParent !== null);
    if (!items.length) return;
    const at = items.indexOf(document.activeElement);
    const step = event.shiftKey ? -1 : 1;
    items[at < 0 ? (step > 0 ? 0 : items.length - 1) : (at + step + items.length) % items.length].focus();
  } else if (event.key === 'Enter') {
    if (event.target.localName === 'button' && owner.contains(event.target)) return;
    event.preventDefault();
    owner.keys.enter();
  } else if (event.key === 'Escape') {
    event.preventDefault();
    owner.keys.escape();
  }
}

// A click on a layer where nothing takes the keyboard (its caption, a label, blank space, the
// veil around it) leaves the keyboard where it was, in the layer.
modal.addEventListener('mousedown', (event) => {
  if (event.target.closest('input, select, button, textarea')) return;
  event.preventDefault();
  const owner = keyboardOwner();
  if (owner && !owner.contains(document.activeElement)) owner.focus({ preventScroll: true });
});

// The keys of the drawing, outside dialogs, as Help > Keys lists them: the keys, what they do,
// and (for those handled here) whether an event is them and what they run.
const EDITOR_KEYS = [
  ['V', 'Select: whole objects', (e, k, ctrl) => !ctrl && k === 'v', () => setTool('select')],
  ['A', 'Direct selection: anchors', (e, k, ctrl) => !ctrl && k === 'a', () => setTool('direct')],
  ['H, Space held, middle button', 'Pan', (e, k, ctrl) => !ctrl && k === 'h', () => setTool('hand')],
  ['Escape', 'Deselect', (e, k) => k === 'escape', () => { if (probe.ui.selectedPaths) command({ do: 'deselect' }); }],
  ['Ctrl+A', 'Select all', (e, k, ctrl) => ctrl && !e.shiftKey && k === 'a', () => command({ do: 'selectAll' })],
  ['Ctrl+Shift+A', 'Deselect', (e, k, ctrl) => ctrl && e.shiftKey && k === 'a', () => command({ do: 'deselect' })],
  ['Ctrl+Z', 'Undo', (e, k, ctrl) => ctrl && !e.shiftKey && k === 'z', () => command({ do: 'undo' })],
  ['Ctrl+Shift+Z, Ctrl+Y', 'Redo', (e, k, ctrl) => ctrl && ((e.shiftKey && k === 'z') || k === 'y'), () => command({ do: 'redo' })],
  ['Ctrl+E', 'Apply the last filter again', (e, k, ctrl) => ctrl && k === 'e', () => command({ do: 'repeat', place: openingPlace() })],
  ['Ctrl+S', 'Save', (e, k, ctrl) => ctrl && !e.shiftKey && k === 's', save],
  ['Ctrl+Shift+S', 'Save as another file', (e, k, ctrl) => ctrl && e.shiftKey && k === 's', saveAs],
  ['Ctrl+Q', 'Quit', (e, k, ctrl) => ctrl && k === 'q', quit],
  ['1', 'Actual size (100%)', (e, k, ctrl) => !ctrl && k === '1', actualSize],
  ['3', 'Zoom to the selection', (e, k, ctrl) => !ctrl && k === '3', zoomToSelection],
  ['4, Ctrl+0', 'Fit the drawing', (e, k, ctrl) => (!ctrl && k === '4') || (ctrl && k === '0'), fitDrawing],
  ['5', 'Fit the page', (e, k, ctrl) => !ctrl && k === '5', fitPage],
  ['+, \u2212, the wheel', 'Zoom in and out', (e, k, ctrl) => !ctrl && (k === '+' || k === '='), () => zoomAbout(1.25)],
  [null, null, (e, k, ctrl) => !ctrl && k === '-', () => zoomAbout(0.8)],
];
const DIALOG_KEYS = [
  ['Enter', 'The default button (a button that has the keyboard: that button)'],
  ['Escape', 'Cancel'],
  ['Tab, Shift+Tab', 'The next or the previous item'],
];

function showKeys() {
  const table = [['In the drawing'], ...EDITOR_KEYS.filter(([keys]) => keys).map(([keys, what]) => [keys, what]),
                 ['In a dialog or message box'], ...DIALOG_KEYS];
  showPageBox({ title: 'Keys', table });
}

window.addEventListener('keydown', (event) => {
  const owner = keyboardOwner();
  if (owner) { modalKey(event, owner); return; }
  if (event.key === ' ' && !isModal()) spaceDown = true;
  if (isModal() || event.target.closest('input, select, textarea')) return;
  if (event.key === 'Escape' && (openMenu || document.querySelector('.menu'))) { closeMenus(); return; }
  if (event.key === 'Escape' && (press || marquee)) { press = null; marquee = null; drawOverlay(); return; }
  const ctrl = event.ctrlKey || event.metaKey;
  if (event.altKey) return;
  const key = event.key.toLowerCase();
  for (const [, , matches, run] of EDITOR_KEYS) {
    if (matches(event, key, ctrl)) { event.preventDefault(); run(); return; }
  }
});
window.addEventListener('keyup', (event) => { if (event.key === ' ') spaceDown = false; });

$('tq-tool-select').addEventListener('click', () => setTool('select'));
$('tq-tool-direct').addEventListener('click', () => setTool('direct'));
$('tq-tool-hand').addEventListener('click', () => setTool('hand'));
$('tq-zoom-fit').addEventListener('click', fitDrawing);
$('tq-zoom-in').addEventListener('click', () => zoomAbout(1.25));
$('tq-zoom-out').addEventListener('click', () => zoomAbout(0.8));

function updateStatus() {
  const ui = probe.ui;
  if (!ui) return;
  const parts = [ui.file + (ui.dirty ? ' (unsaved changes)' : ''),
                 `${ui.selectedPaths} of ${model.order.length} paths selected`,
                 `zoom ${Math.round((view.scale / PIXELS_PER_POINT) * 100)}%`];
  if (ui.recording) parts.push('\u25CF recording');
  $('tq-status').textContent = parts.join('    ');
  document.title = (ui.dirty ? '\u2022 ' : '') + ui.file + ' \u2014 Tarquel Studio';
}

// ---- the host's pushes

async function receive(buffer) {
  const arrived = performance.now();
  const event = readPush(buffer);
  if (event.doc.generation > model.generation) await loadDrawing();
  probe.ui = event.ui;
  probe.version = event.version;
  const documentChanged = applyDocument(event.doc);
  renderModal();
  renderActions(event.ui);
  updateStatus();
  // A dialog opened or closed: the selection's cue turns faint or back.
  if (!documentChanged && view.cueDrawnFaint !== previewing()) drawOverlay();
  if (documentChanged) {
    const version = event.version;
    const applied = performance.now();
    // A message posted from the frame's callback is handled once that frame is painted. The
    // document is painted first; the selection's marks (thousands of anchors on a large
    // selection) follow in the next frame.
    const painted = new MessageChannel();
    painted.port1.onmessage = () => {
      probe.documentArrived = arrived;
      probe.documentApplied = applied;
      probe.documentDrawn = performance.now();
      probe.documentVersion = version;
      drawOverlay();
    };
    requestAnimationFrame(() => painted.port2.postMessage(null));
  }
}

setTool('select');
connect(false);
