// SPDX-License-Identifier: GPL-2.0-or-later
// The page's first picture on a cold load: the built site (build/web/site) served
// on 127.0.0.1 and opened in headless Chromium (Debian's chromium) as a visitor
// first opens it (its default replay), each time in a new browser context, so
// with an empty cache; prints what the page loaded until then (bytes as served
// and gzipped), the median, the least and the most of the times from opening
// the page to the player's first picture (its performance mark), and the passes
// a second the page plays at full speed.
//
// The machine is shared, so the openings alternate with those of a baseline in
// the same minute: a bare page that draws one 640 x 200 picture with a script of
// its own. Their ratio says what the player costs beyond what any page costs
// here, whatever the load, which is printed too (the load average over the
// openings, against the machine's cores).
// Run from the top of the tree, after scripts/build-web.sh and npm ci in tests/web:
//   node bench/web_first_picture.mjs [openings]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {launchBrowser, median, ROOT, serveSite} from './web_support.mjs';

const OPENINGS = Number(process.argv[2] || 15);
const BARE = `<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Bare</title></head>
<body><canvas width="640" height="200"></canvas><script type="module">
const context = document.querySelector('canvas').getContext('2d');
const image = context.createImageData(640, 200);
image.data.fill(255);
context.putImageData(image, 0, 0);
requestAnimationFrame(() => performance.mark('zephyra-first-picture'));
</script></body></html>`;

const {server, origin} = await serveSite({'bare.html': BARE});
const browser = await launchBrowser();

// What the page asked for until its first picture (the previews of the
// examples come after it), as served and gzipped at the best level.
function loadedBytes(paths) {
  let bytes = 0;
  let gzipped = 0;
  for (const address of new Set(paths)) {
    const body = fs.readFileSync(path.join(ROOT, 'build/web/site', address.endsWith('/') ?
                                           `${address}index.html` : address));
    bytes += body.length;
    gzipped += zlib.gzipSync(body, {level: 9}).length;
  }
  return {bytes: bytes, gzipped: gzipped, files: new Set(paths).size};
}

async function firstPicture(address) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(address);
  await page.waitForFunction(() => performance.getEntriesByName('zephyra-first-picture').length > 0);
  const {ms, paths} = await page.evaluate(() => {
    const at = performance.getEntriesByName('zephyra-first-picture')[0].startTime;
    return {ms: at, paths: [location.pathname, ...performance.getEntriesByType('resource')
        .filter((entry) => entry.initiatorType !== 'img' && entry.startTime < at)
        .map((entry) => new URL(entry.name).pathname)]};
  });
  await context.close();
  return {ms: ms, paths: paths};
}

const times = [];
const bare = [];
const loads = [];
let loaded = null;
for (let i = 0; i < OPENINGS; ++i) {
  loads.push(os.loadavg()[0]);
  const opened = await firstPicture(`${origin}/`);
  times.push(opened.ms);
  loaded = loaded ?? loadedBytes(opened.paths);
  bare.push((await firstPicture(`${origin}/bench/bare.html`)).ms);
}
console.log(`to its first picture the page loads ${loaded.bytes} bytes, ${loaded.gzipped} gzipped ` +
            `(${loaded.files} files, the replay included)`);
const range = (values) => `${Math.round(Math.min(...values))}-${Math.round(Math.max(...values))} ms`;
console.log(`first picture on a cold load: median ${Math.round(median(times))} ms ` +
            `(${range(times)}, ${OPENINGS} openings); a bare page's: ${Math.round(median(bare))} ms ` +
            `(${range(bare)}); ratio ${(median(times) / median(bare)).toFixed(2)}; load ` +
            `${Math.min(...loads).toFixed(1)}-${Math.max(...loads).toFixed(1)} on ${os.cpus().length} cores`);

const page = await browser.newPage();
await page.goto(`${origin}/?replay=examples/demo.rep#seed=1&speed=max&passes=1000000000`);
await page.waitForFunction(() => document.querySelector('zephyra-player')?.player?.pass() > 1000);
const rate = await page.evaluate(async () => {
  const player = document.querySelector('zephyra-player').player;
  const from = player.pass();
  const started = performance.now();
  await new Promise((resolve) => setTimeout(resolve, 3000));
  return (player.pass() - from) * 1000 / (performance.now() - started);
});
console.log(`full speed: ${Math.round(rate)} passes a second (demo.rep in auto-draw, 3 s)`);
await browser.close();
server.close();
