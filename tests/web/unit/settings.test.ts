// SPDX-License-Identifier: GPL-2.0-or-later
// The player's settings as the desktop's options take them, from options and
// from the element's attributes; a bad one names itself.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {attributeOptions, readSettings, readSettingsKeeping, SETTING_ATTRIBUTES,
        SettingError} from '../../../web/player/settings.js';

test('each setting is read as the desktop option of its name reads it', () => {
  const cases: Array<[string, object, Record<string, unknown>]> = [
    ['nothing given: the defaults', {}, {seed: null, speed: 12, passes: 0, mouse: true,
                                         volume: 30, autoplay: false, loop: false,
                                         startAt: {pass: 0}, poster: null, controls: 'on',
                                         fit: 'width', markers: [], idleTimeLimit: null,
                                         wasm: null}],
    ['undefined and null keep the default', {seed: undefined, speed: null}, {seed: null, speed: 12}],
    ['a seed taken to 16 bits', {seed: 65537}, {seed: 1}],
    ['a negative seed wraps', {seed: '-1'}, {seed: 65535}],
    ['a seed of many digits', {seed: '123456789012345678901234567890'}, {seed: 2770}],
    ['spaces around a number', {seed: ' 7 ', speed: ' 30 '}, {seed: 7, speed: 30}],
    ['max is full speed', {speed: 'max'}, {speed: 0}],
    ['the slowest speed, a long run', {speed: 1, passes: '1000000'}, {speed: 1, passes: 1000000}],
    ['the top speed', {speed: '1000000'}, {speed: 1000000}],
    ['passes from 0', {startAt: '0', poster: 0}, {startAt: {pass: 0}, poster: {pass: 0}}],
    ['places as times', {startAt: '1:05', poster: 'npt:0:30'},
     {startAt: {seconds: 65}, poster: {seconds: 30}}],
    ['a poster\'s text', {poster: 'data:text/plain,Press%20play'}, {poster: {text: 'Press play'}}],
    ['the replay\'s last picture as the poster', {poster: 'end'}, {poster: 'end'}],
    ['a multiple of the default pace', {speed: '2x'}, {speed: 24}],
    ['half the default pace', {speed: '0.5x'}, {speed: 6}],
    ['a plain number stays passes a second', {speed: 2}, {speed: 2}],
    ['autoPlay is autoplay', {autoPlay: true}, {autoplay: true}],
    ['controls shown while the pointer moves', {controls: 'auto'}, {controls: 'auto'}],
    ['the fits', {fit: 'both'}, {fit: 'both'}],
    ['fit false is none', {fit: false}, {fit: 'none'}],
    ['an idle limit in seconds', {idleTimeLimit: '1.5'}, {idleTimeLimit: 1.5}],
    ['switches from words', {mouse: 'off', autoplay: 'on', loop: '1', controls: 'false'},
     {mouse: false, autoplay: true, loop: true, controls: 'off'}],
    ['an attribute without a value is on', {autoplay: ''}, {autoplay: true}],
    ['switches from booleans', {mouse: false, loop: true}, {mouse: false, loop: true}],
    ['the volume\'s ends', {volume: '0'}, {volume: 0}],
    ['any engine address', {wasm: '../engine/zephyra.wasm'}, {wasm: '../engine/zephyra.wasm'}],
  ];
  for (const [name, options, expected] of cases) {
    const settings: Record<string, unknown> = {...readSettings(options)};
    for (const [key, value] of Object.entries(expected)) {
      assert.deepEqual(settings[key], value, `${name}: ${key}`);
    }
  }
});

test('a bad setting is refused with a message that names it', () => {
  const cases: Array<[object, string, string]> = [
    [{seed: 'x'}, 'seed', "seed needs a whole number, not 'x'"],
    [{seed: '1.5'}, 'seed', "seed needs a whole number, not '1.5'"],
    [{speed: 'fast'}, 'speed', "speed needs max or a number from 1 to 1000000, not 'fast'"],
    [{speed: 0}, 'speed', "speed needs max or a number from 1 to 1000000, not '0'"],
    [{speed: '1000001'}, 'speed', "speed needs max or a number from 1 to 1000000, not '1000001'"],
    [{passes: '0'}, 'passes', "passes needs a number of at least 1, not '0'"],
    [{startAt: '-1'}, 'startAt', 'startAt needs a pass or a time such as "1:05" or "90s", not \'-1\''],
    [{poster: '9007199254740992'}, 'poster',
     'poster needs a pass or a time such as "1:05" or "90s", not \'9007199254740992\''],
    [{speed: '0x'}, 'speed', "speed needs max or a number from 1 to 1000000, not '0x'"],
    [{speed: '100000x'}, 'speed', "speed needs max or a number from 1 to 1000000, not '100000x'"],
    [{speed: `${'9'.repeat(400)}x`}, 'speed',
     `speed needs max or a number from 1 to 1000000, not '${'9'.repeat(400)}x'`],
    [{controls: 'sometimes'}, 'controls', "controls needs on, off or auto, not 'sometimes'"],
    [{fit: 'cover'}, 'fit', "fit needs width, height, both or none, not 'cover'"],
    [{idleTimeLimit: '0'}, 'idleTimeLimit', "idleTimeLimit needs a number of seconds above 0, not '0'"],
    [{markers: '10; soon'}, 'markers',
     'markers needs passes or times such as "1:05", each with its label, not \'soon\''],
    [{volume: '101'}, 'volume', "volume needs a number from 0 to 100, not '101'"],
    [{loop: 'maybe'}, 'loop', "loop needs on or off, not 'maybe'"],
    [{colour: 'red'}, 'colour', "unknown setting 'colour'"],
  ];
  for (const [options, option, message] of cases) {
    assert.throws(() => readSettings(options), (error: unknown) => {
      assert.ok(error instanceof SettingError, message);
      assert.equal(error.option, option, message);
      assert.equal(error.message, message);
      return true;
    });
  }
});

test('the element\'s attributes are options in camel case, less the page\'s own', () => {
  const attributes = [
    ['src', 'x.rep'], ['start-at', '700'], ['seed', '7'], ['class', 'big'], ['id', 'one'],
    ['style', 'width: 1px'], ['hidden', ''], ['aria-label', 'a replay'], ['data-note', 'n'],
    ['autoplay', ''], ['title', 'Demo'], ['tabindex', '0'], ['lang', 'en'], ['role', 'region'],
    ['slot', 'main'], ['onclick', 'go()'], ['idle-time-limit', '2'], ['auto-play', ''],
  ].map(([name, value]) => ({name: name ?? '', value: value ?? ''}));
  assert.deepEqual(attributeOptions(attributes), {startAt: '700', seed: '7', autoplay: '',
                                                  idleTimeLimit: '2', autoPlay: ''});
  // HTML hands over an attribute written in camel case in lower case.
  const camel = [['startat', '0:05'], ['pauseonchapters', ''], ['idletimelimit', '3'],
                 ['autoplay', '']].map(([name, value]) => ({name: name ?? '', value: value ?? ''}));
  assert.deepEqual(attributeOptions(camel), {startAt: '0:05', pauseOnChapters: '',
                                             idleTimeLimit: '3', autoplay: ''});
  assert.deepEqual([...SETTING_ATTRIBUTES].sort(), [
    'auto-play', 'autoplay', 'controls', 'fit', 'idle-time-limit', 'idletimelimit', 'loop',
    'markers', 'mouse', 'passes', 'pause-on-chapters', 'pauseonchapters', 'poster', 'seed',
    'speed', 'start-at', 'startat', 'volume', 'wasm']);
  assert.throws(() => readSettings(attributeOptions([{name: 'colour', value: 'red'}])),
                /unknown setting 'colour'/);
});

test('read one by one, every good setting is kept and every bad one told', () => {
  const read = readSettingsKeeping({seed: '3', speed: 'max', colour: 'red', volume: '200',
                                    loop: 'on'});
  assert.deepEqual([read.settings.seed, read.settings.speed, read.settings.loop,
                    read.settings.volume], [3, 0, true, 30]);
  assert.deepEqual(read.problems.map((problem) => [problem.option, problem.message]), [
    ['colour', "unknown setting 'colour'"],
    ['volume', "volume needs a number from 0 to 100, not '200'"],
  ]);
  const base = read.settings;
  const changed = readSettingsKeeping({speed: '2x', seed: undefined}, base);
  assert.deepEqual([changed.settings.speed, changed.settings.seed, changed.settings.loop],
                   [24, null, true], 'over a base: a removed setting is its default again');
  assert.equal(base.speed, 0, 'the base stays as it was');
});
