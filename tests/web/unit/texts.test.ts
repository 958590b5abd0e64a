// SPDX-License-Identifier: GPL-2.0-or-later
// The page's own texts of the bar and the picture, and its hints.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as texts from '../../../web/player/texts.js';

test('the seed and the picture\'s name read as the bar shows them', () => {
  const cases: Array<[string, string]> = [
    [texts.seedText(65535), 'seed 65535'],
    [texts.pictureLabel(null), 'Zephyra picture: no replay loaded'],
    [texts.pictureLabel('demo.rep'), 'Zephyra picture: demo.rep'],
  ];
  for (const [shown, expected] of cases) {
    assert.equal(shown, expected);
  }
});

test('every hint tells how the picture takes keys and the mouse', () => {
  const hints = (['touch', 'captured', 'grabbed', 'mouse', 'keys'] as const).map(texts.hintText);
  assert.equal(new Set(hints).size, hints.length);
  assert.match(texts.hintText('captured'), /Esc lets it go/);
  assert.doesNotMatch(texts.hintText('keys'), /mouse/);
});
