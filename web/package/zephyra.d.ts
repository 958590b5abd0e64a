// SPDX-License-Identifier: GPL-2.0-or-later
// Types of Zephyra's player for web pages (the ES module, zephyra.mjs; the
// script build's global Zephyra has the same members: zephyra-global.d.ts).

/** A replay: its address, a File or Blob, or its bytes. */
export type ReplaySource = string | URL | Blob | ArrayBuffer | ArrayBufferView;

/** Passes a second, or 'max' for as fast as the machine allows. */
export type Speed = number | 'max';

export interface PlayerOptions {
  /** The seed of the run's random walk, taken to 16 bits; default: the clock at each load. */
  seed?: number | string;
  /** Passes a second (1-1000000) or 'max'; default 12. */
  speed?: Speed | string;
  /** End the run right after this pass. */
  passes?: number | string;
  /** false: no mouse driver answers the program; default true. */
  mouse?: boolean | string;
  /** The tone's loudness, 0-100; default 30. */
  volume?: number | string;
  /** Play as soon as the replay is loaded; default false (it holds at startAt). */
  autoplay?: boolean | string;
  /** Play again from the start whenever the run ends; default false. */
  loop?: boolean | string;
  /** The pass the run opens at; default 0. */
  startAt?: number | string;
  /** A pass whose picture shows until the run plays (without autoplay). */
  poster?: number | string;
  /** false: no timeline and no bar of controls; default true. */
  controls?: boolean | string;
  /** The address of zephyra.wasm; default: beside the script. */
  wasm?: string;
}

export interface EndDetail {
  /** The desktop program's exit status: 0, or 130 after Ctrl+C. */
  status: number;
  pass: number;
}

export interface PlayerEventMap {
  load: CustomEvent<{name: string; length: number | null}>;
  play: CustomEvent<{pass: number}>;
  pause: CustomEvent<{pass: number}>;
  seeked: CustomEvent<{pass: number}>;
  pass: CustomEvent<{pass: number}>;
  end: CustomEvent<EndDetail>;
  error: CustomEvent<{message: string}>;
}

export interface Player extends EventTarget {
  /** The element that holds the player. */
  readonly host: HTMLElement;
  /** Whether the run is over (its last picture stays). */
  readonly ended: boolean;
  /** Plays a replay; resolves once its first picture shows. */
  load(source: ReplaySource, name?: string): Promise<void>;
  /** Plays on; after the end, plays the run again from its start. */
  play(): void;
  pause(): void;
  /** Plays the run again from its start. */
  restart(): Promise<void>;
  /** Moves the run to the picture after `pass` passes and holds there; resolves with the pass reached. */
  seek(pass: number): Promise<number>;
  setSpeed(speed: Speed | string): void;
  speed(): Speed;
  setLoop(loop: boolean): void;
  setVolume(volume: number): void;
  /** Passes finished. */
  pass(): number;
  /** Where the replay ends, in passes, once known. */
  length(): number | null;
  seed(): number;
  /** The 16,384 bytes of the frame buffer. */
  frame(): Uint8Array;
  /** The 640 x 200 picture as shown. */
  picture(): ImageData;
  toggleFullscreen(): void;
  /** Shows a message in the player's message line (empty clears it). */
  say(text: string, isError?: boolean): void;
  /** Stops the engine, frees its memory and removes every listener and element the player added. */
  dispose(): void;
  addEventListener<K extends keyof PlayerEventMap>(
      type: K, listener: (event: PlayerEventMap[K]) => void,
      options?: boolean | AddEventListenerOptions): void;
  addEventListener(type: string, listener: EventListenerOrEventListenerObject | null,
                   options?: boolean | AddEventListenerOptions): void;
  removeEventListener<K extends keyof PlayerEventMap>(
      type: K, listener: (event: PlayerEventMap[K]) => void,
      options?: boolean | EventListenerOptions): void;
  removeEventListener(type: string, listener: EventListenerOrEventListenerObject | null,
                      options?: boolean | EventListenerOptions): void;
}

/**
 * <zephyra-player src seed speed autoplay loop start-at poster controls passes mouse volume wasm>:
 * the attributes are the options; the player's events are the element's too.
 */
export declare class ZephyraPlayerElement extends HTMLElement {
  /** The player, once its engine is ready. */
  readonly player: Player | null;
  /** Resolves to the player once its engine is ready. */
  readonly ready: Promise<Player>;
  addEventListener<K extends keyof PlayerEventMap>(
      type: K, listener: (this: ZephyraPlayerElement, event: PlayerEventMap[K]) => void,
      options?: boolean | AddEventListenerOptions): void;
  addEventListener<K extends keyof HTMLElementEventMap>(
      type: K, listener: (this: ZephyraPlayerElement, event: HTMLElementEventMap[K]) => void,
      options?: boolean | AddEventListenerOptions): void;
  addEventListener(type: string, listener: EventListenerOrEventListenerObject,
                   options?: boolean | AddEventListenerOptions): void;
}

/** Puts a player into `container`; resolves to it once its engine is ready. */
export declare function create(container: Element, options?: PlayerOptions): Promise<Player>;

export declare const version: string;

declare const Zephyra: {
  readonly create: typeof create;
  readonly ZephyraPlayerElement: typeof ZephyraPlayerElement;
  readonly version: string;
};
export default Zephyra;

declare global {
  interface HTMLElementTagNameMap {
    'zephyra-player': ZephyraPlayerElement;
  }
}
