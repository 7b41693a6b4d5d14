// The view: the drawing shown at a scale and an offset, fitted and zoomed.
import { $, PIXELS_PER_POINT, state, svgElement } from './state.js';
import { drawingBounds, pageBounds, selectionBounds, toDocument } from './space.js';
import { drawOverlay } from './overlay.js';
import { updateStatus } from './status.js';

const { view } = state;
const work = $('tq-work');

// The drawing lives in a shadow tree of its own, so that its style sheets and ids reach
// neither the page nor the page's into it.
const svgRoot = svgElement('svg', { width: '100%', height: '100%' });
svgRoot.style.display = 'block';
$('tq-drawing').attachShadow({ mode: 'open' }).append(svgRoot);
export const viewGroup = svgElement('g');
svgRoot.append(viewGroup);

export function applyView() {
  viewGroup.setAttribute('transform', `translate(${view.tx} ${view.ty}) scale(${view.scale})`);
  drawOverlay();
  updateStatus();
}

// Shows box (document points) whole, centred, with a margin; a letter page without one.
export function fitBox(b) {
  if (!b) b = { left: 0, right: 612, bottom: 0, top: 792 };
  const w = work.clientWidth, h = work.clientHeight;
  const width = Math.max(b.right - b.left, 1), height = Math.max(b.top - b.bottom, 1);
  view.scale = Math.min(Math.max(Math.min((w - 80) / width, (h - 80) / height), 0.01), 2000);
  view.tx = (w - width * view.scale) / 2 - b.left * view.scale;
  view.ty = (h - height * view.scale) / 2 + b.top * view.scale;
  view.fitted = true;
  applyView();
}

export const fitDrawing = () => fitBox(drawingBounds() || pageBounds());
export const fitPage = () => fitBox(pageBounds() || drawingBounds());
export function zoomToSelection() {
  const box = selectionBounds();
  if (box) fitBox(box);
}
export const zoomAbout = (factor) => zoomAt(factor, work.clientWidth / 2, work.clientHeight / 2);
export const actualSize = () => zoomAbout(PIXELS_PER_POINT / view.scale);

export function zoomAt(factor, sx, sy) {
  const scale = Math.min(Math.max(view.scale * factor, 0.01), 2000);
  const [x, y] = toDocument(sx, sy);
  view.scale = scale;
  view.tx = sx - x * scale;
  view.ty = sy + y * scale;
  applyView();
}
