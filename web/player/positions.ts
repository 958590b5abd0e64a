// SPDX-License-Identifier: GPL-2.0-or-later
// Places in a run as a page names them, and the run's time. A whole number is a
// pass, as everywhere in the player; a time is "m:ss", "h:mm:ss", seconds with an
// "s" ("90s", "2.5s") or any of those after "npt:" (normal play time, as media
// fragments write it). The run has no clock of its own: a time is read at the
// pace it plays at, so at 12 passes a second "1:05" is pass 780; at full speed,
// where there is no time to speak of, at the default pace, as the player's
// ten-second seeks count.
import {DEFAULT_PASSES_PER_SECOND} from 'zephyra-interface';

/** Passes a second when nothing else is asked for. */
export const DEFAULT_SPEED = DEFAULT_PASSES_PER_SECOND;

/** A pass, or a time at the pace. */
export type Position = {readonly pass: number} | {readonly seconds: number};

const PASS = /^[0-9]+$/;
const CLOCK = /^(?:([0-9]+):)?([0-9]+):([0-5]?[0-9](?:\.[0-9]+)?)$/;
const SECONDS = /^([0-9]+(?:\.[0-9]+)?)s$/;
const PLAIN_SECONDS = /^[0-9]+(?:\.[0-9]+)?$/;

function wholePass(value: number): Position | null {
  return Number.isSafeInteger(value) && value >= 0 ? {pass: value} : null;
}

// The seconds of "h:mm:ss", "m:ss", "90s" (or, after "npt:", "90").
function readSeconds(text: string, plainToo: boolean): number | null {
  const clock = CLOCK.exec(text);
  if (clock) {
    return Number(clock[1] ?? 0) * 3600 + Number(clock[2]) * 60 + Number(clock[3]);
  }
  const seconds = SECONDS.exec(text);
  if (seconds) {
    return Number(seconds[1]);
  }
  return plainToo && PLAIN_SECONDS.test(text) ? Number(text) : null;
}

// A position, or null when `value` names none.
export function readPosition(value: unknown): Position | null {
  if (typeof value === 'number') {
    return wholePass(value);
  }
  if (typeof value === 'object' && value !== null && 'pass' in value) {
    const pass = (value as {pass: unknown}).pass;
    return typeof pass === 'number' ? wholePass(pass) : readPosition(String(pass));
  }
  const text = String(value).trim();
  if (PASS.test(text)) {
    return text.length <= 16 ? wholePass(Number(text)) : null;
  }
  const npt = text.startsWith('npt:');
  const seconds = readSeconds(npt ? text.slice(4) : text, npt);
  return seconds === null || !Number.isFinite(seconds) ? null : {seconds: seconds};
}

// The passes a second that time is read at (0 is full speed).
export function timePace(passesPerSecond: number): number {
  return passesPerSecond > 0 ? passesPerSecond : DEFAULT_SPEED;
}

// The pass at `position` for a run at `passesPerSecond`.
export function passAt(position: Position, passesPerSecond: number): number {
  if ('pass' in position) {
    return position.pass;
  }
  return Math.min(Number.MAX_SAFE_INTEGER, Math.round(position.seconds * timePace(passesPerSecond)));
}

// The time of `pass` in seconds, for a run at `passesPerSecond`.
export function secondsAt(pass: number, passesPerSecond: number): number {
  return pass / timePace(passesPerSecond);
}
