// Tarquel Studio with nothing to install: the studio's page, its host the plug-in in
// WebAssembly in a Web Worker. Drawings come from the disk (File > Open, or dropped on the
// page) or from the page that sent the person here (sessionStorage "tarquel-open": {name,
// svg}, read once); Save downloads; the changes not saved are kept in the browser until the
// next visit, which offers them back.
import { startStudio } from './app.js';
import { $, state } from './state.js';
import { showPageBox } from './modal.js';
import { KEPT, keptBack, workerTransport } from './worker_transport.js';

const OPEN = 'tarquel-open';

// The drawing kept under key, {name, svg, ...} (svg and saved as keptBack reads them); taken
// out of storage when take.
function kept(storage, key, take) {
  try {
    const text = storage.getItem(key);
    if (take) storage.removeItem(key);
    const value = text && JSON.parse(text);
    if (!value || typeof value.name !== 'string') return null;
    const svg = keptBack(value.svg);
    if (svg === null) return null;
    return { ...value, svg, ...('saved' in value ? { saved: keptBack(value.saved) ?? svg } : {}) };
  } catch {
    return null;
  }
}

// A drawing's file as the host takes it: its text, or its bytes when it is packed (gzip).
async function drawingOf(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const gzip = bytes.length >= 2 && bytes[0] === 0x1f && bytes[1] === 0x8b;
  return { name: file.name, text: gzip ? bytes : new TextDecoder().decode(bytes) };
}

// A file the person picks, as {name, text} (read by read); null when none is picked.
function readFile(accept, read = async (file) => ({ name: file.name, text: await file.text() })) {
  const input = $('tq-open');
  input.accept = accept;
  input.value = '';
  return new Promise((resolve) => {
    input.onchange = async () => {
      const file = input.files[0];
      resolve(file ? await read(file) : null);
    };
    input.oncancel = () => resolve(null);
    input.click();
  });
}

// Opens a drawing in place of the one shown, asking first when that one has unsaved changes.
async function open(file) {
  const ui = state.ui;
  if (ui && ui.dirty) {
    const reply = await showPageBox({ title: 'Open', icon: 'message', buttons: ['Open', 'Cancel'],
                                      text: `Open ${file.name} and lose the changes made to ${ui.file} since it was saved?` });
    if (reply.button !== 'Open') return;
  }
  const answer = await state.transport.transmit({ do: 'open', name: file.name, svg: file.text });
  if (!answer.ok) showPageBox({ title: 'Open', icon: 'error', text: answer.message });
}

const picker = Object.assign(document.createElement('input'), { type: 'file', id: 'tq-open', hidden: true });
document.body.append(picker);

const transport = workerTransport({ open: kept(sessionStorage, OPEN, true), recovery: kept(localStorage, KEPT, false) });
transport.quits = false;
transport.readFile = readFile;
transport.openDrawing = async () => {
  const file = await readFile('.svg,.svgz,image/svg+xml', drawingOf);
  if (file) open(file);
};

// A drawing dropped on the page is opened.
window.addEventListener('dragover', (event) => { event.preventDefault(); });
window.addEventListener('drop', async (event) => {
  event.preventDefault();
  const file = event.dataTransfer.files[0];
  if (file) open(await drawingOf(file));
});

// Until a drawing is opened, the page says how.
const hint = $('tq-lost');
const start = transport.start;
transport.start = (handlers) => start({ ...handlers, push: (event) => {
  hint.hidden = !event.ui.blank;
  hint.textContent = 'Open a drawing (File > Open\u2026), or drop an SVG file on this page. It stays on this computer.';
  handlers.push(event);
} });

startStudio(transport);
