// SPDX-License-Identifier: GPL-2.0-or-later
// The player's state as its interface shows it and its calls answer it: what the
// engine last told of the run (page_status, its seeks and its end) and what the
// page's calls set. The core (core.ts) keeps the one record a player has; the
// components read it to draw themselves.
import {type EngineTexts, NO_TEXTS} from './texts.js';

// page_status's flags (browser_page.h).
export const RUNNING = 1;  // a run is in the graphics mode
export const PAUSED = 2;
export const FAST_FORWARD = 4;
export const SEEKING = 8;
export const ENDED = 32;  // the run is over; its last picture stays

export interface PlayerState {
  loaded: boolean;         // a replay was handed to the engine (and stays so after its end)
  name: string;            // the replay's name in the bar; '' before the first
  seed: number;            // the seed of the replay's runs, 0-65535
  pass: number;            // passes finished
  timelineLength: number;  // the timeline's length in passes, at least 1
  replayPasses: number;    // where the replay ends, in passes; 0 until known
  passesPerSecond: number; // the pace; 0: full speed
  looping: boolean;        // the run plays again from its start at its end
  flags: number;           // page_status's flags, as last told
  ended: boolean;          // the run is over; its last picture stays
  texts: EngineTexts;      // the engine's texts as of the last status shown
}

export function freshState(seed: number, passesPerSecond: number, looping: boolean): PlayerState {
  return {loaded: false, name: '', seed: seed, pass: 0, timelineLength: 1, replayPasses: 0,
          passesPerSecond: passesPerSecond, looping: looping, flags: 0, ended: false,
          texts: {...NO_TEXTS}};
}

// A replay is handed to the engine: the state until its first status.
export function beginRun(state: PlayerState, name: string, seed: number,
                         passesPerSecond: number): void {
  Object.assign(state, {loaded: true, name: name, seed: seed, pass: 0, timelineLength: 1,
                        replayPasses: 0, passesPerSecond: passesPerSecond, ended: false,
                        texts: {...NO_TEXTS}});
}

// A run is in the graphics mode and not over.
export function running(state: PlayerState): boolean {
  return (state.flags & RUNNING) !== 0 && !state.ended;
}

export function playing(state: PlayerState): boolean {
  return running(state) && (state.flags & PAUSED) === 0;
}

export function seeking(state: PlayerState): boolean {
  return (state.flags & SEEKING) !== 0;
}

// Takes in what the engine's page_status tells.
export function takeStatus(state: PlayerState, pass: number, passesPerSecond: number,
                           flags: number, length: number, replayPasses: number): void {
  state.pass = pass;
  state.flags = flags;
  state.timelineLength = Math.max(1, length);
  state.replayPasses = replayPasses;
  if ((flags & RUNNING) !== 0) {
    state.passesPerSecond = passesPerSecond;
    state.ended = (flags & ENDED) !== 0;
  }
}
