// The page's commands to the host: one in flight at a time, in order, each answered in turn
// (drags of one slider collapse into one), through the transport the page was given.
import { state } from './state.js';

// The commands waiting, oldest first, each {command, resolve, promise}; whether one is in flight.
const queue = { outbox: [], sending: false };
const outbox = queue.outbox;

export function send(command) {
  if (command.do === 'dialog' && command.action === 'set') {
    // Letting go supersedes the moves of the same slider still waiting to be sent.
    for (let i = outbox.length - 1; i >= 0; i--) {
      const waiting = outbox[i].command;
      if (waiting.do === 'dialog' && waiting.action === 'drag' && waiting.item === command.item) {
        outbox[i].resolve({ ok: true, status: 200 });
        outbox.splice(i, 1);
      }
    }
  }
  if (command.do === 'dialog' && command.action === 'drag') {
    const last = outbox[outbox.length - 1];
    if (last && last.command.do === 'dialog' && last.command.action === 'drag' && last.command.item === command.item) {
      last.command.value = command.value;
      return last.promise;
    }
  }
  let resolve;
  const promise = new Promise((r) => { resolve = r; });
  outbox.push({ command, resolve, promise });
  pump();
  return promise;
}

async function pump() {
  if (queue.sending) return;
  queue.sending = true;
  while (outbox.length) {
    const { command, resolve } = outbox.shift();
    state.sent++;
    const answer = await state.transport.transmit(command);
    resolve(answer);
  }
  queue.sending = false;
}
