// SPDX-License-Identifier: GPL-2.0-or-later
// The player's settings, read from a script's options, from the element's
// attributes or from a page's address: each is taken as the desktop's option of
// the same name takes it (whole numbers only, the seed to 16 bits, the speed from
// 1 to 1000000 or 'max'). A bad one throws a SettingError that names it
// (error.option), so that a page can go on without it.
import * as texts from './texts.js';

export const DEFAULT_SPEED = 12;
export const DEFAULT_VOLUME = 30;
export const MOST_SPEED = 1000000;

// A player's settings, fixed when it is made but for the volume (setVolume).
export interface Settings {
  seed: number | null;    // 0-65535; null: the clock's at each load
  speed: number;          // passes a second, 1-MOST_SPEED; 0: full speed ('max')
  passes: number;         // the run ends right after this pass; 0: no limit
  mouse: boolean;         // whether a mouse driver answers the program
  volume: number;         // the tone's loudness, 0-100
  autoplay: boolean;      // plays on from startAt once loaded (else holds there)
  loop: boolean;          // plays again from the start whenever the run ends
  startAt: number;        // the pass each run opens at
  poster: number | null;  // a pass whose picture shows while the run holds
  controls: boolean;      // whether the timeline and the bar show
  wasm: string | null;    // the engine's address; null: beside the script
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

// Passes a second, 0 for full speed ('max').
export function readSpeed(value: unknown): number {
  if (String(value).trim() === 'max') {
    return 0;
  }
  const speed = wholeNumber(value);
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

export function readVolume(value: unknown): number {
  const volume = wholeNumber(value);
  if (volume === null || volume > 100n) {
    throw new SettingError('volume', texts.settingNeeds('volume', texts.NEEDS_VOLUME, value));
  }
  return Number(volume);
}

function readSwitch(option: string): (value: unknown) => boolean {
  return (value) => {
    const text = String(value).trim();
    if (value === true || ['on', 'true', '1', ''].includes(text)) {
      return true;
    }
    if (value === false || ['off', 'false', '0'].includes(text)) {
      return false;
    }
    throw new SettingError(option, texts.settingNeeds(option, texts.NEEDS_SWITCH, value));
  };
}

const READERS: {readonly [Name in keyof Settings]: (value: unknown) => Settings[Name]} = {
  seed: readSeed,
  speed: readSpeed,
  passes: readPass('passes', 1),
  mouse: readSwitch('mouse'),
  volume: readVolume,
  autoplay: readSwitch('autoplay'),
  loop: readSwitch('loop'),
  startAt: readPass('startAt', 0),
  poster: readPass('poster', 0),
  controls: readSwitch('controls'),
  wasm: (value) => String(value),
};

function isSetting(name: string): name is keyof Settings {
  return Object.prototype.hasOwnProperty.call(READERS, name);
}

function readInto<Name extends keyof Settings>(settings: Settings, name: Name, value: unknown) {
  settings[name] = READERS[name](value);
}

// Options left out, undefined or null keep their defaults.
export function readSettings(options: object): Settings {
  const settings: Settings = {
    seed: null, speed: DEFAULT_SPEED, passes: 0, mouse: true, volume: DEFAULT_VOLUME,
    autoplay: false, loop: false, startAt: 0, poster: null, controls: true, wasm: null,
  };
  for (const [name, value] of Object.entries(options)) {
    if (!isSetting(name)) {
      throw new SettingError(name, texts.unknownSetting(name));
    }
    if (value !== undefined && value !== null) {
      readInto(settings, name, value);
    }
  }
  return settings;
}

// Attributes that are the page's own, not the player's settings.
function pagesOwn(name: string): boolean {
  return ['src', 'class', 'id', 'style', 'hidden'].includes(name) || name.startsWith('aria-') ||
         name.startsWith('data-');
}

// The element's attributes as options: "start-at" is startAt; src is the replay.
export function attributeOptions(
    attributes: Iterable<{readonly name: string; readonly value: string}>): Record<string, string> {
  const options: Record<string, string> = {};
  for (const {name, value} of attributes) {
    if (!pagesOwn(name)) {
      options[name.replace(/-([a-z])/g, (_, letter: string) => letter.toUpperCase())] = value;
    }
  }
  return options;
}
