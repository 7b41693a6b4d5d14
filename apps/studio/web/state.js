// The page's state, in one object that every module reads and writes: what the host last
// published, the document as the page draws it, the view, the tool and the gestures going on,
// the page's own questions. The test hook (app.js) reads it.

export const SVG_NS = 'http://www.w3.org/2000/svg';
export const CAPTION_HEIGHT = 22;
// The dialog manager's screen; its centre is put at the centre of the page.
export const SCREEN = { width: 1280, height: 1024 };
export const DRAWER_COLOURS = { 0: '#000000', 1: '#ffffff', 5: '#f0f0f0' };
export const SEGMENT_UNSELECTED = 0;
// A CSS pixel is three quarters of a point: at 100% the drawing is as large as a browser
// shows the file.
export const PIXELS_PER_POINT = 4 / 3;

export const $ = (id) => document.getElementById(id);

export function svgElement(name, attributes = {}) {
  const element = document.createElementNS(SVG_NS, name);
  for (const [k, v] of Object.entries(attributes)) element.setAttribute(k, v);
  return element;
}

export const state = {
  // How the page reaches the host (channel.js, or the static studio's worker).
  transport: null,
  // The host's state as its last push gave it, and that push's number.
  ui: null,
  version: 0,
  // The host went away (the server studio's program stopped).
  lost: false,
  // Commands sent so far.
  sent: 0,
  // When things happened, for the benchmark: performance.now() of each.
  marks: { documentDrawn: 0, documentVersion: 0, documentArrived: 0, documentApplied: 0, drawingLoaded: null,
           filterAsked: 0, released: 0 },
  // The document: paths in document points (y up), drawn through the file's own SVG.
  model: {
    generation: 0,
    drawing: null,     // {name, shapes: [{paths, toUser, element, original, originalD, reshaped}]}
    paths: new Map(),  // id -> {id, closed, selected, changed, segments, states, style, path2d, box}
    order: [],
    shapeOfPath: new Map(),
  },
  // Document points to page pixels.
  view: { scale: 1, tx: 0, ty: 0, fitted: false, hideCueInPreview: false, cueDrawnFaint: false },
  // What the selection's cue shows: boxes, or anchors; faint or hidden while a dialog previews.
  cue: null,
  tool: 'select',
  press: null,      // the mouse button held on the drawing
  marquee: null,    // the marquee being dragged, in page pixels
  spaceDown: false,
  openMenu: null,   // the menu bar's open menu, by name
  pageBoxes: [],    // the page's own questions: {box, resolve, id}
  lastPageBox: 0,
  shownBoxKey: null,
  dialogViews: new Map(),  // template number -> {window, client, items: Map}
};
