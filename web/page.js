// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the player: plays the replay its address names
// (?replay=URL, from this site only; the demo when none is named) with the
// settings after '#' (seed, speed, passes: as the desktop's options of the same
// names), a replay picked or dropped onto the page, and keeps a link that
// reproduces the run being played.
(function () {
  'use strict';

  const DEFAULT_REPLAY = 'examples/demo.rep';
  const pageMessage = document.getElementById('page-message');
  const link = document.getElementById('link');

  function say(text) {
    pageMessage.textContent = text;
  }

  function addressSettings() {
    const settings = {};
    for (const [name, value] of new URLSearchParams(location.hash.slice(1))) {
      settings[name] = value;
    }
    return settings;
  }

  // The replay the address names, if it is on this site.
  function addressReplay() {
    const named = new URLSearchParams(location.search).get('replay') || DEFAULT_REPLAY;
    const url = new URL(named, location.href);
    if (url.origin !== location.origin) {
      throw new Error(`cannot load '${named}': replays load only from this site`);
    }
    return {named: named, url: url};
  }

  function showLink(player, named, settings) {
    if (!named) {
      link.hidden = true;
      return;
    }
    const hash = new URLSearchParams({seed: String(player.seed())});
    for (const name of ['speed', 'passes', 'mouse', 'volume']) {
      if (settings[name] !== undefined) {
        hash.set(name, settings[name]);
      }
    }
    link.href = `?replay=${encodeURIComponent(named)}#${hash}`;
    link.hidden = false;
  }

  async function play(player, source, named, settings) {
    say('');
    try {
      await player.load(source);
      showLink(player, named, settings);
    } catch (error) {
      say(error.message);
    }
  }

  function acceptDrops(player, settings) {
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      document.body.classList.add('dragging');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      document.body.classList.remove('dragging');
      const file = event.dataTransfer.files[0];
      if (file) {
        play(player, file, null, settings);
      }
    });
    document.getElementById('pick').addEventListener('change', (event) => {
      const file = event.target.files[0];
      if (file) {
        play(player, file, null, settings);
      }
    });
  }

  async function start() {
    const settings = addressSettings();
    let player;
    try {
      player = await Zephyra.create(document.getElementById('player'), settings);
    } catch (error) {
      say(error.message);
      return;
    }
    window.zephyraPlayer = player;
    player.stage.focus();
    acceptDrops(player, settings);
    window.addEventListener('hashchange', () => location.reload());
    let replay;
    try {
      replay = addressReplay();
    } catch (error) {
      say(error.message);
      return;
    }
    await play(player, replay.url.href, replay.named, settings);
  }

  start();
})();
