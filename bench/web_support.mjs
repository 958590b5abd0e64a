// SPDX-License-Identifier: GPL-2.0-or-later
// What the page's benchmarks share: the built site (build/web/site) served on
// 127.0.0.1, with pages of the benchmarks' own beside it, and headless Chromium
// (Debian's chromium) from tests/web's puppeteer-core.
import fs from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const SITE = path.join(ROOT, 'build/web/site');
const require = createRequire(path.join(ROOT, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
               '.css': 'text/css', '.wasm': 'application/wasm'};

// Serves the site, and `pages` (name: HTML) at /bench/<name>; resolves to the
// server and its origin.
export async function serveSite(pages = {}) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const own = url.pathname.startsWith('/bench/') ? pages[url.pathname.slice(7)] : undefined;
    if (own !== undefined) {
      response.writeHead(200, {'Content-Type': 'text/html'}).end(own);
      return;
    }
    let file = path.join(SITE, decodeURIComponent(url.pathname));
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) {
      file = path.join(file, 'index.html');
    }
    if (!file.startsWith(SITE) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {server: server, origin: `http://127.0.0.1:${server.address().port}`};
}

export function launchBrowser() {
  return puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
                           args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking']});
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}
