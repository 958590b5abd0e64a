// SPDX-License-Identifier: GPL-2.0-or-later
// The player's one line for messages: hints, the program's own words and errors
// (in the error colour). It is a status region, so that screen readers say what
// it shows.
import {make} from '../dom.js';

export class MessageLine {
  readonly element = make('div', 'message');

  constructor() {
    this.element.setAttribute('role', 'status');
  }

  // Empty text clears the line.
  say(text: string, isError: boolean): void {
    this.element.textContent = text;
    this.element.classList.toggle('error', isError);
  }
}
