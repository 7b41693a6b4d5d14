// The host's dialogs, as the dialog manager lays them out: their windows, their items and
// what the plug-in draws in them, and where they open.
import { $, CAPTION_HEIGHT, DRAWER_COLOURS, SCREEN, state } from './state.js';
import { selectionBounds, toScreen } from './space.js';
import { send } from './commands.js';

const work = $('tq-work');

function screenOrigin() {
  return { x: Math.round((window.innerWidth - SCREEN.width) / 2), y: Math.round((window.innerHeight - SCREEN.height) / 2) };
}

export function plainText(text) {
  // "&OK" shows as "OK"; "&&" is one ampersand.
  return text.replace(/&(&?)/g, (m, amp) => amp ? '&' : '');
}

// What each canvas was last painted with: a push that leaves a drawing as it was (most of
// them) does not paint it again.
const paintedDrawings = new WeakMap();

function paintDrawing(canvas, steps, width, height) {
  const ratio = window.devicePixelRatio || 1;
  const signature = JSON.stringify([steps, width, height, ratio]);
  if (paintedDrawings.get(canvas) === signature) return;
  paintedDrawings.set(canvas, signature);
  canvas.width = Math.max(1, Math.round(width * ratio));
  canvas.height = Math.max(1, Math.round(height * ratio));
  canvas.style.width = width + 'px';
  canvas.style.height = height + 'px';
  const ctx = canvas.getContext('2d');
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, width, height);
  for (const s of steps) {
    const colour = DRAWER_COLOURS[s.colour] || '#000000';
    const [l, t, r, b] = s.rect;
    if (s.step === 'fillRect') { ctx.fillStyle = colour; ctx.fillRect(l, t, r - l, b - t); }
    else if (s.step === 'frameRect') { ctx.strokeStyle = colour; ctx.lineWidth = 1; ctx.strokeRect(l + 0.5, t + 0.5, r - l - 1, b - t - 1); }
    else if (s.step === 'line') {
      ctx.strokeStyle = colour; ctx.lineWidth = 1;
      ctx.beginPath(); ctx.moveTo(s.points[0][0] + 0.5, s.points[0][1] + 0.5); ctx.lineTo(s.points[1][0] + 0.5, s.points[1][1] + 0.5); ctx.stroke();
    } else if (s.step === 'fillPolygon' && s.points.length) {
      ctx.fillStyle = colour;
      ctx.beginPath();
      ctx.moveTo(s.points[0][0], s.points[0][1]);
      for (const p of s.points.slice(1)) ctx.lineTo(p[0], p[1]);
      ctx.closePath();
      ctx.fill();
    }
  }
}

const ownDrawing = (steps) => steps.some((s) => s.step !== 'standard');

function dialogCommand(dialog, fields) {
  return send({ do: 'dialog', dialog: dialog.templateId, ...fields });
}

function buildItem(dialog, item) {
  const act = (fields) => dialogCommand(currentDialog(dialog.templateId), { item: item.id, ...fields });
  let element;
  switch (item.kind) {
    case 'push button':
    case 'text push button':
      element = document.createElement('button');
      element.type = 'button';
      element.addEventListener('click', () => act({ action: 'click' }));
      break;
    case 'check box':
    case 'radio button': {
      element = document.createElement('label');
      const input = document.createElement('input');
      input.type = item.kind === 'check box' ? 'checkbox' : 'radio';
      input.addEventListener('click', () => act({ action: 'click' }));
      element.append(input, document.createElement('span'));
      break;
    }
    case 'group box':
      element = document.createElement('fieldset');
      element.append(document.createElement('legend'));
      break;
    case 'edit field': {
      element = document.createElement('input');
      element.type = 'text';
      element.spellcheck = false;
      const commit = () => {
        if (element.dataset.edited) { delete element.dataset.edited; act({ action: 'type', text: element.value }); }
      };
      element.addEventListener('input', () => { element.dataset.edited = '1'; });
      element.addEventListener('change', commit);
      element.addEventListener('keydown', (event) => {
        if (event.key === 'Enter' || event.key === 'Escape' || event.key === 'Tab') commit();
      });
      break;
    }
    case 'slider':
      element = document.createElement('input');
      element.type = 'range';
      element.step = 'any';
      // While dragged the slider reports its changes in progress; letting go commits.
      element.addEventListener('pointerdown', () => { element.dataset.dragging = '1'; });
      element.addEventListener('input', () => act({ action: 'drag', value: Number(element.value) }));
      element.addEventListener('change', () => {
        delete element.dataset.dragging;
        state.marks.released = performance.now();
        act({ action: 'set', value: Number(element.value) });
      });
      break;
    case 'popup list':
      element = document.createElement('select');
      element.addEventListener('change', () => act({ action: 'pick', entry: element.selectedIndex + 1 }));
      break;
    case 'picture':
      element = document.createElement('canvas');
      element.classList.add('picture');
      element.addEventListener('click', () => { if (!element.classList.contains('disabled')) act({ action: 'click' }); });
      break;
    default:
      element = document.createElement('div');
      element.className = 'label';
      // A label beside a picture button (a disclosure triangle's "Show options") clicks it.
      element.addEventListener('click', () => {
        const picture = pictureBeside(currentDialog(dialog.templateId), item.id);
        if (picture) dialogCommand(currentDialog(dialog.templateId), { item: picture.id, action: 'click' });
      });
  }
  element.dataset.item = item.id;
  const view = { element, kind: item.kind, canvas: null };
  if (item.kind !== 'picture') {
    view.canvas = document.createElement('canvas');
  }
  return view;
}

// The enabled picture item on the same line as label item labelId, at most a few pixels to
// either side of it; null for none.
function pictureBeside(dialog, labelId) {
  const items = dialog.items || [];
  const label = items.find((i) => i.id === labelId);
  if (!label || !label.visible || !label.enabled) return null;
  const [l, t, r, b] = label.bounds;
  return items.find((i) => {
    if (i.kind !== 'picture' || !i.visible || !i.enabled) return false;
    const [pl, pt, pr, pb] = i.bounds;
    const gap = Math.max(pl - r, l - pr);
    return gap >= -2 && gap <= 10 && Math.min(b, pb) > Math.max(t, pt);
  }) || null;
}

function updateItem(dialog, view, item) {
  const { element } = view;
  const [l, t, r, b] = item.bounds;
  const place = (e) => { e.style.left = l + 'px'; e.style.top = t + 'px'; e.style.width = (r - l) + 'px'; e.style.height = (b - t) + 'px'; };
  place(element);
  element.classList.toggle('hidden', !item.visible);
  const text = plainText(item.text);
  switch (item.kind) {
    case 'push button':
    case 'text push button':
      element.textContent = text;
      element.disabled = !item.enabled;
      element.classList.toggle('default', item.id === dialog.defaultItem);
      break;
    case 'check box':
    case 'radio button': {
      const input = element.firstChild;
      input.checked = item.value !== 0;
      input.disabled = !item.enabled;
      element.classList.toggle('disabled', !item.enabled);
      element.lastChild.textContent = text;
      break;
    }
    case 'group box':
      element.firstChild.textContent = text;
      element.firstChild.hidden = !text;
      break;
    case 'edit field':
      element.disabled = !item.enabled;
      if (!(document.activeElement === element && element.dataset.edited)) element.value = item.text;
      break;
    case 'slider':
      element.disabled = !item.enabled;
      element.min = item.minimum;
      element.max = item.maximum;
      if (!element.dataset.dragging) element.value = item.value;
      break;
    case 'popup list': {
      const signature = JSON.stringify(item.entries);
      if (element.dataset.entries !== signature) {
        element.dataset.entries = signature;
        element.replaceChildren(...item.entries.map((e) => {
          const option = document.createElement('option');
          option.textContent = e.separator ? '\u2500\u2500\u2500\u2500\u2500\u2500' : plainText(e.text);
          option.disabled = !e.enabled || e.separator;
          return option;
        }));
      }
      element.selectedIndex = item.activeEntry - 1;
      element.disabled = !item.enabled;
      break;
    }
    case 'picture':
      element.classList.toggle('disabled', !item.enabled);
      paintDrawing(element, item.drawing, r - l, b - t);
      place(element);
      break;
    default:
      element.textContent = text;
      element.classList.toggle('clicks-picture', !!pictureBeside(dialog, item.id));
      // An empty label a line thin is an etched separator.
      element.classList.toggle('separator', !text && (b - t <= 3 || r - l <= 3));
  }
  if (view.canvas) {
    const drawn = item.visible && ownDrawing(item.drawing);
    view.canvas.classList.toggle('hidden', !drawn);
    if (drawn) { paintDrawing(view.canvas, item.drawing, r - l, b - t); view.canvas.style.left = l + 'px'; view.canvas.style.top = t + 'px'; }
  }
}

function currentDialog(templateId) {
  return (state.ui.dialogs || []).find((d) => d.templateId === templateId) || { templateId };
}

function dialogPlace(dialog) {
  const origin = screenOrigin();
  const [l, t] = dialog.bounds;
  // The caption stays in the window even when the screen is taller than the page.
  const left = Math.min(Math.max(origin.x + l, 0), Math.max(0, window.innerWidth - 60));
  const top = Math.min(Math.max(origin.y + t - CAPTION_HEIGHT, 0), Math.max(0, window.innerHeight - CAPTION_HEIGHT));
  return { left, top };
}

// Where the dialogs a command opens are to open, in the dialog manager's screen pixels: within
// the part of the screen that the drawing shows (below a caption's height, which the page
// draws above a dialog), clear of the selection there and of a caption's height below it.
export function openingPlace() {
  const origin = screenOrigin();
  const r = work.getBoundingClientRect();
  const screen = (x, y) => [Math.round(x - origin.x), Math.round(y - origin.y)];
  const room = [...screen(r.left, r.top + CAPTION_HEIGHT), ...screen(r.right, r.bottom)];
  const box = selectionBounds();
  let clear = [...screen(r.left + r.width / 2, r.top + r.height / 2), ...screen(r.left + r.width / 2, r.top + r.height / 2)];
  if (box) {
    const [l, t] = toScreen(box.left, box.top), [right, bottom] = toScreen(box.right, box.bottom);
    const margin = 8;
    const clip = (v, low, high) => Math.min(Math.max(v, low), high);
    clear = [...screen(clip(r.left + l - margin, r.left, r.right), clip(r.top + t - margin, r.top, r.bottom)),
             ...screen(clip(r.left + right + margin, r.left, r.right), clip(r.top + bottom + margin + CAPTION_HEIGHT, r.top, r.bottom))];
  }
  const bound = (v) => Math.min(Math.max(v, -100000), 100000);
  return { room: room.map(bound), clear: clear.map(bound) };
}

export function renderDialog(dialog, active) {
  let v = state.dialogViews.get(dialog.templateId);
  const [l, t, r, b] = dialog.bounds;
  if (!v) {
    const win = document.createElement('div');
    win.className = 'window dialog';
    win.dataset.template = dialog.templateId;
    const caption = document.createElement('div');
    caption.className = 'caption';
    const client = document.createElement('div');
    client.className = 'client';
    const background = document.createElement('canvas');
    client.append(background);
    win.append(caption, client);
    v = { window: win, caption, client, background, items: new Map() };
    state.dialogViews.set(dialog.templateId, v);
    makeDraggable(v, dialog.templateId);
    win.tabIndex = -1;
    win.keys = { enter: () => dialogCommand(dialog, { action: 'enter' }), escape: () => dialogCommand(dialog, { action: 'escape' }) };
  }
  v.caption.textContent = plainText(dialog.caption || dialog.name);
  v.client.style.width = (r - l) + 'px';
  v.client.style.height = (b - t) + 'px';
  if (!v.dragging) {
    const place = dialogPlace(dialog);
    v.window.style.left = place.left + 'px';
    v.window.style.top = place.top + 'px';
  }
  v.window.classList.toggle('inactive', !active);
  v.background.classList.toggle('hidden', !ownDrawing(dialog.drawing));
  if (ownDrawing(dialog.drawing)) paintDrawing(v.background, dialog.drawing, r - l, b - t);
  const seen = new Set();
  for (const item of dialog.items) {
    seen.add(item.id);
    let iv = v.items.get(item.id);
    if (!iv) {
      iv = buildItem(dialog, item);
      v.items.set(item.id, iv);
      v.client.append(iv.element);
      if (iv.canvas) v.client.append(iv.canvas);
    }
    updateItem(dialog, iv, item);
  }
  for (const [id, iv] of v.items) {
    if (!seen.has(id)) { iv.element.remove(); if (iv.canvas) iv.canvas.remove(); v.items.delete(id); }
  }
  return v;
}

// Dragged by its caption; where it is let go is where the dialog manager puts it (and what
// the dialog remembers when it closes).
function makeDraggable(v, templateId) {
  v.caption.addEventListener('pointerdown', (event) => {
    const start = { x: event.clientX, y: event.clientY, left: v.window.offsetLeft, top: v.window.offsetTop };
    v.dragging = true;
    v.caption.setPointerCapture(event.pointerId);
    const move = (e) => {
      v.window.style.left = (start.left + e.clientX - start.x) + 'px';
      v.window.style.top = (start.top + e.clientY - start.y) + 'px';
    };
    const up = (e) => {
      v.caption.removeEventListener('pointermove', move);
      v.caption.removeEventListener('pointerup', up);
      const dialog = currentDialog(templateId);
      const [l, t] = dialog.bounds || [0, 0];
      const dx = e.clientX - start.x, dy = e.clientY - start.y;
      v.dragging = false;
      if (dx || dy) dialogCommand(dialog, { action: 'move', x: l + dx, y: t + dy });
    };
    v.caption.addEventListener('pointermove', move);
    v.caption.addEventListener('pointerup', up);
  });
}

