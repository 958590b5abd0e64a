// SPDX-License-Identifier: GPL-2.0-or-later
// What the browser tests share (site.test.mjs, embedding.test.mjs,
// package.test.mjs): the built page (build/web/site, scripts/build-web.sh) served
// on 127.0.0.1, headless Chromium (Debian's chromium) to drive it, the headless
// desktop build whose frames and pictures the page's must equal, and small
// helpers that act and look as a person would. useBrowser() sets them up for a
// test file; the variables below are live once its `before` has run.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before} from 'node:test';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

export const HERE = path.dirname(fileURLToPath(import.meta.url));
export const ROOT = path.resolve(HERE, '../..');
export const SITE = process.env.ZEPHYRA_SITE || path.join(ROOT, 'build/web/site');
export const PACKAGES = process.env.ZEPHYRA_PACKAGES || path.join(ROOT, 'build/web/package');
export const ZEPHYRA = process.env.ZEPHYRA_BINARY || path.join(ROOT, 'build/release/src/zephyra');
export const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
export const AXE = path.join(HERE, 'node_modules/axe-core/axe.min.js');
export const TSC = path.join(HERE, 'node_modules/typescript/bin/tsc');
export const STEP_MS = 50;
// How long a test waits for what it expects before it fails; generous, as other
// builds may keep the machine busy.
export const LIMIT_MS = 15000;
export const END_LIMIT_MS = 30000;

export let scratch;
export let elsewhere;  // pages of another folder, and the project the package is installed in
export let server;
export let origin;
export let browser;

export const CONTENT_TYPES = {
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

// Serves the site and starts Chromium before the file's tests; ends both after.
export function useBrowser() {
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
}

// Runs the headless desktop build in the scratch folder; its outputs are served
// at /expected/.
export function headless(...args) {
  execFileSync(ZEPHYRA, ['--headless', ...args], {cwd: scratch, stdio: 'pipe'});
}

// The frame the headless build leaves after `passes` passes of a replay (before
// the first, the cleared screen).
export function headlessFrame(replay, seed, passes, ...more) {
  if (passes === 0) {
    return Buffer.alloc(16384);
  }
  const name = `frame-${path.basename(replay)}-${seed}-${passes}.bin`;
  headless('--seed', String(seed), '--passes', String(passes), ...more, '--dump-frame', name,
           replay);
  return fs.readFileSync(path.join(scratch, name));
}

export const DEMO = path.join(ROOT, 'examples/demo.rep');

// A page of the site (or of another folder); zp() in the page is its player.
// `media` are the visitor's preferences ([{name: 'prefers-reduced-motion', value: 'reduce'}]).
export async function openPage(address, viewport, {bypassPolicy = false, media = []} = {}) {
  const page = await browser.newPage();
  if (viewport) {
    await page.setViewport(viewport);
  }
  await page.setBypassCSP(bypassPolicy);
  await page.emulateMediaFeatures(media);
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

export async function player(page) {
  await page.waitForFunction(
      () => document.querySelector('zephyra-player') && zp() && zp().engine, {timeout: LIMIT_MS});
}

// A promise of the page's that fails the test when it takes longer than limitMs.
export function withinLimit(promise, what, limitMs = END_LIMIT_MS) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`waited ${limitMs} ms for ${what}`)), limitMs);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The 'end' event of the run going now, or of the run that has ended.
export function runEnd(page) {
  return withinLimit(page.evaluate(() => new Promise((resolve) => {
    if (zp().ended) {
      resolve({status: null, pass: zp().pass()});
      return;
    }
    zp().addEventListener('end', (event) => resolve(event.detail), {once: true});
  })), 'the end of the run');
}

// The next event of this type; the listener is in place once this returns.
export async function nextEvent(page, type) {
  await page.evaluate((type) => {
    window.nextEvent = new Promise((resolve) => zp().addEventListener(
        type, (event) => resolve(event.detail), {once: true}));
  }, type);
  return () => withinLimit(page.evaluate(() => window.nextEvent), `the next '${type}' event`);
}

export function nextRunEnd(page) {
  return nextEvent(page, 'end');
}

export async function frame(page) {
  return Buffer.from(await page.evaluate(() => Array.from(zp().frame())));
}

export function pass(page) {
  return page.evaluate(() => zp().pass());
}

// Pixels of the player's 640 x 200 picture that differ from a PNG (decoded by
// the browser) of the headless build.
export function differingPixels(page, png) {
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

export async function until(what, check, limitMs = LIMIT_MS) {
  const end = Date.now() + limitMs;
  for (;;) {
    if (await check()) {
      return;
    }
    assert.ok(Date.now() < end, `waited ${limitMs} ms for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, STEP_MS));
  }
}

export function pause(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

export function shown(page, selector) {
  return page.$eval(`pierce/${selector}`, (found) => found.textContent);
}

export function message(page) {
  return shown(page, '.message');
}

// Presses one of the player's buttons with the mouse, by its label.
export async function press(page, label) {
  for (const button of await page.$$('pierce/button')) {
    if (await button.evaluate((found) => found.textContent) === label) {
      await button.click();
      return;
    }
  }
  assert.fail(`no button '${label}'`);
}

export async function keyWith(page, modifiers, key) {
  for (const modifier of modifiers) {
    await page.keyboard.down(modifier);
  }
  await page.keyboard.press(key);
  for (const modifier of [...modifiers].reverse()) {
    await page.keyboard.up(modifier);
  }
}

// Whether the element under `selector` (in the player's shadow root) has the focus.
export function focused(page, selector) {
  return page.evaluate((selector) => {
    const host = document.querySelector('zephyra-player');
    return document.activeElement === host &&
           host.shadowRoot.activeElement === host.shadowRoot.querySelector(selector);
  }, selector);
}

export async function pageListeners(page) {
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

export async function liveWasmMemories(page) {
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

// A project of its own with the packed npm package installed (no network: the
// tarball has no dependencies), whose example scripts tsc checks against the
// package's types; its pages are in another folder than the site's.
export function installPackage() {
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

// Writes a page of another folder (served at /elsewhere/<name>) around `body`,
// which loads the module build unless it says otherwise.
export function writePage(name, body, {title = name, module = true} = {}) {
  fs.writeFileSync(path.join(elsewhere, name), `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>${title}</title></head>
<body>${body}${module ? '\n<script type="module" src="/zephyra.mjs"></script>' : ''}</body></html>`);
  return `/elsewhere/${name}`;
}

// The colour of the page's pixel at (x, y) as shown on the screen, [r, g, b].
export async function screenPixel(page, x, y) {
  const png = await page.screenshot({clip: {x: x, y: y, width: 1, height: 1}, encoding: 'base64'});
  return page.evaluate(async (data) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const canvas = new OffscreenCanvas(1, 1);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    return Array.from(context.getImageData(0, 0, 1, 1).data.slice(0, 3));
  }, png);
}

// The events of these types the page's first player has sent since this was
// called, as [type, detail] (read them with toldEvents).
export function recordEvents(page, types) {
  return page.evaluate((types) => {
    window.told = [];
    const host = document.querySelector('zephyra-player');
    for (const type of types) {
      host.addEventListener(type, (event) => window.told.push([type, event.detail]));
    }
  }, types);
}

export function toldEvents(page) {
  return page.evaluate(() => window.told);
}

// What axe-core finds wrong on the page, one line a rule. (axe comes in as an
// inline script, which the page's own policy would refuse: such a page is
// opened with the policy bypassed.)
export async function axeViolations(page) {
  await page.addScriptTag({path: AXE});
  return page.evaluate(async () => {
    const results = await window.axe.run(document);
    return results.violations.map((violation) =>
      `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  });
}
