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
// once; which go out is the teller's to decide (tell.ts). What the calls wait
// for (a load its first picture, a seek its picture, play() the run playing)
// is kept by waits.ts; the core says when each happens.
import {SLICE_MS} from 'zephyra-interface';

import type {ReplaySource, SeekTarget, Speed} from './api.js';
import {Listeners} from './dom.js';
import {Messages} from './messages.js';
import {Engine, type EngineRequests} from './engine.js';
import {Input} from './input.js';
import {type Chapter, type Mark, placeMarks, targetPass} from './marks.js';
import {putPixels} from './picture.js';
import {passAt, type Position} from './positions.js';
import {readReplay, replayName} from './replay.js';
import {needsNewRun, readSpeed, readVolume, type Settings} from './settings.js';
import {Sound} from './sound.js';
import {beginRun, freshState, type PageState, playing, running, seeking, takeStatus}
  from './state.js';
import {type Emit, Teller} from './tell.js';
import * as texts from './texts.js';
import {View} from './view.js';
import {Waits} from './waits.js';

export type {Emit};

// The replay last loaded, kept to play again when the element's settings change.
type Loaded = {bytes: Uint8Array; name: string};

export class PlayerCore implements EngineRequests {
  readonly state: PageState;
  readonly view: View;
  engine: Engine | null = null;
  disposed = false;
  private readonly listeners = new Listeners();
  private readonly sound = new Sound();
  private readonly input: Input;
  private readonly teller: Teller;
  private readonly waits = new Waits();
  private loads = 0;                                // load calls so far
  private runs = 0;                                 // runs begun so far
  private loaded: Loaded | null = null;
  private viewQueued = false;
  private readonly messages: Messages;
  private shownOnce = false;
  private marks: Mark[] = [];
  chapters: Chapter[] = [];         // the replay's, from the engine once it shows its picture
  // The pace the author's places (startAt, a poster, markers) are read at: the
  // `speed` setting's, not the speed of the moment, which the viewer changes.
  private placesSpeed: number;
  private shownRun = 0;             // the run whose first picture has shown
  private presents = 0;             // pictures the engine has shown
  private outOfPage = false;        // the container was taken out of the page

  constructor(container: HTMLElement, private settings: Settings, private readonly emit: Emit) {
    this.state = freshState(settings.seed ?? 0, settings.speed, settings.loop);
    this.placesSpeed = settings.speed;
    this.teller = new Teller(emit, () => this.marks, () => this.startedPlaying());
    this.view = new View(container, this.state, settings, this.listeners, {
      touched: () => this.startSound(),
      togglePlay: () => this.togglePlay(),
      restart: () => void this.restart(),
      slower: () => this.engine?.stepPace(-1),
      faster: () => this.engine?.stepPace(1),
      toggleLoop: () => this.setLoop(!this.state.looping),
      toggleFullscreen: () => this.toggleFullscreen(),
      seek: (pass, play) => this.move(pass, play).catch(() => {}),
      drawPreview: (pass, context) => this.drawPreview(pass, context),
      hover: (share) => this.engine?.hover(share) ?? '',
      typeKey: (code, key) => this.input.typeKey(code, key),
    });
    this.input = new Input(this.listeners, this.view, this.state, settings.mouse,
                           () => this.engine, {
                             touched: () => this.startSound(),
                             togglePlay: () => this.togglePlay(),
                             hintChanged: () => void this.showHint(),
                             input: (detail) => this.emit('input', detail),
                           });
    // Browsers slow a page out of view to a pass a second; its tone would drone.
    this.listeners.on(document, 'visibilitychange', () => this.quietWhileUnseen());
    this.messages = new Messages(this.view.messages, () => this.showHint());
    this.placeMarks();
  }

  // Starts the engine from `address` (in place of one running: its replay plays
  // again); rejects when it cannot be loaded.
  open(address: string): Promise<void> {
    if (this.engine) {
      this.engine.stop();
      this.engine = null;
      // Until the new engine runs there is nothing to control.
      this.state.loaded = false;
      this.view.show();
    }
    return this.waits.engineStarting(this.startEngine(address));
  }

  private async startEngine(address: string): Promise<void> {
    let engine: Engine;
    try {
      engine = await Engine.start(address, this, this.sound);
    } catch {
      throw new Error(texts.engineMissing(address));
    }
    if (this.disposed) {
      engine.stop();
      throw new Error(texts.DISPOSED);
    }
    this.engine = engine;
    engine.hold(this.outOfPage);
    this.messages.hintIfSilent();
    if (this.loaded) {
      this.begin(engine, this.loaded).catch(() => {});
    }
  }

  // Plays a replay from its start (or holds at startAt, without autoplay); the
  // replay is read while the engine starts.
  async load(source: ReplaySource, name?: string): Promise<void> {
    this.check();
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
    // An engine that cannot start is told once, where it was started.
    await this.waits.engineReady();
    // A replay asked for later, and read sooner, stays.
    if (loading !== this.loads || this.disposed) {
      throw new Error(this.disposed ? texts.DISPOSED : texts.replaced(shownName));
    }
    if (!this.engine) {
      throw new Error(texts.NOT_READY);
    }
    this.loaded = {bytes: bytes, name: shownName};
    return this.begin(this.engine, this.loaded);
  }

  private begin(engine: Engine, replay: Loaded): Promise<void> {
    const state = this.state;
    const settings = this.settings;
    beginRun(state, replay.name, settings.seed ?? Date.now() & 0xFFFF, settings.speed);
    this.teller.reset();
    this.view.stage.name(replay.name);
    this.view.stage.posterText(null);
    this.messages.newRun(replay.bytes.length === 0 ? texts.emptyReplay(replay.name) : '');
    const firstPicture = this.waits.newLoad(new Error(texts.ANOTHER_REPLAY));
    ++this.runs;
    this.chapters = [];
    this.placeMarks();
    engine.setPauseOnChapters(settings.pauseOnChapters);
    engine.load(replay.bytes, {seed: state.seed, passesPerSecond: state.passesPerSecond,
                               passLimit: settings.passes, mouse: settings.mouse,
                               volume: settings.volume,
                               startAt: passAt(settings.startAt, this.placesSpeed),
                               autoplay: settings.autoplay, loop: state.looping,
                               idleLimit: settings.idleTimeLimit});
    this.view.show();
    return firstPicture;
  }

  // Throws once the player is disposed of.
  private check(): void {
    if (this.disposed) {
      throw new Error(texts.DISPOSED);
    }
  }

  // Moves the run to the picture after `pass` passes (as the window's player
  // does), then plays on or holds; resolves with the pass reached once its
  // picture is shown.
  async move(pass: number, play: boolean): Promise<number> {
    this.check();
    if (!this.engine || !this.engine.seek(pass, play)) {
      throw new Error(texts.NOTHING_LOADED);
    }
    const arrived = this.waits.newSeek();
    this.teller.seekAsked(pass);
    this.state.pass = pass;
    this.view.show();
    return arrived;
  }

  async restart(): Promise<void> {
    this.check();
    await this.move(0, true).catch(() => {});
  }

  // Plays on (after the end, from the start; during a seek, from where it
  // arrives); resolves once the run plays.
  async play(): Promise<void> {
    this.check();
    if (!this.engine || !this.state.loaded) {
      throw new Error(texts.NOTHING_LOADED);
    }
    if (this.state.ended) {
      void this.restart();
    } else {
      this.engine.playOn();
    }
    if (this.teller.playingTold() && playing(this.state) && !seeking(this.state)) {
      return;
    }
    return this.waits.newPlay();
  }

  private startedPlaying(): void {
    this.view.stage.posterText(null);
    this.waits.played();
  }

  // Pauses; a seek under way stops where it stands, a play() not yet playing fails.
  pause(): void {
    this.check();
    if (this.waits.seeking() || seeking(this.state)) {
      this.engine?.stopSeek();
      this.waits.seekPaused();
    }
    this.waits.playsPaused();
    this.engine?.setPaused(true);
  }

  togglePlay(): void {
    if (playing(this.state)) {
      this.pause();
    } else {
      this.play().catch(() => {});
    }
  }

  // The picture at a place in the run, held there, computed unseen; resolves with
  // the pass reached (fewer if the run ends, or waits for input, before it).
  async seek(target: SeekTarget): Promise<number> {
    this.check();
    const pass = targetPass(target, this.marks, this.state.pass, this.state.passesPerSecond);
    if (pass === null) {
      throw new Error(typeof target === 'object' && 'marker' in target ? texts.NO_SUCH_MARKER :
          typeof target === 'object' && 'chapter' in target ? texts.NO_SUCH_CHAPTER :
          texts.seekNeedsPlace(target));
    }
    return this.move(pass, false);
  }

  setSpeed(speed: Speed | string): void {
    this.check();
    this.state.passesPerSecond = readSpeed(speed);
    this.settings.speed = this.state.passesPerSecond;
    this.engine?.setPace(this.state.passesPerSecond);
  }

  setLoop(loop: boolean): void {
    this.check();
    this.state.looping = Boolean(loop);
    this.settings.loop = this.state.looping;
    this.engine?.setLoop(this.state.looping);
    this.view.show();
  }

  setVolume(volume: number): void {
    this.check();
    this.settings.volume = readVolume(volume);
    this.engine?.setVolume(this.settings.volume);
  }

  // New settings (the element's attributes changed): those of the pace, the
  // loop, the volume and the look take effect at once; the others play the
  // replay again with them, and a new engine address starts the engine anew.
  update(settings: Settings, engineAddress: string): void {
    this.check();
    const before = this.settings;
    this.settings = settings;
    if (settings.speed !== before.speed) {
      this.placesSpeed = settings.speed;
    }
    this.view.takeSettings(settings);
    this.placeMarks();
    if (settings.wasm !== before.wasm) {
      void this.open(engineAddress)
          .catch((error: unknown) => this.fail(error instanceof Error ? error.message : String(error)));
      return;
    }
    if (needsNewRun(before, settings) && this.engine && this.loaded) {
      this.begin(this.engine, this.loaded).catch(() => {});
      return;
    }
    if (settings.speed !== before.speed) {
      this.setSpeed(settings.speed === 0 ? 'max' : settings.speed);
    }
    if (settings.loop !== before.loop) {
      this.setLoop(settings.loop);
    }
    if (settings.volume !== before.volume) {
      this.setVolume(settings.volume);
    }
    this.engine?.setPauseOnChapters(settings.pauseOnChapters);
  }

  // The settings as they stand (the calls change the speed, the loop and the volume).
  settingsNow(): Settings {
    return {...this.settings};
  }

  // A setting that could not be used (null: the option is good again); the
  // message line tells it until then.
  refuse(option: string, message: string | null): void {
    this.messages.refuse(option, message);
    if (message !== null) {
      this.emit('error', {message: message});
    }
  }

  // Where the replay ends, in passes, once known (null before).
  length(): number | null {
    return this.state.replayPasses > 0 ? this.state.replayPasses : null;
  }

  toggleFullscreen(): void {
    this.check();
    this.view.toggleFullscreen();
  }

  // Shows a message in the player's one line for them (empty clears it).
  say(text: string, isError: boolean): void {
    this.check();
    this.messages.say(text, isError);
  }

  // An error, in the message line and as an 'error' event.
  fail(message: string): void {
    this.messages.say(message, true);
    this.emit('error', {message: message});
  }

  // Out of the page (its element was taken out, perhaps to be put back), the run
  // stands still where it is, silent, and nothing is told: put back, it goes on
  // as it was.
  setOutOfPage(out: boolean): void {
    this.outOfPage = out;
    this.engine?.hold(out);
    this.quietWhileUnseen();
  }

  private quietWhileUnseen(): void {
    this.sound.hide(document.hidden || this.outOfPage);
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

  // The marks of both sources, the author's times read at the places' pace.
  private placeMarks(): void {
    this.marks = placeMarks(this.settings.markers, this.chapters, this.placesSpeed);
    this.view.timeline.showMarks(this.marks);
  }

  private drawPreview(pass: number, context: CanvasRenderingContext2D): number | null {
    const preview = this.disposed ? null : this.engine?.preview(pass);
    if (!preview || preview === 'under way') {
      return null;
    }
    putPixels(this.view.picture, context, preview.pixels);
    return preview.pass;
  }

  // The poster's picture: the picture at its place (at the replay's end, once
  // the engine has told where that is), computed in slices with the page's
  // turns between them, as a seek is, so that a far pass never holds the page.
  // It stays undrawn when the engine shows another picture meanwhile (the run
  // plays or seeks, another run begins) or the run ends.
  private async drawPoster(poster: Position | 'end'): Promise<void> {
    const shown = this.presents;
    const moved = () => this.disposed || this.presents !== shown || this.state.ended;
    for (;;) {
      const pass = poster === 'end' ? this.length() : passAt(poster, this.placesSpeed);
      // Where the replay ends comes with the run's first status, or never (an
      // empty replay).
      const told = running(this.state);
      const preview = moved() || (pass === null && told) ? null :
                      pass === null ? 'under way' : this.engine?.preview(pass, SLICE_MS);
      if (preview !== 'under way') {
        if (preview) {
          putPixels(this.view.picture, this.view.picture.sourceContext, preview.pixels);
          this.view.draw();
        }
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  }

  present(pixels: Uint8Array): void {
    ++this.presents;
    const picture = this.view.picture;
    putPixels(picture, picture.sourceContext, pixels);
    this.view.draw();
    if (!this.shownOnce) {
      this.shownOnce = true;
      performance.mark('zephyra-first-picture');
    }
    if (this.waits.loading() && this.shownRun !== this.runs) {
      this.shownRun = this.runs;
      this.started();
    }
  }

  // A loaded replay shows its first picture: the poster, if one was asked for
  // and the run holds; the load is done once it shows.
  private started(): void {
    this.chapters = this.engine?.chapters() ?? [];
    this.placeMarks();
    const poster = this.settings.poster;
    const run = this.runs;
    const done = () => {
      if (run === this.runs && this.waits.loading()) {
        this.waits.loaded();
        this.teller.loaded(this.state, this.length());
      }
    };
    if (poster === null || this.settings.autoplay) {
      done();
    } else if (typeof poster === 'object' && 'text' in poster) {
      this.view.stage.posterText(poster.text);
      done();
    } else {
      void this.drawPoster(poster).finally(done);
    }
  }

  status(pass: number, passesPerSecond: number, flags: number, length: number,
         replayPasses: number): void {
    takeStatus(this.state, pass, passesPerSecond, flags, length, replayPasses);
    if (!this.waits.loading()) {
      this.teller.status(this.state);
    }
    if (!this.viewQueued) {
      this.viewQueued = true;
      requestAnimationFrame(() => {
        this.viewQueued = false;
        if (!this.disposed) {
          this.state.texts = this.engine?.texts() ?? this.state.texts;
          this.view.show();
          this.teller.shown(this.state);
        }
      });
    }
  }

  releasePointer(): void {
    this.input.releasePointer();
  }

  note(text: string): void {
    this.view.controls.note(text);
  }

  // What the program writes (its messages) goes to the message line.
  print(text: string): void {
    this.messages.print(text);
  }

  seekDone(pass: number): void {
    this.state.pass = pass;
    this.waits.seekArrived(pass);
    this.teller.seekDone(this.state);
  }

  runEnded(status: number, pass: number): void {
    this.state.ended = true;
    this.state.pass = pass;
    this.view.show();
    if (this.waits.loading() && status !== 0) {
      const error = new Error(this.messages.programText() || texts.runFailed(status));
      this.waits.loadFailed(error);
      this.fail(error.message);
    }
    this.waits.loaded();
    this.waits.seekArrived(pass);
    this.teller.ended(this.state, status);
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
    this.waits.endAll(new Error(texts.DISPOSED));
    this.engine = null;
    this.loaded = null;
    this.view.remove();
  }
}
