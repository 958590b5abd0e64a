// SPDX-License-Identifier: GPL-2.0-or-later
// Zephyra in a real browser: the built page (build/web/site, scripts/build-web.sh)
// served on 127.0.0.1 and driven in headless Chromium (Debian's chromium) as a
// person would drive it: a replay named in the address plays to the pass the
// address names, a seek stops at its pass, a key brings up "Stop re-play?" and y
// ends the replay, and bad input gives a message on the page. Frames and pictures
// are compared with what the headless desktop build writes for the same replay
// and seed: its frame dump byte for byte, its PNG pixel for pixel against the
// player's 640 x 200 picture (read back from the canvas it draws the picture on).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = process.env.ZEPHYRA_SITE || path.join(ROOT, 'build/web/site');
const ZEPHYRA = process.env.ZEPHYRA_BINARY || path.join(ROOT, 'build/release/src/zephyra');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const STEP_MS = 50;
// How long a test waits for what it expects before it fails; generous, as other
// builds may keep the machine busy.
const LIMIT_MS = 15000;

let scratch;
let server;
let origin;
let browser;

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// A static server as small as python's: the site at /, the headless build's
// outputs at /expected/.
function serve(request, response) {
  const url = new URL(request.url, 'http://localhost');
  const expected = url.pathname.startsWith('/expected/');
  const base = expected ? scratch : SITE;
  const relative = decodeURIComponent(url.pathname.slice(expected ? '/expected/'.length : 1));
  let file = path.resolve(base, relative || 'index.html');
  if (!file.startsWith(base + path.sep) || !fs.existsSync(file)) {
    response.writeHead(404, 'Not Found').end();
    return;
  }
  if (fs.statSync(file).isDirectory()) {
    file = path.join(file, 'index.html');
  }
  response.writeHead(200, {
    'Content-Type': CONTENT_TYPES[path.extname(file)] || 'application/octet-stream',
  });
  fs.createReadStream(file).pipe(response);
}

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, 'zephyra.wasm')), `no page in ${SITE}: run scripts/build-web.sh`);
  assert.ok(fs.existsSync(ZEPHYRA), `no desktop build at ${ZEPHYRA}`);
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'zephyra-web-'));
  server = http.createServer(serve);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    // A call into the page that hangs fails the test in half a minute.
    protocolTimeout: 30000,
    userDataDir: path.join(scratch, 'profile'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
});

after(async () => {
  if (browser) {
    await browser.close();
  }
  if (server) {
    server.close();
  }
  if (scratch) {
    fs.rmSync(scratch, {recursive: true, force: true});
  }
});

// Runs the headless desktop build in the scratch folder; its outputs are served
// at /expected/.
function headless(...args) {
  execFileSync(ZEPHYRA, ['--headless', ...args], {cwd: scratch, stdio: 'pipe'});
}

async function openPage(address) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(origin + address);
  return page;
}

async function player(page) {
  await page.waitForFunction(() => window.zephyraPlayer, {timeout: LIMIT_MS});
}

const END_LIMIT_MS = 30000;

// A promise of the page's that fails the test when it takes longer than limitMs.
function withinLimit(promise, what, limitMs = END_LIMIT_MS) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`waited ${limitMs} ms for ${what}`)), limitMs);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The 'end' event of the run going now, or of the run that has ended.
function runEnd(page) {
  return withinLimit(page.evaluate(() => new Promise((resolve) => {
    const player = window.zephyraPlayer;
    if (player.ended) {
      resolve({status: null, pass: player.pass()});
      return;
    }
    player.addEventListener('end', (event) => resolve(event.detail), {once: true});
  })), 'the end of the run');
}

// The next 'end' event, of the run going now or of the next one the page starts;
// the listener is in place once this returns.
async function nextRunEnd(page) {
  await page.evaluate(() => {
    window.nextRunEnd = new Promise((resolve) => window.zephyraPlayer.addEventListener(
        'end', (event) => resolve(event.detail), {once: true}));
  });
  return () => withinLimit(page.evaluate(() => window.nextRunEnd), 'the end of the next run');
}

async function frame(page) {
  return Buffer.from(await page.evaluate(() => Array.from(window.zephyraPlayer.frame())));
}

// Pixels of the player's 640 x 200 picture that differ from a PNG (decoded by
// the browser) of the headless build.
function differingPixels(page, png) {
  return page.evaluate(async (url) => {
    const bitmap = await createImageBitmap(await (await fetch(url)).blob());
    const canvas = document.createElement('canvas');
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const expected = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const shown = window.zephyraPlayer.picture();
    if (shown.width !== canvas.width || shown.height !== canvas.height) {
      return -1;
    }
    let differing = 0;
    for (let i = 0; i < expected.length; i += 4) {
      if (expected[i] !== shown.data[i] || expected[i + 1] !== shown.data[i + 1] ||
          expected[i + 2] !== shown.data[i + 2]) {
        ++differing;
      }
    }
    return differing;
  }, `/expected/${png}`);
}

async function until(what, check, limitMs) {
  const end = Date.now() + limitMs;
  for (;;) {
    if (await check()) {
      return;
    }
    assert.ok(Date.now() < end, `waited ${limitMs} ms for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, STEP_MS));
  }
}

function pageMessage(page) {
  return page.$eval('#page-message', (shown) => shown.textContent);
}

test('a replay named in the address plays to #passes with the headless build\'s frame and picture', async (t) => {
  const demo = path.join(ROOT, 'examples/demo.rep');
  headless('--no-mouse', '--seed', '7', '--passes', '2000', '--dump-frame', 'demo.bin', '--png',
           'demo.png', demo);
  const page = await openPage('/?replay=examples/demo.rep#seed=7&speed=max&passes=2000&mouse=off');
  await player(page);
  const end = await runEnd(page);
  assert.equal(end.pass, 2000);
  assert.deepEqual(await frame(page), fs.readFileSync(path.join(scratch, 'demo.bin')));
  assert.equal(await differingPixels(page, 'demo.png'), 0);
  assert.match(await page.$eval('.zephyra-name', (shown) => shown.textContent), /demo\.rep/);
  assert.match(await page.$eval('.zephyra-pass', (shown) => shown.textContent), /2,000/);
  const firstPictureMs = await page.evaluate(
      () => performance.getEntriesByName('zephyra-first-picture')[0].startTime);
  t.diagnostic(`first picture ${Math.round(firstPictureMs)} ms after the page was opened`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a seek shows the picture after that many passes, paused, as the headless build computes it', async () => {
  const demo = path.join(ROOT, 'examples/demo.rep');
  headless('--seed', '3', '--passes', '1500', '--dump-frame', 'seek.bin', demo);
  headless('--seed', '3', '--passes', '40', '--dump-frame', 'seek-back.bin', demo);
  const page = await openPage('/?replay=examples/demo.rep#seed=3');
  await player(page);
  await until('the first passes', () => page.evaluate(() => window.zephyraPlayer.pass() >= 2),
              LIMIT_MS);
  assert.equal(await page.evaluate(() => window.zephyraPlayer.seek(1500)), 1500);
  assert.deepEqual(await frame(page), fs.readFileSync(path.join(scratch, 'seek.bin')));
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await page.evaluate(() => window.zephyraPlayer.pass()), 1500, 'stays paused');
  assert.match(await page.$eval('.zephyra-speed', (shown) => shown.textContent), /paused/);

  assert.equal(await page.evaluate(() => window.zephyraPlayer.seek(40)), 40, 'seeks back');
  assert.deepEqual(await frame(page), fs.readFileSync(path.join(scratch, 'seek-back.bin')));
  await page.evaluate(() => window.zephyraPlayer.play());
  await until('playing on', () => page.evaluate(() => window.zephyraPlayer.pass() > 41),
              LIMIT_MS);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a key brings up "Stop re-play?", y ends the replay, and a seek back gives the answer again', async () => {
  // The replay selects colour 1 and then only moves the cursor with no tool, so
  // the picture at the prompt is known exactly whichever pass the key comes at
  // once the colour is set (the headless run's key comes with the fifth event).
  const replay = path.join(ROOT, 'tests/e2e/blank_moves.rep');
  fs.writeFileSync(path.join(scratch, 'key.script'), '5 key space\n');
  headless('--no-mouse', '--input', 'key.script', '--dump-frame', 'prompt.bin', '--png',
           'prompt.png', replay);
  const page = await openPage('/#mouse=off');
  await player(page);
  const bytes = Array.from(fs.readFileSync(replay));
  await page.evaluate((data) => window.zephyraPlayer.load(new Uint8Array(data), 'blank_moves.rep'),
                      bytes);
  await until('the first passes', () => page.evaluate(() => window.zephyraPlayer.pass() >= 2),
              LIMIT_MS);
  await page.focus('.zephyra-stage');
  await page.keyboard.press('Space');
  const prompt = fs.readFileSync(path.join(scratch, 'prompt.bin'));
  await until('the prompt', async () => (await frame(page)).equals(prompt), LIMIT_MS);
  assert.equal(await differingPixels(page, 'prompt.png'), 0);
  const passAtPrompt = await page.evaluate(() => window.zephyraPlayer.pass());
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await page.evaluate(() => window.zephyraPlayer.pass()), passAtPrompt,
               'the replay waits for the answer');

  // The listener is in place before the keys go: the page may take them first.
  const ended = await nextRunEnd(page);
  await page.keyboard.press('KeyY');
  await page.keyboard.press('Enter');
  const end = await ended();
  assert.equal(end.status, 0);

  // As in the window's player, a seek back gives the run the answer again at the
  // point where the program first saw it: played on, the run ends where it did.
  assert.equal(await page.evaluate((pass) => window.zephyraPlayer.seek(pass), end.pass - 1),
               end.pass - 1);
  const endsAgain = await nextRunEnd(page);
  await page.evaluate(() => window.zephyraPlayer.play());
  assert.deepEqual(await endsAgain(), end);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the bar\'s buttons pause, resume and change the speed; Ctrl+C ends the run', async () => {
  const page = await openPage('/?replay=examples/demo.rep#seed=1');
  await player(page);
  await until('the first passes', () => page.evaluate(() => window.zephyraPlayer.pass() >= 2),
              LIMIT_MS);
  const speed = () => page.$eval('.zephyra-speed', (shown) => shown.textContent);
  const press = (label) => page.click(`xpath/.//div[@class="zephyra-bar"]//button[text()="${label}"]`);
  await press('Pause');
  await until('paused', async () => (await speed()) === 'paused', LIMIT_MS);
  const pausedAt = await page.evaluate(() => window.zephyraPlayer.pass());
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await page.evaluate(() => window.zephyraPlayer.pass()), pausedAt);
  await press('Faster');
  await press('Resume');
  await until('20 passes a second', async () => (await speed()) === '20 passes/s', LIMIT_MS);
  await until('playing on', () => page.evaluate((at) => window.zephyraPlayer.pass() > at, pausedAt),
              LIMIT_MS);
  await press('Slower');
  await press('Slower');
  await until('8 passes a second', async () => (await speed()) === '8 passes/s', LIMIT_MS);

  const ended = await nextRunEnd(page);
  await page.focus('.zephyra-stage');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyC');
  await page.keyboard.up('Control');
  assert.equal((await ended()).status, 130);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a click locks the mouse to the picture, and its motion drives the live tool', async () => {
  // A key ends auto-draw; a movement key keeps the tool tracking on live input,
  // which the mouse then gives: each movement of the pointer is a pass.
  const page = await openPage('/?replay=examples/auto-draw.rep#seed=1');
  await player(page);
  // The replay (three bytes) is over by pass 5; a key before would bring up the prompt.
  await until('auto-draw', () => page.evaluate(() => window.zephyraPlayer.pass() >= 5),
              LIMIT_MS);
  await page.focus('.zephyra-stage');
  await page.keyboard.press('ArrowRight');
  await new Promise((resolve) => setTimeout(resolve, 300));
  const live = await page.evaluate(() => window.zephyraPlayer.pass());
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await page.evaluate(() => window.zephyraPlayer.pass()), live, 'waits for input');

  await page.click('.zephyra-stage canvas');
  await until('the lock', () => page.evaluate(() => document.pointerLockElement !== null),
              LIMIT_MS);
  assert.equal(await page.evaluate(() => window.zephyraPlayer.pass()), live,
               'the locking click only locks');
  const box = await (await page.$('.zephyra-stage canvas')).boundingBox();
  await page.mouse.move(box.x + box.width * 0.8, box.y + box.height * 0.8, {steps: 10});
  await until('passes from the mouse',
              () => page.evaluate((at) => window.zephyraPlayer.pass() > at, live), LIMIT_MS);
  const ended = await nextRunEnd(page);
  await page.keyboard.press('Enter');
  assert.equal((await ended()).status, 0);
  assert.equal(await page.evaluate(() => document.pointerLockElement), null, 'the end lets go');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('bad input gives a message on the page, and the player goes on', async () => {
  const cases = [
    {address: '/?replay=missing.rep', message: "cannot load 'missing.rep': 404 Not Found"},
    {address: '/?replay=http://example.com/x.rep',
     message: "cannot load 'http://example.com/x.rep': replays load only from this site"},
    {address: '/#speed=fast', message: "speed needs max or a number from 1 to 1000000, not 'fast'"},
    {address: '/#passes=0', message: "passes needs a number of at least 1, not '0'"},
    {address: '/#colour=7', message: "unknown setting 'colour'"},
  ];
  for (const c of cases) {
    const page = await openPage(c.address);
    await until(`the message for ${c.address}`,
                async () => (await pageMessage(page)).includes(c.message), LIMIT_MS);
    await page.close();
  }

  // After a replay that could not be loaded the player still plays another, and
  // an empty replay plays nothing and ends, as on the desktop.
  const page = await openPage('/?replay=missing.rep#speed=max');
  await player(page);
  await until('the message', async () => (await pageMessage(page)).includes('404'), LIMIT_MS);
  let ended = await nextRunEnd(page);
  await page.evaluate(() => window.zephyraPlayer.load('examples/freehand.rep'));
  assert.deepEqual(await ended(), {status: 0, pass: 290});
  ended = await nextRunEnd(page);
  await page.evaluate(() => window.zephyraPlayer.load(new Uint8Array(0), 'empty.rep'));
  assert.equal((await ended()).status, 0);
  assert.ok((await frame(page)).every((byte) => byte === 0), 'a blank picture');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a picked file that cannot be read gives a message; a huge one plays its start', async () => {
  const page = await openPage('/?replay=examples/freehand.rep#seed=1&speed=max');
  await player(page);
  const pick = await page.$('#pick');
  const folder = path.join(scratch, 'folder.rep');
  fs.mkdirSync(folder);
  await pick.uploadFile(folder);
  await until('the message', async () => (await pageMessage(page)).startsWith(
      "cannot read 'folder.rep': "), LIMIT_MS);

  // Three gigabytes of zero bytes (a sparse file): the page reads no more than the
  // desktop does and plays the same 32000 events.
  const huge = path.join(scratch, 'huge.rep');
  fs.closeSync(fs.openSync(huge, 'w'));
  fs.truncateSync(huge, 3 * 1024 ** 3);
  headless('--seed', '1', '--dump-frame', 'huge.bin', huge);
  const ended = await nextRunEnd(page);
  await pick.uploadFile(huge);
  assert.deepEqual(await ended(), {status: 0, pass: 32001});
  assert.deepEqual(await frame(page), fs.readFileSync(path.join(scratch, 'huge.bin')));
  assert.equal(await pageMessage(page), '');
  assert.deepEqual(page.errors, []);
  await page.close();
});
