// SPDX-License-Identifier: GPL-2.0-or-later
// Marks on the timeline: places in the run with a label, from two sources, the
// author's own markers (the `markers` option) and the chapters the engine finds
// in the replay. Both become one sorted list of passes, which the timeline
// draws, `seek({marker})` moves to and the `marker` event tells of when playing
// crosses one. An author's marker may be a time, which is read at the pace the
// run plays at, so the list is placed again whenever the pace changes.
import type {ChapterInfo, SeekTarget} from './api.js';
import {passAt, type Position, readPosition, secondsAt} from './positions.js';

/** One of the author's markers, read. */
export interface Marker {
  at: Position;
  label: string;
}

export type MarkSource = 'marker' | 'chapter';

/** A mark on the timeline. */
export interface Mark {
  pass: number;
  label: string;
  source: MarkSource;
  index: number;  // its place in its source's list, as given
}

// A chapter as the engine tells it: its first pass and its title.
export interface Chapter {
  pass: number;
  title: string;
}

function readMarker(value: unknown): Marker | null {
  if (Array.isArray(value)) {
    const at = readPosition(value[0]);
    return at && {at: at, label: value[1] === undefined ? '' : String(value[1])};
  }
  if (typeof value === 'object' && value !== null) {
    const given = value as {pass?: unknown; time?: unknown; label?: unknown};
    const at = given.pass !== undefined ? readPosition({pass: given.pass}) :
                                          readPosition(typeof given.time === 'number' ?
                                                           `${given.time}s` : given.time);
    return at && {at: at, label: given.label === undefined ? '' : String(given.label)};
  }
  // An attribute's item: a position, then its label after the first space.
  const text = String(value).trim();
  const space = text.search(/\s/);
  const at = readPosition(space < 0 ? text : text.slice(0, space));
  return at && {at: at, label: space < 0 ? '' : text.slice(space + 1).trim()};
}

// The author's markers from the option: a list, or a text of items separated by
// ';' ("100 The circle; 1:05 Boxes"); throws the first item that is no position.
export function readMarkers(value: unknown): Marker[] {
  const items: unknown[] = Array.isArray(value) ? value :
      String(value).split(';').filter((item) => item.trim() !== '');
  return items.map((item) => {
    const marker = readMarker(item);
    if (!marker) {
      throw new RangeError(Array.isArray(item) ? JSON.stringify(item) : String(item).trim());
    }
    return marker;
  });
}

// Both sources as one list, by pass (the author's first where they meet).
export function placeMarks(markers: readonly Marker[], chapters: readonly Chapter[],
                           passesPerSecond: number): Mark[] {
  const marks: Mark[] = markers.map((marker, index) => ({
    pass: passAt(marker.at, passesPerSecond), label: marker.label, source: 'marker', index: index,
  }));
  chapters.forEach((chapter, index) => marks.push(
      {pass: chapter.pass, label: chapter.title, source: 'chapter', index: index}));
  return marks.sort((a, b) => a.pass - b.pass || (a.source === b.source ? a.index - b.index :
                                                  a.source === 'marker' ? -1 : 1));
}

// The marks that playing from pass `from` to pass `to` crosses (from < pass <= to).
export function marksCrossed(marks: readonly Mark[], from: number, to: number): Mark[] {
  return to > from ? marks.filter((mark) => mark.pass > from && mark.pass <= to) : [];
}

// The nearest mark after `pass` (direction 1) or before it (-1); null at the end.
export function nextMark(marks: readonly Mark[], pass: number, direction: 1 | -1): Mark | null {
  if (direction > 0) {
    return marks.find((mark) => mark.pass > pass) ?? null;
  }
  for (let i = marks.length - 1; i >= 0; --i) {
    const mark = marks[i];
    if (mark && mark.pass < pass) {
      return mark;
    }
  }
  return null;
}

// The chapters as chapters() gives them, each with its time at the pace.
export function chapterList(chapters: readonly Chapter[], passesPerSecond: number): ChapterInfo[] {
  return chapters.map((chapter) => ({
    pass: chapter.pass, time: secondsAt(chapter.pass, passesPerSecond), title: chapter.title,
  }));
}

// The mark a {marker} or {chapter} target names: the author's marker of that
// index, the next or the previous mark of all, or chapter n (from 1).
function namedMark(target: {marker: unknown} | {chapter: unknown}, marks: readonly Mark[],
                   pass: number): Mark | undefined {
  if ('chapter' in target) {
    const wanted = target.chapter;
    return marks.find((found) => found.source === 'chapter' && found.index + 1 === wanted);
  }
  const wanted = target.marker;
  if (wanted === 'next' || wanted === 'prev') {
    return nextMark(marks, pass, wanted === 'next' ? 1 : -1) ?? undefined;
  }
  return marks.find((found) => found.source === 'marker' && found.index === wanted);
}

// The pass that seek() goes to from `pass`: a place, {pass}, {time} (seconds, or
// a time such as "1:05"), {chapter} or {marker}; null when the target names none.
export function targetPass(target: SeekTarget, marks: readonly Mark[], pass: number,
                           passesPerSecond: number): number | null {
  if (typeof target === 'object' && target !== null &&
      ('marker' in target || 'chapter' in target)) {
    return namedMark(target, marks, pass)?.pass ?? null;
  }
  if (typeof target === 'object' && target !== null && 'time' in target) {
    const time = target.time;
    const position = readPosition(typeof time === 'number' ? `${time}s` : time);
    return position && 'seconds' in position ? passAt(position, passesPerSecond) : null;
  }
  const position = readPosition(target);
  return position && passAt(position, passesPerSecond);
}
