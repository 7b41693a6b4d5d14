// The keys of the drawing and of the modal layers, as Help > Keys lists them.
import { state } from './state.js';
import { fitDrawing, fitPage, actualSize, zoomAbout, zoomToSelection } from './view.js';
import { command, showPageBox } from './modal.js';
import { openingPlace } from './dialogs.js';
import { quit, save, saveAs } from './file.js';
import { setTool } from './select.js';

// The keys of the drawing, outside dialogs, as Help > Keys lists them: the keys, what they do,
// and (for those handled here) whether an event is them and what they run.
export const EDITOR_KEYS = [
  ['V', 'Select: whole objects', (e, k, ctrl) => !ctrl && k === 'v', () => setTool('select')],
  ['A', 'Direct selection: anchors', (e, k, ctrl) => !ctrl && k === 'a', () => setTool('direct')],
  ['H, Space held, middle button', 'Pan', (e, k, ctrl) => !ctrl && k === 'h', () => setTool('hand')],
  ['Escape', 'Deselect', (e, k) => k === 'escape', () => { if (state.ui.selectedPaths) command({ do: 'deselect' }); }],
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

export function showKeys() {
  const table = [['In the drawing'], ...EDITOR_KEYS.filter(([keys]) => keys).map(([keys, what]) => [keys, what]),
                 ['In a dialog or message box'], ...DIALOG_KEYS];
  showPageBox({ title: 'Keys', table });
}
