// SPDX-License-Identifier: GPL-2.0-or-later
// The player as a web developer embeds it, in pages of their own: the element
// and its attributes, create() and the player's calls and events, the module and
// the script build, a strict Content-Security-Policy, dispose, accessibility.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';

import {axeViolations, DEMO, differingPixels, elsewhere, frame, headless, headlessFrame,
        installPackage, keyWith, liveWasmMemories, message, nextEvent, nextRunEnd, openPage,
        origin, pageListeners, pass, pause, player, ROOT,
        runEnd, LIMIT_MS, screenPixel, shown, toldEvents, until, useBrowser,
        writePage} from './support.mjs';

useBrowser();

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

test('with nothing loaded the player says so; the events tell of load, play, seeking, seeked, pass and end', async () => {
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
    for (const type of ['load', 'play', 'pause', 'seeking', 'seeked', 'pass', 'end', 'error']) {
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
  assert.ok(types.indexOf('play') > 0 && types.includes('pass'), types.join());
  assert.ok(types.indexOf('seeking') < types.indexOf('seeked'), types.join());
  assert.ok(!types.includes('pause'), `a seek after the end holds as the run was: ${types.join()}`);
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
  // An element taken out keeps its player a while, in case it is put back.
  await until('the players taken out disposed of', () => page.evaluate(() => window.last.core.disposed));
  assert.equal(await pageListeners(page), listenersBefore, 'no listener stays');
  await page.evaluate(() => {
    window.last = null;
  });
  assert.equal(await liveWasmMemories(page), memoriesBefore, 'no engine\'s memory stays');
  assert.deepEqual(page.errors, []);
  await page.close();
});


test('an element taken out of the page and put back plays on; put back later, it starts a new player', async () => {
  const page = await openPage(writePage('moved.html', `<main><div id="one">
<zephyra-player src="/examples/freehand.rep" seed="2" autoplay></zephyra-player></div>
<div id="two"></div></main>`));
  await player(page);
  await until('the first passes', async () => (await pass(page)) >= 3);
  // Takes the element out (a fresh copy of it, started just now, if asked) and
  // puts it back elsewhere a task later, or once its player is disposed of.
  const putBack = (wait, fresh = false) => page.evaluate((wait, fresh) => new Promise((resolve) => {
    let element = document.querySelector('zephyra-player');
    if (fresh) {
      const copy = element.cloneNode();
      element.replaceWith(copy);
      element = copy;
      void element.player;  // starts it: its engine loads
    }
    element.remove();
    const back = () => {
      document.getElementById('two').appendChild(element);
      resolve();
    };
    if (wait === 'a task') {
      setTimeout(back, 0);
    } else {
      const disposed = () => (element.player === null ? back() : setTimeout(disposed, 50));
      disposed();
    }
  }), wait, fresh);
  const height = async () => (await (await page.$('pierce/.stage')).boundingBox())?.height ?? 0;

  // A move a task later (a list put in another order, a framework's render):
  // the same player goes on from where it was.
  const passBefore = await pass(page);
  await putBack('a task');
  assert.ok(await page.evaluate(() => zp() !== null && !zp().core.disposed), 'the same player');
  assert.ok(await height() > 100, 'the picture is there');
  await until('playing on', async () => (await pass(page)) > passBefore + 2);
  assert.equal(await page.evaluate(async () => await document.querySelector('zephyra-player').ready === zp()), true);

  // Put back after its player was disposed of: a new one, from the attributes.
  const old = await page.evaluateHandle(() => zp());
  await page.evaluate(() => document.querySelector('zephyra-player').setAttribute('src', '/examples/circles.rep'));
  await putBack('its player disposed of');
  assert.ok(await old.evaluate((player) => player.core.disposed), 'the old player is gone');
  await player(page);
  const ready = await page.evaluate(async () => {
    const element = document.querySelector('zephyra-player');
    const made = await element.ready;
    return made === element.player && !made.core.disposed;
  });
  assert.ok(ready, 'ready is the new player');
  await until('the new src, playing', async () => (await shown(page, '.name')) === 'circles.rep' &&
              (await pass(page)) >= 3);
  assert.ok(await height() > 100);

  // Taken out while its engine starts, and put back either way, it plays.
  for (const wait of ['a task', 'its player disposed of']) {
    await putBack(wait, true);
    await player(page);
    await until(`playing after a start out of the page (${wait})`, async () => (await pass(page)) >= 3);
    assert.ok(await height() > 100);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a poster far into the run is computed in slices, between which the page has its turns', async (t) => {
  const autoDraw = path.join(ROOT, 'examples/auto-draw.rep');
  headless('--seed', '1', '--passes', '1000000', '--png', 'far-poster.png', autoDraw);
  const page = await openPage(writePage('far-poster.html', `<main>
<zephyra-player seed="1" poster="1000000"></zephyra-player></main>`));
  await player(page);
  const {loadMs, longestMs} = await page.evaluate(async () => {
    const turns = [performance.now()];
    const timer = setInterval(() => turns.push(performance.now()), 5);
    await zp().load('/examples/auto-draw.rep');
    clearInterval(timer);
    turns.push(performance.now());
    const gaps = turns.slice(1).map((at, i) => at - turns[i]);
    return {loadMs: turns[turns.length - 1] - turns[0], longestMs: Math.max(...gaps)};
  });
  t.diagnostic(`the load with its poster took ${Math.round(loadMs)} ms, the page waited ${Math.round(longestMs)} ms at most`);
  assert.equal(await differingPixels(page, 'far-poster.png'), 0, 'the poster: the picture at pass 1,000,000');
  assert.equal(await pass(page), 0, 'the run holds at its start');
  assert.ok(longestMs < loadMs / 3, `a turn at least every ${Math.round(loadMs / 3)} ms`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// An inline script that records every text the player's message line shows,
// from the moment the player's shadow root is made.
const SAID = `<script>
window.said = [];
const attach = Element.prototype.attachShadow;
Element.prototype.attachShadow = function (init) {
  const root = attach.call(this, init);
  new MutationObserver(() => {
    const text = root.querySelector('.message')?.textContent;
    if (text && window.said[window.said.length - 1] !== text) {
      window.said.push(text);
    }
  }).observe(root, {subtree: true, childList: true, characterData: true});
  return root;
};
</script>`;

test('an engine that cannot be loaded is told once, in the player\'s words, at the start and later', async () => {
  const page = await openPage(writePage('bad-engine.html', `${SAID}<main>
<zephyra-player src="/examples/freehand.rep" wasm="/examples/demo.rep"></zephyra-player></main>
${RECORD(['error'])}`));
  const expected = (address) => `cannot start the player: its engine did not load from ${origin}${address}`;
  await until('the error', () => page.evaluate(() => window.told.length > 0));
  await pause(300);
  assert.deepEqual(await page.evaluate(() => window.said), [expected('/examples/demo.rep')]);
  assert.deepEqual(await toldEvents(page), [['error', {message: expected('/examples/demo.rep')}]]);
  assert.ok(await page.$eval('pierce/.bar button', (found) => found.disabled), 'no control works');
  await page.close();

  // A bad engine set on a player that plays: the controls go, the message comes, once.
  const playing = await openPage(writePage('bad-engine-later.html', `${SAID}<main>
<zephyra-player src="/examples/freehand.rep" seed="1" autoplay></zephyra-player></main>
${RECORD(['error'])}`));
  await player(playing);
  await until('the first passes', async () => (await pass(playing)) >= 2);
  const hint = await message(playing);
  await playing.evaluate(() => {
    window.said = [];
    document.querySelector('zephyra-player').setAttribute('wasm', '/nothere.wasm');
  });
  await until('the error', () => playing.evaluate(() => window.told.length > 0));
  await pause(300);
  assert.deepEqual((await playing.evaluate(() => window.said)).filter((text) => text !== hint),
                   [expected('/nothere.wasm')]);
  assert.deepEqual(await toldEvents(playing), [['error', {message: expected('/nothere.wasm')}]]);
  assert.ok(await playing.$eval('pierce/.bar button', (found) => found.disabled), 'no control works');
  assert.deepEqual(playing.errors, []);
  await playing.close();
});

test('a web page or an address that fetches nothing is no replay: each is refused with a message', async () => {
  fs.writeFileSync(path.join(elsewhere, 'page.rep'), '\n <!DOCTYPE html><html><body>Not found</body></html>');
  fs.writeFileSync(path.join(elsewhere, 'error.html'), 'Sorry, nothing here.');
  const page = await openPage(writePage('bad-responses.html', `<main>
<zephyra-player seed="1"></zephyra-player></main>${RECORD(['error'])}`));
  await player(page);
  const cases = [
    ['/elsewhere/error.html', "cannot load 'error.html': the server sent a web page, not a replay"],
    ['/elsewhere/page.rep', "cannot load 'page.rep': the server sent a web page, not a replay"],
    ['', "cannot load 'bad-responses.html': the server sent a web page, not a replay"],
    ['javascript:alert(1)',
     "cannot load 'javascript:alert(1)': that is not an address a replay can be fetched from"],
  ];
  for (const [source, refusal] of cases) {
    await page.evaluate(() => {
      window.told = [];
    });
    assert.equal(await page.evaluate((source) => zp().load(source).then(() => 'played', (error) => error.message), source),
                 refusal, JSON.stringify(source));
    assert.equal(await message(page), refusal);
    await until('the error event', () => page.evaluate(() => window.told.length > 0));
    assert.deepEqual(await toldEvents(page), [['error', {message: refusal}]]);
  }
  const ended = await nextRunEnd(page);
  await page.evaluate(() => zp().setSpeed('max'));
  await page.evaluate(() => zp().load('/examples/freehand.rep').then(() => zp().play()));
  assert.equal((await ended()).pass, 290, 'a replay plays after them');
  assert.deepEqual(page.errors, []);
  await page.close();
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
                   ['ZephyraPlayerElement', 'create', 'default', 'useEngine', 'version']);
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

// A phone held upright (a touch screen: the player shows its row of keys), a
// laptop, a 4K screen.
const SCREENS = [{width: 390, height: 844, isMobile: true, hasTouch: true},
                 {width: 1280, height: 800}, {width: 3840, height: 2160}];

test('axe finds no accessibility fault on the page, nor on a light page that embeds the player', async () => {
  for (const screen of SCREENS) {
    const page = await openPage('/?replay=examples/demo.rep#seed=1', screen, {bypassPolicy: true});
    await player(page);
    await until('the first passes', async () => (await pass(page)) >= 2);
    assert.deepEqual(await axeViolations(page), [], `${screen.width} x ${screen.height}`);
    await page.close();
  }
  const page = await openPage('/?replay=examples/demo.rep#seed=1');
  await player(page);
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
  for (const screen of SCREENS) {
    const light = await openPage('/elsewhere/light.html', screen);
    await player(light);
    await until('the first passes', async () => (await pass(light)) >= 2);
    assert.deepEqual(await axeViolations(light), [], `light, ${screen.width} x ${screen.height}`);
    assert.equal(await light.$eval('pierce/.name', (found) => getComputedStyle(found).color),
                 'rgb(21, 21, 26)');
    await light.close();
  }
});

// An inline script that records the element's events from its start on.
const RECORD = (types) => `<script>
window.told = [];
for (const type of ${JSON.stringify(types)}) {
  document.querySelector('zephyra-player').addEventListener(type, (event) => {
    window.told.push([type, event.detail]);
  });
}
</script>`;

const FREEHAND = path.join(ROOT, 'examples/freehand.rep');

test('the element keeps every good attribute, tells each bad one, and takes changes at once', async () => {
  const address = writePage('attributes.html', `<main>
<zephyra-player src="/examples/freehand.rep" seed="3" speed="max" title="Demo" tabindex="0"
  class="big" data-note="n" aria-describedby="x" colour="red" volume="200" autoplay></zephyra-player>
</main>${RECORD(['error', 'end'])}`);
  const page = await openPage(address);
  await player(page);
  await runEnd(page);
  assert.deepEqual([await page.evaluate(() => zp().seed()), await page.evaluate(() => zp().speed())],
                   [3, 'max'], 'the good settings stay');
  assert.deepEqual(await frame(page), headlessFrame(FREEHAND, 3, 290));
  const problems = ["unknown setting 'colour'", "volume needs a number from 0 to 100, not '200'"];
  assert.deepEqual((await toldEvents(page)).filter(([type]) => type === 'error')
                       .map(([, detail]) => detail.message), problems);
  assert.equal(await message(page), problems.join('\n'), 'the load kept the message');
  assert.ok(await page.$eval('pierce/.message', (found) => found.classList.contains('error')));

  // Each setting attribute takes effect when it changes: the seed and the other
  // settings of a run play the replay again with it; the pace, the loop, the
  // volume and the look change the run as it goes; a good value clears the
  // message of a bad one.
  let ended = await nextRunEnd(page);
  await page.evaluate(() => document.querySelector('zephyra-player').setAttribute('seed', '9'));
  assert.equal((await ended()).pass, 290);
  assert.equal(await page.evaluate(() => zp().seed()), 9);
  assert.deepEqual(await frame(page), headlessFrame(FREEHAND, 9, 290));
  await page.evaluate(() => {
    const element = document.querySelector('zephyra-player');
    element.setAttribute('speed', '2x');
    element.setAttribute('loop', '');
    element.setAttribute('volume', '50');
    element.setAttribute('controls', 'off');
  });
  assert.equal(await page.evaluate(() => zp().speed()), 24);
  assert.equal(await message(page), problems[0]);
  assert.equal(await page.$eval('pierce/.chrome', (found) => getComputedStyle(found).display), 'none');
  await page.evaluate(() => document.querySelector('zephyra-player').setAttribute('speed', 'fast'));
  assert.match(await message(page), /speed needs max or a number from 1 to 1000000, not 'fast'/);
  assert.equal(await page.evaluate(() => zp().speed()), 24, 'a bad value keeps the good one');
  await page.evaluate(() => document.querySelector('zephyra-player').setAttribute('start-at', '280'));
  await until('the run again from 280', async () => (await pass(page)) >= 280);
  await until('the loop back to the start', async () => (await pass(page)) < 100);
  assert.equal(await page.evaluate(() => window.told.filter(([type]) => type === 'end').length), 2,
               'a looping run does not end');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a replay that cannot be fetched while the engine starts is told, and stays told', async () => {
  const page = await openPage(writePage('missing.html', `<main>
<zephyra-player src="/examples/nothere.rep"></zephyra-player></main>${RECORD(['error'])}`));
  await player(page);
  await until('the error', () => page.evaluate(() => window.told.length > 0));
  await pause(300);
  assert.equal(await message(page), "cannot load 'nothere.rep': 404 Not Found");
  assert.deepEqual(await toldEvents(page),
                   [['error', {message: "cannot load 'nothere.rep': 404 Not Found"}]]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('every start of playing sends play, every stop pause or end; seeks are framed', async () => {
  const address = writePage('playing.html', `<main>
<zephyra-player src="/examples/freehand.rep" seed="2" speed="max" autoplay></zephyra-player>
</main>${RECORD(['load', 'play', 'pause', 'seeking', 'seeked', 'end', 'ended'])}`);
  const page = await openPage(address);
  await player(page);
  await runEnd(page);
  const types = async () => (await toldEvents(page)).map(([type, detail]) =>
    (type === 'load' || type === 'seeking' || type === 'seeked' ? `${type} ${detail.pass ?? ''}` : type).trim());
  assert.deepEqual(await types(), ['load', 'play', 'end', 'ended'], 'autoplay plays');

  // After the end, play() plays again from the start: a seek there, then play.
  await page.evaluate(() => {
    window.told = [];
    return zp().play();
  });
  await runEnd(page);
  assert.deepEqual(await types(), ['seeking 0', 'seeked 0', 'play', 'end', 'ended']);

  // restart() and play() while paused, and a seek that holds.
  await page.evaluate(() => zp().setSpeed(12));
  await page.evaluate(() => {
    window.told = [];
    return zp().restart();
  });
  await until('playing', () => page.evaluate(() => window.told.some(([type]) => type === 'play')));
  await page.evaluate(() => zp().pause());
  await until('paused', () => page.evaluate(() => window.told.some(([type]) => type === 'pause')));
  await page.evaluate(() => zp().play());
  await page.evaluate(() => zp().seek(100));
  await until('the pause of the seek', async () => (await types()).length >= 8);
  assert.deepEqual(await types(),
                   ['seeking 0', 'seeked 0', 'play', 'pause', 'play', 'seeking 100', 'seeked 100', 'pause']);

  // play() during a seek plays on from where the seek arrives.
  const reached = await page.evaluate(() => {
    window.told = [];
    return Promise.all([zp().seek(200), zp().play()]).then(([at]) => at);
  });
  assert.equal(reached, 200);
  await until('playing on', async () => (await pass(page)) > 200);
  assert.deepEqual(await types(), ['seeking 200', 'seeked 200', 'play']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the focus ring and the ring of a picture that holds the keys show above the picture', async () => {
  // Held at its start, the picture is black but for the cursor in its middle.
  const page = await openPage(writePage('rings.html', `<main>
<zephyra-player src="/examples/freehand.rep" seed="1" mouse="off"></zephyra-player></main>`));
  await player(page);
  await until('the replay', () => page.evaluate(() => zp().length() !== null));
  const box = await (await page.$('pierce/.stage')).boundingBox();
  const edge = () => screenPixel(page, Math.floor(box.x) + 1, Math.floor(box.y + box.height / 2));
  assert.deepEqual(await edge(), [0, 0, 0], 'unfocused, the picture\'s black edge');
  await page.keyboard.press('Tab');
  await until('the focus ring', async () => (await edge()).join() === '134,168,255');
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await until('the ring of the held keys', async () => (await edge()).join() === '230,200,74');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('pause, a newer seek, a load and dispose each end a seek under way, saying which', async () => {
  const page = await openPage(writePage('seeks.html', `<main>
<zephyra-player src="/examples/demo.rep" seed="1" autoplay></zephyra-player></main>
${RECORD(['seeking', 'seeked'])}`));
  await player(page);
  await until('the first passes', async () => (await pass(page)) >= 2);
  // Auto-draw goes on for ever: a seek to pass 1,000,000,000 would run for minutes.
  const ended = await page.evaluate(async () => {
    const seeking = zp().seek(1e9).then(() => 'arrived', (error) => error.message);
    await new Promise((resolve) => setTimeout(resolve, 300));
    zp().pause();
    return seeking;
  });
  assert.equal(ended, 'pause() stopped the seek');
  await until('seeked', () => page.evaluate(() => window.told.length === 2));
  const told = await toldEvents(page);
  const stoppedAt = told[1][1].pass;
  assert.deepEqual(told, [['seeking', {pass: 1e9}], ['seeked', {pass: stoppedAt}]]);
  assert.ok(stoppedAt > 2 && stoppedAt < 1e9, `the seek stopped at ${stoppedAt}`);
  assert.equal(await pass(page), stoppedAt);
  await pause(500);
  assert.equal(await pass(page), stoppedAt, 'no pass counts after the pause');
  assert.match(await shown(page, '.speed'), /paused/);

  const reasons = await page.evaluate(async () => {
    const reason = (promise) => promise.then(() => 'arrived', (error) => error.message);
    const replaced = reason(zp().seek(1e9));
    await new Promise((resolve) => setTimeout(resolve, 100));
    const loaded = reason(zp().seek(1e9 + 1));
    const loading = zp().load('/examples/demo.rep');
    await loading;
    // A play() that waits for a seek to arrive fails when pause() stops the seek.
    const stopped = reason(zp().seek(1e9));
    await new Promise((resolve) => setTimeout(resolve, 100));
    const played = reason(zp().play());
    zp().pause();
    const disposed = reason(zp().seek(1e9));
    await new Promise((resolve) => setTimeout(resolve, 100));
    const player = zp();
    player.dispose();
    return [await replaced, await loaded, await stopped, await played, await disposed,
            await reason(player.play()), await reason(player.seek(5)),
            await reason(player.restart()), await reason(player.load('/examples/demo.rep')),
            ...[() => player.pause(), () => player.setSpeed(3), () => player.say('hello')].map((call) => {
              try {
                call();
                return 'done';
              } catch (error) {
                return error.message;
              }
            })];
  });
  assert.deepEqual(reasons, ['another seek was asked for', 'another replay was loaded',
                             'pause() stopped the seek', 'pause() came before the run played',
                             ...Array(8).fill('the player was disposed')]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The parts of the player that must stay inside the box, and where each is.
async function outside(page, box) {
  const parts = [];
  for (const part of ['.stage', '.timeline', '.bar', '.keys', '.message']) {
    const found = await (await page.$(`pierce/${part}`)).boundingBox();
    if (found && (found.y < box.y - 0.5 || found.y + found.height > box.y + box.height + 0.5 ||
                  found.x < box.x - 0.5 || found.x + found.width > box.x + box.width + 0.5)) {
      parts.push(`${part} at ${Math.round(found.x)},${Math.round(found.y)} ${Math.round(found.width)} x ${Math.round(found.height)}`);
    }
  }
  return parts;
}

test('fit keeps picture and controls inside a box of any shape', async () => {
  const cases = [
    {fit: 'both', box: [900, 300], viewport: {width: 1000, height: 700}},
    {fit: 'height', box: [900, 300], viewport: {width: 1000, height: 700}},
    {fit: 'both', box: [300, 700], viewport: {width: 1000, height: 800}},
    {fit: 'both', box: ['100vw', '100vh'],
     viewport: {width: 844, height: 390, isMobile: true, hasTouch: true}},
  ];
  for (const c of cases) {
    const [w, h] = c.box.map((size) => (typeof size === 'number' ? `${size}px` : size));
    const page = await openPage(writePage(`fit-${c.fit}.html`, `<style>body { margin: 0 }</style>
<div id="box" style="width: ${w}; height: ${h}"><zephyra-player src="/examples/freehand.rep"
  fit="${c.fit}" style="height: 100%"></zephyra-player></div>`), c.viewport);
    await player(page);
    await until('the first picture', () => page.evaluate(() => zp().length() !== null));
    const box = await (await page.$('#box')).boundingBox();
    const stage = await (await page.$('pierce/.stage')).boundingBox();
    const name = `${c.fit} in ${c.box.join(' x ')}`;
    assert.deepEqual(await outside(page, box), [], name);
    assert.ok(Math.abs(stage.width * 3 - stage.height * 4) <= 4, `${name}: a 4:3 stage, ${stage.width} x ${stage.height}`);
    const message = await (await page.$('pierce/.message')).boundingBox();
    assert.ok(Math.abs(stage.width - box.width) <= 1 ||
              Math.abs(message.y + message.height - box.y - box.height) <= 2,
              `${name}: the stage takes the width, or all the height the controls leave`);
    await page.close();
  }
  const page = await openPage(writePage('fit-none.html', `<zephyra-player src="/examples/freehand.rep"
  fit="none"></zephyra-player>`), {width: 1200, height: 900});
  await player(page);
  const stage = await (await page.$('pierce/.stage')).boundingBox();
  assert.deepEqual([stage.width, stage.height], [640, 480]);
  await page.close();
});

test('an element far below the viewport loads its engine only as it comes near', async () => {
  const page = await openPage(writePage('lazy.html', `<main>
<zephyra-player id="near" src="/examples/freehand.rep" speed="max" autoplay></zephyra-player>
<div style="height: 5000px"></div>
<zephyra-player id="far" src="/examples/freehand.rep" speed="max" autoplay></zephyra-player></main>`));
  const engines = [];
  page.on('request', (request) => {
    if (request.url().endsWith('.wasm')) {
      engines.push(request.url());
    }
  });
  await page.waitForFunction(() => document.getElementById('near').shadowRoot);
  await pause(500);
  assert.equal(await page.evaluate(() => document.getElementById('far').shadowRoot), null,
               'the far player has not started');
  assert.equal(engines.length, 1, 'one engine loaded');
  await page.evaluate(() => document.getElementById('far').scrollIntoView());
  await page.waitForFunction(() => document.getElementById('far').shadowRoot, {timeout: LIMIT_MS});
  await page.waitForFunction(() => document.getElementById('far').player.ended, {timeout: LIMIT_MS});
  assert.equal(engines.length, 2, 'the far player\'s engine, as it came near');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the interface people know: times, a speed of 2x, markers, a poster text, input events', async () => {
  const page = await openPage(writePage('known.html', `<main>
<zephyra-player src="/examples/freehand.rep" seed="4" speed="2x" start-at="0:05"
  poster="data:text/plain,Press%20play" markers="150 One; 0:07 Two"></zephyra-player></main>
${RECORD(['marker', 'input'])}`));
  await player(page);
  await until('the replay', () => page.evaluate(() => zp().length() !== null));
  assert.deepEqual(await page.evaluate(() => [zp().pass(), zp().getCurrentTime(), zp().speed(),
                                              zp().getDuration()]), [120, 5, 24, 290 / 24]);
  assert.equal(await shown(page, '.poster-text'), 'Press play');
  assert.deepEqual(await frame(page), headlessFrame(FREEHAND, 4, 120));
  await page.evaluate(() => zp().play());
  assert.ok(await page.$eval('pierce/.poster-text', (found) => found.hidden), 'playing hides the poster');
  await until('both markers', () => page.evaluate(() => window.told.length >= 2), 20000);
  assert.deepEqual(await toldEvents(page), [
    ['marker', {pass: 150, label: 'One', source: 'marker', index: 0}],
    ['marker', {pass: 168, label: 'Two', source: 'marker', index: 1}],
  ]);
  const places = [[{marker: 0}, 150], ['0:10', 240], [{marker: 'prev'}, 168], ['90s', 290],
                  [{pass: 7}, 7], [7, 7]];
  for (const [place, at] of places) {
    assert.equal(await page.evaluate((place) => zp().seek(place), place), at, JSON.stringify(place));
  }
  assert.equal(await page.evaluate(() => zp().seek('soon').catch((error) => error.message)),
               'seek needs a pass, a time such as "1:05" or "90s", {pass}, {time}, {chapter} or {marker}, not \'soon\'');

  // A key typed into the program is input; the player's own keys are not.
  await page.evaluate(() => {
    window.told = [];
  });
  await page.focus('pierce/.stage');
  await keyWith(page, ['Control'], 'F12');
  await page.keyboard.press('KeyN');
  await until('the input event', () => page.evaluate(() => window.told.length > 0));
  assert.deepEqual(await toldEvents(page), [['input', {code: 'KeyN', key: 'n'}]]);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('camel-case attributes are taken; the author\'s times stay where they are as the viewer changes the speed', async () => {
  const page = await openPage(writePage('camel.html', `<main>
<zephyra-player src="/examples/freehand.rep" seed="4" startAt="0:05" pauseOnChapters
  markers="0:20 Twenty"></zephyra-player></main>${RECORD(['error'])}`));
  await player(page);
  await until('the replay', () => page.evaluate(() => zp().length() !== null));
  assert.deepEqual(await toldEvents(page), [], 'no attribute refused');
  assert.equal(await pass(page), 60, 'startAt="0:05" at 12 passes a second');
  const tick = () => page.$eval('pierce/.tick.marker', (found) => found.style.left);
  const placed = await tick();
  for (const change of [() => zp().setSpeed('2x'), () => zp().setSpeed(5), () => zp().setSpeed('max')]) {
    await page.evaluate(change);
    assert.equal(await page.evaluate(() => zp().seek({marker: 0})), 240, `"0:20" at ${await page.evaluate(() => zp().speed())}`);
    assert.equal(await tick(), placed);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('controls: auto shows the controls over the picture while the pointer moves', async () => {
  const page = await openPage(writePage('auto.html', `<main>
<zephyra-player src="/examples/demo.rep" controls="auto"></zephyra-player></main>`));
  await player(page);
  await until('the replay', () => page.evaluate(() => zp().length() !== null));
  const visible = () => page.$eval('pierce/.chrome', (found) => getComputedStyle(found).visibility);
  assert.equal(await visible(), 'visible', 'shown while the run holds');
  const stage = await (await page.$('pierce/.stage')).boundingBox();
  const chrome = await (await page.$('pierce/.chrome')).boundingBox();
  assert.ok(chrome.y + chrome.height <= stage.y + stage.height + 0.5 && chrome.y > stage.y,
            'over the picture');
  await page.evaluate(() => zp().play());
  await until('hidden while playing', async () => (await visible()) === 'hidden', 6000);
  await page.mouse.move(stage.x + stage.width / 2, stage.y + stage.height / 2);
  await page.mouse.move(stage.x + stage.width / 3, stage.y + stage.height / 3);
  await until('shown as the pointer moves', async () => (await visible()) === 'visible');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('pauseOnChapters holds on each chapter\'s opening picture, named in the bar', async () => {
  const page = await openPage(writePage('walk-through.html', `<main>
<zephyra-player src="/examples/demo.rep" seed="7" mouse="off" pause-on-chapters></zephyra-player>
</main>`));
  await player(page);
  await until('the chapters', async () => (await page.evaluate(() => zp().chapters().length)) > 6);
  const chapters = await page.evaluate(() => zp().chapters());
  await page.evaluate((pass) => zp().seek(pass), chapters[5].pass + 2);
  for (const chapter of chapters.slice(6, 8)) {
    const paused = await nextEvent(page, 'pause');
    await page.evaluate(() => zp().play());
    assert.equal((await paused()).pass, chapter.pass, `playing holds at ${chapter.title}`);
    assert.deepEqual(await frame(page), headlessFrame(DEMO, 7, chapter.pass, '--no-mouse'));
    await until('the bar names it', async () =>
      (await shown(page, '.time')).endsWith(`pass ${chapter.pass}, ${chapter.title}`));
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
