// Where things are: document points and page pixels, and the boxes of paths, of the
// selection, of the drawing and of its page, in document points.
import { state } from './state.js';

const { model, view } = state;

export const toScreen = (x, y) => [x * view.scale + view.tx, -y * view.scale + view.ty];
export const toDocument = (sx, sy) => [(sx - view.tx) / view.scale, -(sy - view.ty) / view.scale];

// The box of a path's anchors and handles, which holds the whole path; empty (left > right)
// for a path of no anchors. For hit tests, which it makes cheap.
export function boxOf(path) {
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
export function boundsOf(path) {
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

export function union(a, b) {
  return { left: Math.min(a.left, b.left), right: Math.max(a.right, b.right),
           bottom: Math.min(a.bottom, b.bottom), top: Math.max(a.top, b.top) };
}
export const EMPTY_BOX = { left: Infinity, right: -Infinity, bottom: Infinity, top: -Infinity };

// The selected objects (the shapes of the file, each path added since), each with the box of
// its selected paths' curves, in paint order.
export function selectedObjects() {
  const objects = new Map();
  for (const id of model.order) {
    const path = model.paths.get(id);
    if (!path || !path.selected) continue;
    const key = model.shapeOfPath.has(id) ? model.shapeOfPath.get(id) : 'new ' + id;
    objects.set(key, union(objects.get(key) || EMPTY_BOX, boundsOf(path)));
  }
  return [...objects.values()].filter((b) => b.left <= b.right);
}

export function selectionBounds() {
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
export function drawingBounds() {
  if (!model.drawn) return null;
  // In the view's space, which is that of document points with y down.
  const r = model.drawn.getBBox();
  const box = { left: r.x, right: r.x + r.width, bottom: -(r.y + r.height), top: -r.y };
  if (!(box.right > box.left || box.top > box.bottom)) return null;
  const reach = strokeReach();
  return { left: box.left - reach, right: box.right + reach, bottom: box.bottom - reach, top: box.top + reach };
}

// The page in document points; null for a drawing without one.
export function pageBounds() {
  const page = model.page;
  if (!page) return null;
  const [a, b, c, d, e, f] = model.root;
  const corners = [[page.x, page.y], [page.x + page.width, page.y], [page.x, page.y + page.height], [page.x + page.width, page.y + page.height]]
    .map(([x, y]) => [a * x + c * y + e, b * x + d * y + f]);
  const xs = corners.map((p) => p[0]), ys = corners.map((p) => p[1]);
  return { left: Math.min(...xs), right: Math.max(...xs), bottom: Math.min(...ys), top: Math.max(...ys) };
}

