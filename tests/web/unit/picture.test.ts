// SPDX-License-Identifier: GPL-2.0-or-later
// The picture's fit on the canvas is the window's: the same table of sizes as
// the window's tests, the same rectangles and whole-number enlargements.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {enlargement, letterbox, stageSize} from '../../../web/player/picture.js';

test('the letterbox is the largest centred 4:3 rectangle, as the window reckons it', () => {
  const cases: Array<[string, number, number, [number, number, number, number]]> = [
    ['exact 4:3', 640, 480, [0, 0, 640, 480]],
    ['wide window', 1920, 1080, [240, 0, 1440, 1080]],
    ['tall window', 800, 1000, [0, 200, 800, 600]],
    ['odd sizes', 1001, 700, [34, 0, 933, 700]],
    ['high-DPI pixels', 2560, 1600, [213, 0, 2133, 1600]],
    ['one pixel', 1, 1, [0, 0, 1, 1]],
  ];
  for (const [name, width, height, [x, y, w, h]] of cases) {
    assert.deepEqual(letterbox(width, height), {x: x, y: y, w: w, h: h}, name);
  }
});

test('the picture is enlarged by whole numbers within the letterbox, at least once', () => {
  const cases: Array<[string, number, number, number, number]> = [
    ['smallest window', 640, 480, 1, 2],
    ['1440 x 1080', 1440, 1080, 2, 5],
    ['3200 x 2400', 3200, 2400, 5, 12],
    ['below the picture', 320, 240, 1, 1],
    ['2133 x 1600', 2133, 1600, 3, 8],
  ];
  for (const [name, w, h, across, down] of cases) {
    assert.deepEqual(enlargement({x: 0, y: 0, w: w, h: h}), {across: across, down: down}, name);
  }
});

test('the stage fits its container as the fit says, the controls\' height left over', () => {
  const cases: Array<[string, Parameters<typeof stageSize>, {w: number; h: number} | null]> = [
    ['width: the styles make it 4:3 across the container', ['width', 900, 300, 100], null],
    ['height: as tall as what the controls leave', ['height', 900, 300, 100], {w: 266, h: 200}],
    ['height: wider than a narrow container', ['height', 200, 400, 100], {w: 400, h: 300}],
    ['both: a wide box takes its height', ['both', 900, 300, 100], {w: 266, h: 199}],
    ['both: a tall box takes its width', ['both', 400, 900, 100], {w: 400, h: 300}],
    ['both: a phone held sideways', ['both', 844, 390, 150], {w: 320, h: 240}],
    ['both: controls taller than the box', ['both', 900, 50, 100], {w: 0, h: 0}],
    ['none: the picture at 640 x 480', ['none', 300, 200, 100], {w: 640, h: 480}],
  ];
  for (const [name, given, size] of cases) {
    assert.deepEqual(stageSize(...given), size, name);
  }
});
