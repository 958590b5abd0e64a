// SPDX-License-Identifier: GPL-2.0-or-later
// Zephyra in a real browser: the built page (build/web/site, scripts/build-web.sh)
// served on 127.0.0.1 and driven in headless Chromium (Debian's chromium) as a
// person would drive it, with the mouse, the keyboard and a touch screen, and as a
// web developer would embed it: the module and the script build, the element,
// the npm package installed into a project of its own. Frames and pictures are
// compared with what the headless desktop build writes for the same replay and
// seed: its frame dump byte for byte, its PNG pixel for pixel against the
// player's 640 x 200 picture.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.resolve(HERE, '../..');
const SITE = process.env.ZEPHYRA_SITE || path.join(ROOT, 'build/web/site');
const PACKAGES = process.env.ZEPHYRA_PACKAGES || path.join(ROOT, 'build/web/package');
const ZEPHYRA = process.env.ZEPHYRA_BINARY || path.join(ROOT, 'build/release/src/zephyra');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const AXE = path.join(HERE, 'node_modules/axe-core/axe.min.js');
const TSC = path.join(HERE, 'node_modules/typescript/bin/tsc');
const STEP_MS = 50;
// How long a test waits for what it expects before it fails; generous, as other
// builds may keep the machine busy.
const LIMIT_MS = 15000;
const END_LIMIT_MS = 30000;

let scratch;
let elsewhere;  // pages of another folder, and the project the package is installed in
let server;
let origin;
let browser;

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// A static server as small as python's: the site at /, the headless build's
// outputs at /expected/, pages of another folder at /elsewhere/.
function serve(request, response) {
  const url = new URL(request.url, 'http://localhost');
  let base = SITE;
  let relative = url.pathname.slice(1);
  for (const [prefix, folder] of [['/expected/', scratch], ['/elsewhere/', elsewhere]]) {
    if (url.pathname.startsWith(prefix)) {
      base = folder;
      relative = url.pathname.slice(prefix.length);
    }
  }
  let file = path.resolve(base, decodeURIComponent(relative) || 'index.html');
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
  elsewhere = path.join(scratch, 'elsewhere');
  fs.mkdirSync(elsewhere);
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
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--js-flags=--expose-gc'],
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

// The frame the headless build leaves after `passes` passes of a replay (before
// the first, the cleared screen).
function headlessFrame(replay, seed, passes, ...more) {
  if (passes === 0) {
    return Buffer.alloc(16384);
  }
  const name = `frame-${path.basename(replay)}-${seed}-${passes}.bin`;
  headless('--seed', String(seed), '--passes', String(passes), ...more, '--dump-frame', name,
           replay);
  return fs.readFileSync(path.join(scratch, name));
}

const DEMO = path.join(ROOT, 'examples/demo.rep');

// A page of the site (or of another folder); zp() in the page is its player.
async function openPage(address, viewport, {bypassPolicy = false} = {}) {
  const page = await browser.newPage();
  if (viewport) {
    await page.setViewport(viewport);
  }
  await page.setBypassCSP(bypassPolicy);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'zp', {
      value: () => document.querySelector('zephyra-player').player,
    });
  });
  await page.goto(origin + address);
  return page;
}

async function player(page) {
  await page.waitForFunction(
      () => document.querySelector('zephyra-player') && zp() && zp().engine, {timeout: LIMIT_MS});
}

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
    if (zp().ended) {
      resolve({status: null, pass: zp().pass()});
      return;
    }
    zp().addEventListener('end', (event) => resolve(event.detail), {once: true});
  })), 'the end of the run');
}

// The next event of this type; the listener is in place once this returns.
async function nextEvent(page, type) {
  await page.evaluate((type) => {
    window.nextEvent = new Promise((resolve) => zp().addEventListener(
        type, (event) => resolve(event.detail), {once: true}));
  }, type);
  return () => withinLimit(page.evaluate(() => window.nextEvent), `the next '${type}' event`);
}

function nextRunEnd(page) {
  return nextEvent(page, 'end');
}

async function frame(page) {
  return Buffer.from(await page.evaluate(() => Array.from(zp().frame())));
}

function pass(page) {
  return page.evaluate(() => zp().pass());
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
    const shown = zp().picture();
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

async function until(what, check, limitMs = LIMIT_MS) {
  const end = Date.now() + limitMs;
  for (;;) {
    if (await check()) {
      return;
    }
    assert.ok(Date.now() < end, `waited ${limitMs} ms for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, STEP_MS));
  }
}

function pause(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

function shown(page, selector) {
  return page.$eval(`pierce/${selector}`, (found) => found.textContent);
}

function message(page) {
  return shown(page, '.message');
}

// Presses one of the player's buttons with the mouse, by its label.
async function press(page, label) {
  for (const button of await page.$$('pierce/button')) {
    if (await button.evaluate((found) => found.textContent) === label) {
      await button.click();
      return;
    }
  }
  assert.fail(`no button '${label}'`);
}

async function keyWith(page, modifiers, key) {
  for (const modifier of modifiers) {
    await page.keyboard.down(modifier);
  }
  await page.keyboard.press(key);
  for (const modifier of [...modifiers].reverse()) {
    await page.keyboard.up(modifier);
  }
}

// Whether the element under `selector` (in the player's shadow root) has the focus.
function focused(page, selector) {
  return page.evaluate((selector) => {
    const host = document.querySelector('zephyra-player');
    return document.activeElement === host &&
           host.shadowRoot.activeElement === host.shadowRoot.querySelector(selector);
  }, selector);
}

test('a replay named in the address plays to #passes with the headless build\'s frame and picture', async (t) => {
  headless('--no-mouse', '--seed', '7', '--passes', '2000', '--dump-frame', 'demo.bin', '--png',
           'demo.png', DEMO);
  const page = await openPage('/?replay=examples/demo.rep#seed=7&speed=max&passes=2000&mouse=off');
  await player(page);
  const end = await runEnd(page);
  assert.equal(end.pass, 2000);
  assert.deepEqual(await frame(page), fs.readFileSync(path.join(scratch, 'demo.bin')));
  assert.equal(await differingPixels(page, 'demo.png'), 0);
  assert.match(await shown(page, '.name'), /demo\.rep/);
  assert.match(await shown(page, '.time'), /pass 2,000 of 440/);
  const firstPictureMs = await page.evaluate(
      () => performance.getEntriesByName('zephyra-first-picture')[0].startTime);
  t.diagnostic(`first picture ${Math.round(firstPictureMs)} ms after the page was opened`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('full speed mid-run keeps counting passes, whichever way it is asked for', async (t) => {
  const page = await openPage('/?replay=examples/demo.rep#seed=1');
  await player(page);
  await until('the first passes', async () => (await pass(page)) >= 2);
  const ways = [
    ['setSpeed', () => page.evaluate(() => zp().setSpeed('max'))],
    ['Ctrl+F12 to the top of the scale', async () => {
      await page.focus('pierce/.stage');
      for (let i = 0; i < 20; ++i) {
        await keyWith(page, ['Control'], 'F12');
      }
    }],
    ['the Faster button', async () => {
      for (let i = 0; i < 20; ++i) {
        await press(page, 'Faster');
      }
    }],
  ];
  for (const [way, ask] of ways) {
    await page.evaluate(() => zp().setSpeed(12));
    await ask();
    await until(`full speed (${way})`, async () => (await shown(page, '.speed')) === 'full speed');
    const from = await pass(page);
    const startedMs = Date.now();
    await pause(1000);
    const counted = (await pass(page)) - from;
    t.diagnostic(`${way}: ${Math.round(counted * 1000 / (Date.now() - startedMs))} passes a second at full speed`);
    assert.ok(counted > 100, `${way}: ${counted} passes in a second`);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('seeks through the API, the timeline and the keys show the headless build\'s frame at their pass', async () => {
  const page = await openPage('/?replay=examples/demo.rep#seed=3');
  await player(page);
  await until('the first passes', async () => (await pass(page)) >= 2);
  const expectFrameAt = async (how, at) => {
    assert.equal(await pass(page), at, `${how}: the pass`);
    assert.deepEqual(await frame(page), headlessFrame(DEMO, 3, at), `${how}: the frame at ${at}`);
  };

  // Forward and back, near and far, past the replay's end into auto-draw.
  for (const k of [137, 2000, 500, 10, 5000, 1]) {
    assert.equal(await page.evaluate((k) => zp().seek(k), k), k);
    await expectFrameAt(`seek(${k})`, k);
  }
  await pause(300);
  assert.equal(await pass(page), 1, 'a seek holds');
  assert.match(await shown(page, '.speed'), /paused/);

  // The timeline: a click at a share of its length seeks to that share's pass.
  const box = await (await page.$('pierce/.timeline')).boundingBox();
  for (const share of [0.75, 0.2]) {
    const seeked = await nextEvent(page, 'seeked');
    await page.mouse.click(box.x + box.width * share, box.y + box.height / 2);
    const at = (await seeked()).pass;
    const length = await page.evaluate(() => zp().timelineLength);
    assert.ok(Math.abs(at - share * length) <= length / box.width + 1, `timeline at ${share}: ${at}`);
    await expectFrameAt(`timeline at ${share}`, at);
  }

  // The keys, with the picture focused: ten seconds at 12 passes a second on and
  // back, a pass on and back while paused, the start and the replay's end.
  await page.evaluate(() => zp().seek(500));
  await page.focus('pierce/.stage');
  const keys = [
    [['Alt'], 'BracketRight', 620], [['Alt'], 'BracketLeft', 500], [['Alt'], 'Period', 501],
    [['Alt'], 'Comma', 500], [['Alt', 'Shift'], 'BracketLeft', 0],
    [['Alt', 'Shift'], 'BracketRight', 440],
  ];
  for (const [modifiers, key, at] of keys) {
    const seeked = await nextEvent(page, 'seeked');
    await keyWith(page, modifiers, key);
    assert.equal((await seeked()).pass, at, `${modifiers.join('+')}+${key}`);
    await expectFrameAt(`${modifiers.join('+')}+${key}`, at);
  }
  assert.ok(await focused(page, '.stage'), 'the picture keeps the focus');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The texts and the timeline the engine gives the page (the window's wording,
// with the page's keys), read from its memory as the page's script reads them.
function engineTexts(page) {
  return page.evaluate(() => {
    const engine = zp().engine;
    const at = engine._zephyra_texts();
    const texts = [];
    for (let slot = 0; slot < 5; ++slot) {
      const bytes = engine.HEAPU8.subarray(at + slot * 128, at + (slot + 1) * 128);
      texts.push(new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0))));
    }
    const numbers = engine._zephyra_timeline() / 8;
    return {texts, timeline: Array.from(engine.HEAPF64.subarray(numbers, numbers + 6))};
  });
}

test('the engine gives the page its texts and the timeline\'s model, and takes the pointer on it', async () => {
  const page = await openPage('/?replay=examples/demo.rep#seed=7&speed=max&passes=2000&mouse=off');
  await player(page);
  await runEnd(page);
  const ended = await engineTexts(page);
  assert.deepEqual(ended.texts,
                   ['pass 2,000', 'ended', 'Alt+Shift+[ again', 'ended - Alt+Shift+[ again', '']);
  assert.deepEqual(ended.timeline, [2000, 2000, -1, 1, 440, 0], 'the replay\'s end is a mark');
  await page.evaluate(() => zp().engine._zephyra_timeline_pointer(0, 0.25));
  const resting = await engineTexts(page);
  assert.equal(resting.texts[4], 'pass 500', 'the preview\'s label');
  assert.equal(resting.timeline[2], 500);
  const seeked = await nextEvent(page, 'seeked');
  await page.evaluate(() => {
    zp().engine._zephyra_timeline_pointer(1, 0.1);
    zp().engine._zephyra_timeline_pointer(3, 0.1);
    zp().wakeSoon();
  });
  assert.equal((await seeked()).pass, 200, 'a press on the bar seeks there');
  assert.deepEqual(await frame(page), headlessFrame(DEMO, 7, 200, '--no-mouse'));
  const held = await engineTexts(page);
  assert.deepEqual(held.texts.slice(0, 4),
                   ['pass 200 of 440', 'paused', 'Pause plays', 'paused - Pause plays']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the timeline shows the picture under the pointer, computed on the side', async () => {
  const page = await openPage('/?replay=examples/demo.rep#seed=5&speed=max&passes=3000');
  await player(page);
  await runEnd(page);
  const box = await (await page.$('pierce/.timeline')).boundingBox();
  await page.mouse.move(box.x + box.width * 0.4, box.y + box.height / 2);
  await until('the preview', () => page.$eval('pierce/.preview', (found) => !found.hidden));
  const label = await shown(page, '.preview span');
  const at = Number(label.replace(/[^0-9]/g, ''));
  headless('--seed', '5', '--passes', String(at), '--png', 'preview.png', DEMO);
  const differing = await page.evaluate(async () => {
    const bitmap = await createImageBitmap(await (await fetch('/expected/preview.png')).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    canvas.getContext('2d').drawImage(bitmap, 0, 0);
    const expected = canvas.getContext('2d').getImageData(0, 0, 640, 200).data;
    const preview = zp().previewContext.getImageData(0, 0, 640, 200).data;
    let count = 0;
    for (let i = 0; i < expected.length; i += 4) {
      count += expected[i] !== preview[i] || expected[i + 1] !== preview[i + 1] ? 1 : 0;
    }
    return count;
  });
  assert.equal(differing, 0, `the preview at pass ${at}`);
  assert.equal(await frame(page).then((bytes) => bytes.length), 16384);
  assert.ok((await runEnd(page)).pass > at, 'the run stays where it was');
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
  await page.evaluate((data) => zp().load(new Uint8Array(data), 'blank_moves.rep'), bytes);
  await until('the first passes', async () => (await pass(page)) >= 2);
  await page.focus('pierce/.stage');
  await page.keyboard.press('Space');
  const prompt = fs.readFileSync(path.join(scratch, 'prompt.bin'));
  await until('the prompt', async () => (await frame(page)).equals(prompt));
  assert.equal(await differingPixels(page, 'prompt.png'), 0);
  const passAtPrompt = await pass(page);
  await pause(300);
  assert.equal(await pass(page), passAtPrompt, 'the replay waits for the answer');

  // The listener is in place before the keys go: the page may take them first.
  const ended = await nextRunEnd(page);
  await page.keyboard.press('KeyY');
  await page.keyboard.press('Enter');
  const end = await ended();
  assert.equal(end.status, 0);

  // As in the window's player, a seek back gives the run the answer again at the
  // point where the program first saw it: played on, the run ends where it did.
  assert.equal(await page.evaluate((at) => zp().seek(at), end.pass - 1), end.pass - 1);
  const endsAgain = await nextRunEnd(page);
  await page.evaluate(() => zp().play());
  assert.deepEqual(await endsAgain(), end);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the bar\'s buttons pause, play, loop and change the speed; Ctrl+C ends the run', async () => {
  const page = await openPage('/?replay=examples/freehand.rep#seed=1');
  await player(page);
  await until('the first passes', async () => (await pass(page)) >= 2);
  const speed = () => shown(page, '.speed');
  await press(page, 'Pause');
  await until('paused', async () => (await speed()) === 'paused');
  const pausedAt = await pass(page);
  await pause(300);
  assert.equal(await pass(page), pausedAt);
  await press(page, 'Faster');
  await press(page, 'Play');
  await until('20 passes a second', async () => (await speed()) === '20 passes/s');
  await until('playing on', async () => (await pass(page)) > pausedAt);
  for (let i = 0; i < 6; ++i) {
    await press(page, 'Slower');
  }
  await until('1 pass a second', async () => (await speed()) === '1 pass/s');
  // The link to this moment carries the speed now and the pass shown.
  await until('the link', async () => {
    const href = await page.$eval('#link', (found) => found.href);
    return href.includes('speed=1&') && href.includes(`t=${await pass(page)}`);
  });

  // Looping, the run plays again from its start at its end, and never ends.
  await press(page, 'Loop');
  assert.equal(await page.$eval('pierce/.bar button:nth-child(5)',
                                (found) => found.getAttribute('aria-pressed')), 'true');
  await page.evaluate(() => zp().setSpeed('max'));
  await page.evaluate(() => {
    window.ends = 0;
    zp().addEventListener('end', () => ++window.ends);
  });
  let furthest = 0;
  await until('the loop back to the start', async () => {
    const now = await pass(page);
    furthest = Math.max(furthest, now);
    return furthest > 250 && now < 100;
  });
  assert.equal(await page.evaluate(() => window.ends), 0, 'a looping run does not end');
  await page.evaluate(() => zp().setSpeed(12));
  await press(page, 'Loop');

  const ended = await nextRunEnd(page);
  await page.focus('pierce/.stage');
  await keyWith(page, ['Control'], 'KeyC');
  assert.equal((await ended()).status, 130);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('Tab and Shift+Tab leave the picture; a click with the mouse off lets it have Tab until Esc', async () => {
  const page = await openPage('/?replay=examples/freehand.rep#seed=1&mouse=off');
  await player(page);
  await until('the first passes', async () => (await pass(page)) >= 2);
  assert.ok(await focused(page, '.stage'), 'the page gives the picture the focus');
  assert.ok(!(await message(page)).includes('mouse'), 'the hint speaks of no mouse');
  await page.keyboard.press('Tab');
  assert.ok(await focused(page, '.timeline'), 'Tab moves on to the timeline');
  await page.focus('pierce/.stage');
  await keyWith(page, ['Shift'], 'Tab');
  assert.ok(!(await focused(page, '.stage')), 'Shift+Tab leaves the picture');
  // Every control of the page is reached with Tab alone.
  const reached = new Set();
  for (let i = 0; i < 20; ++i) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => {
      const host = document.querySelector('zephyra-player');
      const active = document.activeElement === host ? host.shadowRoot.activeElement :
                                                       document.activeElement;
      return active ? (active.id || active.textContent.trim() || active.className) : '';
    }));
  }
  for (const control of ['Restart', 'Full screen', 'y', 'pick', 'link']) {
    assert.ok(reached.has(control) !== (control === 'y'), `Tab reaches ${control} (not the touch keys): ${[...reached]}`);
  }
  const frameBefore = await frame(page);
  assert.ok(!frameBefore.equals(Buffer.alloc(16384)), 'a picture');
  await until('still playing: no key went to the program', async () => (await pass(page)) > 20);

  // Clicked, the picture holds the keys: Tab is the program's ("Stop re-play?").
  await page.click('pierce/.stage');
  await page.keyboard.press('Tab');
  assert.ok(await focused(page, '.stage'), 'Tab stays with the picture');
  const stopped = await pass(page);
  await pause(400);
  assert.equal(await pass(page), stopped, 'the program asks "Stop re-play?"');
  await page.keyboard.press('KeyN');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Tab');
  assert.ok(!(await focused(page, '.stage')), 'after Esc, Tab leaves again');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a click locks the mouse to the picture, and its motion drives the live tool', async () => {
  // A key ends auto-draw; a movement key keeps the tool tracking on live input,
  // which the mouse then gives: each movement of the pointer is a pass.
  const page = await openPage('/?replay=examples/auto-draw.rep#seed=1');
  await player(page);
  // The replay (three bytes) is over by pass 5; a key before would bring up the prompt.
  await until('auto-draw', async () => (await pass(page)) >= 5);
  await page.focus('pierce/.stage');
  await page.keyboard.press('ArrowRight');
  await pause(300);
  const live = await pass(page);
  await pause(300);
  assert.equal(await pass(page), live, 'waits for input');

  await page.click('pierce/.stage');
  await until('the lock', () => page.evaluate(() => document.pointerLockElement !== null));
  assert.equal(await pass(page), live, 'the locking click only locks');
  const box = await (await page.$('pierce/.stage')).boundingBox();
  await page.mouse.move(box.x + box.width * 0.8, box.y + box.height * 0.8, {steps: 10});
  await until('passes from the mouse', async () => (await pass(page)) > live);
  const ended = await nextRunEnd(page);
  await page.keyboard.press('Enter');
  assert.equal((await ended()).status, 0);
  assert.equal(await page.evaluate(() => document.pointerLockElement), null, 'the end lets go');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('on a touch screen: a tap plays and pauses, the timeline drags, the key row types, no lock', async () => {
  const page = await openPage('/?replay=examples/freehand.rep#seed=1',
                              {width: 390, height: 844, isMobile: true, hasTouch: true});
  await player(page);
  await until('the first passes', async () => (await pass(page)) >= 2);
  const stage = await (await page.$('pierce/.stage')).boundingBox();
  await page.touchscreen.tap(stage.x + stage.width / 2, stage.y + stage.height / 2);
  await until('paused by a tap', async () => (await shown(page, '.speed')) === 'paused');
  assert.equal(await page.evaluate(() => document.pointerLockElement), null, 'no pointer lock');

  const timeline = await (await page.$('pierce/.timeline')).boundingBox();
  const y = timeline.y + timeline.height / 2;
  const seeked = await nextEvent(page, 'seeked');
  await page.touchscreen.touchStart(timeline.x + timeline.width * 0.2, y);
  await page.touchscreen.touchMove(timeline.x + timeline.width * 0.5, y);
  await page.touchscreen.touchEnd();
  await seeked();
  await until('the drag\'s end', async () => {
    const at = await pass(page);
    const length = await page.evaluate(() => zp().timelineLength);
    return Math.abs(at - length / 2) <= length / timeline.width + 1;
  });

  // A swipe over the picture moves nothing: the page neither scrolls nor goes back.
  const history = await page.evaluate(() => history.length);
  await page.touchscreen.touchStart(stage.x + 10, stage.y + stage.height / 2);
  await page.touchscreen.touchMove(stage.x + stage.width - 10, stage.y + stage.height / 2 + 200);
  await page.touchscreen.touchEnd();
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  assert.equal(await page.evaluate(() => history.length), history);
  assert.equal(page.url(), `${origin}/?replay=examples/freehand.rep#seed=1`);

  // The key row answers "Stop re-play?": a key, then y and Enter end the run.
  assert.ok(await page.$eval('pierce/.keys', (found) => getComputedStyle(found).display !== 'none'));
  await page.touchscreen.tap(stage.x + stage.width / 2, stage.y + stage.height / 2);
  await until('playing again', async () => (await shown(page, '.speed')) !== 'paused');
  const ended = await nextRunEnd(page);
  for (const label of ['Esc', 'y', 'Enter']) {
    const key = await page.$(`pierce/.keys button[aria-label="${label === 'Esc' ? 'Escape' : label}"]`);
    const box = await key.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await pause(200);
  }
  assert.equal((await ended()).status, 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the controls are in view without scrolling, on a laptop and on a phone', async () => {
  for (const viewport of [{width: 1280, height: 800}, {width: 1366, height: 768},
                          {width: 390, height: 844, isMobile: true, hasTouch: true}]) {
    const page = await openPage('/?replay=examples/demo.rep#seed=1', viewport);
    await player(page);
    for (const part of ['.stage', '.timeline', '.bar', '.message']) {
      const box = await (await page.$(`pierce/${part}`)).boundingBox();
      assert.ok(box.y >= 0 && box.y + box.height <= viewport.height && box.width > 0,
                `${viewport.width} x ${viewport.height}: ${part} at ${box.y}-${box.y + box.height}`);
    }
    await page.close();
  }
});

// With autoplay the run opens at start-at and plays on from there: at 2 passes a
// second it is past pass 50 within seconds, which from the start would take 25.
test('with autoplay the run opens at start-at and plays on from there', async () => {
  fs.writeFileSync(path.join(elsewhere, 'start-at.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Start at</title></head>
<body><main><zephyra-player src="/examples/freehand.rep" seed="2" speed="2" start-at="50"
autoplay></zephyra-player></main>
<script type="module" src="/zephyra.mjs"></script></body></html>`);
  const page = await openPage('/elsewhere/start-at.html');
  await player(page);
  await until('the run past pass 50', async () => (await pass(page)) > 50, 5000);
  assert.ok(await page.evaluate(() => zp().playing()), 'it plays on');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('with nothing loaded the player says so; the events tell of load, play, pause, seeked, pass and end', async () => {
  fs.writeFileSync(path.join(elsewhere, 'events.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Events</title></head>
<body><main><zephyra-player id="one" seed="2" speed="max" start-at="50" poster="300"></zephyra-player></main>
<script type="module" src="/zephyra.mjs"></script></body></html>`);
  const page = await openPage('/elsewhere/events.html');
  await player(page);
  assert.equal(await shown(page, '.empty'), 'No replay loaded');
  assert.ok(await page.$eval('pierce/.bar button', (found) => found.disabled), 'no control works');
  await page.evaluate(() => {
    window.told = [];
    for (const type of ['load', 'play', 'pause', 'seeked', 'pass', 'end', 'error']) {
      document.getElementById('one').addEventListener(type, (event) => {
        window.told.push([type, event.detail]);
      });
    }
  });
  // Without autoplay the run holds at start-at, showing the poster's picture.
  await page.evaluate(() => zp().load('/examples/freehand.rep'));
  assert.equal(await pass(page), 50);
  assert.equal(await page.evaluate(() => zp().length()), 290);
  assert.deepEqual(await frame(page), headlessFrame(path.join(ROOT, 'examples/freehand.rep'), 2, 50));
  headless('--seed', '2', '--passes', '300', '--png', 'poster.png',
           path.join(ROOT, 'examples/freehand.rep'));
  assert.equal(await differingPixels(page, 'poster.png'), 0, 'the poster');
  await page.evaluate(() => zp().play());
  await until('the end', () => page.evaluate(() => window.told.some(([type]) => type === 'end')));
  await page.evaluate(() => zp().seek(100));
  await until('seeked', () => page.evaluate(() => window.told.some(([type]) => type === 'seeked')));
  await pause(200);
  const told = await page.evaluate(() => window.told);
  const types = told.map(([type]) => type);
  assert.deepEqual(told[0], ['load', {name: 'freehand.rep', length: 290}]);
  assert.ok(types.indexOf('play') > 0 && types.includes('pass') && types.includes('pause'), types.join());
  assert.deepEqual(told.find(([type]) => type === 'end')[1], {status: 0, pass: 290});
  assert.deepEqual(told.find(([type]) => type === 'seeked')[1], {pass: 100});
  assert.ok(!types.includes('error'));
  assert.ok(types.filter((type) => type === 'pass').length < 100, 'pass events at most once a frame');

  await page.evaluate(() => zp().load('/examples/nothere.rep').catch(() => {}));
  await until('the error event', () => page.evaluate(() => window.told.some(([type]) => type === 'error')));
  assert.equal(await message(page), "cannot load 'nothere.rep': 404 Not Found");
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('bad input gives one message, in the player, and the page works on', async () => {
  const cases = [
    {address: '/?replay=missing.rep', message: "cannot load 'missing.rep': 404 Not Found"},
    {address: '/?replay=http://example.com/x.rep',
     message: "cannot load 'http://example.com/x.rep': replays load only from this site"},
    {address: '/?replay=examples/freehand.rep#speed=fast',
     message: "speed needs max or a number from 1 to 1000000, not 'fast'"},
    {address: '/?replay=examples/freehand.rep#passes=0', message: "passes needs a number of at least 1, not '0'"},
    {address: '/?replay=examples/freehand.rep#colour=red', message: "unknown setting 'colour'"},
    {address: '/?replay=examples/freehand.rep#t=soon', message: "t needs a number of at least 0, not 'soon'"},
  ];
  for (const c of cases) {
    const page = await openPage(c.address);
    await player(page);
    await until(`the message for ${c.address}`, async () => (await message(page)).includes(c.message));
    assert.equal(await page.$eval('#page-message', (found) => found.hidden), true, 'one place');
    if (c.address.includes('freehand')) {
      await until('the replay plays all the same', async () => (await pass(page)) >= 2);
    }
    // The file picker and a dropped file work all the same.
    const ended = await nextRunEnd(page);
    const pick = await page.$('#pick');
    const file = path.join(scratch, 'picked.rep');
    fs.copyFileSync(path.join(ROOT, 'examples/auto-draw.rep'), file);
    await page.evaluate(() => zp().setSpeed('max'));
    await pick.uploadFile(file);
    await until('the picked file', async () => (await shown(page, '.name')) === 'picked.rep');
    const dropped = await page.evaluate(async () => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([await (await fetch('/examples/freehand.rep')).arrayBuffer()],
                                  'dropped.rep'));
      const drop = new DragEvent('drop', {dataTransfer: transfer, cancelable: true, bubbles: true});
      document.body.dispatchEvent(drop);
      return drop.defaultPrevented;
    });
    assert.ok(dropped, 'the page takes the drop');
    await until('the dropped file', async () => (await shown(page, '.name')) === 'dropped.rep');
    void ended;
    assert.deepEqual(page.errors, []);
    await page.close();
  }

  // After a replay that could not be loaded the player still plays another; an
  // empty replay plays nothing, ends, and says why.
  const page = await openPage('/?replay=missing.rep#speed=max');
  await player(page);
  await until('the message', async () => (await message(page)).includes('404'));
  let ended = await nextRunEnd(page);
  await page.evaluate(() => zp().load('examples/freehand.rep'));
  assert.deepEqual(await ended(), {status: 0, pass: 290});
  ended = await nextRunEnd(page);
  await page.evaluate(() => zp().load(new Uint8Array(0), 'empty.rep'));
  assert.equal((await ended()).status, 0);
  assert.ok((await frame(page)).every((byte) => byte === 0), 'a blank picture');
  assert.equal(await message(page), "'empty.rep' is empty: there is nothing to play");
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
  await until('the message', async () => (await message(page)).startsWith("cannot read 'folder.rep': "));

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
  assert.ok(!(await message(page)).includes('cannot'));
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Event listeners on the document and the window, as the browser's debugger counts them.
async function pageListeners(page) {
  const client = await page.createCDPSession();
  let count = 0;
  for (const expression of ['document', 'window']) {
    const {result} = await client.send('Runtime.evaluate', {expression: expression});
    const {listeners} = await client.send('DOMDebugger.getEventListeners',
                                          {objectId: result.objectId});
    count += listeners.length;
  }
  await client.detach();
  return count;
}

async function liveWasmMemories(page) {
  await page.evaluate(() => window.gc());
  const client = await page.createCDPSession();
  await client.send('HeapProfiler.collectGarbage');
  await client.detach();
  const prototype = await page.evaluateHandle(() => WebAssembly.Memory.prototype);
  const memories = await page.queryObjects(prototype);
  const count = await memories.evaluate((found) => found.length);
  await memories.dispose();
  await prototype.dispose();
  return count;
}

test('dispose, or taking the element out of the page, stops the engine and leaves nothing behind', async () => {
  fs.writeFileSync(path.join(elsewhere, 'dispose.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Dispose</title></head>
<body><div id="here"></div><script type="module">
import {create} from '/zephyra.mjs';
window.create = create;
</script></body></html>`);
  const page = await openPage('/elsewhere/dispose.html');
  await page.waitForFunction(() => window.create);
  const listenersBefore = await pageListeners(page);
  const memoriesBefore = await liveWasmMemories(page);
  for (let i = 0; i < 10; ++i) {
    await page.evaluate(async (i) => {
      const player = await window.create(document.getElementById('here'), {speed: 'max', autoplay: true});
      await player.load('/examples/demo.rep');
      window.last = player;
      if (i % 2 === 0) {
        player.dispose();
      } else {
        player.host.remove();
      }
    }, i);
  }
  await pause(200);
  const passAfter = await page.evaluate(() => window.last.pass());
  await pause(500);
  assert.equal(await page.evaluate(() => window.last.pass()), passAfter, 'no engine runs');
  assert.equal(await page.evaluate(() => document.getElementById('here').childElementCount), 0);
  assert.equal(await pageListeners(page), listenersBefore, 'no listener stays');
  await page.evaluate(() => {
    window.last = null;
  });
  assert.equal(await liveWasmMemories(page), memoriesBefore, 'no engine\'s memory stays');
  assert.deepEqual(page.errors, []);
  await page.close();
});

// A project of its own with the packed npm package installed (no network: the
// tarball has no dependencies), whose example scripts tsc checks against the
// package's types; its pages are in another folder than the site's.
function installPackage() {
  const project = path.join(elsewhere, 'project');
  if (fs.existsSync(path.join(project, 'node_modules/zephyra-player'))) {
    return project;
  }
  const tarballs = fs.readdirSync(PACKAGES).filter((name) => name.endsWith('.tgz'));
  assert.equal(tarballs.length, 1, `one packed package in ${PACKAGES}`);
  fs.mkdirSync(project, {recursive: true});
  fs.writeFileSync(path.join(project, 'package.json'),
                   JSON.stringify({name: 'embedding', private: true, type: 'module'}));
  execFileSync('npm', ['install', '--offline', '--no-audit', '--no-fund', '--silent',
                       path.join(PACKAGES, tarballs[0])], {cwd: project, stdio: 'pipe'});
  return project;
}

test('the npm package installs into a project, its types check with tsc, and it has its files', () => {
  const project = installPackage();
  const installed = path.join(project, 'node_modules/zephyra-player');
  const manifest = JSON.parse(fs.readFileSync(path.join(installed, 'package.json'), 'utf8'));
  assert.equal(manifest.exports['.'].import, './zephyra.mjs');
  assert.equal(manifest.types, './zephyra.d.ts');
  for (const file of ['zephyra.mjs', 'zephyra.js', 'zephyra.wasm', 'zephyra.d.ts', 'README.md']) {
    assert.ok(fs.existsSync(path.join(installed, file)), file);
  }
  for (const file of fs.readdirSync(path.join(HERE, 'types'))) {
    fs.copyFileSync(path.join(HERE, 'types', file), path.join(project, file));
  }
  try {
    execFileSync(process.execPath, [TSC, '--noEmit', '-p', project], {stdio: 'pipe'});
  } catch (error) {
    assert.fail(`tsc found faults:\n${error.stdout}${error.stderr}`);
  }
});

test('the module and the element load in a page of another folder, with no global; the script build defines one', async () => {
  const project = installPackage();
  const deep = path.join(elsewhere, 'deep/er');
  fs.mkdirSync(deep, {recursive: true});
  const packageAt = '../../project/node_modules/zephyra-player';
  fs.writeFileSync(path.join(deep, 'module.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Module</title></head><body>
<zephyra-player src="/examples/freehand.rep" seed="7" speed="max" autoplay></zephyra-player>
<script type="module">
window.before = Object.keys(window);
const module = await import('${packageAt}/zephyra.mjs');
window.added = Object.keys(window).filter((name) => !window.before.includes(name) && name !== 'before');
window.exported = Object.keys(module).sort();
</script></body></html>`);
  fs.writeFileSync(path.join(deep, 'script.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Script</title></head><body>
<div id="here"></div>
<script>window.before = Object.keys(window);</script>
<script src="${packageAt}/zephyra.js"></script>
<script>
window.added = Object.keys(window).filter((name) => !window.before.includes(name) && name !== 'before');
Zephyra.create(document.getElementById('here'), {seed: 7, speed: 'max', autoplay: true})
  .then((player) => player.load('/examples/freehand.rep'));
</script></body></html>`);
  const expected = headlessFrame(path.join(ROOT, 'examples/freehand.rep'), 7, 290);
  for (const [name, globals] of [['module.html', []], ['script.html', ['Zephyra']]]) {
    const page = await openPage(`/elsewhere/deep/er/${name}`);
    const wasm = [];
    page.on('request', (request) => {
      if (request.url().endsWith('.wasm')) {
        wasm.push(new URL(request.url()).pathname);
      }
    });
    await player(page);
    assert.equal((await runEnd(page)).pass, 290, name);
    assert.deepEqual(await frame(page), expected, name);
    // (puppeteer's own bindings aside: it adds them when a test first queries by role)
    assert.deepEqual(await page.evaluate(() => window.added.filter(
        (added) => !added.startsWith('puppeteer') && !added.startsWith('__ariaQuerySelector'))),
                     globals, `${name}: its globals`);
    assert.deepEqual(page.errors, [], name);
    void project;
    await page.close();
  }
  const page = await openPage('/elsewhere/deep/er/module.html');
  await page.waitForFunction(() => window.exported);
  assert.deepEqual(await page.evaluate(() => window.exported),
                   ['ZephyraPlayerElement', 'create', 'default', 'version']);
  const refusal = await page.evaluate(async (at) => {
    const {create} = await import(at);
    return create(null).then(() => 'created', (error) => `${error.name}: ${error.message}`);
  }, `${packageAt}/zephyra.mjs`);
  assert.equal(refusal, 'TypeError: create needs an element of the page to put the player in');
  await page.close();
});

test('under a strict Content-Security-Policy the player has its styles and its size', async () => {
  fs.writeFileSync(path.join(elsewhere, 'strict.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy"
      content="default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'">
<title>Strict</title></head><body>
<div id="here" style="width: 640px"></div>
<zephyra-player src="/examples/freehand.rep" speed="max" autoplay></zephyra-player>
<script type="module" src="/zephyra.mjs"></script></body></html>`);
  const page = await openPage('/elsewhere/strict.html', {width: 1000, height: 900});
  const refused = [];
  page.on('console', (line) => {
    if (/Content Security Policy/.test(line.text())) {
      refused.push(line.text());
    }
  });
  await player(page);
  await runEnd(page);
  const body = await page.evaluate(() => document.body.clientWidth);
  const stage = await (await page.$('pierce/.stage')).boundingBox();
  assert.equal(Math.round(stage.width), body);
  assert.equal(Math.round(stage.height), Math.round(body * 3 / 4));
  assert.equal(await page.$eval('pierce/.bar button', (found) => getComputedStyle(found).borderRadius), '4px');
  assert.deepEqual(refused.filter((line) => !line.includes('style="width')), []);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// (axe comes in as an inline script, which the page's own policy would refuse:
// the page is opened with the policy bypassed.)
async function axeViolations(page) {
  await page.addScriptTag({path: AXE});
  return page.evaluate(async () => {
    const results = await window.axe.run(document);
    return results.violations.map((violation) =>
      `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  });
}

test('axe finds no accessibility fault on the page, nor on a light page that embeds the player', async () => {
  const page = await openPage('/?replay=examples/demo.rep#seed=1', null, {bypassPolicy: true});
  await player(page);
  await until('the first passes', async () => (await pass(page)) >= 2);
  assert.deepEqual(await axeViolations(page), []);
  assert.ok(!(await page.$eval('main', (found) => found.textContent)).includes('`'),
            'the examples\' descriptions show code, not Markdown');
  assert.equal(await page.$eval('pierce/.stage', (found) => found.getAttribute('role')), 'application');
  assert.match(await page.$eval('pierce/.stage', (found) => found.getAttribute('aria-label')),
               /demo\.rep/);
  await page.close();

  fs.writeFileSync(path.join(elsewhere, 'light.html'), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>A light page</title>
<link rel="stylesheet" href="light.css"></head><body><main>
<h1>A light page</h1>
<zephyra-player src="/examples/freehand.rep" seed="3" autoplay></zephyra-player>
</main><script type="module" src="/zephyra.mjs"></script></body></html>`);
  fs.writeFileSync(path.join(elsewhere, 'light.css'), `body { background: #fff; color: #111; }
zephyra-player { --zephyra-background: #f2f2f5; --zephyra-foreground: #15151a;
  --zephyra-muted: #3d3d48; --zephyra-button: #fff; --zephyra-button-hover: #e4e4ea;
  --zephyra-button-border: #8a8a99; --zephyra-accent: #2f55c8; --zephyra-error: #a40000; }`);
  const light = await openPage('/elsewhere/light.html');
  await player(light);
  await until('the first passes', async () => (await pass(light)) >= 2);
  assert.deepEqual(await axeViolations(light), []);
  assert.equal(await light.$eval('pierce/.name', (found) => getComputedStyle(found).color),
               'rgb(21, 21, 26)');
  await light.close();
});
