// SPDX-License-Identifier: GPL-2.0-or-later
// The bar of controls: Play / Pause, Restart, Slower, Faster, Loop (pressed
// while on) and Full screen, and the replay's name, where the run stands (its
// time, pass and chapter), what it is doing with what to press next, in the
// engine's words, and the seed. Its buttons report to the actions it is
// given; show() draws it from the player's state.
import {button, Listeners, make} from '../dom.js';
import {type PageState, playing} from '../state.js';
import * as texts from '../texts.js';

export interface ControlActions {
  touched(): void;  // a press: the page may sound from now on
  togglePlay(): void;
  restart(): void;
  slower(): void;
  faster(): void;
  toggleLoop(): void;
  toggleFullscreen(): void;
}

export class Controls {
  readonly element = make('div', 'bar');
  private readonly playButton: HTMLButtonElement;
  private readonly loopButton: HTMLButtonElement;
  // The buttons that need a replay.
  private readonly runButtons: HTMLButtonElement[];
  private readonly nameText = make('span', 'name', '');
  private readonly timeText = make('span', 'time', '');
  private readonly speedText = make('span', 'speed', '');
  private readonly seedText = make('span', 'seed', '');
  private readonly noteText = make('span', 'note', '');

  constructor(listeners: Listeners, private readonly state: Readonly<PageState>,
              actions: ControlActions) {
    const bar = this.element;
    const add = (label: string, action: () => void) => button(listeners, bar, label, () => {
      actions.touched();
      action();
    });
    this.playButton = add(texts.BUTTONS.play, () => actions.togglePlay());
    this.runButtons = [
      this.playButton,
      add(texts.BUTTONS.restart, () => actions.restart()),
      add(texts.BUTTONS.slower, () => actions.slower()),
      add(texts.BUTTONS.faster, () => actions.faster()),
    ];
    this.loopButton = add(texts.BUTTONS.loop, () => actions.toggleLoop());
    add(texts.BUTTONS.fullscreen, () => actions.toggleFullscreen());
    const info = make('span', 'info');
    info.append(this.nameText, this.timeText, this.speedText, this.seedText, this.noteText);
    bar.appendChild(info);
  }

  show(): void {
    const state = this.state;
    const loaded = state.loaded;
    for (const control of this.runButtons) {
      control.disabled = !loaded;
    }
    this.nameText.textContent = loaded ? state.name : '';
    this.timeText.textContent = loaded ? state.texts.position : '';
    this.speedText.textContent = loaded ? state.texts.line : '';
    this.seedText.textContent = loaded ? texts.seedText(state.seed) : '';
    this.playButton.textContent = playing(state) ? texts.BUTTONS.pause : texts.BUTTONS.play;
    this.loopButton.setAttribute('aria-pressed', String(state.looping));
  }

  // The engine's note about the session (empty clears it).
  note(text: string): void {
    this.noteText.textContent = text;
  }
}
