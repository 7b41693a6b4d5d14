// The static studio's transport: the host runs in a module Web Worker (studio_host.js) on the
// plug-in in WebAssembly. Answers that carry a file to save are saved here, by download; what
// the host asks to keep between visits is kept in the browser's storage.
export const KEPT = 'tarquel-studio-changes';

// A drawing as the browser's storage keeps it: its text, or the bytes of a packed one as
// {base64}.
function keptDrawing(drawing) {
  if (typeof drawing === 'string') return drawing;
  let binary = '';
  for (let i = 0; i < drawing.length; i += 0x8000) binary += String.fromCharCode(...drawing.subarray(i, i + 0x8000));
  return { base64: btoa(binary) };
}

// The drawing that keptDrawing kept; null for anything else.
export function keptBack(kept) {
  if (typeof kept === 'string') return kept;
  if (!kept || typeof kept.base64 !== 'string') return null;
  return Uint8Array.from(atob(kept.base64), (c) => c.charCodeAt(0));
}

export function workerTransport(start) {
  const worker = new Worker(new URL('./studio_host.js', import.meta.url), { type: 'module' });
  const waiting = new Map();  // command number -> its resolve
  const held = { next: 1, warned: false };
  let handlers = null;

  const keep = (changes) => {
    try {
      if (changes) {
        localStorage.setItem(KEPT, JSON.stringify({ ...changes, svg: keptDrawing(changes.svg), saved: keptDrawing(changes.saved) }));
      } else {
        localStorage.removeItem(KEPT);
      }
    } catch (error) {
      // Too large for the browser's storage: the changes live as long as the page.
      if (!held.warned) console.warn('Tarquel Studio: the changes cannot be kept in this browser:', error.message);
      held.warned = true;
    }
  };

  worker.addEventListener('message', ({ data }) => {
    if (data.push) {
      handlers.push(data.push);
    } else if (data.keep !== undefined) {
      keep(data.keep);
    } else if (data.failed) {
      handlers.failed(data.failed);
    } else {
      const resolve = waiting.get(data.id);
      waiting.delete(data.id);
      if (data.answer.download) saveFile(data.answer.download);
      resolve(data.answer);
    }
  });
  // A worker that cannot load says so once the page has started the transport.
  let failure = null;
  worker.addEventListener('error', (event) => {
    const message = event.message || 'the studio\u2019s worker could not start';
    if (handlers) handlers.failed(message);
    else failure = message;
  });

  return {
    start(given) {
      handlers = given;
      if (failure) handlers.failed(failure);
      else worker.postMessage({ start });
    },
    transmit(command) {
      const id = held.next++;
      return new Promise((resolve) => {
        waiting.set(id, resolve);
        worker.postMessage({ id, command });
      });
    },
    // Each push that shows a new drawing carries it.
    async drawing() { return null; },
  };
}

// A file the person saves: downloaded under its name.
function saveFile({ name, text, type }) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = Object.assign(document.createElement('a'), { href: url, download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
