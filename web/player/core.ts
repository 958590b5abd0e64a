// SPDX-License-Identifier: GPL-2.0-or-later
// The core of a player: it holds the player's state (state.ts) and acts on it.
// The page's calls (play, seek, load ...) and what the components and the input
// report come here and go on to the engine (engine.ts); what the engine tells
// (its pictures, its status, its seeks and its end) comes back here as requests,
// updates the state and the picture, and goes out as the player's events. The
// view (view.ts) draws the state at most once per display refresh.
//
// Events go out once the engine waits, never from inside its call (the emit the
// core is given queues them), so that their listeners may call the player at
// once. A load resolves when its first picture shows, a seek when its picture
// does; a newer load or seek, or dispose, rejects the one it replaces.
import type {PlayerEventMap, ReplaySource, Speed} from './api.js';
import {Listeners} from './dom.js';
import {Engine, type EngineRequests} from './engine.js';
import {Input} from './input.js';
import {PICTURE_HEIGHT, PICTURE_WIDTH, putPixels} from './picture.js';
import {readReplay, replayName} from './replay.js';
import {readSpeed, readVolume, type Settings} from './settings.js';
import {Sound} from './sound.js';
import {freshState, playing, type PlayerState, RUNNING, seeking, takeStatus} from './state.js';
import * as texts from './texts.js';
import {View} from './view.js';

export type Emit = <Type extends keyof PlayerEventMap>(
    type: Type, detail: PlayerEventMap[Type]['detail']) => void;

// A promise with its settling kept for later.
class Pending<Value> {
  readonly promise: Promise<Value>;
  resolve!: (value: Value) => void;
  reject!: (error: Error) => void;

  constructor() {
    this.promise = new Promise<Value>((resolve, reject) => {
      this.resolve = resolve;
      this.reject = reject;
    });
  }
}

export class PlayerCore implements EngineRequests {
  readonly state: PlayerState;
  readonly view: View;
  engine: Engine | null = null;
  disposed = false;
  private readonly listeners = new Listeners();
  private readonly sound = new Sound();
  private readonly input: Input;
  private loads = 0;                                // load calls so far
  private starting: Pending<void> | null = null;    // a load, until its first picture
  private seekingTo: Pending<number> | null = null; // a seek, until its picture
  private passTold = -1;            // the pass the last 'pass' event told
  private pausedTold: boolean | null = null;  // whether the last 'play' or 'pause' told of a pause
  private viewQueued = false;
  private programLines: string[] = [];  // what the program wrote during this run
  private shownOnce = false;

  constructor(container: HTMLElement, private readonly settings: Settings,
              private readonly emit: Emit) {
    this.state = freshState(settings.seed ?? 0, settings.speed, settings.loop);
    this.view = new View(container, this.state, settings.controls, this.listeners, {
      touched: () => this.startSound(),
      togglePlay: () => this.togglePlay(),
      restart: () => void this.restart(),
      slower: () => this.engine?.stepPace(-1),
      faster: () => this.engine?.stepPace(1),
      toggleLoop: () => this.setLoop(!this.state.looping),
      toggleFullscreen: () => this.toggleFullscreen(),
      seek: (pass, play) => this.move(pass, play).catch(() => {}),
      drawPreview: (pass, context) => this.drawPreview(pass, context),
      typeKey: (code, key) => this.input.typeKey(code, key),
    });
    this.input = new Input(this.listeners, this.view, this.state, settings.mouse,
                           () => this.engine, {
                             touched: () => this.startSound(),
                             togglePlay: () => this.togglePlay(),
                             hintChanged: () => void this.showHint(),
                           });
    // Browsers slow a page out of view to a pass a second; its tone would drone.
    this.listeners.on(document, 'visibilitychange', () => this.sound.hide(document.hidden));
  }

  // Starts the engine from `address`; rejects when it cannot be loaded.
  async open(address: string): Promise<void> {
    let engine: Engine;
    try {
      engine = await Engine.start(address, this);
    } catch {
      throw new Error(texts.engineMissing(address));
    }
    if (this.disposed) {
      engine.stop();
      throw new Error(texts.DISPOSED);
    }
    this.engine = engine;
    this.say(this.showHint(), false);
  }

  // Plays a replay from its start (or holds at startAt, without autoplay).
  async load(source: ReplaySource, name?: string): Promise<void> {
    if (this.disposed) {
      throw new Error(texts.DISPOSED);
    }
    const shownName = name || replayName(source);
    const loading = ++this.loads;
    let bytes: Uint8Array;
    try {
      bytes = await readReplay(source, shownName);
    } catch (error) {
      if (loading === this.loads && !this.disposed) {
        this.fail(error instanceof Error ? error.message : String(error));
      }
      throw error;
    }
    // A replay asked for later, and read sooner, stays.
    if (loading !== this.loads || this.disposed) {
      throw new Error(texts.replaced(shownName));
    }
    if (!this.engine) {
      throw new Error(texts.NOT_READY);
    }
    return this.begin(this.engine, bytes, shownName);
  }

  private begin(engine: Engine, bytes: Uint8Array, name: string): Promise<void> {
    const state = this.state;
    state.name = name;
    state.loaded = true;
    state.seed = this.settings.seed ?? Date.now() & 0xFFFF;
    state.passesPerSecond = this.settings.speed;
    state.pass = 0;
    state.replayPasses = 0;
    state.timelineLength = 1;
    state.ended = false;
    this.passTold = -1;
    this.pausedTold = null;
    this.view.stage.name(name);
    this.say(bytes.length === 0 ? texts.emptyReplay(name) : this.showHint(), false);
    this.starting?.reject(new Error(texts.ANOTHER_REPLAY));
    this.seekingTo?.reject(new Error(texts.ANOTHER_REPLAY));
    this.seekingTo = null;
    this.programLines = [];
    this.starting = new Pending<void>();
    const settings = this.settings;
    engine.load(bytes, {seed: state.seed, passesPerSecond: state.passesPerSecond,
                        passLimit: settings.passes, mouse: settings.mouse,
                        volume: settings.volume, startAt: settings.startAt,
                        autoplay: settings.autoplay, loop: state.looping});
    this.view.show();
    return this.starting.promise;
  }

  // Moves the run to the picture after `pass` passes (as the window's player
  // does), then plays on or holds; resolves with the pass reached once its
  // picture is shown.
  move(pass: number, play: boolean): Promise<number> {
    if (!this.engine || !this.engine.seek(pass, play)) {
      return Promise.reject(new Error(texts.NOTHING_LOADED));
    }
    this.seekingTo?.reject(new Error(texts.ANOTHER_SEEK));
    this.seekingTo = new Pending<number>();
    this.state.pass = pass;
    this.view.show();
    return this.seekingTo.promise;
  }

  restart(): Promise<void> {
    return this.move(0, true).then(() => {}, () => {});
  }

  play(): void {
    if (this.state.ended) {
      void this.restart();
      return;
    }
    this.engine?.setPaused(false);
  }

  pause(): void {
    this.engine?.setPaused(true);
  }

  togglePlay(): void {
    if (playing(this.state)) {
      this.pause();
    } else {
      this.play();
    }
  }

  // The picture after `pass` passes, held there: the run computed again from its
  // nearest checkpoint (or run ahead), unseen; resolves with the pass reached
  // (fewer if the run ends, or waits for live input never given, before it).
  seek(pass: number): Promise<number> {
    if (!Number.isSafeInteger(pass) || pass < 0) {
      return Promise.reject(new Error(texts.seekNeedsPass(pass)));
    }
    return this.move(pass, false);
  }

  setSpeed(speed: Speed | string): void {
    this.state.passesPerSecond = readSpeed(speed);
    this.engine?.setPace(this.state.passesPerSecond);
  }

  speed(): Speed {
    return this.state.passesPerSecond === 0 ? 'max' : this.state.passesPerSecond;
  }

  setLoop(loop: boolean): void {
    this.state.looping = Boolean(loop);
    this.engine?.setLoop(this.state.looping);
    this.view.show();
  }

  setVolume(volume: number): void {
    this.settings.volume = readVolume(volume);
    this.engine?.setVolume(this.settings.volume);
  }

  // Where the replay ends, in passes, once known (null before).
  length(): number | null {
    return this.state.replayPasses > 0 ? this.state.replayPasses : null;
  }

  frame(): Uint8Array {
    return this.engine ? this.engine.frame() : new Uint8Array(16384);
  }

  picture(): ImageData {
    return this.view.picture.sourceContext.getImageData(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);
  }

  toggleFullscreen(): void {
    this.view.toggleFullscreen();
  }

  // Shows a message in the player's one line for them (empty clears it).
  say(text: string, isError: boolean): void {
    this.view.messages.say(text, isError);
  }

  // An error, in the message line and as an 'error' event.
  fail(message: string): void {
    this.say(message, true);
    this.emit('error', {message: message});
  }

  private startSound(): void {
    const rate = this.sound.start();
    if (rate > 0) {
      this.engine?.audioReady(rate);
    }
  }

  private showHint(): string {
    const hint = texts.hintText(this.input.hint());
    this.view.stage.showHint(hint);
    return hint;
  }

  private drawPreview(pass: number, context: CanvasRenderingContext2D): number | null {
    const preview = this.disposed ? null : this.engine?.preview(pass);
    if (!preview) {
      return null;
    }
    putPixels(this.view.picture, context, preview.pixels);
    return preview.pass;
  }

  present(pixels: Uint8Array): void {
    const picture = this.view.picture;
    putPixels(picture, picture.sourceContext, pixels);
    this.view.draw();
    if (!this.shownOnce) {
      this.shownOnce = true;
      performance.mark('zephyra-first-picture');
    }
    if (this.starting) {
      this.started(this.starting);
    }
  }

  // A loaded replay shows its first picture: the poster, if one was asked for
  // and the run holds.
  private started(starting: Pending<void>): void {
    this.starting = null;
    const poster = this.settings.poster;
    if (poster !== null && !this.settings.autoplay &&
        this.drawPreview(poster, this.view.picture.sourceContext) !== null) {
      this.view.draw();
    }
    starting.resolve();
    this.emit('load', {name: this.state.name, length: this.length()});
    this.pausedTold = !playing(this.state);
  }

  status(pass: number, passesPerSecond: number, flags: number, length: number,
         replayPasses: number): void {
    takeStatus(this.state, pass, passesPerSecond, flags, length, replayPasses);
    this.tellPlaying();
    if (!this.viewQueued) {
      this.viewQueued = true;
      requestAnimationFrame(() => {
        this.viewQueued = false;
        if (!this.disposed) {
          this.view.show();
          this.tellPass();
        }
      });
    }
  }

  // 'play' and 'pause' as the run starts or stops playing (from the state it
  // loaded in; the end has its own event).
  private tellPlaying(): void {
    const state = this.state;
    if (this.starting || this.pausedTold === null || (state.flags & RUNNING) === 0 ||
        seeking(state) || state.ended) {
      return;
    }
    const paused = !playing(state);
    if (paused !== this.pausedTold) {
      this.pausedTold = paused;
      this.emit(paused ? 'pause' : 'play', {pass: state.pass});
    }
  }

  // 'pass', at most once per display refresh.
  private tellPass(): void {
    if (this.state.loaded && this.state.pass !== this.passTold) {
      this.passTold = this.state.pass;
      this.emit('pass', {pass: this.state.pass});
    }
  }

  tone(frequencyHz: number, gain: number): void {
    this.sound.set(frequencyHz, gain);
  }

  bell(frequencyHz: number, gain: number, durationMs: number): void {
    this.sound.bell(frequencyHz, gain, durationMs);
  }

  holdSound(held: boolean): void {
    this.sound.hold(held);
  }

  releasePointer(): void {
    this.input.releasePointer();
  }

  note(text: string): void {
    this.view.controls.note(text);
  }

  // What the program writes (its messages) goes to the message line.
  print(text: string): void {
    const line = text.trim();
    if (line) {
      this.programLines.push(line);
      this.say(this.programLines.join('\n'), false);
    }
  }

  seekDone(pass: number): void {
    this.state.pass = pass;
    this.seekingTo?.resolve(pass);
    this.seekingTo = null;
    this.emit('seeked', {pass: pass});
  }

  runEnded(status: number, pass: number): void {
    this.state.ended = true;
    this.state.pass = pass;
    this.view.show();
    const starting = this.starting;
    this.starting = null;
    if (starting && status === 0) {
      starting.resolve();
    } else if (starting) {
      const error = new Error(this.programLines.join(' ') || texts.runFailed(status));
      starting.reject(error);
      this.fail(error.message);
    }
    this.seekingTo?.resolve(pass);
    this.seekingTo = null;
    this.emit('end', {status: status, pass: pass});
  }

  // Ends the engine (it is never woken again), lets go of its memory and removes
  // every listener and element the player added to the page.
  dispose(): void {
    if (this.disposed) {
      return;
    }
    this.disposed = true;
    this.engine?.stop();
    this.input.releasePointer();
    this.listeners.removeAll();
    this.sound.close();
    this.starting?.reject(new Error(texts.DISPOSED));
    this.seekingTo?.reject(new Error(texts.DISPOSED));
    this.starting = null;
    this.seekingTo = null;
    this.engine = null;
    this.view.remove();
  }
}
