// The server studio's transport: the host runs in the studio program, which this page reaches
// through the channel (a WebSocket: commands and their answers as text, the host's pushes as
// binary) and reads the drawing from over HTTP.
//
// A transport has transmit(command), which resolves with the host's answer; drawing(), which
// resolves with the drawing the host shows (null when there is none to read); and is started
// by start({push, lost, finished, failed}): push(event) for each state the host publishes, in
// order (with the drawing, when a transport has it at hand); lost(whether) when the host goes
// away and comes back; finished() says whether the host has quit (and said so), when the page
// no longer looks for it; failed(message) when the host cannot start. A transport may also
// have openDrawing() (File > Open asks for a drawing), readFile(accept) (a file the person
// picks, as {name, text}, for Load in the Actions window) and quits false (a host that cannot
// be quit: no Quit).

const TOKEN = new URLSearchParams(location.search).get('token') || '';
const api = (path) => path + (path.includes('?') ? '&' : '?') + 'token=' + encodeURIComponent(TOKEN);
const UNREACHABLE = { ok: false, status: 0, message: 'The studio cannot be reached: the page has lost its connection to it.' };
// How often a page whose studio went away looks for a new one at the same address.
const RECONNECT_MS = 1000;

// A push: the size of its JSON text in 4 bytes, little-endian; the text; zeros up to a
// multiple of 4 bytes; and the coordinates of its paths, one after the other, as 32-bit
// little-endian floats, six to an anchor.
const littleEndian = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;
const textDecoder = new TextDecoder();
function readPush(buffer) {
  const size = new DataView(buffer).getUint32(0, true);
  const event = JSON.parse(textDecoder.decode(new Uint8Array(buffer, 4, size)));
  let at = Math.ceil((4 + size) / 4) * 4;
  for (const path of event.doc.paths) {
    const end = at + path.anchors * 24;
    if (littleEndian) {
      path.segments = new Float32Array(buffer.slice(at, end));
    } else {
      const view = new DataView(buffer, at, end - at);
      path.segments = Float32Array.from({ length: path.anchors * 6 }, (_, i) => view.getFloat32(i * 4, true));
    }
    at = end;
  }
  return event;
}

export function socketTransport() {
  const channelPort = document.querySelector('meta[name="tarquel-channel"]').content;
  const answers = [];  // for each command sent and not yet answered, oldest first, its resolve
  const link = { socket: null, opened: null };
  let handlers = null;

  // Opens the channel; reconnecting, after the studio went away: a studio started again on the
  // drawing takes the address of the one that went (tarquel studio keeps it), and sends the
  // drawing and the state anew, which the page shows in the view it has.
  const connect = (reconnecting) => {
    const socket = new WebSocket(`ws://127.0.0.1:${channelPort}/?token=${encodeURIComponent(TOKEN)}`);
    socket.binaryType = 'arraybuffer';
    let opened = false;
    link.socket = socket;
    link.opened = new Promise((resolve) => {
      socket.addEventListener('open', resolve);
      socket.addEventListener('close', resolve);
    });
    socket.onopen = () => {
      opened = true;
      if (reconnecting) handlers.lost(false);
    };
    socket.onmessage = (message) => {
      if (typeof message.data === 'string') {
        const resolve = answers.shift();
        if (resolve) resolve(JSON.parse(message.data));
        return;
      }
      handlers.push(readPush(message.data));
    };
    socket.onclose = () => {
      for (const resolve of answers.splice(0)) resolve({ ...UNREACHABLE });
      if (handlers.finished()) return;
      if (opened || !reconnecting) handlers.lost(true);
      setTimeout(() => connect(true), RECONNECT_MS);
    };
  };

  return {
    start(given) {
      handlers = given;
      connect(false);
    },
    async transmit(command) {
      await link.opened;
      if (!link.socket || link.socket.readyState !== WebSocket.OPEN) return { ...UNREACHABLE };
      return new Promise((resolve) => {
        answers.push(resolve);
        link.socket.send(JSON.stringify(command));
      });
    },
    async drawing() {
      const response = await fetch(api('/api/drawing'));
      return response.ok ? response.json() : null;
    },
  };
}
