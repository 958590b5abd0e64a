// SPDX-License-Identifier: GPL-2.0-or-later
// The player's interface in the shadow root of its container: the stage, the
// timeline, the bar, the row of keys for touch screens and the message line,
// styled by the player's sheet. show() draws them from the state (at most once
// per display refresh, when the core asks); the picture is drawn again whenever
// the canvas changes size.
import {Controls, type ControlActions} from './components/controls.js';
import {KeyRow, type KeyRowActions} from './components/key-row.js';
import {MessageLine} from './components/message-line.js';
import {Stage} from './components/stage.js';
import {Timeline, type TimelineActions} from './components/timeline.js';
import {isTouchScreen, Listeners, make} from './dom.js';
import {drawPicture, makePicture, type Picture} from './picture.js';
import type {PlayerState} from './state.js';
import {adoptStyles, dropStyles} from './styles.js';

export type ViewActions = ControlActions & TimelineActions & KeyRowActions;

export class View {
  readonly shadow: ShadowRoot;
  readonly root = make('div', 'player');
  readonly stage = new Stage();
  readonly picture: Picture = makePicture(this.stage.canvas);
  readonly timeline: Timeline;
  readonly controls: Controls;
  readonly messages = new MessageLine();
  private readonly resizeObserver: ResizeObserver | null = null;

  constructor(container: HTMLElement, private readonly state: Readonly<PlayerState>,
              withControls: boolean, listeners: Listeners, actions: ViewActions) {
    this.shadow = container.shadowRoot || container.attachShadow({mode: 'open', delegatesFocus: true});
    adoptStyles(this.shadow);
    this.root.classList.toggle('no-controls', !withControls);
    this.root.classList.toggle('touch', isTouchScreen());
    this.timeline = new Timeline(listeners, state, actions);
    this.controls = new Controls(listeners, state, actions);
    const keyRow = new KeyRow(listeners, actions);
    this.root.append(this.stage.element, this.timeline.element, this.controls.element,
                     keyRow.element, this.messages.element);
    this.shadow.appendChild(this.root);
    if (typeof ResizeObserver !== 'undefined') {
      this.resizeObserver = new ResizeObserver(() => this.draw());
      this.resizeObserver.observe(this.stage.canvas);
    }
    this.show();
    this.draw();
  }

  show(): void {
    this.stage.show(this.state.loaded);
    this.timeline.show();
    this.controls.show();
  }

  draw(): void {
    drawPicture(this.picture, window.devicePixelRatio || 1);
  }

  // After a touch on the picture the row of keys shows, whatever the screen said.
  showTouchKeys(): void {
    this.root.classList.add('touch');
  }

  touchKeysShown(): boolean {
    return this.root.classList.contains('touch');
  }

  fullscreen(): boolean {
    return this.shadow.fullscreenElement === this.root;
  }

  toggleFullscreen(): void {
    if (this.fullscreen()) {
      document.exitFullscreen().catch(() => {});
    } else if (typeof this.root.requestFullscreen === 'function') {
      this.root.requestFullscreen().catch(() => {});
    }
  }

  // Takes everything the player added out of its container.
  remove(): void {
    if (this.fullscreen()) {
      document.exitFullscreen().catch(() => {});
    }
    this.resizeObserver?.disconnect();
    this.root.remove();
    dropStyles(this.shadow);
    this.shadow.replaceChildren();
  }
}
