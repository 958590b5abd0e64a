// SPDX-License-Identifier: GPL-2.0-or-later
// The player's settings, read from a script's options, from the element's
// attributes or from a page's address: each is taken as the desktop's option of
// the same name takes it (whole numbers only, the seed to 16 bits, the speed from
// 1 to 1000000 or 'max'), and the names web developers know from other players
// too (autoPlay, a speed of "2x", places as times, fit, markers). A bad one is a
// SettingError that names it (error.option): create() refuses it, the element
// tells it and keeps every good setting.
import {DEFAULT_VOLUME_PERCENT} from 'zephyra-interface';

import {type Marker, readMarkers} from './marks.js';
import {DEFAULT_SPEED, type Position, readPosition} from './positions.js';
import * as texts from './texts.js';

export {DEFAULT_SPEED};
export const DEFAULT_VOLUME = DEFAULT_VOLUME_PERCENT;
export const MOST_SPEED = 1000000;

/** How the player fits its container: see `fit` in api.ts. */
export type Fit = 'width' | 'height' | 'both' | 'none';
/** The timeline and the bar: shown, hidden, or shown while the pointer moves. */
export type ControlsMode = 'on' | 'off' | 'auto';
/**
 * What shows until the run plays: the picture at a place in the run, the
 * replay's last picture ('end'), or a text.
 */
export type Poster = Position | 'end' | {text: string};

// A player's settings, fixed when it is made but for those its calls change
// (speed, loop, volume) and the element's attributes when they change.
export interface Settings {
  seed: number | null;    // 0-65535; null: the clock's at each load
  speed: number;          // passes a second, 1-MOST_SPEED; 0: full speed ('max')
  passes: number;         // the run ends right after this pass; 0: no limit
  mouse: boolean;         // whether a mouse driver answers the program
  volume: number;         // the tone's loudness, 0-100
  autoplay: boolean;      // plays on from startAt once loaded (else holds there)
  loop: boolean;          // plays again from the start whenever the run ends
  startAt: Position;      // where each run opens
  poster: Poster | null;  // what shows while the run holds at its opening
  controls: ControlsMode; // whether the timeline and the bar show
  fit: Fit;               // how the player fits its container
  markers: Marker[];      // the author's marks on the timeline
  pauseOnChapters: boolean;  // playing holds at the start of each chapter after the first
  idleTimeLimit: number | null;  // seconds a still stretch may last; null: no limit
  wasm: string | null;    // the engine's address; null: beside the script
}

export function defaultSettings(): Settings {
  return {seed: null, speed: DEFAULT_SPEED, passes: 0, mouse: true, volume: DEFAULT_VOLUME,
          autoplay: false, loop: false, startAt: {pass: 0}, poster: null, controls: 'on',
          fit: 'width', markers: [], pauseOnChapters: false, idleTimeLimit: null, wasm: null};
}

export class SettingError extends Error {
  readonly option: string;

  constructor(option: string, message: string) {
    super(message);
    this.option = option;
  }
}

function wholeNumber(value: unknown): bigint | null {
  const text = String(value).trim();
  return /^[0-9]+$/.test(text) ? BigInt(text) : null;
}

function readSeed(value: unknown): number {
  const text = String(value).trim();
  const negative = text.startsWith('-');
  const magnitude = wholeNumber(negative ? text.slice(1) : text);
  if (magnitude === null) {
    throw new SettingError('seed', texts.settingNeeds('seed', texts.NEEDS_WHOLE_NUMBER, value));
  }
  return Number(BigInt.asUintN(16, negative ? -magnitude : magnitude));
}

// Passes a second, 0 for full speed ('max'); "2x" is twice the default pace.
export function readSpeed(value: unknown): number {
  const text = String(value).trim();
  if (text === 'max') {
    return 0;
  }
  const times = /^([0-9]+(?:\.[0-9]+)?)x$/.exec(text);
  const multiple = times ? Math.round(Number(times[1]) * DEFAULT_SPEED) : NaN;
  const speed = !times ? wholeNumber(value) : Number.isFinite(multiple) ? BigInt(multiple) : null;
  if (speed === null || speed < 1n || speed > BigInt(MOST_SPEED)) {
    throw new SettingError(
        'speed', texts.settingNeeds('speed', texts.needsSpeed(MOST_SPEED), value));
  }
  return Number(speed);
}

function readPass(option: string, least: number): (value: unknown) => number {
  return (value) => {
    const pass = wholeNumber(value);
    if (pass === null || pass < BigInt(least) || pass > BigInt(Number.MAX_SAFE_INTEGER)) {
      throw new SettingError(option,
                             texts.settingNeeds(option, texts.needsPass(least), value));
    }
    return Number(pass);
  };
}

function readPlace(option: string): (value: unknown) => Position {
  return (value) => {
    const position = readPosition(value);
    if (!position) {
      throw new SettingError(option, texts.settingNeeds(option, texts.NEEDS_PLACE, value));
    }
    return position;
  };
}

const POSTER_TEXT = 'data:text/plain,';

function readPoster(value: unknown): Poster {
  const text = String(value);
  if (typeof value === 'string' && text.startsWith(POSTER_TEXT)) {
    try {
      return {text: decodeURIComponent(text.slice(POSTER_TEXT.length))};
    } catch {
      return {text: text.slice(POSTER_TEXT.length)};
    }
  }
  if (text.trim() === 'end') {
    return 'end';
  }
  return readPlace('poster')(value);
}

export function readVolume(value: unknown): number {
  const volume = wholeNumber(value);
  if (volume === null || volume > 100n) {
    throw new SettingError('volume', texts.settingNeeds('volume', texts.NEEDS_VOLUME, value));
  }
  return Number(volume);
}

function switchValue(value: unknown): boolean | null {
  const text = String(value).trim();
  if (value === true || ['on', 'true', '1', ''].includes(text)) {
    return true;
  }
  if (value === false || ['off', 'false', '0'].includes(text)) {
    return false;
  }
  return null;
}

function readSwitch(option: string): (value: unknown) => boolean {
  return (value) => {
    const on = switchValue(value);
    if (on === null) {
      throw new SettingError(option, texts.settingNeeds(option, texts.NEEDS_SWITCH, value));
    }
    return on;
  };
}

function readControls(value: unknown): ControlsMode {
  const on = switchValue(value);
  if (on !== null) {
    return on ? 'on' : 'off';
  }
  if (String(value).trim() === 'auto') {
    return 'auto';
  }
  throw new SettingError('controls', texts.settingNeeds('controls', texts.NEEDS_CONTROLS, value));
}

const FITS: readonly Fit[] = ['width', 'height', 'both', 'none'];

function readFit(value: unknown): Fit {
  const text = value === false ? 'none' : String(value).trim();
  const fit = FITS.find((known) => known === text);
  if (!fit) {
    throw new SettingError('fit', texts.settingNeeds('fit', texts.NEEDS_FIT, value));
  }
  return fit;
}

function readMarkerList(value: unknown): Marker[] {
  try {
    return readMarkers(value);
  } catch (error) {
    throw new SettingError('markers', texts.settingNeeds('markers', texts.NEEDS_PLACES,
                                                         error instanceof Error ? error.message : value));
  }
}

function readIdleLimit(value: unknown): number | null {
  const text = String(value).trim();
  const seconds = /^[0-9]+(?:\.[0-9]+)?$/.test(text) ? Number(text) : NaN;
  if (!(seconds > 0) || !Number.isFinite(seconds)) {
    throw new SettingError('idleTimeLimit',
                           texts.settingNeeds('idleTimeLimit', texts.NEEDS_SECONDS, value));
  }
  return seconds;
}

const READERS: {readonly [Name in keyof Settings]: (value: unknown) => Settings[Name]} = {
  seed: readSeed,
  speed: readSpeed,
  passes: readPass('passes', 1),
  mouse: readSwitch('mouse'),
  volume: readVolume,
  autoplay: readSwitch('autoplay'),
  loop: readSwitch('loop'),
  startAt: readPlace('startAt'),
  poster: readPoster,
  controls: readControls,
  fit: readFit,
  markers: readMarkerList,
  pauseOnChapters: readSwitch('pauseOnChapters'),
  idleTimeLimit: readIdleLimit,
  wasm: (value) => String(value),
};

// Other names of settings, as other players spell them.
const ALIASES: Readonly<Record<string, keyof Settings>> = {autoPlay: 'autoplay'};

function settingNamed(name: string): keyof Settings | null {
  if (Object.prototype.hasOwnProperty.call(ALIASES, name)) {
    return ALIASES[name] ?? null;
  }
  return Object.prototype.hasOwnProperty.call(READERS, name) ? name as keyof Settings : null;
}

function readInto<Name extends keyof Settings>(settings: Settings, name: Name, value: unknown) {
  settings[name] = value === undefined || value === null ? defaultSettings()[name] :
                                                           READERS[name](value);
}

/** Settings read one by one: every good one kept, each bad one a problem. */
export interface ReadSettings {
  settings: Settings;
  problems: SettingError[];
}

// Reads `options` over `base` (the defaults unless given); an option left out
// keeps its value there, undefined or null the default.
export function readSettingsKeeping(options: object, base?: Settings): ReadSettings {
  const settings = base ? {...base} : defaultSettings();
  const problems: SettingError[] = [];
  for (const [name, value] of Object.entries(options)) {
    const setting = settingNamed(name);
    try {
      if (setting === null) {
        throw new SettingError(name, texts.unknownSetting(name));
      }
      readInto(settings, setting, value);
    } catch (error) {
      problems.push(error instanceof SettingError ? error :
                                                    new SettingError(name, String(error)));
    }
  }
  return {settings: settings, problems: problems};
}

// The settings of `options`; throws the first bad one.
export function readSettings(options: object): Settings {
  const read = readSettingsKeeping(options);
  if (read.problems[0]) {
    throw read.problems[0];
  }
  return read.settings;
}

// Whether a run must begin again to take in the change from `before` to `after`
// (the pace, the loop, the volume and the look change a run as it goes).
export function needsNewRun(before: Settings, after: Settings): boolean {
  return (['seed', 'passes', 'mouse', 'autoplay', 'startAt', 'poster'] as const)
      .some((name) => JSON.stringify(after[name]) !== JSON.stringify(before[name]));
}

// Attributes that every element has, which are the page's, not the player's.
const PAGES_OWN = new Set([
  'src', 'class', 'id', 'style', 'hidden', 'title', 'tabindex', 'lang', 'dir', 'slot', 'part',
  'exportparts', 'role', 'accesskey', 'autofocus', 'autocapitalize', 'contenteditable',
  'draggable', 'enterkeyhint', 'inert', 'inputmode', 'is', 'itemid', 'itemprop', 'itemref',
  'itemscope', 'itemtype', 'nonce', 'popover', 'spellcheck', 'translate', 'writingsuggestions',
  'xmlns',
]);

function pagesOwn(name: string): boolean {
  return PAGES_OWN.has(name) || /^(aria-|data-|on|xml:)/.test(name);
}

const OPTION_NAMES = [...Object.keys(ALIASES), ...Object.keys(READERS)];

// The options by their names in lower case: HTML takes an attribute written in
// camel case (startAt="0:05") as its name in lower case ("startat").
const LOWER_CASE_OPTIONS: ReadonlyMap<string, string> =
    new Map(OPTION_NAMES.map((name) => [name.toLowerCase(), name]));

// An attribute's name as an option's: "start-at" is startAt, and so is the
// "startat" of startAt="..."; null for the page's own attributes.
export function attributeOption(name: string): string | null {
  const lower = name.toLowerCase();
  if (pagesOwn(lower)) {
    return null;
  }
  return LOWER_CASE_OPTIONS.get(lower) ??
         lower.replace(/-([a-z])/g, (_, letter: string) => letter.toUpperCase());
}

// The attributes of the element that name settings, as the element watches
// them: each option in kebab case, and in lower case.
export const SETTING_ATTRIBUTES: readonly string[] = [...new Set(OPTION_NAMES.flatMap((name) => [
  name.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`), name.toLowerCase()]))];

// The element's attributes as options: "start-at" is startAt; src is the replay.
export function attributeOptions(
    attributes: Iterable<{readonly name: string; readonly value: string}>): Record<string, string> {
  const options: Record<string, string> = {};
  for (const {name, value} of attributes) {
    const option = attributeOption(name);
    if (option !== null) {
      options[option] = value;
    }
  }
  return options;
}
