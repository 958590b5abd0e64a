// SPDX-License-Identifier: GPL-2.0-or-later
// The script build (zephyra.js): a classic script that defines one global,
// Zephyra, with the module build's members. It finds the engine beside itself:
// the script's own address is known only while it runs, so it is taken now.
import api, {definePlayer} from './facade.js';

const script = document.currentScript;
const scriptAddress = script instanceof HTMLScriptElement && script.src ? script.src : document.baseURI;
const engineAddress = new URL('zephyra.wasm', scriptAddress).href;
definePlayer(() => engineAddress);

declare global {
  var Zephyra: typeof api;
}
globalThis.Zephyra = api;

export {create, useEngine, version, ZephyraPlayerElement} from './facade.js';
export type {ChapterDetail, ChapterInfo, EndDetail, InputDetail, MarkerDetail, MarkerOption, Place,
             Player, PlayerEventMap, PlayerOptions, ReplaySource, SeekTarget, Speed}
  from './api.js';
