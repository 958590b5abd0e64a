// SPDX-License-Identifier: GPL-2.0-or-later
// The player's state as the engine's page_status leaves it.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {STATUS_ENDED as ENDED, STATUS_PAUSED as PAUSED,
        STATUS_RUNNING as RUNNING} from 'zephyra-interface';

import {freshState, playing, running, takeStatus} from '../../../web/player/state.js';

test('page_status sets the pass and the timeline; the pace and the end only while a run is up', () => {
  const state = freshState(7, 12, false);
  takeStatus(state, 40, 0, RUNNING, 0, 0);
  assert.deepEqual([state.pass, state.timelineLength, state.passesPerSecond, state.ended],
                   [40, 1, 0, false], 'a length of 0 is a timeline of 1');
  assert.ok(playing(state));
  takeStatus(state, 41, 30, RUNNING | PAUSED, 440, 290);
  assert.deepEqual([state.timelineLength, state.replayPasses, state.passesPerSecond],
                   [440, 290, 30]);
  assert.ok(running(state) && !playing(state), 'paused');
  takeStatus(state, 290, 30, RUNNING | ENDED, 440, 290);
  assert.ok(state.ended && !running(state) && !playing(state), 'ended');
  takeStatus(state, 0, 99, 0, 440, 290);
  assert.deepEqual([state.passesPerSecond, state.ended], [30, true],
                   'out of the graphics mode the pace and the end stay');
});
