// The modal layers: the host's dialogs and message boxes, and the page's own questions, over
// a veil that keeps the drawing from the mouse while any is open.
import { $, state } from './state.js';
import { send } from './commands.js';
import { renderDialog } from './dialogs.js';

const modal = $('tq-modal');
const pageBoxes = state.pageBoxes;

export function isModal() {
  const ui = state.ui;
  return !!ui && (ui.dialogs.length > 0 || ui.boxes.length > 0) || pageBoxes.length > 0;
}

// A command whose refusal the person should hear of.
export async function command(cmd) {
  const answer = await send(cmd);
  // A studio gone away is said once, by the page's bar.
  if (!answer.ok && answer.status !== 409 && !(answer.status === 0 && state.lost)) {
    showPageBox({ title: 'Tarquel Studio', icon: 'error', text: answer.message });
  }
  return answer;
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
export function showPageBox(box) {
  return new Promise((resolve) => {
    pageBoxes.push({ box: { buttons: ['OK'], ...box }, resolve, id: ++state.lastPageBox });
    renderModal();
  });
}

export function renderModal() {
  const ui = state.ui;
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
  for (const [templateId, v] of state.dialogViews) {
    if (!ui.dialogs.some((d) => d.templateId === templateId)) { v.window.remove(); state.dialogViews.delete(templateId); }
  }
  const boxKey = hostBox ? 'host' + hostBox.id : pageBox ? 'page' + pageBox.id : null;
  let boxWindow = modal.querySelector('.window.box');
  if (boxKey !== state.shownBoxKey) {
    if (boxWindow) boxWindow.remove();
    boxWindow = null;
    state.shownBoxKey = boxKey;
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
  const active = ui.dialogs.length && !hostBox && !pageBox ? state.dialogViews.get(ui.dialogs[ui.dialogs.length - 1].templateId) : null;
  if (active && !active.window.contains(document.activeElement)) {
    const first = active.window.querySelector('input:not([disabled]), select:not([disabled]), button:not([disabled])');
    if (first) first.focus({ preventScroll: true }); else active.window.focus();
  }
}
