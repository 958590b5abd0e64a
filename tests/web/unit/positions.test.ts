// SPDX-License-Identifier: GPL-2.0-or-later
// Places in the run as pages write them: a whole number is a pass; times are
// read at the run's pace, and at full speed at the default pace.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {passAt, readPosition, secondsAt} from '../../../web/player/positions.js';

test('a whole number is a pass; "m:ss", "h:mm:ss", "90s" and "npt:" are times', () => {
  const cases: Array<[unknown, ReturnType<typeof readPosition>]> = [
    [700, {pass: 700}], ['700', {pass: 700}], [' 0 ', {pass: 0}], [{pass: 12}, {pass: 12}],
    [{pass: '12'}, {pass: 12}], ['1:05', {seconds: 65}], ['0:00', {seconds: 0}],
    ['1:02:05', {seconds: 3725}], ['90s', {seconds: 90}], ['2.5s', {seconds: 2.5}],
    ['npt:1:05', {seconds: 65}], ['npt:90', {seconds: 90}], ['npt:1.5', {seconds: 1.5}],
    ['1:5', {seconds: 65}], ['10:30.5', {seconds: 630.5}],
    // Not places: a fraction of a pass, a negative one, minutes past 59 seconds, words.
    [1.5, null], [-1, null], ['-1', null], ['1:60', null], ['soon', null], ['', null],
    ['90', {pass: 90}], ['9007199254740992', null], [{pass: -3}, null], ['s', null],
    [Number.NaN, null], [null, null], ['1::05', null], ['npt:', null],
  ];
  for (const [given, position] of cases) {
    assert.deepEqual(readPosition(given), position, JSON.stringify(given));
  }
});

test('a time is a pass at the pace; full speed reads it at 12 passes a second', () => {
  const cases: Array<[ReturnType<typeof readPosition>, number, number]> = [
    [{pass: 700}, 12, 700], [{pass: 700}, 0, 700], [{seconds: 65}, 12, 780],
    [{seconds: 65}, 2, 130], [{seconds: 65}, 0, 780], [{seconds: 0.25}, 2, 1],
    [{seconds: 1e300}, 1000000, Number.MAX_SAFE_INTEGER],
  ];
  for (const [position, passesPerSecond, pass] of cases) {
    assert.ok(position);
    assert.equal(passAt(position, passesPerSecond), pass, `${JSON.stringify(position)} at ${passesPerSecond}`);
  }
  assert.equal(secondsAt(780, 12), 65);
  assert.equal(secondsAt(780, 0), 65, 'full speed counts at the default pace');
  assert.equal(secondsAt(3, 2), 1.5);
});
