// SPDX-License-Identifier: GPL-2.0-or-later
// The bridge to the engine (zephyra.wasm): each player makes an instance of its
// own with the loader emscripten wrote, and talks to it both ways here.
//
// The engine calls the player through browser_page.js, which hands each request
// to the object the instance was made with (Module.zephyraPlayer): pictures and
// previews as pointers into its heap, which this bridge turns into bytes, the
// run's state, the tone, and its waits. When it waits (page_wait) ASYNCIFY
// suspends it until the bridge wakes it: at once (a message, which comes back
// sooner than a timer), after its timeout, or as soon as the page has handed it
// input through one of its entry points (browser_entry.cpp). The page calls
// those only while the engine waits, and every call wakes it once the page's
// event handler is done, so that it acts on it. stop() never wakes it again,
// which ends it, and lets go of the instance so its memory can be collected.
import createZephyraModule from 'zephyra-engine';
import type {EngineModule} from 'zephyra-engine';
import {FRAME_BYTES, KEY_USE_BROWSER, KEY_USE_PROGRAM, POINTER_HOVER, PREVIEW_UNDER_WAY,
        TEXT_BYTES, TEXT_HINT, TEXT_LINE, TEXT_POSITION, TEXT_PREVIEW, TEXT_STATE}
  from 'zephyra-interface';

import {keyTexts} from './keys.js';
import {PICTURE_BYTES} from './picture.js';
import {type EngineTexts, NO_TEXTS} from './texts.js';

// A NUL-terminated UTF-8 text in the engine's heap.
function heapText(heap: Uint8Array, at: number, most: number): string {
  const bytes = heap.subarray(at, at + most);
  const end = bytes.indexOf(0);
  return new TextDecoder().decode(end < 0 ? bytes : bytes.subarray(0, end));
}

// What the engine asks of its player's sound (browser_page.h).
export interface SoundRequests {
  tone(frequencyHz: number, gain: number): void;
  bell(frequencyHz: number, gain: number, durationMs: number): void;
  hold(held: boolean): void;
}

// What the engine asks of its player (browser_page.h), its pointers made bytes.
export interface EngineRequests {
  present(pixels: Uint8Array): void;
  status(pass: number, passesPerSecond: number, flags: number, length: number,
         replayPasses: number): void;
  toggleFullscreen(): void;
  releasePointer(): void;
  note(text: string): void;
  seekDone(pass: number): void;
  runEnded(status: number, pass: number): void;
  // What the program writes, a line at a time.
  print(text: string): void;
}

// A replay's run, as zephyra_load takes it.
export interface RunRequest {
  seed: number;
  passesPerSecond: number;  // 0: full speed
  passLimit: number;        // 0: none
  mouse: boolean;
  volume: number;
  startAt: number;
  autoplay: boolean;
  loop: boolean;
  idleLimit: number | null;  // seconds a still stretch plays at the pace; null: no limit
}

// What became of a key the page passed on (zephyra_key_use).
export type KeyUse = 'browser' | 'program' | 'kept';

export interface Preview {
  pass: number;  // the pass it shows: fewer than asked when the run ends before
  pixels: Uint8Array;
}

export class Engine {
  private module: EngineModule | null = null;
  private stopped = false;
  private held = false;  // not woken until let go
  private wakeUp: (() => void) | null = null;  // resumes the waiting engine
  private timer = 0;
  private wakeQueued = false;
  private readonly channel = new MessageChannel();

  private constructor() {
    this.channel.port1.onmessage = () => this.wake();
  }

  // An instance of the engine from `address`, handing its requests to `requests`;
  // rejects when it cannot be loaded.
  static async start(address: string, requests: EngineRequests,
                     sound: SoundRequests): Promise<Engine> {
    const engine = new Engine();
    // What the loader writes before the engine runs is its own account of a
    // failure (emscripten's, for its developers); the player tells a failure in
    // its own words. The program writes only once a replay runs.
    let running = false;
    const print = (text: string) => {
      if (running) {
        requests.print(text);
      }
    };
    try {
      engine.module = await createZephyraModule({
        zephyraPlayer: engine.procedures(requests, sound),
        locateFile: (path) => (path.endsWith('.wasm') ? address : new URL(path, address).href),
        print: print,
        printErr: print,
        onAbort: () => {},
      });
    } catch (error) {
      engine.stop();
      throw error;
    }
    running = true;
    return engine;
  }

  // The procedures browser_page.js calls.
  private procedures(requests: EngineRequests, sound: SoundRequests) {
    return {
      present: (pointer: number) => requests.present(this.pixels(pointer)),
      status: requests.status.bind(requests),
      tone: sound.tone.bind(sound),
      bell: sound.bell.bind(sound),
      holdSound: sound.hold.bind(sound),
      sleep: (timeoutMs: number, wakeUp: () => void) => this.sleep(timeoutMs, wakeUp),
      toggleFullscreen: requests.toggleFullscreen.bind(requests),
      releasePointer: requests.releasePointer.bind(requests),
      note: requests.note.bind(requests),
      seekDone: requests.seekDone.bind(requests),
      runEnded: requests.runEnded.bind(requests),
    };
  }

  private sleep(timeoutMs: number, wakeUp: () => void): void {
    if (this.stopped) {
      return;
    }
    this.wakeUp = wakeUp;
    if (timeoutMs === 0) {
      this.channel.port2.postMessage(null);
    } else if (timeoutMs > 0) {
      this.timer = window.setTimeout(() => this.wake(), timeoutMs);
    }
  }

  private wake(): void {
    const wakeUp = this.wakeUp;
    if (!wakeUp || this.stopped || this.held) {
      return;
    }
    clearTimeout(this.timer);
    this.timer = 0;
    this.wakeUp = null;
    wakeUp();
  }

  // The engine goes on once the page's event handler is done.
  private wakeSoon(): void {
    if (!this.wakeQueued) {
      this.wakeQueued = true;
      void Promise.resolve().then(() => {
        this.wakeQueued = false;
        this.wake();
      });
    }
  }

  // Calls one of the engine's entry points and lets the engine act on it; with
  // no engine (stopped), does nothing and gives 0.
  private call<Result>(entry: (module: EngineModule) => Result, none: Result): Result {
    const module = this.module;
    if (!module) {
      return none;
    }
    const result = entry(module);
    this.wakeSoon();
    return result;
  }

  private pixels(pointer: number): Uint8Array {
    const module = this.module;
    return module ? module.HEAPU8.subarray(pointer, pointer + PICTURE_BYTES) : new Uint8Array(0);
  }

  // A new replay, in place of any run now going.
  load(replay: Uint8Array, run: RunRequest): void {
    this.call((module) => {
      // The buffer first: making it may grow the heap, which HEAPU8 then views.
      const at = module._zephyra_replay_buffer(replay.length);
      module.HEAPU8.set(replay, at);
    }, undefined);
    this.call((module) => module._zephyra_set_idle_limit(run.idleLimit ?? 0), undefined);
    this.call((module) => module._zephyra_load(
                  run.seed, run.passesPerSecond, run.passLimit, run.mouse ? 1 : 0, run.volume,
                  run.startAt, run.autoplay ? 1 : 0, run.loop ? 1 : 0),
              undefined);
  }

  // Moves the run to the picture after `pass` passes, then plays on or holds;
  // false when there is no run to move.
  seek(pass: number, play: boolean): boolean {
    return this.call((module) => module._zephyra_seek(pass, play ? 1 : 0), 0) !== 0;
  }

  // Stops a seek under way where it stands; the run holds there.
  stopSeek(): void {
    this.call((module) => module._zephyra_stop_seek(), undefined);
  }

  // Plays on: at once, or once the seek under way arrives.
  playOn(): void {
    this.call((module) => module._zephyra_play_on(), undefined);
  }

  setPaused(paused: boolean): void {
    this.call((module) => module._zephyra_set_paused(paused ? 1 : 0), undefined);
  }

  // One step of the pace's scale: slower (direction < 0) or faster.
  stepPace(direction: number): void {
    this.call((module) => module._zephyra_step_pace(direction), undefined);
  }

  setPace(passesPerSecond: number): void {
    this.call((module) => module._zephyra_set_pace(passesPerSecond), undefined);
  }

  setLoop(loop: boolean): void {
    this.call((module) => module._zephyra_set_loop(loop ? 1 : 0), undefined);
  }

  setPauseOnChapters(pause: boolean): void {
    this.call((module) => module._zephyra_set_pause_on_chapters(pause ? 1 : 0), undefined);
  }

  // The texts as the engine words them now (read without waking it).
  texts(): EngineTexts {
    const module = this.module;
    if (!module) {
      return {...NO_TEXTS};
    }
    const at = module._zephyra_texts();
    const slot = (index: number) => heapText(module.HEAPU8, at + index * TEXT_BYTES, TEXT_BYTES);
    return {position: slot(TEXT_POSITION), state: slot(TEXT_STATE), hint: slot(TEXT_HINT),
            line: slot(TEXT_LINE), preview: slot(TEXT_PREVIEW)};
  }

  // The run's chapters as the engine reckoned them: each one's first pass and title.
  chapters(): Array<{pass: number; title: string}> {
    const module = this.module;
    if (!module) {
      return [];
    }
    const at = module._zephyra_chapters();
    const text = heapText(module.HEAPU8, at, module.HEAPU8.length - at);
    return text.split('\n').filter((line) => line !== '').map((line) => {
      const tab = line.indexOf('\t');
      return {pass: Number(line.slice(0, tab)), title: line.slice(tab + 1)};
    });
  }

  // The resting pointer is at `share` (0-1) of the timeline, or left it (null):
  // the label the engine words for the pass under it ('' for none).
  hover(share: number | null): string {
    this.module?._zephyra_timeline_pointer(POINTER_HOVER, share === null ? -1 : share);
    return this.texts().preview;
  }

  setVolume(volume: number): void {
    this.call((module) => module._zephyra_set_volume(volume), undefined);
  }

  audioReady(sampleRateHz: number): void {
    this.call((module) => module._zephyra_audio_ready(sampleRateHz), undefined);
  }

  focusLost(): void {
    this.call((module) => module._zephyra_focus_lost(), undefined);
  }

  capture(captured: boolean): void {
    this.call((module) => module._zephyra_capture(captured ? 1 : 0), undefined);
  }

  // The locked pointer moved by (dx, dy) over a picture shown pictureW x pictureH.
  motion(dx: number, dy: number, pictureW: number, pictureH: number): void {
    this.call((module) => module._zephyra_motion(dx, dy, pictureW, pictureH), undefined);
  }

  button(pageButton: number, down: boolean): void {
    this.call((module) => module._zephyra_button(pageButton, down ? 1 : 0), undefined);
  }

  // A key went down or up: what became of it (left to the browser, typed into
  // the program, or kept from the browser all the same: a hotkey).
  key(code: string, key: string, down: boolean, modifiers: number, repeat: boolean): KeyUse {
    const use = this.call((module) => {
      module.HEAPU8.set(keyTexts(code, key), module._zephyra_key_text());
      return module._zephyra_key_use(down ? 1 : 0, modifiers, repeat ? 1 : 0);
    }, KEY_USE_BROWSER);
    return use === KEY_USE_PROGRAM ? 'program' : use === KEY_USE_BROWSER ? 'browser' : 'kept';
  }

  // The picture after `pass` passes, computed on the side without disturbing the
  // run; null when there is no run to compute it from. Given `mostMs`, it
  // computes for about that long at most: 'under way' when that was not enough,
  // and the next call for the same pass goes on from there.
  preview(pass: number, mostMs = -1): Preview | 'under way' | null {
    const module = this.module;
    const shown = module ? module._zephyra_preview(pass, mostMs) : -1;
    if (shown === PREVIEW_UNDER_WAY) {
      return 'under way';
    }
    if (!module || shown < 0) {
      return null;
    }
    return {pass: shown, pixels: this.pixels(module._zephyra_preview_pixels())};
  }

  // The 16,384 bytes of the frame buffer as of the engine's last wait.
  frame(): Uint8Array {
    const module = this.module;
    if (!module) {
      return new Uint8Array(FRAME_BYTES);
    }
    const at = module._zephyra_frame();
    return module.HEAPU8.slice(at, at + FRAME_BYTES);
  }

  // Held, the engine is not woken: its run stands still, as if it waited on.
  // Let go, it goes on at once.
  hold(held: boolean): void {
    this.held = held;
    if (!held) {
      this.wake();
    }
  }

  // Ends the engine (it is never woken again) and lets go of it.
  stop(): void {
    this.stopped = true;
    clearTimeout(this.timer);
    this.wakeUp = null;
    this.channel.port1.onmessage = null;
    this.channel.port1.close();
    this.channel.port2.close();
    this.module = null;
  }
}
