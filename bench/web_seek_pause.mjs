// SPDX-License-Identifier: GPL-2.0-or-later
// How long a first seek far into a run keeps the page from answering: the site
// opened fresh with demo.rep held at its start, then a seek to pass 1,000,000
// (auto-draw, computed unseen from the start), while a probe in the page notes
// the longest gap between two of its turns; then as long for a poster at that
// pass (auto-draw.rep loaded again with poster: 1000000, computed on the side). The same probe first times plain
// 50 ms slices of JavaScript on the same machine, in the same minute, for about
// as long as the seek takes, so the ratio of the two longest gaps says whether
// the seek ever holds the page longer than such a slice, however busy the
// machine is. Run from the top of the tree, after
// scripts/build-web.sh and npm ci in tests/web:
//   node bench/web_seek_pause.mjs [rounds]
import {launchBrowser, median, serveSite} from './web_support.mjs';

const ROUNDS = Number(process.argv[2] || 5);
const SEEK_TO = 1000000;

// In the page: runs `work` while a probe of message turns notes the longest gap
// between two of them, in milliseconds.
async function longestGap(page, work) {
  await page.evaluate(async () => {
    const channel = new MessageChannel();
    const probe = {last: performance.now(), longest: 0, probing: true};
    channel.port1.onmessage = () => {
      const now = performance.now();
      probe.longest = Math.max(probe.longest, now - probe.last);
      probe.last = now;
      if (probe.probing) {
        channel.port2.postMessage(null);
      }
    };
    channel.port2.postMessage(null);
    await new Promise((resolve) => setTimeout(resolve, 100));
    probe.longest = 0;
    window.probe = probe;
  });
  await page.evaluate(work);
  return page.evaluate(() => {
    window.probe.probing = false;
    return window.probe.longest;
  });
}

const {server, origin} = await serveSite();
const browser = await launchBrowser();
const slices = [];
const seeks = [];
const seekTimes = [];
const posters = [];
for (let round = 0; round < ROUNDS; ++round) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${origin}/?replay=examples/demo.rep#seed=1&speed=1`);
  await page.waitForFunction(() => document.querySelector('zephyra-player')?.player?.length());
  // As long as a seek takes, in plain 50 ms slices with a turn of the page
  // between them: as many chances for the busy machine to stretch a slice.
  slices.push(await longestGap(page, async () => {
    const started = performance.now();
    while (performance.now() - started < 1500) {
      const slice = performance.now();
      while (performance.now() - slice < 50) {
        // a plain slice of the page's JavaScript
      }
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  }));
  seeks.push(await longestGap(page, async () => {
    const player = document.querySelector('zephyra-player').player;
    player.pause();
    const started = performance.now();
    const reached = await player.seek(1000000);
    window.seekMs = performance.now() - started;
    if (reached !== 1000000) {
      throw new Error(`the seek reached ${reached}`);
    }
  }));
  seekTimes.push(await page.evaluate(() => window.seekMs));
  posters.push(await longestGap(page, async () => {
    const element = document.querySelector('zephyra-player');
    element.setAttribute('poster', '1000000');
    element.setAttribute('autoplay', 'off');
    await element.player.load('examples/auto-draw.rep');
  }));
  await context.close();
}
const slice = median(slices);
const seek = median(seeks);
const gaps = (values) => values.map((gap) => gap.toFixed(1)).join(', ');
console.log(`plain 50 ms slices hold the page at most ${slice.toFixed(1)} ms (median of ${ROUNDS} ` +
            `rounds: ${gaps(slices)})`);
console.log(`a first seek to pass ${SEEK_TO.toLocaleString('en')} holds it at most ` +
            `${seek.toFixed(1)} ms (${gaps(seeks)}): ${(seek / slice).toFixed(2)} of a slice ` +
            `(the worst round: ${(Math.max(...seeks) / Math.max(...slices)).toFixed(2)}); ` +
            `the seek takes ${(median(seekTimes) / 1000).toFixed(2)} s (median)`);
console.log(`a poster at pass ${SEEK_TO.toLocaleString('en')} holds it at most ` +
            `${median(posters).toFixed(1)} ms (${gaps(posters)}): ` +
            `${(median(posters) / slice).toFixed(2)} of a slice`);
await browser.close();
server.close();
