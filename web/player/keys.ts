// SPDX-License-Identifier: GPL-2.0-or-later
// Keys as the engine takes them: the row of on-screen keys for touch screens,
// the modifier mask of a key event, and the two texts of a key (its code and
// what it types) laid out as the engine's key buffer holds them, each in
// KEY_TEXT_BYTES with a closing zero; the mask's bits and the buffer's size are
// the engine's ('zephyra-interface').
import {KEY_TEXT_BYTES, MODIFIER_ALT, MODIFIER_CAPS_LOCK, MODIFIER_CTRL, MODIFIER_META,
        MODIFIER_NUM_LOCK, MODIFIER_SHIFT} from 'zephyra-interface';

export interface ScreenKey {
  label: string;   // on the button
  spoken: string;  // its name for assistive technology
  code: string;    // KeyboardEvent.code
  key: string;     // KeyboardEvent.key
}

// Enough to answer "Stop re-play?" and to steer the live tool.
export const SCREEN_KEYS: readonly ScreenKey[] = [
  {label: 'y', spoken: 'y', code: 'KeyY', key: 'y'},
  {label: 'n', spoken: 'n', code: 'KeyN', key: 'n'},
  {label: 'Enter', spoken: 'Enter', code: 'Enter', key: 'Enter'},
  {label: 'Esc', spoken: 'Esc', code: 'Escape', key: 'Escape'},
  {label: '\u2190', spoken: 'Left arrow', code: 'ArrowLeft', key: 'ArrowLeft'},
  {label: '\u2191', spoken: 'Up arrow', code: 'ArrowUp', key: 'ArrowUp'},
  {label: '\u2193', spoken: 'Down arrow', code: 'ArrowDown', key: 'ArrowDown'},
  {label: '\u2192', spoken: 'Right arrow', code: 'ArrowRight', key: 'ArrowRight'},
];

// What a key event tells of its modifiers.
export interface ModifierState {
  readonly shiftKey: boolean;
  readonly ctrlKey: boolean;
  readonly altKey: boolean;
  readonly metaKey: boolean;
  getModifierState(key: string): boolean;
}

export function modifierMask(event: ModifierState): number {
  return (event.shiftKey ? MODIFIER_SHIFT : 0) | (event.ctrlKey ? MODIFIER_CTRL : 0) |
         (event.altKey ? MODIFIER_ALT : 0) | (event.metaKey ? MODIFIER_META : 0) |
         (event.getModifierState('CapsLock') ? MODIFIER_CAPS_LOCK : 0) |
         (event.getModifierState('NumLock') ? MODIFIER_NUM_LOCK : 0);
}

// The code and the key as UTF-8, each cut to KEY_TEXT_BYTES - 1 bytes.
export function keyTexts(code: string, key: string): Uint8Array {
  const encoder = new TextEncoder();
  const texts = new Uint8Array(2 * KEY_TEXT_BYTES);
  texts.set(encoder.encode(code).subarray(0, KEY_TEXT_BYTES - 1), 0);
  texts.set(encoder.encode(key).subarray(0, KEY_TEXT_BYTES - 1), KEY_TEXT_BYTES);
  return texts;
}
