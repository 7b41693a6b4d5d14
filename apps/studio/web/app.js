// Tarquel Studio's page. The host runs elsewhere (in the studio program, or in a worker of
// the static studio); this page shows what it publishes (the drawing, the menus, the open
// dialogs and message boxes) and sends it what the person does, one command at a time, in
// order, through the transport it is started with.
import { $, state } from './state.js';
import { applyDocument, showDrawing } from './document.js';
import { applyView, fitDrawing, zoomAbout } from './view.js';
import { drawOverlay, previewing } from './overlay.js';
import { setTool } from './select.js';
import { renderModal, showPageBox } from './modal.js';
import { renderActions } from './actions.js';
import { updateStatus } from './status.js';
import { toScreen } from './space.js';
import './menus.js';
import './keyboard.js';

const { model, view } = state;
const work = $('tq-work');

// What tests and the benchmark read: the page's state, as it is when they look.
function testHook() {
  const hook = {
    // A path's anchors, six numbers each (point, incoming, outgoing handle), as a plain list.
    segments: (id) => Array.from(model.paths.get(id).segments),
    // The document paths of the file's element with this id.
    pathsOf: (id) => {
      const shape = model.drawing.shapes.find((s) => s.original && s.original.getAttribute('id') === id);
      return shape ? shape.paths : [];
    },
    // Where a point of the document is on the page, for tests that click it.
    toClient: (x, y) => {
      const rect = work.getBoundingClientRect();
      const [sx, sy] = toScreen(x, y);
      return { x: rect.left + sx, y: rect.top + sy };
    },
  };
  for (const name of ['ui', 'version', 'lost', 'sent', 'model', 'cue']) {
    Object.defineProperty(hook, name, { get: () => state[name], enumerable: true });
  }
  for (const name of Object.keys(state.marks)) {
    Object.defineProperty(hook, name, { get: () => state.marks[name], enumerable: true });
  }
  return hook;
}

// The studio went away without closing (it was killed or crashed): the page says so and keeps
// its drawing and view; the studio is not reached until one starts again.
function showLost(lost) {
  state.lost = lost;
  const bar = $('tq-lost');
  bar.hidden = !lost;
  if (!lost) return;
  const ui = state.ui || {};
  const file = ui.file || 'the drawing';
  bar.textContent = `The studio has stopped: this page shows ${file} as it last had it` +
    (ui.dirty && ui.recovery ? ', and the changes not saved are kept (in ' + ui.recovery + ')' : '') +
    `. Start \u201ctarquel studio ${file}\u201d again, and this page reconnects to it.`;
}

// A push of the host: its state, and the document's paths that changed.
async function receive(event) {
  const arrived = performance.now();
  if (event.doc.generation > model.generation) {
    const started = performance.now();
    // A push may carry its drawing; else the transport reads it.
    const drawing = event.drawing || await state.transport.drawing();
    if (drawing) showDrawing(drawing, started);
  }
  state.ui = event.ui;
  state.version = event.version;
  const documentChanged = applyDocument(event.doc);
  renderModal();
  renderActions(event.ui);
  updateStatus();
  // A dialog opened or closed: the selection's cue turns faint or back.
  if (!documentChanged && view.cueDrawnFaint !== previewing()) drawOverlay();
  if (documentChanged) {
    const version = event.version;
    const applied = performance.now();
    // A message posted from the frame's callback is handled once that frame is painted. The
    // document is painted first; the selection's marks (thousands of anchors on a large
    // selection) follow in the next frame.
    const painted = new MessageChannel();
    painted.port1.onmessage = () => {
      Object.assign(state.marks, { documentArrived: arrived, documentApplied: applied, documentDrawn: performance.now(),
                                   documentVersion: version });
      drawOverlay();
    };
    requestAnimationFrame(() => painted.port2.postMessage(null));
  }
}

export function startStudio(transport) {
  state.transport = transport;
  window.tarquelStudio = testHook();
  $('tq-tool-select').addEventListener('click', () => setTool('select'));
  $('tq-tool-direct').addEventListener('click', () => setTool('direct'));
  $('tq-tool-hand').addEventListener('click', () => setTool('hand'));
  $('tq-zoom-fit').addEventListener('click', fitDrawing);
  $('tq-zoom-in').addEventListener('click', () => zoomAbout(1.25));
  $('tq-zoom-out').addEventListener('click', () => zoomAbout(0.8));
  window.addEventListener('resize', () => { applyView(); renderModal(); });
  setTool('select');
  // Pushes are handled one after another, so that a new drawing is read before its paths.
  let receiving = Promise.resolve();
  transport.start({
    push: (event) => { receiving = receiving.then(() => receive(event)).catch((e) => console.error(e)); },
    lost: (lost) => {
      // Back: everything comes anew, the drawing read again (a new studio numbers it from 1).
      if (!lost) model.generation = 0;
      showLost(lost);
    },
    finished: () => !!state.ui && state.ui.closed,
    failed: (message) => {
      // Before the host's first state no box can show (there is no page to put it on): the
      // bar says it.
      if (!state.ui) {
        const bar = $('tq-lost');
        bar.hidden = false;
        bar.textContent = `Tarquel Studio cannot start: ${message}.`;
        return;
      }
      showPageBox({ title: 'Tarquel Studio', icon: 'error', text: message });
    },
  });
}
