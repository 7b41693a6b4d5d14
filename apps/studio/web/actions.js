// Window > Actions: recording, playing, saving and loading action sets.
import { $, state } from './state.js';
import { command, showPageBox } from './modal.js';
import { openingPlace } from './dialogs.js';
import { sendReplacing } from './file.js';

$('tq-actions-close').addEventListener('click', () => { $('tq-actions').hidden = true; });
$('tq-record').addEventListener('click', () => command({ do: 'record', on: !state.ui.recording }));
$('tq-play').addEventListener('click', () => command({ do: 'playActions', place: openingPlace() }));
$('tq-actions-clear').addEventListener('click', () => command({ do: 'clearActions' }));
$('tq-actions-load').addEventListener('click', async () => {
  // A transport that reads files itself (the static studio's, from the disk) gives the set.
  if (state.transport.readFile) {
    const file = await state.transport.readFile('.json,application/json');
    if (file) command({ do: 'loadActions', name: file.name, text: file.text });
    return;
  }
  const reply = await showPageBox({ title: 'Load Actions', text: 'The action set to load, from the folder ' + state.ui.folder + ':',
                                    input: '', buttons: ['Load', 'Cancel'] });
  if (reply.button === 'Load') command({ do: 'loadActions', name: reply.value });
});
$('tq-actions-save').addEventListener('click', async () => {
  const stem = state.ui.file.replace(/\.svg$/i, '');
  const where = state.ui.folder ? ', in the folder ' + state.ui.folder : '';
  const reply = await showPageBox({ title: 'Save Actions', text: 'A name for the action set' + where + ':',
                                    input: stem + '-actions.json', buttons: ['Save', 'Cancel'] });
  if (reply.button === 'Save') sendReplacing('Save Actions', { do: 'saveActions', name: reply.value });
});

export function renderActions(ui) {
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
