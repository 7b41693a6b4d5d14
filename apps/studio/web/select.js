// Selecting: click, shift-click and marquee; anchors with the direct-selection tool. And
// panning and zooming with the mouse.
import { $, state } from './state.js';
import { boxOf, toDocument, toScreen } from './space.js';
import { drawOverlay, path2dOf } from './overlay.js';
import { applyView, zoomAt } from './view.js';
import { command, isModal } from './modal.js';

const { model, view } = state;
const work = $('tq-work');
const overlay = $('tq-overlay');

export function setTool(name) {
  state.tool = name;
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
  if (state.tool === 'direct') {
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

work.addEventListener('mousedown', (event) => {
  if (isModal()) return;
  const rect = work.getBoundingClientRect();
  const sx = event.clientX - rect.left, sy = event.clientY - rect.top;
  const pan = event.button === 1 || state.tool === 'hand' || state.spaceDown;
  state.press = { sx, sy, pan, shift: event.shiftKey, moved: false, tx: view.tx, ty: view.ty };
  event.preventDefault();
});

window.addEventListener('mousemove', (event) => {
  const press = state.press;
  if (!press) return;
  const rect = work.getBoundingClientRect();
  const sx = event.clientX - rect.left, sy = event.clientY - rect.top;
  if (Math.abs(sx - press.sx) + Math.abs(sy - press.sy) > 3) press.moved = true;
  if (press.pan) {
    view.tx = press.tx + sx - press.sx;
    view.ty = press.ty + sy - press.sy;
    applyView();
  } else if (press.moved) {
    state.marquee = { x0: press.sx, y0: press.sy, x1: sx, y1: sy };
    drawOverlay();
  }
});

window.addEventListener('mouseup', () => {
  if (!state.press) return;
  const p = state.press;
  state.press = null;
  if (p.pan) return;
  if (state.marquee) {
    const box = state.marquee;
    state.marquee = null;
    drawOverlay();
    marqueeSelect(box, p.shift);
    return;
  }
  if (state.tool === 'direct') {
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
