// SPDX-License-Identifier: GPL-2.0-or-later
// The page's state of a player, as its interface shows it and its calls answer
// it: what the engine last told of the run (page_status, its seeks and its end)
// and what the page's calls set; the engine keeps its own player's state
// (src/player/player.h), of which this is what reaches the page. The core
// (core.ts) keeps the one record a player has; the components read it to draw
// themselves.
import {STATUS_ENDED, STATUS_PAUSED, STATUS_RUNNING, STATUS_SEEKING} from 'zephyra-interface';

import {type EngineTexts, NO_TEXTS} from './texts.js';

export interface PageState {
  loaded: boolean;         // a replay was handed to the engine (and stays so after its end)
  name: string;            // the replay's name in the bar; '' before the first
  seed: number;            // the seed of the replay's runs, 0-65535
  pass: number;            // passes finished
  timelineLength: number;  // the timeline's length in passes, at least 1
  replayPasses: number;    // where the replay ends, in passes; 0 until known
  passesPerSecond: number; // the pace; 0: full speed
  looping: boolean;        // the run plays again from its start at its end
  flags: number;           // page_status's flags (STATUS_*), as last told
  ended: boolean;          // the run is over; its last picture stays
  texts: EngineTexts;      // the engine's texts as of the last status shown
}

export function freshState(seed: number, passesPerSecond: number, looping: boolean): PageState {
  return {loaded: false, name: '', seed: seed, pass: 0, timelineLength: 1, replayPasses: 0,
          passesPerSecond: passesPerSecond, looping: looping, flags: 0, ended: false,
          texts: {...NO_TEXTS}};
}

// A replay is handed to the engine: the state until its first status.
export function beginRun(state: PageState, name: string, seed: number,
                         passesPerSecond: number): void {
  Object.assign(state, {loaded: true, name: name, seed: seed, pass: 0, timelineLength: 1,
                        replayPasses: 0, passesPerSecond: passesPerSecond, ended: false,
                        texts: {...NO_TEXTS}});
}

// A run is in the graphics mode and not over.
export function running(state: PageState): boolean {
  return (state.flags & STATUS_RUNNING) !== 0 && !state.ended;
}

export function playing(state: PageState): boolean {
  return running(state) && (state.flags & STATUS_PAUSED) === 0;
}

export function seeking(state: PageState): boolean {
  return (state.flags & STATUS_SEEKING) !== 0;
}

// Takes in what the engine's page_status tells.
export function takeStatus(state: PageState, pass: number, passesPerSecond: number,
                           flags: number, length: number, replayPasses: number): void {
  state.pass = pass;
  state.flags = flags;
  state.timelineLength = Math.max(1, length);
  state.replayPasses = replayPasses;
  if ((flags & STATUS_RUNNING) !== 0) {
    state.passesPerSecond = passesPerSecond;
    state.ended = (flags & STATUS_ENDED) !== 0;
  }
}
