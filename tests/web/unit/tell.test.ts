// SPDX-License-Identifier: GPL-2.0-or-later
// Which events go out as the engine tells of the run: every start of playing a
// 'play', every stop a 'pause' or an 'end', 'seeking' and 'seeked' around every
// seek with nothing else between, 'marker' as playing crosses a mark, and
// 'chapter' too where the mark begins a chapter.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {STATUS_PAUSED, STATUS_RUNNING, STATUS_SEEKING as SEEKING} from 'zephyra-interface';

import {placeMarks, readMarkers} from '../../../web/player/marks.js';
import {beginRun, freshState, type PageState, takeStatus} from '../../../web/player/state.js';
import {Teller} from '../../../web/player/tell.js';

// What happens, in order: a status (its pass and flags), the first picture, a
// seek the page asks for, the engine's word that it arrived, the end, a display
// refresh that shows the state, a new replay.
type Step = ['status', number, number] | ['loaded'] | ['ask', number] | ['done', number] |
    ['end', number] | ['shown'] | ['new'];

const PLAYING = STATUS_RUNNING;
const HOLDING = STATUS_RUNNING | STATUS_PAUSED;

function told(steps: Step[]): string[] {
  const events: string[] = [];
  const state: PageState = freshState(1, 12, false);
  beginRun(state, 'demo.rep', 1, 12);
  const marks = placeMarks(readMarkers([[10, 'ten']]), [{pass: 30, title: 'circle'}], 12);
  const teller = new Teller((type, detail) => {
    const pass = (detail as {pass?: number | null}).pass;
    events.push(pass === undefined ? type : `${type} ${pass}`);
  }, () => marks, () => events.push('(play waits settle)'));
  for (const step of steps) {
    switch (step[0]) {
      case 'status':
        takeStatus(state, step[1], 12, step[2], 100, 50);
        teller.status(state);
        break;
      case 'loaded': teller.loaded(state, 50); break;
      case 'ask': teller.seekAsked(step[1]); break;
      case 'done': state.pass = step[1]; teller.seekDone(state); break;
      case 'end': state.ended = true; state.pass = step[1]; teller.ended(state, 0); break;
      case 'shown': teller.shown(state); break;
      case 'new': beginRun(state, 'demo.rep', 1, 12); teller.reset(); break;
    }
  }
  return events;
}

test('the player\'s events, from what the engine tells', () => {
  const cases: Array<[string, Step[], string[]]> = [
    ['autoplay: load, then play', [['status', 0, PLAYING], ['loaded'], ['status', 3, PLAYING]],
     ['load', 'play 0', '(play waits settle)']],
    ['holding at the start: load alone', [['status', 5, HOLDING], ['loaded'], ['status', 5, HOLDING]],
     ['load']],
    ['nothing before the first picture', [['status', 1, PLAYING], ['status', 2, HOLDING]], []],
    ['pause and play again', [['status', 0, HOLDING], ['loaded'], ['status', 1, PLAYING],
                              ['status', 2, HOLDING], ['status', 2, PLAYING]],
     ['load', 'play 1', '(play waits settle)', 'pause 2', 'play 2', '(play waits settle)']],
    ['a page\'s seek while playing: framed, then the pause it holds at',
     [['status', 0, PLAYING], ['loaded'], ['ask', 40], ['status', 20, PLAYING | SEEKING],
      ['status', 40, HOLDING], ['done', 40], ['status', 40, HOLDING]],
     ['load', 'play 0', '(play waits settle)', 'seeking 40', 'seeked 40', 'pause 40']],
    ['after the end, play() seeks to the start and plays',
     [['status', 0, PLAYING], ['loaded'], ['end', 50], ['ask', 0], ['status', 0, PLAYING | SEEKING],
      ['status', 0, PLAYING], ['done', 0]],
     ['load', 'play 0', '(play waits settle)', 'end 50', 'ended 50', 'seeking 0', 'seeked 0',
      'play 0', '(play waits settle)']],
    ['a key\'s seek: framed by the state alone',
     [['status', 0, HOLDING], ['loaded'], ['status', 0, HOLDING | SEEKING], ['status', 1, HOLDING],
      ['done', 1]],
     ['load', 'seeking null', 'seeked 1']],
    ['a key\'s quick seek, between two states: framed by the engine\'s word',
     [['status', 500, HOLDING], ['loaded'], ['done', 499], ['status', 499, HOLDING]],
     ['load', 'seeking null', 'seeked 499']],
    ['the loop\'s way back: framed, and playing goes on untold',
     [['status', 0, PLAYING], ['loaded'], ['status', 50, PLAYING | SEEKING], ['status', 2, PLAYING]],
     ['load', 'play 0', '(play waits settle)', 'seeking null', 'seeked 2']],
    ['a seek past the end: seeked, then the end',
     [['status', 0, HOLDING], ['loaded'], ['ask', 90], ['status', 60, HOLDING | SEEKING],
      ['end', 50]],
     ['load', 'seeking 90', 'seeked 50', 'end 50', 'ended 50']],
    ['a mark crossed while playing, not while seeking over it',
     [['status', 0, PLAYING], ['loaded'], ['status', 12, PLAYING], ['ask', 0],
      ['status', 0, PLAYING | SEEKING], ['done', 0], ['ask', 30], ['done', 30],
      ['status', 31, PLAYING]],
     ['load', 'play 0', '(play waits settle)', 'marker 10', 'seeking 0', 'seeked 0', 'seeking 30',
      'seeked 30']],
    ['no mark while paused', [['status', 0, HOLDING], ['loaded'], ['status', 20, HOLDING]],
     ['load']],
    ['a chapter crossed while playing: its marker and its chapter',
     [['status', 25, PLAYING], ['loaded'], ['status', 31, PLAYING]],
     ['load', 'play 25', '(play waits settle)', 'marker 30', 'chapter 30']],
    ['playing holds at a chapter\'s start: the chapter, then the pause',
     [['status', 25, PLAYING], ['loaded'], ['status', 30, HOLDING]],
     ['load', 'play 25', '(play waits settle)', 'marker 30', 'chapter 30', 'pause 30']],
    ['the pass at a refresh, when it changed; again for a new replay',
     [['shown'], ['status', 0, HOLDING], ['loaded'], ['shown'], ['shown'], ['status', 4, PLAYING],
      ['status', 6, PLAYING], ['shown'], ['new'], ['shown'], ['status', 0, HOLDING], ['shown']],
     ['pass 0', 'load', 'play 4', '(play waits settle)', 'pass 6', 'pass 0']],
  ];
  for (const [name, steps, events] of cases) {
    assert.deepEqual(told(steps), events, name);
  }
});
