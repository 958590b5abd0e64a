// SPDX-License-Identifier: GPL-2.0-or-later
// A page that loads the script build (zephyra.js) and uses its one global.
import type {} from 'zephyra-player/script';

Zephyra.useEngine('/engine/zephyra.wasm');
void Zephyra.create(document.body, {speed: 12, autoplay: true, poster: 'end'}).then(async (player) => {
  await player.load('demo.rep');
  player.pause();
});
