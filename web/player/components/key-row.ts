// SPDX-License-Identifier: GPL-2.0-or-later
// The row of keys for touch screens (shown only there, by the styles): each
// button types its key into the program, pressed and let go.
import {button, Listeners, make} from '../dom.js';
import {SCREEN_KEYS} from '../keys.js';
import * as texts from '../texts.js';

export interface KeyRowActions {
  touched(): void;  // a press: the page may sound from now on
  typeKey(code: string, key: string): void;
}

export class KeyRow {
  readonly element = make('div', 'keys');

  constructor(listeners: Listeners, actions: KeyRowActions) {
    this.element.setAttribute('role', 'group');
    this.element.setAttribute('aria-label', texts.KEY_ROW_LABEL);
    for (const key of SCREEN_KEYS) {
      const made = button(listeners, this.element, key.label, () => {
        actions.touched();
        actions.typeKey(key.code, key.key);
      });
      made.setAttribute('aria-label', key.spoken);
    }
  }
}
