// The keyboard: a modal layer (the message box on top, else the active dialog) owns it
// while it is open, whatever was clicked inside it; outside them, the keys of the drawing.
import { $, state } from './state.js';
import { drawOverlay } from './overlay.js';
import { isModal } from './modal.js';
import { closeMenus } from './menus.js';
import { EDITOR_KEYS } from './keys.js';

const modal = $('tq-modal');

function keyboardOwner() {
  const box = modal.querySelector('.window.box');
  if (box) return box;
  const ui = state.ui;
  if (!ui || ui.closed || !ui.dialogs.length) return null;
  const v = state.dialogViews.get(ui.dialogs[ui.dialogs.length - 1].templateId);
  return v ? v.window : null;
}

// Tab and Shift+Tab move round the layer's items; Enter presses the default button (a button
// that has the keyboard presses itself), Escape the cancel button.
function modalKey(event, owner) {
  if (event.key === 'Tab') {
    event.preventDefault();
    const items = [...owner.querySelectorAll('input, select, button')].filter((e) => !e.disabled && e.offsetParent !== null);
    if (!items.length) return;
    const at = items.indexOf(document.activeElement);
    const step = event.shiftKey ? -1 : 1;
    items[at < 0 ? (step > 0 ? 0 : items.length - 1) : (at + step + items.length) % items.length].focus();
  } else if (event.key === 'Enter') {
    if (event.target.localName === 'button' && owner.contains(event.target)) return;
    event.preventDefault();
    owner.keys.enter();
  } else if (event.key === 'Escape') {
    event.preventDefault();
    owner.keys.escape();
  }
}

// A click on a layer where nothing takes the keyboard (its caption, a label, blank space, the
// veil around it) leaves the keyboard where it was, in the layer.
modal.addEventListener('mousedown', (event) => {
  if (event.target.closest('input, select, button, textarea')) return;
  event.preventDefault();
  const owner = keyboardOwner();
  if (owner && !owner.contains(document.activeElement)) owner.focus({ preventScroll: true });
});

window.addEventListener('keydown', (event) => {
  const owner = keyboardOwner();
  if (owner) { modalKey(event, owner); return; }
  if (event.key === ' ' && !isModal()) state.spaceDown = true;
  if (isModal() || event.target.closest('input, select, textarea')) return;
  if (event.key === 'Escape' && (state.openMenu || document.querySelector('.menu'))) { closeMenus(); return; }
  if (event.key === 'Escape' && (state.press || state.marquee)) { state.press = null; state.marquee = null; drawOverlay(); return; }
  const ctrl = event.ctrlKey || event.metaKey;
  if (event.altKey) return;
  const key = event.key.toLowerCase();
  for (const [, , matches, run] of EDITOR_KEYS) {
    if (matches(event, key, ctrl)) { event.preventDefault(); run(); return; }
  }
});
window.addEventListener('keyup', (event) => { if (event.key === ' ') state.spaceDown = false; });
