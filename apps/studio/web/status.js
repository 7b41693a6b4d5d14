// The status bar, and the page's title.
import { $, PIXELS_PER_POINT, state } from './state.js';

export function updateStatus() {
  const ui = state.ui;
  if (!ui) return;
  const parts = [ui.file + (ui.dirty ? ' (unsaved changes)' : ''),
                 `${ui.selectedPaths} of ${state.model.order.length} paths selected`,
                 `zoom ${Math.round((state.view.scale / PIXELS_PER_POINT) * 100)}%`];
  if (ui.recording) parts.push('\u25CF recording');
  $('tq-status').textContent = parts.join('    ');
  document.title = (ui.dirty ? '\u2022 ' : '') + ui.file + ' \u2014 Tarquel Studio';
}
