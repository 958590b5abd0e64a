// SPDX-License-Identifier: GPL-2.0-or-later
// The stage: the picture's canvas, the text shown while nothing is loaded, a
// poster's text, and the hint that describes the picture to assistive technology (and is its
// tooltip). It takes the keys and the pointer (input.ts listens to it); it is
// an application named after its replay.
import {make} from '../dom.js';
import * as texts from '../texts.js';

export class Stage {
  readonly element = make('div', 'stage');
  readonly canvas = make('canvas', 'picture');
  private readonly emptyText = make('div', 'empty', texts.NO_REPLAY);
  private readonly hint = make('p', 'hint-text');
  private readonly poster = make('div', 'poster-text');

  constructor() {
    const stage = this.element;
    stage.tabIndex = 0;
    stage.setAttribute('role', 'application');
    stage.setAttribute('aria-roledescription', texts.PICTURE_ROLE);
    stage.setAttribute('aria-label', texts.pictureLabel(null));
    this.hint.id = 'hint';
    this.hint.hidden = true;
    stage.setAttribute('aria-describedby', 'hint');
    this.canvas.setAttribute('aria-hidden', 'true');
    this.poster.hidden = true;
    stage.append(this.canvas, this.emptyText, this.poster, this.hint);
  }

  // The poster's text over the picture until the run plays (null: none).
  posterText(text: string | null): void {
    this.poster.textContent = text ?? '';
    this.poster.hidden = text === null;
  }

  show(loaded: boolean): void {
    this.emptyText.hidden = loaded;
  }

  name(replay: string): void {
    this.element.setAttribute('aria-label', texts.pictureLabel(replay));
  }

  showHint(hint: string): void {
    this.hint.textContent = hint;
    this.element.title = hint;
  }

  // Outlined while it keeps Tab from moving the focus.
  holdKeys(held: boolean): void {
    this.element.classList.toggle('holds-keys', held);
  }
}
