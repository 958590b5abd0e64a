// SPDX-License-Identifier: GPL-2.0-or-later
// The player's interface in the shadow root of its container: the stage, the
// controls (the timeline and the bar), the row of keys for touch screens and
// the message line, styled by the player's sheet. show() draws them from the
// state (at most once per display refresh, when the core asks); the picture is
// drawn again whenever the canvas changes size. The settings say whether the
// controls show (always, never, or over the picture while the pointer moves)
// and how the player fits its container: as wide as it (the styles alone), or
// with the stage sized here whenever the container or the parts around the
// picture change size, so that the picture and the controls stay inside the
// container's height.
import {Controls, type ControlActions} from './components/controls.js';
import {KeyRow, type KeyRowActions} from './components/key-row.js';
import {MessageLine} from './components/message-line.js';
import {Stage} from './components/stage.js';
import {Timeline, type TimelineActions} from './components/timeline.js';
import {isTouchScreen, Listeners, make} from './dom.js';
import {drawPicture, makePicture, type Picture, stageSize} from './picture.js';
import type {Fit, Settings} from './settings.js';
import {type PageState, playing} from './state.js';
import {adoptStyles, dropStyles} from './styles.js';

export type ViewActions = ControlActions & TimelineActions & KeyRowActions;

// With controls: 'auto', they hide this long after the pointer last moved.
const CONTROLS_SHOWN_MS = 2000;

export class View {
  readonly shadow: ShadowRoot;
  readonly root = make('div', 'player');
  readonly stage = new Stage();
  readonly picture: Picture = makePicture(this.stage.canvas);
  readonly timeline: Timeline;
  readonly controls: Controls;
  readonly messages = new MessageLine();
  private readonly chrome = make('div', 'chrome');
  private readonly resizeObserver: ResizeObserver | null = null;
  private fit: Fit = 'width';
  private autoControls = false;
  private hideTimer = 0;

  constructor(private readonly container: HTMLElement,
              private readonly state: Readonly<PageState>, settings: Settings,
              listeners: Listeners, actions: ViewActions) {
    this.shadow = container.shadowRoot || container.attachShadow({mode: 'open', delegatesFocus: true});
    adoptStyles(this.shadow);
    this.root.classList.toggle('touch', isTouchScreen());
    this.timeline = new Timeline(listeners, state, actions);
    this.controls = new Controls(listeners, state, actions);
    const keyRow = new KeyRow(listeners, actions);
    this.chrome.append(this.timeline.element, this.controls.element);
    this.root.append(this.stage.element, this.chrome, keyRow.element, this.messages.element);
    this.shadow.appendChild(this.root);
    for (const type of ['pointermove', 'pointerdown', 'keydown', 'focusin'] as const) {
      listeners.on(this.root, type, () => this.showControls());
    }
    // The observer tells of the first layout too, when it fits and draws.
    if (typeof ResizeObserver !== 'undefined') {
      this.resizeObserver = new ResizeObserver(() => {
        this.fitStage();
        this.draw();
      });
      for (const watched of [this.stage.canvas, this.root, container]) {
        this.resizeObserver.observe(watched);
      }
    }
    this.applySettings(settings);
    this.show();
    if (!this.resizeObserver) {
      this.fitStage();
      this.draw();
    }
  }

  // The settings of the view: the controls and the fit.
  takeSettings(settings: Settings): void {
    this.applySettings(settings);
    this.fitStage();
    this.show();
  }

  private applySettings(settings: Settings): void {
    this.root.classList.toggle('no-controls', settings.controls === 'off');
    this.autoControls = settings.controls === 'auto';
    this.root.classList.toggle('controls-auto', this.autoControls);
    this.fit = settings.fit;
  }

  show(): void {
    this.stage.show(this.state.loaded);
    this.timeline.show();
    this.controls.show();
    // Shown while the run holds; once it plays they hide after a while.
    const shown = this.root.classList.contains('controls-shown');
    if (this.autoControls && (!playing(this.state) || (shown && this.hideTimer === 0))) {
      this.showControls();
    }
  }

  draw(): void {
    drawPicture(this.picture, window.devicePixelRatio || 1);
  }

  // Sizes the stage for the fit: left to the styles for 'width' and full screen.
  // The container is measured with the stage as the styles size it, so that a
  // container without a height of its own lets the picture take its width.
  private fitStage(): void {
    const stage = this.stage.element;
    stage.style.width = '';
    stage.style.height = '';
    stage.classList.remove('sized');
    const size = this.fullscreen() ? null :
        stageSize(this.fit, this.container.clientWidth, this.container.clientHeight,
                  this.root.offsetHeight - stage.offsetHeight);
    if (size) {
      stage.style.width = `${size.w}px`;
      stage.style.height = `${size.h}px`;
      stage.classList.add('sized');
    }
  }

  // With controls: 'auto', shows them, and hides them again once the pointer
  // has rested a while, unless the run holds or the focus is in them.
  private showControls(): void {
    if (!this.autoControls) {
      return;
    }
    this.root.classList.add('controls-shown');
    clearTimeout(this.hideTimer);
    this.hideTimer = window.setTimeout(() => {
      this.hideTimer = 0;
      if (playing(this.state) && !this.chrome.contains(this.shadow.activeElement)) {
        this.root.classList.remove('controls-shown');
      }
    }, CONTROLS_SHOWN_MS);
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
    clearTimeout(this.hideTimer);
    this.resizeObserver?.disconnect();
    this.root.remove();
    dropStyles(this.shadow);
    this.shadow.replaceChildren();
  }
}
