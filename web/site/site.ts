// SPDX-License-Identifier: GPL-2.0-or-later
// The site's script: puts a player on the page and plays the replay the
// address names (?replay=URL, from this site only; the page's own when none is named)
// with the settings after '#' (seed, speed, passes, mouse, volume as the
// desktop's options of the same names; t, the pass to start at; loop), a replay
// picked or dropped onto the page, and keeps a link to the moment being shown.
// A bad setting is told in the player's message line and left out; the site
// works on without it. A visitor who asked for less motion sees the replay's
// last picture and plays it when they choose. It uses the player as any page
// that embeds it does.
// The previews of the examples load once the player shows its first picture
// (or cannot): on a server that takes six requests at a time, as browsers
// allow over HTTP/1.1, they would otherwise hold up the replay's fetch.
import {create, type Player, type PlayerOptions} from '../player/zephyra.js';

// The address's names for the player's options.
const ADDRESS_OPTIONS: Readonly<Record<string, keyof PlayerOptions>> = {
  seed: 'seed', speed: 'speed', passes: 'passes', mouse: 'mouse', volume: 'volume', t: 'startAt',
  loop: 'loop',
};
const ADDRESS_NAMES: Readonly<Record<string, string>> = Object.fromEntries(
    Object.entries(ADDRESS_OPTIONS).map(([name, option]) => [option, name]));

function byId<Type extends HTMLElement>(id: string, type: new () => Type): Type {
  const found = document.getElementById(id);
  if (!(found instanceof type)) {
    throw new Error(`the page has no ${id}`);
  }
  return found;
}

// The page names the replay it plays when the address names none.
const DEFAULT_REPLAY = byId('default-replay', HTMLLinkElement).getAttribute('href') ?? '';
const siteMessage = byId('page-message', HTMLElement);
const link = byId('link', HTMLAnchorElement);
let player: Player | null = null;
let named: string | null = null;  // the replay the address named, while it plays

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

// The option a setting error names (the player's errors carry it), if any.
function optionOf(error: unknown): string | null {
  const option: unknown = error instanceof Error ? (error as {option?: unknown}).option : null;
  return typeof option === 'string' ? option : null;
}

// The player's message line is the site's one place for messages; the site has
// its own only when there is no player.
function say(text: string): void {
  if (player) {
    player.say(text, true);
    return;
  }
  siteMessage.textContent = text;
  siteMessage.hidden = !text;
}

function addressOptions(problems: string[]): Record<string, string | boolean> {
  const lessMotion = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  const options: Record<string, string | boolean> =
      lessMotion ? {poster: 'end', fit: 'both'} : {autoplay: true, fit: 'both'};
  for (const [name, value] of new URLSearchParams(location.hash.slice(1))) {
    const option = ADDRESS_OPTIONS[name];
    if (option) {
      options[option] = value;
    } else {
      problems.push(`unknown setting '${name}'`);
    }
  }
  return options;
}

// A player with the address's options, less those it refuses (each told).
// `started` has the player as soon as it is made, while its engine starts, so
// that the replay is fetched meanwhile.
async function createPlayer(options: Record<string, string | boolean>, problems: string[],
                            started: (made: Player) => void): Promise<Player> {
  const container = byId('player', HTMLElement);
  for (;;) {
    const creating = create(container, options);
    const made: unknown = (container.lastElementChild as {player?: unknown} | null)?.player;
    if (made) {
      started(made as Player);
    }
    try {
      return await creating;
    } catch (error) {
      const option = optionOf(error);
      if (option === null || !(option in options)) {
        throw error;
      }
      problems.push(messageOf(error).replace(option, ADDRESS_NAMES[option] ?? option));
      delete options[option];
    }
  }
}

// The replay the address names, if it is on this site.
function addressReplay(): {named: string; url: URL} {
  const replay = new URLSearchParams(location.search).get('replay') || DEFAULT_REPLAY;
  const url = new URL(replay, location.href);
  if (url.origin !== location.origin) {
    throw new Error(`cannot load '${replay}': replays load only from this site`);
  }
  return {named: replay, url: url};
}

// A link that opens this replay at the pass shown, with its seed, its speed now
// and the settings of the address.
function updateLink(): void {
  if (!named || !player) {
    link.hidden = true;
    return;
  }
  const hash = new URLSearchParams(location.hash.slice(1));
  hash.set('seed', String(player.seed()));
  hash.set('speed', String(player.speed()));
  hash.set('t', String(player.pass()));
  link.href = `?replay=${encodeURIComponent(named)}#${hash.toString()}`;
  link.hidden = false;
}

// Plays a replay; returns the message of a failure (which the player shows).
async function play(shown: Player, source: string | File,
                    replayNamed: string | null): Promise<string | null> {
  named = null;
  updateLink();
  try {
    await shown.load(source);
    named = replayNamed;
    updateLink();
    return null;
  } catch (error) {
    return messageOf(error);
  }
}

function acceptDrops(): void {
  let depth = 0;  // dragenter and dragleave come for each child element too
  const dragging = (on: boolean) => document.body.classList.toggle('dragging', on);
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
    const file = event.dataTransfer?.files[0];
    if (file && player) {
      void play(player, file, null);
    }
  });
  const pick = byId('pick', HTMLInputElement);
  pick.addEventListener('change', () => {
    const file = pick.files?.[0];
    if (file && player) {
      void play(player, file, null);
    }
  });
}

async function start(): Promise<void> {
  acceptDrops();
  window.addEventListener('hashchange', () => location.reload());
  const problems: string[] = [];
  const options = addressOptions(problems);
  let replay: {named: string; url: URL} | null = null;
  try {
    replay = addressReplay();
  } catch (error) {
    problems.push(messageOf(error));
  }
  let playing: Promise<string | null> = Promise.resolve(null);
  let made: Player;
  try {
    made = await createPlayer(options, problems, (early) => {
      if (replay) {
        playing = play(early, replay.url.href, replay.named);
      }
    });
  } catch (error) {
    say(messageOf(error));
    return;
  }
  player = made;
  for (const event of ['pass', 'seeked', 'pause', 'play']) {
    made.addEventListener(event, updateLink);
  }
  made.host.focus();
  const failure = await playing;
  if (failure) {
    problems.push(failure);
  }
  if (problems.length > 0) {
    say(problems.join('\n'));
  }
}

function loadPreviews(): void {
  for (const preview of document.querySelectorAll<HTMLImageElement>('img[data-src]')) {
    preview.src = preview.dataset['src'] ?? '';
    delete preview.dataset['src'];
  }
}

void start().finally(loadPreviews);
