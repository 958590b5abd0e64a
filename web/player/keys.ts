// SPDX-License-Identifier: GPL-2.0-or-later
// Keys as the engine takes them: the row of on-screen keys for touch screens,
// the modifier mask of a key event (its bits are the browser back end's), and
// the two texts of a key (its code and what it types) laid out as the engine's
// key buffer holds them, each in KEY_TEXT_BYTES with a closing zero.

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
  {label: 'Esc', spoken: 'Escape', code: 'Escape', key: 'Escape'},
  {label: '\u2190', spoken: 'Left arrow', code: 'ArrowLeft', key: 'ArrowLeft'},
  {label: '\u2191', spoken: 'Up arrow', code: 'ArrowUp', key: 'ArrowUp'},
  {label: '\u2193', spoken: 'Down arrow', code: 'ArrowDown', key: 'ArrowDown'},
  {label: '\u2192', spoken: 'Right arrow', code: 'ArrowRight', key: 'ArrowRight'},
];

// The modifier mask's bits (browser_host.cpp reads the same).
export const SHIFT = 1;
export const CTRL = 2;
export const ALT = 4;
export const META = 8;
export const CAPS_LOCK = 16;
export const NUM_LOCK = 32;

// What a key event tells of its modifiers.
export interface ModifierState {
  readonly shiftKey: boolean;
  readonly ctrlKey: boolean;
  readonly altKey: boolean;
  readonly metaKey: boolean;
  getModifierState(key: string): boolean;
}

export function modifierMask(event: ModifierState): number {
  return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) |
         (event.metaKey ? META : 0) | (event.getModifierState('CapsLock') ? CAPS_LOCK : 0) |
         (event.getModifierState('NumLock') ? NUM_LOCK : 0);
}

export const KEY_TEXT_BYTES = 32;

// The code and the key as UTF-8, each cut to KEY_TEXT_BYTES - 1 bytes.
export function keyTexts(code: string, key: string): Uint8Array {
  const encoder = new TextEncoder();
  const texts = new Uint8Array(2 * KEY_TEXT_BYTES);
  texts.set(encoder.encode(code).subarray(0, KEY_TEXT_BYTES - 1), 0);
  texts.set(encoder.encode(key).subarray(0, KEY_TEXT_BYTES - 1), KEY_TEXT_BYTES);
  return texts;
}
