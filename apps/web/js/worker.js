// The script of a module Web Worker that hosts Tarquel for a page (startWorker in index.js):
// each message {id, method, args} calls filters, run, play or dialog, and is answered with
// {id, result} or {id, error: {name, message, status}}.
import { loadTarquel } from './index.js';

const loaded = loadTarquel();
const methods = new Set(['filters', 'run', 'play', 'dialog']);

self.addEventListener('message', async ({ data }) => {
  const { id, method, args } = data;
  try {
    if (!methods.has(method)) throw new TypeError(`no method ${method}; there are ${[...methods].join(', ')}`);
    const tarquel = await loaded;
    self.postMessage({ id, result: tarquel[method](...args) });
  } catch (error) {
    self.postMessage({ id, error: { name: error.name, message: error.message, status: error.status } });
  }
});
