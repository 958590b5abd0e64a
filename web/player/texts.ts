// SPDX-License-Identifier: GPL-2.0-or-later
// Every text the player composes: the bar's name and seed, the status its
// picture and timeline give assistive technology, the hints, and the messages
// of its message line and of its errors. Each is a pure function of the state
// it shows, so that the texts can be tested apart from the page. Where the run
// stands, what it does and the timeline's labels are the engine's words, the
// window's own (EngineTexts), read from it as they change.

/** The texts the engine words for both faces (zephyra_texts), as they stand. */
export interface EngineTexts {
  position: string;  // "1:05 of 3:40, pass 780, circle"
  state: string;     // "12 passes/s", "paused", ...
  hint: string;      // what to press next, or ''
  line: string;      // the state and the hint as one line
  preview: string;   // the label at the timeline's resting pointer, or ''
}

export const NO_TEXTS: Readonly<EngineTexts> =
    {position: '', state: '', hint: '', line: '', preview: ''};

export function seedText(seed: number): string {
  return `seed ${seed}`;
}

// How the picture takes keys and the mouse just now, which the hint tells.
export type HintCase = 'touch' | 'captured' | 'grabbed' | 'mouse' | 'keys';

const HINTS: Readonly<Record<HintCase, string>> = {
  touch: 'Tap the picture to play or pause; the keys below it type into the program.',
  captured: 'The mouse is locked to the picture; Esc lets it go.',
  grabbed: 'Tab types into the program; Esc gives it back to the page.',
  mouse: 'Click the picture for sound and the mouse; Esc lets the mouse go.',
  keys: 'Click the picture for sound; keys go to the program while it has the focus.',
};

export function hintText(hint: HintCase): string {
  return HINTS[hint];
}

export const NO_REPLAY = 'No replay loaded';
export const NO_REPLAY_VALUE = 'no replay loaded';

// The picture's name for assistive technology; null before the first replay.
export function pictureLabel(name: string | null): string {
  return `Zephyra picture: ${name === null ? NO_REPLAY_VALUE : name}`;
}

export const PICTURE_ROLE = 'replay picture';
export const TIMELINE_LABEL = 'Position in the run';
export const KEY_ROW_LABEL = 'Keys for the program';

export const BUTTONS = {
  play: 'Play',
  pause: 'Pause',
  restart: 'Restart',
  slower: 'Slower',
  faster: 'Faster',
  loop: 'Loop',
  fullscreen: 'Full screen',
} as const;

export function emptyReplay(name: string): string {
  return `'${name}' is empty: there is nothing to play`;
}

export function cannotRead(name: string, why: string): string {
  return `cannot read '${name}': ${why}`;
}

export function cannotLoad(name: string, why: string): string {
  return `cannot load '${name}': ${why}`;
}

export const NO_ANSWER = 'the server did not answer';
export const NOT_AN_ADDRESS = 'that is not an address a replay can be fetched from';
export const WEB_PAGE = 'the server sent a web page, not a replay';

export function httpFailure(status: number, statusText: string): string {
  return `${status} ${statusText}`.trim();
}

export const SOURCE_NEEDED = 'load needs a URL, a File or Blob, or bytes';
export const CONTAINER_NEEDED = 'create needs an element of the page to put the player in';
export const DISPOSED = 'the player was disposed';
export const NO_CANVAS = 'this browser draws no canvas';
export const NOT_READY = 'the player\'s engine is not ready yet';
export const ANOTHER_REPLAY = 'another replay was loaded';
export const ANOTHER_SEEK = 'another seek was asked for';
export const NOTHING_LOADED = 'no replay is loaded';
export const SEEK_PAUSED = 'pause() stopped the seek';
export const PLAY_PAUSED = 'pause() came before the run played';
export const NO_SUCH_MARKER = 'there is no such marker';
export const NO_SUCH_CHAPTER = 'the replay has no such chapter';

export function replaced(name: string): string {
  return `'${name}' was replaced by another replay`;
}

export function engineMissing(address: string): string {
  return `cannot start the player: its engine did not load from ${address}`;
}

export function runFailed(status: number): string {
  return `the run ended with status ${status}`;
}

export function seekNeedsPlace(place: unknown): string {
  return `seek needs a pass, a time such as "1:05" or "90s", {pass}, {time}, {chapter} or {marker}, not '${
      typeof place === 'object' ? JSON.stringify(place) : String(place)}'`;
}

// What a setting needs, as its message says it.
export const NEEDS_WHOLE_NUMBER = 'a whole number';
export const NEEDS_SWITCH = 'on or off';
export const NEEDS_VOLUME = 'a number from 0 to 100';
export const NEEDS_PLACE = 'a pass or a time such as "1:05" or "90s"';
export const NEEDS_PLACES = 'passes or times such as "1:05", each with its label';
export const NEEDS_CONTROLS = 'on, off or auto';
export const NEEDS_FIT = 'width, height, both or none';
export const NEEDS_SECONDS = 'a number of seconds above 0';

export function needsSpeed(most: number): string {
  return `max or a number from 1 to ${most}`;
}

export function needsPass(least: number): string {
  return `a number of at least ${least}`;
}

// A setting that cannot be used: `option` needs `what`, not `value`.
export function settingNeeds(option: string, what: string, value: unknown): string {
  return `${option} needs ${what}, not '${String(value)}'`;
}

export function unknownSetting(name: string): string {
  return `unknown setting '${name}'`;
}
