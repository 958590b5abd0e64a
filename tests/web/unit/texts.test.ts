// SPDX-License-Identifier: GPL-2.0-or-later
// The texts of the bar, the timeline and the picture, from the player's state.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {freshState, PAUSED, RUNNING, SEEKING, FAST_FORWARD, runMode, takeStatus} from '../../../web/player/state.js';
import * as texts from '../../../web/player/texts.js';

test('the pace and the pass read as the bar shows them', () => {
  const cases: Array<[string, string]> = [
    [texts.speedText(0), 'full speed'],
    [texts.speedText(1), '1 pass/s'],
    [texts.speedText(12), '12 passes/s'],
    [texts.passText(0, 0), 'pass 0'],
    [texts.passText(1234567, 0), 'pass 1,234,567'],
    [texts.passText(2000, 440), 'pass 2,000 of 440'],
    [texts.previewText(12000), 'pass 12,000'],
    [texts.seedText(65535), 'seed 65535'],
    [texts.pictureLabel(null), 'Zephyra picture: no replay loaded'],
    [texts.pictureLabel('demo.rep'), 'Zephyra picture: demo.rep'],
  ];
  for (const [shown, expected] of cases) {
    assert.equal(shown, expected);
  }
});

test('the bar says what the run does: ended over seeking over paused over fast forward', () => {
  const cases: Array<[string, number, boolean, string]> = [
    ['playing', RUNNING, false, '20 passes/s'],
    ['fast forward', RUNNING | FAST_FORWARD, false, 'fast forward'],
    ['paused in fast forward', RUNNING | PAUSED | FAST_FORWARD, false, 'paused'],
    ['seeking while paused', RUNNING | PAUSED | SEEKING, false, 'seeking'],
    ['ended while seeking', RUNNING | SEEKING, true, 'ended'],
  ];
  for (const [name, flags, ended, expected] of cases) {
    const state = freshState(0, 12, false);
    takeStatus(state, 5, 20, flags, 100, 0);
    state.ended = ended;
    assert.equal(texts.modeText(runMode(state)), expected, name);
  }
});

test('every hint tells how the picture takes keys and the mouse', () => {
  const hints = (['touch', 'captured', 'grabbed', 'mouse', 'keys'] as const).map(texts.hintText);
  assert.equal(new Set(hints).size, hints.length);
  assert.match(texts.hintText('captured'), /Esc lets it go/);
  assert.doesNotMatch(texts.hintText('keys'), /mouse/);
});
