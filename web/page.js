// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the player: plays the replay its address names
// (?replay=URL, from this site only; the demo when none is named) with the
// settings after '#' (seed, speed, passes, mouse, volume as the desktop's options
// of the same names; t, the pass to start at; loop), a replay picked or dropped
// onto the page, and keeps a link to the moment being shown. A bad setting is
// told in the player's message line and left out; the page works on without it.
import {create} from './zephyra.mjs';

const DEFAULT_REPLAY = 'examples/demo.rep';
// The address's names for the player's options.
const ADDRESS_OPTIONS = {seed: 'seed', speed: 'speed', passes: 'passes', mouse: 'mouse',
                         volume: 'volume', t: 'startAt', loop: 'loop'};
const ADDRESS_NAMES = Object.fromEntries(
    Object.entries(ADDRESS_OPTIONS).map(([name, option]) => [option, name]));

const pageMessage = document.getElementById('page-message');
const link = document.getElementById('link');
let player = null;
let named = null;  // the replay the address named, while it plays

// The player's message line is the page's one place for messages; the page has
// its own only when there is no player.
function say(text) {
  if (player) {
    player.say(text, true);
    return;
  }
  pageMessage.textContent = text;
  pageMessage.hidden = !text;
}

function addressOptions(problems) {
  const options = {autoplay: true};
  for (const [name, value] of new URLSearchParams(location.hash.slice(1))) {
    if (ADDRESS_OPTIONS[name]) {
      options[ADDRESS_OPTIONS[name]] = value;
    } else {
      problems.push(`unknown setting '${name}'`);
    }
  }
  return options;
}

// A player with the address's options, less those it refuses (each told).
async function createPlayer(options, problems) {
  for (;;) {
    try {
      return await create(document.getElementById('player'), options);
    } catch (error) {
      if (!error.option || !(error.option in options)) {
        throw error;
      }
      const name = ADDRESS_NAMES[error.option] || error.option;
      problems.push(error.message.replace(error.option, name));
      delete options[error.option];
    }
  }
}

// The replay the address names, if it is on this site.
function addressReplay() {
  const replay = new URLSearchParams(location.search).get('replay') || DEFAULT_REPLAY;
  const url = new URL(replay, location.href);
  if (url.origin !== location.origin) {
    throw new Error(`cannot load '${replay}': replays load only from this site`);
  }
  return {named: replay, url: url};
}

// A link that opens this replay at the pass shown, with its seed, its speed now
// and the settings of the address.
function updateLink() {
  if (!named || !player) {
    link.hidden = true;
    return;
  }
  const hash = new URLSearchParams(location.hash.slice(1));
  hash.set('seed', String(player.seed()));
  hash.set('speed', String(player.speed()));
  hash.set('t', String(player.pass()));
  link.href = `?replay=${encodeURIComponent(named)}#${hash}`;
  link.hidden = false;
}

// Plays a replay; returns the message of a failure (which the player shows).
async function play(source, replayNamed) {
  named = null;
  updateLink();
  try {
    await player.load(source);
    named = replayNamed;
    updateLink();
    return null;
  } catch (error) {
    return error.message;
  }
}

function acceptDrops() {
  let depth = 0;  // dragenter and dragleave come for each child element too
  const dragging = (on) => document.body.classList.toggle('dragging', on);
  document.addEventListener('dragenter', (event) => {
    event.preventDefault();
    depth += 1;
    dragging(true);
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('dragleave', () => {
    depth = Math.max(0, depth - 1);
    dragging(depth > 0);
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    depth = 0;
    dragging(false);
    const file = event.dataTransfer.files[0];
    if (file && player) {
      play(file, null);
    }
  });
  document.getElementById('pick').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (file && player) {
      play(file, null);
    }
  });
}

async function start() {
  acceptDrops();
  window.addEventListener('hashchange', () => location.reload());
  const problems = [];
  const options = addressOptions(problems);
  try {
    player = await createPlayer(options, problems);
  } catch (error) {
    say(error.message);
    return;
  }
  for (const event of ['pass', 'seeked', 'pause', 'play']) {
    player.addEventListener(event, updateLink);
  }
  player.host.focus();
  let replay;
  try {
    replay = addressReplay();
  } catch (error) {
    problems.push(error.message);
  }
  if (replay) {
    const failure = await play(replay.url.href, replay.named);
    if (failure) {
      problems.push(failure);
    }
  }
  if (problems.length > 0) {
    say(problems.join('\n'));
  }
}

start();
