// File: saving the drawing (asking first when another program changed its file), Save As,
// Revert and Quit.
import { state } from './state.js';
import { send } from './commands.js';
import { command, showPageBox } from './modal.js';

// Resolves with whether the drawing was saved. When another program has changed the file since
// the studio read or saved it, the person is asked first: save the drawing as another file,
// overwrite the file with it, or revert to the file and lose the changes made here.
export async function save() {
  let answer = await send({ do: 'save' });
  if (answer.reason === 'changed') {
    const reply = await showPageBox({ title: 'Save', icon: 'message', buttons: ['Save As\u2026', 'Overwrite', 'Revert to File', 'Cancel'],
                                      text: answer.message + '.\n\nSave the drawing shown here as another file, overwrite the file with it '
                                            + '(losing the other program\u2019s changes), or revert to the file (losing the changes made here)?' });
    if (reply.button === 'Save As\u2026') return saveAs();
    if (reply.button === 'Revert to File') { await command({ do: 'revert' }); return false; }
    if (reply.button !== 'Overwrite') return false;
    answer = await send({ do: 'save', overwrite: true });
  }
  if (!answer.ok) showPageBox({ title: 'Save', icon: 'error', text: answer.message });
  return answer.ok;
}

export async function saveAs() {
  const ui = state.ui;
  const where = ui.folder ? ', in its folder ' + ui.folder : '';
  const reply = await showPageBox({ title: 'Save As', text: 'A name for the drawing' + where + ':',
                                    input: ui.file, buttons: ['Save', 'Cancel'] });
  return reply.button === 'Save' && sendReplacing('Save As', { do: 'saveAs', name: reply.value });
}

// A command that writes a file: when the file is there already, the person is asked whether
// to replace it, and the command sent again if so. Resolves with whether the file was written.
export async function sendReplacing(title, cmd) {
  let answer = await send(cmd);
  if (answer.reason === 'exists') {
    const sure = await showPageBox({ title, icon: 'message', text: answer.message + '. Replace it?', buttons: ['Replace', 'Cancel'] });
    if (sure.button !== 'Replace') return false;
    answer = await send({ ...cmd, overwrite: true });
  }
  if (!answer.ok) showPageBox({ title, icon: 'error', text: answer.message });
  return answer.ok;
}

export async function revert() {
  const sure = await showPageBox({ title: 'Revert', icon: 'message', text: 'Throw away every change since ' + state.ui.file + ' was last saved?', buttons: ['Revert', 'Cancel'] });
  if (sure.button === 'Revert') command({ do: 'revert' });
}

export async function quit() {
  if (state.transport.quits === false) return;
  let discard = false;
  if (state.ui.dirty) {
    const reply = await showPageBox({ title: 'Quit', icon: 'message', text: 'Save the changes to ' + state.ui.file + ' before closing?',
                                      buttons: ['Save', 'Don\u2019t Save', 'Cancel'] });
    if (reply.button === 'Cancel' || reply.button === null) return;
    if (reply.button === 'Save') {
      if (!(await save())) return;
    } else {
      discard = true;
    }
  }
  command({ do: 'quit', discard });
}

window.addEventListener('beforeunload', (event) => {
  if (state.ui && state.ui.dirty && !state.ui.closed) { event.preventDefault(); event.returnValue = ''; }
});
