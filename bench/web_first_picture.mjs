// SPDX-License-Identifier: GPL-2.0-or-later
// The page's first picture on a cold load: the built site (build/web/site) served
// on 127.0.0.1 and opened in headless Chromium (Debian's chromium), each time in a
// new browser context, so with an empty cache; prints the median, the least and
// the most of the times from opening the page to the player's first picture (its
// performance mark), and the passes a second the page plays at full speed.
// Run from tests/web (its node_modules): node ../../bench/web_first_picture.mjs [openings]
import fs from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const SITE = path.join(ROOT, 'build/web/site');
const require = createRequire(path.join(ROOT, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const OPENINGS = Number(process.argv[2] || 15);
const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript',
               '.css': 'text/css', '.wasm': 'application/wasm'};

const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://localhost');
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
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({executablePath: '/usr/bin/chromium', headless: true,
                                        args: ['--no-sandbox', '--disable-gpu']});
const times = [];
for (let i = 0; i < OPENINGS; ++i) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${origin}/?replay=examples/demo.rep#seed=1`);
  await page.waitForFunction(() => performance.getEntriesByName('zephyra-first-picture').length > 0);
  times.push(await page.evaluate(() => performance.getEntriesByName('zephyra-first-picture')[0].startTime));
  await context.close();
}
times.sort((a, b) => a - b);
console.log(`first picture on a cold load: median ${Math.round(times[times.length >> 1])} ms ` +
            `(${Math.round(times[0])}-${Math.round(times[times.length - 1])} ms, ${OPENINGS} openings)`);

const page = await browser.newPage();
await page.goto(`${origin}/?replay=examples/demo.rep#seed=1&speed=max&passes=1000000000`);
const zp = () => document.querySelector('zephyra-player').player;
await page.waitForFunction((zp) => eval(zp)() && eval(zp)().pass() > 1000, {}, `(${zp})`);
const rate = await page.evaluate(async (zp) => {
  const player = eval(zp)();
  const from = player.pass();
  const started = performance.now();
  await new Promise((resolve) => setTimeout(resolve, 3000));
  return (player.pass() - from) * 1000 / (performance.now() - started);
}, `(${zp})`);
console.log(`full speed: ${Math.round(rate)} passes a second (demo.rep in auto-draw, 3 s)`);
await browser.close();
server.close();
