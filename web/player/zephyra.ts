// SPDX-License-Identifier: GPL-2.0-or-later
// The module build (zephyra.mjs): an ES module that defines no global. It finds
// the engine beside itself in the form bundlers recognise, so that a project
// that bundles the player takes zephyra.wasm along.
import {definePlayer} from './facade.js';

definePlayer(() => new URL('./zephyra.wasm', import.meta.url).href);

export {create, default, useEngine, version, ZephyraPlayerElement} from './facade.js';
export type {ChapterDetail, ChapterInfo, EndDetail, InputDetail, MarkerDetail, MarkerOption, Place,
             Player, PlayerEventMap, PlayerOptions, ReplaySource, SeekTarget, Speed}
  from './api.js';
