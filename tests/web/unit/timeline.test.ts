// SPDX-License-Identifier: GPL-2.0-or-later
// The timeline's passes: under the pointer, and where the slider's keys move it.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {passAtShare, sliderKeyPass} from '../../../web/player/components/timeline.js';

test('the pass under the pointer is its share of the length, within the timeline', () => {
  const cases: Array<[number, number, number]> = [
    [0, 440, 0], [0.5, 440, 220], [0.999, 440, 439], [1, 440, 440], [-0.2, 440, 0],
    [1.3, 440, 440], [0.75, 1, 0],
  ];
  for (const [share, length, pass] of cases) {
    assert.equal(passAtShare(share, length), pass, `${share} of ${length}`);
  }
});

test('arrows move a hundredth, Page Up and Down a tenth, Home and End to the ends', () => {
  const cases: Array<[string, number, number, number | null]> = [
    ['ArrowRight', 100, 1000, 110], ['ArrowUp', 100, 1000, 110], ['ArrowLeft', 100, 1000, 90],
    ['ArrowDown', 5, 1000, 0], ['PageUp', 100, 1000, 200], ['PageDown', 100, 1000, 0],
    ['PageUp', 950, 1000, 1000], ['Home', 500, 1000, 0], ['End', 5, 1000, 1000],
    ['ArrowRight', 3, 40, 4], ['PageUp', 3, 40, 7], ['Enter', 3, 40, null], ['a', 3, 40, null],
  ];
  for (const [key, pass, length, expected] of cases) {
    assert.equal(sliderKeyPass(key, pass, length), expected, `${key} from ${pass} of ${length}`);
  }
});
