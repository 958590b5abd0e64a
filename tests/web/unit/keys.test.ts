// SPDX-License-Identifier: GPL-2.0-or-later
// The on-screen keys, the modifier mask and the key buffer's layout, as the
// engine's browser back end reads them.
import assert from 'node:assert/strict';
import {test} from 'node:test';
import {KEY_TEXT_BYTES} from 'zephyra-interface';

import {keyTexts, modifierMask, SCREEN_KEYS} from '../../../web/player/keys.js';

test('the on-screen keys answer "Stop re-play?" and steer, each with a name of its own', () => {
  assert.deepEqual(SCREEN_KEYS.map((key) => key.code),
                   ['KeyY', 'KeyN', 'Enter', 'Escape', 'ArrowLeft', 'ArrowUp', 'ArrowDown',
                    'ArrowRight']);
  assert.equal(new Set(SCREEN_KEYS.map((key) => key.spoken)).size, SCREEN_KEYS.length);
  for (const key of SCREEN_KEYS) {
    assert.ok(key.code.endsWith(key.key) || key.code === `Key${key.key.toUpperCase()}`, key.code);
    // A label of letters is said as it reads (a voice command names what it sees).
    assert.ok(!/[a-z]/i.test(key.label) || key.spoken.includes(key.label), `${key.label}: ${key.spoken}`);
  }
});

test('the modifier mask has the back end\'s bits', () => {
  const cases: Array<[string, Partial<Record<string, boolean>>, string[], number]> = [
    ['none', {}, [], 0],
    ['Shift', {shiftKey: true}, [], 1],
    ['Ctrl+Alt', {ctrlKey: true, altKey: true}, [], 6],
    ['Meta', {metaKey: true}, [], 8],
    ['Caps Lock and Num Lock on', {}, ['CapsLock', 'NumLock'], 48],
    ['all', {shiftKey: true, ctrlKey: true, altKey: true, metaKey: true}, ['CapsLock', 'NumLock'], 63],
  ];
  for (const [name, held, locks, mask] of cases) {
    const event = {shiftKey: false, ctrlKey: false, altKey: false, metaKey: false, ...held,
                   getModifierState: (key: string) => locks.includes(key)};
    assert.equal(modifierMask(event), mask, name);
  }
});

test('the key buffer holds the code, then the key, each cut short with a closing zero', () => {
  const decode = (bytes: Uint8Array) => new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0)));
  const cases: Array<[string, string, string, string, string]> = [
    ['a letter', 'KeyA', 'a', 'KeyA', 'a'],
    ['UTF-8', 'KeyQ', '\u00e9', 'KeyQ', '\u00e9'],
    ['a text longer than the buffer', 'X'.repeat(40), 'Unidentified',
     'X'.repeat(KEY_TEXT_BYTES - 1), 'Unidentified'],
  ];
  for (const [name, code, key, codeKept, keyKept] of cases) {
    const texts = keyTexts(code, key);
    assert.equal(texts.length, 2 * KEY_TEXT_BYTES, name);
    assert.equal(decode(texts.subarray(0, KEY_TEXT_BYTES)), codeKept, name);
    assert.equal(decode(texts.subarray(KEY_TEXT_BYTES)), keyKept, name);
  }
});
