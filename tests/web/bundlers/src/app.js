// SPDX-License-Identifier: GPL-2.0-or-later
// The app as a web developer writes it: the player from its npm package, put on
// the page and playing a replay, and the page's <zephyra-player> playing
// another; the browser tests read window.played and window.elementPlayed.
import {create} from 'zephyra-player';

export async function start(options) {
  window.elementPlayed = new Promise((resolve) => {
    document.getElementById('element').addEventListener('ended', resolve);
  });
  const player = await create(document.getElementById('here'),
                              {seed: 7, speed: 'max', autoplay: true, ...options});
  window.player = player;
  window.played = new Promise((resolve) => player.addEventListener('ended', resolve));
  await player.load('freehand.rep');
}
