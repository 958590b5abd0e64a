// SPDX-License-Identifier: GPL-2.0-or-later
// Which of the player's events go out, decided from what the engine tells of the
// run: every start of playing sends 'play', every stop 'pause' or 'end' (with
// 'ended', its other name); 'seeking' and 'seeked' frame every seek, and while a
// seek is under way nothing else is told; 'marker' goes out as playing crosses
// a mark, and 'chapter' as well where the mark is a chapter's start (also when
// playing holds there, as pauseOnChapters has it). A seek the page asked for
// ends when the engine says it arrived; one the engine made itself (a hotkey's, the loop's way back to the start) ends
// with the first state that shows no seek, or with the engine's word that it
// arrived where it went by between two states. 'pass' goes out with the picture
// shown at a display refresh, when its pass is not the one last told.
import type {PlayerEventMap} from './api.js';
import {type Mark, marksCrossed} from './marks.js';
import {secondsAt} from './positions.js';
import {type PageState, playing, running, seeking} from './state.js';

export type Emit = <Type extends keyof PlayerEventMap>(
    type: Type, detail: PlayerEventMap[Type]['detail']) => void;

type Told = 'nothing' | 'playing' | 'stopped';

export class Teller {
  private told: Told = 'nothing';             // 'nothing': no replay's 'load' yet
  private seek: 'none' | 'asked' | 'seen' = 'none';  // a seek framed by 'seeking'
  private passFrom = 0;                       // where crossing marks counts from
  private arrivedSeen = false;  // the last state closed a seek; the engine's word of it may follow
  private passTold = -1;        // the pass the last 'pass' event told

  constructor(private readonly emit: Emit, private readonly marks: () => readonly Mark[],
              private readonly startedPlaying: () => void) {}

  // A new replay: nothing is told of it until its first picture.
  reset(): void {
    this.told = 'nothing';
    this.seek = 'none';
    this.passTold = -1;
  }

  // The view shows the state at a display refresh.
  shown(state: Readonly<PageState>): void {
    if (state.loaded && state.pass !== this.passTold) {
      this.passTold = state.pass;
      this.emit('pass', {pass: state.pass});
    }
  }

  // The loaded replay's first picture shows.
  loaded(state: Readonly<PageState>, length: number | null): void {
    this.emit('load', {name: state.name, length: length});
    this.told = 'stopped';
    this.passFrom = state.pass;
    this.decide(state);
  }

  // The page asked for a seek to `pass`.
  seekAsked(pass: number): void {
    this.seek = 'asked';
    this.emit('seeking', {pass: pass});
  }

  // What the engine tells of the run, as the state now holds it.
  status(state: Readonly<PageState>): void {
    this.arrivedSeen = false;
    if (this.told === 'nothing') {
      return;
    }
    if (this.seek === 'none' && seeking(state)) {
      this.seek = 'seen';
      this.emit('seeking', {pass: null});
      return;
    }
    if (this.seek === 'seen' && !seeking(state)) {
      this.arrived(state);
      this.arrivedSeen = true;
      return;
    }
    if (this.seek !== 'none') {
      return;
    }
    if (this.told === 'playing') {
      this.tellCrossed(state);
    }
    this.passFrom = state.pass;
    this.decide(state);
  }

  // The marks that playing went by since the last state.
  private tellCrossed(state: Readonly<PageState>): void {
    for (const mark of marksCrossed(this.marks(), this.passFrom, state.pass)) {
      this.emit('marker', {pass: mark.pass, label: mark.label, source: mark.source,
                           index: mark.index});
      if (mark.source === 'chapter') {
        this.emit('chapter', {chapter: mark.index + 1, pass: mark.pass,
                              time: secondsAt(mark.pass, state.passesPerSecond),
                              title: mark.label});
      }
    }
  }

  // The engine says a seek arrived (at the state's pass): the page's, or one of
  // the keys' that went by too quickly for any state to show it.
  seekDone(state: Readonly<PageState>): void {
    if (this.seek === 'none' && !this.arrivedSeen && this.told !== 'nothing') {
      this.emit('seeking', {pass: null});
      this.seek = 'seen';
    }
    if (this.seek !== 'none') {
      this.arrived(state);
    }
  }

  ended(state: Readonly<PageState>, status: number): void {
    if (this.seek !== 'none') {
      this.arrived(state);
    }
    this.told = 'stopped';
    this.emit('end', {status: status, pass: state.pass});
    this.emit('ended', {status: status, pass: state.pass});
  }

  private arrived(state: Readonly<PageState>): void {
    this.seek = 'none';
    this.passFrom = state.pass;
    this.emit('seeked', {pass: state.pass});
    this.decide(state);
  }

  // 'play' or 'pause' when the run starts or stops playing (not at its end,
  // which 'end' tells).
  private decide(state: Readonly<PageState>): void {
    if (!running(state) || seeking(state) || this.told === 'nothing') {
      return;
    }
    const now: Told = playing(state) ? 'playing' : 'stopped';
    if (now !== this.told) {
      this.told = now;
      this.emit(now === 'playing' ? 'play' : 'pause', {pass: state.pass});
      if (now === 'playing') {
        this.startedPlaying();
      }
    }
  }

  playingTold(): boolean {
    return this.told === 'playing';
  }
}
