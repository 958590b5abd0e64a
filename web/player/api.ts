// SPDX-License-Identifier: GPL-2.0-or-later
// The player's public types: the options a page gives it, the events it sends
// and the calls a page makes on it. The compiler writes the npm package's
// declarations from these; EmbeddedPlayer (player.ts) implements Player, so the
// two cannot drift apart.

/** A replay: its address, a File or Blob, or its bytes. */
export type ReplaySource = string | URL | Blob | ArrayBuffer | ArrayBufferView;

/**
 * Passes a second, or 'max' for as fast as the machine allows. Where a speed is
 * taken, a text with an x is a multiple of the default pace (12 passes a
 * second): '2x' is 24 passes a second.
 */
export type Speed = number | 'max';

/**
 * A place in the run: a whole number is a pass; a time is "m:ss", "h:mm:ss" or
 * seconds with an s ("90s"), read at the pace the run plays at.
 */
export type Place = number | string;

/** A mark of the author's on the timeline: a place, [place, label] or {pass | time, label}. */
export type MarkerOption = number | string | [number | string, string?] |
    {pass?: number; time?: number | string; label?: string};

/**
 * Where seek() goes: a place, {pass}, {time} (seconds at the pace, or a time
 * such as "1:05"), a chapter {chapter: 3} (from 1, as "ch3" on the desktop), or
 * the author's marker {marker: index, or 'next' or 'prev' among all marks}.
 */
export type SeekTarget = Place | {pass: number} | {time: number | string} | {chapter: number} |
    {marker: number | 'next' | 'prev'};

export interface PlayerOptions {
  /** The seed of the run's random walk, taken to 16 bits; default: the clock at each load. */
  seed?: number | string;
  /** Passes a second (1-1000000), 'max', or a multiple of the default pace ('2x'); default 12. */
  speed?: Speed | string;
  /** End the run right after this pass. */
  passes?: number | string;
  /** false: no mouse driver answers the program; default true. */
  mouse?: boolean | string;
  /** The tone's loudness, 0-100; default 30. */
  volume?: number | string;
  /** Play as soon as the replay is loaded; default false (it holds at startAt). */
  autoplay?: boolean | string;
  /** autoplay's other name. */
  autoPlay?: boolean | string;
  /** Play again from the start whenever the run ends; default false. */
  loop?: boolean | string;
  /** Where the run opens: a pass, or a time ("1:05", "90s"); default 0. */
  startAt?: Place;
  /**
   * What shows until the run plays (without autoplay): the picture at a pass or
   * a time ("npt:1:05"), the replay's last picture ('end'), or a text
   * ("data:text/plain,Press play").
   */
  poster?: Place | 'end';
  /** false: no timeline and no bar; 'auto': shown while the pointer moves; default true. */
  controls?: boolean | 'auto' | string;
  /**
   * How the player fits its container: 'width' (default: as wide as it, the
   * picture 4:3), 'height' (as tall as the container's height), 'both' (inside
   * the container's width and height), 'none' (the picture at 640 x 480).
   */
  fit?: 'width' | 'height' | 'both' | 'none' | false;
  /** The author's marks on the timeline; an attribute lists them as "100 Label; 1:05 Label". */
  markers?: MarkerOption[] | string;
  /** Playing pauses at the start of each chapter after the first (a walk-through); default false. */
  pauseOnChapters?: boolean | string;
  /**
   * Seconds that a stretch where neither picture nor tone changes may last while
   * playing; the rest of it plays at once.
   */
  idleTimeLimit?: number | string;
  /** The address of zephyra.wasm; default: beside the script. */
  wasm?: string;
}

export interface EndDetail {
  /** The desktop program's exit status: 0, or 130 after Ctrl+C. */
  status: number;
  pass: number;
}

export interface MarkerDetail {
  pass: number;
  label: string;
  /** 'marker': one of the author's (`index` into `markers`); 'chapter': the replay's. */
  source: 'marker' | 'chapter';
  index: number;
}

/** One of the replay's chapters, as the engine finds them. */
export interface ChapterInfo {
  /** Its first pass: seek({chapter}) lands on the picture after it. */
  pass: number;
  /** Where it begins, in seconds at the run's pace. */
  time: number;
  /** What is drawn in it: "circle", "auto-draw", "live" ... */
  title: string;
}

/** Playing crossed into a chapter: its number (from 1) with its place and title. */
export interface ChapterDetail extends ChapterInfo {
  chapter: number;
}

/** A key typed into the program, or a button of the locked mouse. */
export type InputDetail = {code: string; key: string} | {button: number};

export interface PlayerEventMap {
  load: CustomEvent<{name: string; length: number | null}>;
  play: CustomEvent<{pass: number}>;
  pause: CustomEvent<{pass: number}>;
  /** A seek begins: to this pass, or null when a key or the loop asked for it. */
  seeking: CustomEvent<{pass: number | null}>;
  seeked: CustomEvent<{pass: number}>;
  pass: CustomEvent<{pass: number}>;
  marker: CustomEvent<MarkerDetail>;
  chapter: CustomEvent<ChapterDetail>;
  input: CustomEvent<InputDetail>;
  end: CustomEvent<EndDetail>;
  /** end's other name. */
  ended: CustomEvent<EndDetail>;
  error: CustomEvent<{message: string}>;
}

export interface Player extends EventTarget {
  /** The element that holds the player. */
  readonly host: HTMLElement;
  /** Whether the run is over (its last picture stays). */
  readonly ended: boolean;
  /** Plays a replay; resolves once its first picture shows. */
  load(source: ReplaySource, name?: string): Promise<void>;
  /** Plays on (after the end from the start, during a seek from where it arrives); resolves once it plays. */
  play(): Promise<void>;
  /** Pauses; a seek under way stops where it stands (its promise rejects). */
  pause(): void;
  /** Plays the run again from its start. */
  restart(): Promise<void>;
  /**
   * Moves the run to a place (a pass, a time, {pass} or {marker}) and holds
   * there; resolves with the pass reached. A newer seek, pause(), load() or
   * dispose() ends it, rejecting its promise with a reason that says which.
   */
  seek(target: SeekTarget): Promise<number>;
  /** Where the run stands, in seconds at its pace (at full speed, at 12 passes a second). */
  currentTime(): number;
  /** Where the replay ends, in seconds at the run's pace, once known. */
  duration(): number | null;
  /** currentTime's other name. */
  getCurrentTime(): number;
  /** duration's other name. */
  getDuration(): number | null;
  /** The replay's chapters, once its first picture shows (before: none). */
  chapters(): ChapterInfo[];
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
