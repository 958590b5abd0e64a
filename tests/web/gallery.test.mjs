// SPDX-License-Identifier: GPL-2.0-or-later
// A gallery made by the desktop build (zephyra --gallery), served as any static
// server serves it, in a real browser: its index leads to a replay's page, whose
// player plays and seeks with the headless build's frames, whose chapter links
// seek, and both pages pass axe.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import path from 'node:path';
import {test} from 'node:test';

import {axeViolations, DEMO, elsewhere, frame, headlessFrame, openPage, pass, player, ROOT,
        until, useBrowser, ZEPHYRA} from './support.mjs';

useBrowser();

const SEED = 7;

test('a gallery\'s index leads to a page that plays, seeks and follows chapter links exactly', async () => {
  const site = path.join(elsewhere, 'gallery');
  execFileSync(ZEPHYRA, ['--gallery', site, '--title', 'Test <gallery>', '--seed', String(SEED),
                         '--downloads', 'replay', DEMO, path.join(ROOT, 'examples/circles.rep')],
               {stdio: 'pipe'});
  const failed = [];
  const watchRequests = (page) => page.on('response', (response) => {
    if (response.status() >= 400) {
      failed.push(`${response.status()} ${new URL(response.url()).pathname}`);
    }
  });
  const index = await openPage('/elsewhere/gallery/index.html');
  watchRequests(index);
  assert.equal(await index.$eval('h1', (heading) => heading.textContent), 'Test <gallery>');
  assert.deepEqual(await axeViolations(index), []);
  const names = await index.$$eval('.grid .name', (found) => found.map((name) => name.textContent));
  assert.deepEqual(names, ['circles.rep', 'demo.rep']);
  const preview = await index.$eval('.grid li:nth-child(2) img', (image) => image.decode().then(
      () => image.naturalWidth));
  assert.equal(preview, 320);
  await Promise.all([index.waitForNavigation(), index.click('.grid li:nth-child(2) a')]);
  const url = new URL(index.url());
  const page = await openPage(url.pathname);  // with zp() for the player
  watchRequests(page);
  await index.close();
  await player(page);
  assert.deepEqual(await axeViolations(page), []);

  await page.evaluate(() => zp().play());
  await until('some passes played', async () => (await pass(page)) >= 30);
  assert.equal(await page.evaluate(() => zp().seek(500)), 500);
  assert.deepEqual(await frame(page), headlessFrame(DEMO, SEED, 500));

  const chapters = await page.$$eval('.chapters a', (links) => links.map((link) => link.hash));
  assert.ok(chapters.length > 2, `the demo's chapters: ${chapters}`);
  const third = Number(chapters[2].slice('#t='.length));
  await page.click('.chapters li:nth-child(3) a');
  await until(`the third chapter's pass ${third}`, async () => (await pass(page)) === third);
  assert.deepEqual(await frame(page), headlessFrame(DEMO, SEED, third));
  // Clicked again, the link leaves the address as it was: it seeks all the same.
  await page.evaluate(() => zp().seek(30));
  await page.click('.chapters li:nth-child(3) a');
  await until(`the third chapter's pass again`, async () => (await pass(page)) === third);

  const opened = await openPage(`${url.pathname}#t=${third}`);
  await player(opened);
  await until('the pass of #t=', async () => (await pass(opened)) === third);
  assert.deepEqual(await frame(opened), headlessFrame(DEMO, SEED, third));
  assert.deepEqual(page.errors, []);
  assert.deepEqual(failed, [], 'every request of the pages is answered');
  await Promise.all([page.close(), opened.close()]);
});
