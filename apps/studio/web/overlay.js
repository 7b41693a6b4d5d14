// The overlay: the selection's cue (each selected object's box, or the selected paths'
// anchors) and the marquee, drawn on a canvas over the drawing.
import { $, SEGMENT_UNSELECTED, state } from './state.js';
import { EMPTY_BOX, selectedObjects, toScreen, union } from './space.js';

const { model, view } = state;
const work = $('tq-work');
const overlay = $('tq-overlay');

// More selected objects than this are shown by one box around them all.
const MANY_OBJECTS = 64;
// A box is drawn this many pixels outside the object's curves, off the object's own outline.
const CUE_OUTSET = 3;
const CUE_COLOUR = '#1a73e8';
// The cue while a dialog previews: faint, so that the preview is what one sees (or hidden).
const PREVIEW_CUE_ALPHA = 0.3;
view.hideCueInPreview = localStorage.getItem('tarquel.hideCueInPreview') === '1';

export function path2dOf(path) {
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

export const previewing = () => !!state.ui && state.ui.dialogs.length > 0;

export function drawOverlay() {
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
  state.cue = { boxes: 0, anchors: 0, faint: view.cueDrawnFaint && !view.hideCueInPreview, hidden: view.cueDrawnFaint && view.hideCueInPreview };
  if (!state.cue.hidden) {
    ctx.globalAlpha = state.cue.faint ? PREVIEW_CUE_ALPHA : 1;
    if (state.tool === 'direct') state.cue.anchors = drawAnchorsCue(ctx, ratio); else state.cue.boxes = drawBoxesCue(ctx, ratio);
    ctx.globalAlpha = 1;
  }
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  const marquee = state.marquee;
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
