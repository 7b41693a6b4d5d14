// The document: paths in document points (y up), drawn through the file's own SVG, which the
// page shows in a shadow tree of its own with each changed shape drawn anew from its paths.
import { $, SVG_NS, state, svgElement } from './state.js';
import { fitDrawing, viewGroup } from './view.js';

const { model, view } = state;
const work = $('tq-work');

// Drawings are shown as they are, less what could run or load anything.
export function sanitize(root) {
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

// Shows the drawing the host sent (its file's text, its shapes and their paths), unless the page
// shows it or a later one already; started is when the page asked for it.
export function showDrawing(drawing, started) {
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
  state.marks.drawingLoaded = { started, read, built: performance.now() };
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

// Applies a push's paths; false when it changed none (most pushes change the dialogs or menus
// only, and the paths and the overlay stay as drawn).
export function applyDocument(doc) {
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
export function pathData(paths, map) {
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
