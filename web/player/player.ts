// SPDX-License-Identifier: GPL-2.0-or-later
// The object a page holds: the public Player (api.ts), each call handed to the
// player's core, and the target of the player's events, which also go to its
// container unless create() made that container for it. startPlayer makes one
// in a container and starts its engine, which is looked for beside the script
// that defined the player unless the settings name another address.
import {FRAME_BYTES} from 'zephyra-interface';

import type {ChapterInfo, Player, PlayerEventMap, ReplaySource, SeekTarget, Speed} from './api.js';
import {PlayerCore} from './core.js';
import type {Engine} from './engine.js';
import {chapterList} from './marks.js';
import {PICTURE_HEIGHT, PICTURE_WIDTH} from './picture.js';
import {secondsAt} from './positions.js';
import type {Settings} from './settings.js';
import {playing} from './state.js';

// Where the engine is when the settings name none: set once by the build's
// entry (zephyra.ts or zephyra-global.ts), before any player starts.
let engineBeside = (): string => new URL('zephyra.wasm', document.baseURI).href;

export function findEngineBeside(where: () => string): void {
  engineBeside = where;
}

export function engineAddress(settings: Settings): string {
  return settings.wasm === null ? engineBeside() : new URL(settings.wasm, document.baseURI).href;
}

// Tells the container which player it holds (null: none any more).
export type Link = (player: EmbeddedPlayer | null) => void;

export class EmbeddedPlayer extends EventTarget implements Player {
  readonly core: PlayerCore;
  // The player's container, the element whose shadow root it lives in (`host`
  // is its public name).
  readonly host: HTMLElement;

  // ownsContainer: dispose removes the container (create() made it).
  constructor(container: HTMLElement, settings: Settings,
              private readonly ownsContainer: boolean, private readonly link: Link) {
    super();
    this.host = container;
    this.core = new PlayerCore(container, settings, (type, detail) => this.emit(type, detail));
  }

  private emit<Type extends keyof PlayerEventMap>(type: Type,
                                                   detail: PlayerEventMap[Type]['detail']): void {
    queueMicrotask(() => {
      if (this.core.disposed && type !== 'error') {
        return;
      }
      this.dispatchEvent(new CustomEvent(type, {detail: detail}));
      if (!this.ownsContainer) {
        this.host.dispatchEvent(new CustomEvent(type, {detail: detail}));
      }
    });
  }

  get ended(): boolean {
    return this.core.state.ended;
  }

  load(source: ReplaySource, name?: string): Promise<void> {
    return this.core.load(source, name);
  }

  play(): Promise<void> {
    return this.core.play();
  }

  pause(): void {
    this.core.pause();
  }

  restart(): Promise<void> {
    return this.core.restart();
  }

  seek(target: SeekTarget): Promise<number> {
    return this.core.seek(target);
  }

  setSpeed(speed: Speed | string): void {
    this.core.setSpeed(speed);
  }

  speed(): Speed {
    const passesPerSecond = this.core.state.passesPerSecond;
    return passesPerSecond === 0 ? 'max' : passesPerSecond;
  }

  currentTime(): number {
    return secondsAt(this.core.state.pass, this.core.state.passesPerSecond);
  }

  duration(): number | null {
    const length = this.core.length();
    return length === null ? null : secondsAt(length, this.core.state.passesPerSecond);
  }

  getCurrentTime(): number {
    return this.currentTime();
  }

  getDuration(): number | null {
    return this.duration();
  }

  chapters(): ChapterInfo[] {
    return chapterList(this.core.chapters, this.core.state.passesPerSecond);
  }

  setLoop(loop: boolean): void {
    this.core.setLoop(loop);
  }

  setVolume(volume: number): void {
    this.core.setVolume(volume);
  }

  pass(): number {
    return this.core.state.pass;
  }

  length(): number | null {
    return this.core.length();
  }

  seed(): number {
    return this.core.state.seed;
  }

  frame(): Uint8Array {
    return this.core.engine ? this.core.engine.frame() : new Uint8Array(FRAME_BYTES);
  }

  picture(): ImageData {
    return this.core.view.picture.sourceContext.getImageData(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);
  }

  toggleFullscreen(): void {
    this.core.toggleFullscreen();
  }

  say(text: string, isError?: boolean): void {
    this.core.say(text, Boolean(isError));
  }

  dispose(): void {
    if (this.core.disposed) {
      return;
    }
    this.core.dispose();
    this.link(null);
    if (this.ownsContainer) {
      this.host.remove();
    }
  }

  // Not for pages: what the browser tests look at.
  get engine(): Engine | null {
    return this.core.engine;
  }

  get timelineLength(): number {
    return this.core.state.timelineLength;
  }

  get previewContext(): CanvasRenderingContext2D {
    return this.core.view.timeline.previewContext;
  }

  playing(): boolean {
    return playing(this.core.state);
  }
}

// A player in `container`, ready once its engine is; a failure is told in the
// player (and, when create() made the container, takes the player out again).
// The container is told of the player (link) as its engine starts, so that it
// can load a replay meanwhile.
export async function startPlayer(container: HTMLElement, settings: Settings,
                                  ownsContainer: boolean, link: Link): Promise<EmbeddedPlayer> {
  const player = new EmbeddedPlayer(container, settings, ownsContainer, link);
  const opening = player.core.open(engineAddress(settings));
  link(player);
  try {
    await opening;
  } catch (error) {
    player.core.fail(error instanceof Error ? error.message : String(error));
    if (ownsContainer) {
      player.dispose();
    }
    throw error;
  }
  return player;
}
