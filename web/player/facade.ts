// SPDX-License-Identifier: GPL-2.0-or-later
// The player's public face, the same in both builds: create(), the element
// <zephyra-player>, useEngine() and the version, also as one frozen object (the
// module's default export, the script's global Zephyra). The build's entry
// calls definePlayer first, with where its engine is, which defines the element.
import type {Player, PlayerOptions} from './api.js';
import {ZephyraPlayerElement} from './element.js';
import {type EmbeddedPlayer, findEngineBeside, startPlayer} from './player.js';
import {readSettings, type Settings} from './settings.js';
import * as texts from './texts.js';

declare const ZEPHYRA_VERSION: string;

const ELEMENT_NAME = 'zephyra-player';

/** This player's version. */
export const version: string = ZEPHYRA_VERSION;

export {ZephyraPlayerElement};

// Whether <zephyra-player> is this script's element (not another copy's).
let ownElement = false;

function defineElement(): boolean {
  if (typeof customElements === 'undefined') {
    return false;
  }
  if (!customElements.get(ELEMENT_NAME)) {
    customElements.define(ELEMENT_NAME, ZephyraPlayerElement);
  }
  return customElements.get(ELEMENT_NAME) === ZephyraPlayerElement;
}

/** @internal Defines the element; the engine is at `engineBeside()` unless the settings say. */
export function definePlayer(engineBeside: () => string): void {
  findEngineBeside(engineBeside);
  ownElement = defineElement();
}

/**
 * Where every player of the page finds the engine (zephyra.wasm) unless its
 * `wasm` option names another: players made by create() and elements alike.
 * For bundlers that copy the engine but do not follow the player's own
 * `new URL('./zephyra.wasm', import.meta.url)` (esbuild: import the engine's
 * address with its file loader and hand it over here). Players started before
 * keep their engine.
 */
export function useEngine(address: string | URL): void {
  const engine = new URL(String(address), document.baseURI).href;
  findEngineBeside(() => engine);
}

// Where <zephyra-player> is another script's, the player lives in a <div>.
function startInDiv(container: Element, settings: Settings): Promise<EmbeddedPlayer> {
  const div: HTMLElement & {player?: EmbeddedPlayer | null} = document.createElement('div');
  div.style.height = '100%';
  container.appendChild(div);
  return startPlayer(div, settings, true, (player) => {
    div.player = player;
  });
}

/** Puts a player into `container`; resolves to it once its engine is ready. */
export function create(container: Element, options?: PlayerOptions): Promise<Player> {
  if (!(container instanceof Element)) {
    return Promise.reject(new TypeError(texts.CONTAINER_NEEDED));
  }
  let settings: Settings;
  try {
    settings = readSettings(options || {});
  } catch (error) {
    return Promise.reject(error);
  }
  if (!ownElement) {
    return startInDiv(container, settings);
  }
  // As tall as the container, where it has a height to fit (fit: height, both).
  const element = document.createElement(ELEMENT_NAME);
  element.style.height = '100%';
  element.zephyraSettings = settings;
  container.appendChild(element);
  element.start();
  return element.ready;
}

const Zephyra = Object.freeze({create: create, ZephyraPlayerElement: ZephyraPlayerElement,
                               useEngine: useEngine, version: version});
export default Zephyra;
