// What the module's tests and benchmarks in the browser share: a folder served as any static
// server serves it, on 127.0.0.1, and Debian's Chromium (CHROMIUM, /usr/bin/chromium by
// default) through playwright-core from NODE_PATH.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';

const { chromium } = createRequire(import.meta.url)('playwright-core');
const types = { '.js': 'text/javascript', '.mjs': 'text/javascript', '.wasm': 'application/wasm', '.html': 'text/html',
                '.css': 'text/css', '.svg': 'image/svg+xml', '.json': 'application/json' };

// Serves the files under folder, and pages (name: HTML text) beside them; anything else, and
// whatever lies outside the folder, is 404. Gives the server and its address, ending in "/".
export async function serveFolder(folder, pages = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1);
    if (Object.hasOwn(pages, name)) {
      response.writeHead(200, { 'content-type': 'text/html' }).end(pages[name]);
      return;
    }
    const file = path.resolve(root, name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { 'content-type': 'text/html' }).end('<!doctype html><title>Not found</title>');
      return;
    }
    response.writeHead(200, { 'content-type': types[path.extname(file)] ?? 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

// Chromium headless, without its sandbox where it runs as root.
export function launchChromium() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
  });
}
