// SPDX-License-Identifier: GPL-2.0-or-later
// The site in a real browser, driven as a person would drive it, with the
// mouse, the keyboard and a touch screen: replays from the address, a picked or
// dropped file, seeks, the timeline, the keys, the bar, the layout, bad input.
// Frames and pictures are compared with what the headless desktop build writes
// for the same replay and seed: its frame dump byte for byte, its PNG pixel for
// pixel against the player's 640 x 200 picture.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {test} from 'node:test';
import zlib from 'node:zlib';

import {execFileSync} from 'node:child_process';
import {DEMO, differingPixels, focused, frame, headless, headlessFrame, keyWith, message,
        nextEvent, nextRunEnd, openPage, origin, pass, pause, player, press, ROOT, runEnd,
        scratch, shown, SITE, until, useBrowser, ZEPHYRA} from './support.mjs';

useBrowser();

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
  assert.equal(await shown(page, '.time'), '2:46, pass 2,000, auto-draw',
               'past the replay\'s end: the time at the default pace, the pass and the chapter');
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
// with the page's keys), read from its memory as a script of the page would.
function engineTexts(page) {
  return page.evaluate(() => {
    const module = zp().engine.module;
    const at = module._zephyra_texts();
    const texts = [];
    for (let slot = 0; slot < 5; ++slot) {
      const bytes = module.HEAPU8.subarray(at + slot * 128, at + (slot + 1) * 128);
      texts.push(new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0))));
    }
    const numbers = module._zephyra_timeline() / 8;
    const marks = module.HEAPF64[numbers + 3];
    return {texts, timeline: Array.from(module.HEAPF64.subarray(numbers, numbers + 6)),
            pastEnd: module.HEAPF64[numbers + 4 + 2 * marks]};
  });
}

test('the engine gives the page its texts and the timeline\'s model, and takes the pointer on it', async () => {
  const page = await openPage('/?replay=examples/demo.rep#seed=7&speed=max&passes=2000&mouse=off');
  await player(page);
  await runEnd(page);
  const ended = await engineTexts(page);
  assert.deepEqual(ended.texts, ['2:46, pass 2,000, auto-draw', 'ended', 'Alt+Shift+[ again',
                                 'ended - Alt+Shift+[ again', '']);
  assert.deepEqual(ended.timeline, [2000, 440, -1, 14, 31, 0],
                   'the bar is the replay\'s, each chapter after the first a mark');
  assert.equal(ended.pastEnd, 1, 'the run stands past the bar\'s end');
  await page.evaluate(() => zp().engine.module._zephyra_timeline_pointer(0, 0.25));
  const resting = await engineTexts(page);
  assert.equal(resting.texts[4], '0:09, pass 110, centred box', 'the preview\'s label');
  assert.equal(resting.timeline[2], 110);
  const seeked = await nextEvent(page, 'seeked');
  await page.evaluate(() => {
    zp().engine.module._zephyra_timeline_pointer(1, 0.1);
    zp().engine.module._zephyra_timeline_pointer(3, 0.1);
    zp().engine.wakeSoon();
  });
  assert.equal((await seeked()).pass, 44, 'a press on the bar seeks there');
  assert.deepEqual(await frame(page), headlessFrame(DEMO, 7, 44, '--no-mouse'));
  const held = await engineTexts(page);
  assert.deepEqual(held.texts.slice(0, 4), ['0:03 of 0:36, pass 44, line', 'paused',
                                            'Pause plays', 'paused - Pause plays']);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The chapters as the desktop's listing gives them: [pass, title] each.
function listedChapters(replay) {
  const listing = execFileSync(ZEPHYRA, ['--decode', replay], {encoding: 'utf8'});
  return [...listing.matchAll(/^ +ch[0-9]+ +([0-9]+) +[0-9:]+ +(.+)$/gm)]
      .map((row) => [Number(row[1]), row[2]]);
}

test('the replay\'s chapters: the listing\'s, sought exactly, told when crossed', async () => {
  const page = await openPage('/?replay=examples/demo.rep#seed=7&mouse=off');
  await player(page);
  await until('the chapters', async () => (await page.evaluate(() => zp().chapters().length)) > 0);
  const chapters = await page.evaluate(() => zp().chapters());
  assert.deepEqual(chapters.map((chapter) => [chapter.pass, chapter.title]), listedChapters(DEMO));
  assert.deepEqual(chapters.map((chapter) => chapter.time),
                   chapters.map((chapter) => chapter.pass / 12), 'times at 12 passes a second');
  assert.equal(await page.evaluate(() => zp().seek({chapter: 4})), chapters[3].pass);
  assert.deepEqual(await frame(page), headlessFrame(DEMO, 7, chapters[3].pass, '--no-mouse'),
                   'a chapter\'s picture is a straight run\'s to its first pass');
  assert.equal(await page.evaluate((time) => zp().seek({time: time}), chapters[6].time),
               chapters[6].pass, 'a chapter\'s time is its first pass');
  assert.equal(await page.evaluate(() => zp().currentTime()), chapters[6].time);
  await assert.rejects(page.evaluate(() => zp().seek({chapter: 99})), /no such chapter/);

  await page.evaluate((pass) => zp().seek(pass), chapters[3].pass + 2);
  const crossed = await nextEvent(page, 'chapter');
  await page.evaluate(() => zp().play());
  assert.deepEqual(await crossed(), {chapter: 5, ...chapters[4]});
  await page.evaluate(() => zp().pause());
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
  assert.match(label, /^[0-9]+:[0-9]{2}, pass [0-9,]+, [a-z -]+$/, 'time, pass and chapter');
  const at = Number(/pass ([0-9,]+)/.exec(label)[1].replace(/,/g, ''));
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
  await until('paused', async () => (await speed()) === 'paused - Pause plays');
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
  await until('paused by a tap',
              async () => (await shown(page, '.speed')).startsWith('paused'));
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
  await until('playing again',
              async () => !(await shown(page, '.speed')).startsWith('paused'));
  const ended = await nextRunEnd(page);
  for (const label of ['Esc', 'y', 'Enter']) {
    const key = await page.$(`pierce/.keys button[aria-label="${label}"]`);
    const box = await key.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await pause(200);
  }
  assert.equal((await ended()).status, 0);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The page's size goal: what a visitor's first visit loads to see the first
// picture (the document, its styles, its script with the player and the
// engine's loader, the engine and the replay it plays), as served and gzipped
// at the best level; the previews of the list of examples load after it.
test('what a visitor loads to see the first picture stays under 300,000 bytes, and 95,000 gzipped', async (t) => {
  const page = await openPage('/');
  await player(page);
  await until('the first passes', async () => (await pass(page)) >= 2);
  const paths = await page.evaluate(() => [location.pathname, ...performance.getEntriesByType('resource')
      .filter((entry) => entry.initiatorType !== 'img').map((entry) => new URL(entry.name).pathname)]);
  const loaded = paths.map((address) => path.join(SITE, address.endsWith('/') ? `${address}index.html` : address));
  for (const part of ['.wasm', '.rep']) {
    assert.ok(loaded.some((file) => file.endsWith(part)), `a ${part} among ${loaded}`);
  }
  let bytes = 0;
  let gzipped = 0;
  for (const file of new Set(loaded)) {
    const body = fs.readFileSync(file);
    bytes += body.length;
    gzipped += zlib.gzipSync(body, {level: 9}).length;
  }
  t.diagnostic(`the page loads ${bytes} bytes, ${gzipped} gzipped (${loaded.length} files)`);
  assert.ok(bytes < 300000, `${bytes} bytes`);
  assert.ok(gzipped < 95000, `${gzipped} bytes gzipped`);
  await page.close();
});

test('a visitor who asked for less motion sees the replay\'s last picture, and Play plays it', async () => {
  headless('--seed', '3', '--passes', '440', '--png', 'demo-end.png', DEMO);
  const page = await openPage('/?replay=examples/demo.rep#seed=3', null,
                              {media: [{name: 'prefers-reduced-motion', value: 'reduce'}]});
  await player(page);
  await until('the poster', async () => (await differingPixels(page, 'demo-end.png')) === 0);
  await pause(300);
  assert.equal(await pass(page), 0, 'the run holds at its start');
  assert.equal(await shown(page, '.bar button'), 'Play');
  await press(page, 'Play');
  await until('playing', async () => (await pass(page)) > 2);
  await page.close();
});

test('the controls are in view without scrolling, on a laptop and on a phone held either way', async () => {
  for (const viewport of [{width: 1280, height: 800}, {width: 1366, height: 768},
                          {width: 390, height: 844, isMobile: true, hasTouch: true},
                          {width: 844, height: 390, isMobile: true, hasTouch: true}]) {
    const page = await openPage('/?replay=examples/demo.rep#seed=1', viewport);
    await player(page);
    await until('the hint', async () => (await message(page)) !== '');
    const parts = ['.stage', '.timeline', '.bar', '.message', ...(viewport.hasTouch ? ['.keys'] : [])];
    for (const part of parts) {
      const box = await (await page.$(`pierce/${part}`)).boundingBox();
      assert.ok(box.y >= 0 && box.y + box.height <= viewport.height && box.width > 0,
                `${viewport.width} x ${viewport.height}: ${part} at ${box.y}-${box.y + box.height}`);
    }
    await page.close();
  }
});

// Where the parts of the player are on the page, rounded to pixels.
function partBoxes(page, parts) {
  return page.evaluate((parts) => {
    const root = document.querySelector('zephyra-player').shadowRoot;
    return Object.fromEntries(parts.map((part) => {
      const box = root.querySelector(part).getBoundingClientRect();
      return [part, [box.x, box.y, box.width, box.height].map(Math.round).join(' ')];
    }));
  }, parts);
}

test('the picture keeps its size and the timeline its place as the status line changes', async () => {
  for (const viewport of [{width: 1280, height: 800}, {width: 1366, height: 768},
                          {width: 390, height: 844, isMobile: true, hasTouch: true}]) {
    const page = await openPage('/?replay=examples/demo.rep#seed=7&mouse=off', viewport);
    await player(page);
    await until('the first passes', async () => (await pass(page)) >= 2);
    const parts = ['.stage', '.timeline', '.message'];
    const first = await partBoxes(page, parts);
    const chapters = await page.evaluate(() => zp().chapters());
    const steps = [
      ['paused', async () => {
        await press(page, 'Pause');
        await until('paused', async () => (await shown(page, '.speed')) === 'paused - Pause plays');
      }],
      ['faster, playing', async () => {
        await press(page, 'Faster');
        await press(page, 'Play');
        await until('20 passes a second', async () => (await shown(page, '.speed')) === '20 passes/s');
      }],
      ...chapters.map((chapter, i) => [`chapter ${i + 1}, ${chapter.title}`, async () => {
        await page.evaluate((n) => zp().seek({chapter: n}), i + 1);
        await until(chapter.title, async () => (await shown(page, '.time')).endsWith(chapter.title));
      }]),
      ['past the replay\'s end', async () => {
        await page.evaluate(() => zp().seek(zp().length() + 500));
        await until('paused', async () => (await shown(page, '.speed')) === 'paused - Pause plays');
      }],
    ];
    for (const [step, take] of steps) {
      await take();
      await pause(50);  // a display refresh for the texts
      assert.deepEqual(await partBoxes(page, parts), first, `${viewport.width} x ${viewport.height}: ${step}`);
    }
    await page.close();
  }
});

test('on a tall screen the player takes the height it is given, and the file picker stays in view', async () => {
  for (const viewport of [{width: 1920, height: 1080}, {width: 2560, height: 1440},
                          {width: 3840, height: 2160}]) {
    const page = await openPage('/?replay=examples/demo.rep#seed=1', viewport);
    await player(page);
    await until('the hint', async () => (await message(page)) !== '');
    const name = `${viewport.width} x ${viewport.height}`;
    const messageBox = await (await page.$('pierce/.message')).boundingBox();
    const picker = await (await page.$('.loading')).boundingBox();
    const stage = await (await page.$('pierce/.stage')).boundingBox();
    assert.ok(picker.y + picker.height <= viewport.height, `${name}: the picker at ${picker.y}`);
    assert.ok(picker.y - (messageBox.y + messageBox.height) <= 24,
              `${name}: ${picker.y - messageBox.y - messageBox.height} px between the player and the picker`);
    assert.ok(stage.height >= viewport.height - 200, `${name}: the picture ${stage.height} px tall`);
    await page.close();
  }
});

test('nothing is wider than a phone\'s screen, from 320 pixels up', async () => {
  for (const width of [320, 360, 390]) {
    const page = await openPage('/?replay=examples/demo.rep#seed=1',
                                {width: width, height: 700, isMobile: true, hasTouch: true});
    await player(page);
    await until('the hint', async () => (await message(page)) !== '');
    const wider = await page.evaluate(() => {
      const limit = document.documentElement.clientWidth;
      const root = document.querySelector('zephyra-player').shadowRoot;
      return [...document.querySelectorAll('body *'), ...root.querySelectorAll('*')]
          .filter((found) => found.getBoundingClientRect().right > limit + 0.5)
          .map((found) => `${found.localName}.${found.className} to ${Math.round(found.getBoundingClientRect().right)}`);
    });
    assert.deepEqual(wider, [], `at ${width} pixels`);
    assert.equal(await page.evaluate(() => window.innerWidth), width, 'the page is not zoomed out');
    await page.close();
  }
});

// With autoplay the run opens at start-at and plays on from there: at 2 passes a
// second it is past pass 50 within seconds, which from the start would take 25.

test('bad input gives one message, in the player, and the page works on', async () => {
  const cases = [
    {address: '/?replay=missing.rep', message: "cannot load 'missing.rep': 404 Not Found"},
    {address: '/?replay=http://example.com/x.rep',
     message: "cannot load 'http://example.com/x.rep': replays load only from this site"},
    {address: '/?replay=examples/freehand.rep#speed=fast',
     message: "speed needs max or a number from 1 to 1000000, not 'fast'"},
    {address: '/?replay=examples/freehand.rep#passes=0', message: "passes needs a number of at least 1, not '0'"},
    {address: '/?replay=examples/freehand.rep#colour=red', message: "unknown setting 'colour'"},
    {address: '/?replay=examples/freehand.rep#t=soon',
     message: 't needs a pass or a time such as "1:05" or "90s", not \'soon\''},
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

