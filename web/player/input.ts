// SPDX-License-Identifier: GPL-2.0-or-later
// The keys, the mouse and touches on the picture, passed on to the engine.
//
// Keys go to the program while the picture has the focus, but for Tab and
// Shift+Tab, which move the focus as everywhere on the page unless the picture
// holds the keys: while the mouse is locked to it, or, with the mouse off, from
// a click on it until Esc. A click locks the mouse to the picture (that click
// only locks it); the locked pointer's motion and buttons then go to the engine.
// A touch is no mouse: it takes no lock, and a touch that lifts soon, nearby, is
// a tap, which plays or pauses; swipes over the picture neither scroll the page
// nor go back in the history.
import type {InputDetail} from './api.js';
import {isTouchScreen, Listeners} from './dom.js';
import type {Engine} from './engine.js';
import {modifierMask} from './keys.js';
import {letterbox} from './picture.js';
import {type PageState, running} from './state.js';
import type {HintCase} from './texts.js';
import type {View} from './view.js';

// A touch that moves less than this (CSS pixels) and lifts within TAP_MS is a tap.
const TAP_SLOP = 12;
const TAP_MS = 500;

export interface InputActions {
  touched(): void;     // a key or a press: the page may sound from now on
  togglePlay(): void;
  hintChanged(): void; // the picture takes keys or the mouse another way
  input(detail: InputDetail): void;  // the program was given a key or a button
}

interface Tap {
  id: number;
  x: number;
  y: number;
  at: number;
}

// Chromium tells whether a mouse event was made up from a touch.
type MaybeFromTouch = MouseEvent & {sourceCapabilities?: {firesTouchEvents?: boolean} | null};

export class Input {
  private grabbed = false;  // Tab goes to the program: the mouse is off and the picture was clicked
  private tap: Tap | null = null;  // a touch on the picture that may be a tap

  constructor(listeners: Listeners, private readonly view: View,
              private readonly state: Readonly<PageState>, private readonly mouse: boolean,
              private readonly engine: () => Engine | null,
              private readonly actions: InputActions) {
    this.listenToStage(listeners);
    this.listenToDocument(listeners);
  }

  private listenToStage(listeners: Listeners): void {
    const stage = this.view.stage.element;
    listeners.on(stage, 'keydown', (event) => this.key(event, true));
    listeners.on(stage, 'keyup', (event) => this.key(event, false));
    listeners.on(stage, 'blur', () => {
      this.holdKeys(false);
      this.engine()?.focusLost();
    });
    listeners.on(stage, 'pointerdown', (event) => this.touchStart(event));
    listeners.on(stage, 'pointerup', (event) => this.touchEnd(event));
    listeners.on(stage, 'pointercancel', () => {
      this.tap = null;
    });
    listeners.on(stage, 'mousedown', (event) => this.mouseDown(event));
    listeners.on(stage, 'contextmenu', (event) => event.preventDefault());
    listeners.on(stage, 'touchstart', (event) => event.preventDefault(), {passive: false});
    listeners.on(stage, 'touchmove', (event) => event.preventDefault(), {passive: false});
  }

  private listenToDocument(listeners: Listeners): void {
    listeners.on(document, 'mouseup', (event) => {
      if (this.captured()) {
        this.engine()?.button(event.button, false);
      }
    });
    listeners.on(document, 'mousemove', (event) => {
      if (this.captured()) {
        const canvas = this.view.stage.canvas;
        const box = letterbox(canvas.clientWidth, canvas.clientHeight);
        this.engine()?.motion(event.movementX, event.movementY, box.w, box.h);
      }
    });
    listeners.on(document, 'pointerlockchange', () => {
      this.engine()?.capture(this.captured());
      this.actions.hintChanged();
    });
  }

  captured(): boolean {
    return this.view.shadow.pointerLockElement === this.view.stage.canvas;
  }

  releasePointer(): void {
    if (this.captured()) {
      document.exitPointerLock();
    }
  }

  private holdsKeys(): boolean {
    return this.captured() || this.grabbed;
  }

  private holdKeys(held: boolean): void {
    this.grabbed = held;
    this.view.stage.holdKeys(held);
    this.actions.hintChanged();
  }

  // How the picture takes keys and the mouse just now.
  hint(): HintCase {
    if (isTouchScreen() || this.view.touchKeysShown()) {
      return 'touch';
    }
    if (this.captured()) {
      return 'captured';
    }
    if (this.grabbed) {
      return 'grabbed';
    }
    return this.mouse ? 'mouse' : 'keys';
  }

  private key(event: KeyboardEvent, down: boolean): void {
    const engine = this.engine();
    if (!engine || (event.code === 'Tab' && !this.holdsKeys())) {
      return;
    }
    if (down && event.code === 'Escape' && this.grabbed && !this.captured()) {
      this.holdKeys(false);
      event.preventDefault();
      return;
    }
    if (down) {
      this.actions.touched();
    }
    const use = engine.key(event.code, event.key, down, modifierMask(event), event.repeat);
    if (use !== 'browser') {
      event.preventDefault();
    }
    if (use === 'program') {
      this.actions.input({code: event.code, key: event.key});
    }
  }

  // A key of the on-screen row: pressed and let go.
  typeKey(code: string, key: string): void {
    const engine = this.engine();
    if (engine?.key(code, key, true, 0, false) === 'program') {
      this.actions.input({code: code, key: key});
    }
    engine?.key(code, key, false, 0, false);
  }

  private touchStart(event: PointerEvent): void {
    if (event.pointerType === 'mouse') {
      return;
    }
    this.view.showTouchKeys();
    this.actions.touched();
    this.view.stage.element.focus();
    this.tap = {id: event.pointerId, x: event.clientX, y: event.clientY, at: event.timeStamp};
    event.preventDefault();
  }

  private touchEnd(event: PointerEvent): void {
    const tap = this.tap;
    this.tap = null;
    if (!tap || tap.id !== event.pointerId) {
      return;
    }
    const near = Math.hypot(event.clientX - tap.x, event.clientY - tap.y) < TAP_SLOP;
    if (near && event.timeStamp - tap.at < TAP_MS && this.state.loaded) {
      this.actions.togglePlay();
    }
  }

  private mouseDown(event: MaybeFromTouch): void {
    if (event.sourceCapabilities?.firesTouchEvents) {
      return;
    }
    this.actions.touched();
    this.view.stage.element.focus();
    if (this.captured()) {
      this.engine()?.button(event.button, true);
      if (running(this.state)) {
        this.actions.input({button: event.button});
      }
      event.preventDefault();
      return;
    }
    if (!running(this.state)) {
      return;
    }
    if (!this.mouse) {
      this.holdKeys(true);
    } else if (typeof this.view.stage.canvas.requestPointerLock === 'function') {
      const locking: unknown = this.view.stage.canvas.requestPointerLock();
      if (locking instanceof Promise) {
        locking.catch(() => {});
      }
    }
  }
}
