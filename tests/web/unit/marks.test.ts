// SPDX-License-Identifier: GPL-2.0-or-later
// Marks on the timeline: the author's markers read from options and attributes,
// placed with the engine's chapters in one list, crossed while playing and
// found by seek({marker}).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {chapterList, marksCrossed, placeMarks, readMarkers, targetPass} from '../../../web/player/marks.js';

test('markers are read from a list or from an attribute\'s text', () => {
  const cases: Array<[string, unknown, Array<[unknown, string]>]> = [
    ['passes', [100, '300'], [[{pass: 100}, ''], [{pass: 300}, '']]],
    ['pairs', [[100, 'The circle'], ['1:05', 'Boxes']],
     [[{pass: 100}, 'The circle'], [{seconds: 65}, 'Boxes']]],
    ['objects', [{pass: 5, label: 'a'}, {time: 2, label: 'b'}, {time: '0:03'}],
     [[{pass: 5}, 'a'], [{seconds: 2}, 'b'], [{seconds: 3}, '']]],
    ['an attribute', '100 The circle;  1:05 Boxes and lines ; 300;',
     [[{pass: 100}, 'The circle'], [{seconds: 65}, 'Boxes and lines'], [{pass: 300}, '']]],
    ['an empty attribute', '', []],
  ];
  for (const [name, given, expected] of cases) {
    assert.deepEqual(readMarkers(given).map((marker) => [marker.at, marker.label]), expected, name);
  }
  for (const bad of [['soon'], '100; later Intro', [[-5, 'x']], [{label: 'no place'}]]) {
    assert.throws(() => readMarkers(bad), RangeError, JSON.stringify(bad));
  }
});

test('the author\'s markers and the chapters are one list by pass, placed at the pace', () => {
  const markers = readMarkers([[300, 'late'], ['1s', 'a second in'], [20, 'same as a chapter']]);
  const chapters = [{pass: 20, title: 'Chapter 2'}, {pass: 0, title: 'Chapter 1'}];
  const at = (passesPerSecond: number) => placeMarks(markers, chapters, passesPerSecond)
      .map((mark) => `${mark.pass} ${mark.source}:${mark.index} ${mark.label}`);
  assert.deepEqual(at(12), ['0 chapter:1 Chapter 1', '12 marker:1 a second in',
                            '20 marker:2 same as a chapter', '20 chapter:0 Chapter 2',
                            '300 marker:0 late']);
  assert.deepEqual(at(50).slice(1, 4), ['20 marker:2 same as a chapter', '20 chapter:0 Chapter 2',
                                        '50 marker:1 a second in'], 'a time moves with the pace');
});

test('playing crosses the marks after where it stood, up to where it is', () => {
  const marks = placeMarks(readMarkers([10, 20, 30]), [], 12);
  const cases: Array<[number, number, number[]]> = [
    [0, 10, [10]], [10, 10, []], [10, 11, []], [9, 30, [10, 20, 30]], [30, 10, []],
    [25, 1000, [30]],
  ];
  for (const [from, to, crossed] of cases) {
    assert.deepEqual(marksCrossed(marks, from, to).map((mark) => mark.pass), crossed, `${from}-${to}`);
  }
});

test('seek goes to a place, {pass}, {time}, {chapter}, the author\'s marker by index, or the next or previous mark', () => {
  const marks = placeMarks(readMarkers([[300, 'c'], [100, 'a']]), [{pass: 200, title: 'b'}], 12);
  const cases: Array<[Parameters<typeof targetPass>[0], number, number | null]> = [
    [700, 50, 700], ['1:05', 50, 780], ['90s', 50, 1080], [{pass: 7}, 50, 7],
    [{marker: 0}, 50, 300], [{marker: 1}, 50, 100], [{marker: 2}, 50, null],
    [{marker: 'next'}, 100, 200], [{marker: 'next'}, 300, null], [{marker: 'prev'}, 200, 100],
    [{marker: 'prev'}, 100, null], [{marker: 'prev'}, 250, 200], ['soon', 50, null],
    [-4, 50, null], [{time: 65}, 50, 780], [{time: '1:05'}, 50, 780], [{time: 2.5}, 50, 30],
    [{time: -1}, 50, null], [{time: 700}, 50, 8400], [{time: 'soon'}, 50, null],
    [{chapter: 1}, 50, 200], [{chapter: 0}, 50, null], [{chapter: 2}, 50, null],
  ];
  for (const [target, pass, expected] of cases) {
    assert.equal(targetPass(target, marks, pass, 12), expected, `${JSON.stringify(target)} from ${pass}`);
  }
});

test('a chapter\'s time is its first pass at the pace, so that seeking to that time lands on it', () => {
  const chapters = [{pass: 1, title: 'start'}, {pass: 780, title: 'circle'}];
  const marks = placeMarks([], chapters, 24);
  for (const passesPerSecond of [12, 24, 0]) {
    const listed = chapterList(chapters, passesPerSecond);
    assert.deepEqual(listed.map((chapter) => chapter.title), ['start', 'circle']);
    for (const chapter of listed) {
      assert.equal(targetPass({time: chapter.time}, marks, 0, passesPerSecond), chapter.pass,
                   `${chapter.title} at ${passesPerSecond} passes a second`);
    }
  }
  assert.equal(chapterList(chapters, 12)[1]?.time, 65);
  assert.equal(chapterList(chapters, 0)[1]?.time, 65, 'full speed reads times at the default pace');
});
