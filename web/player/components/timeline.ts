// SPDX-License-Identifier: GPL-2.0-or-later
// The timeline: the passes done against the replay's length, a mark at its end
// once the run has gone on past it, the marks of the author and of the
// chapters as ticks, and, while the mouse rests over it, a preview of the run's
// picture at the pass under the pointer (computed on the side, at most once per
// display refresh) with the engine's label: its time, pass and chapter. A click seeks there; a drag
// seeks as it goes and plays on at its end if the run was playing. With the
// keyboard it is a slider: the arrows move a hundredth of it, Page Up and Page
// Down a tenth, Home and End to its ends. It reads the player's state and
// reports seeks to its actions.
import {Listeners, make} from '../dom.js';
import {PICTURE_HEIGHT, PICTURE_WIDTH, context2d} from '../picture.js';
import {type PageState, playing} from '../state.js';
import * as texts from '../texts.js';

const PREVIEW_HALF_WIDTH = 80;  // CSS pixels; the preview stays over the timeline

// A mark as the timeline draws it: a tick at its pass, its label as the tooltip,
// styled by its source ('marker', 'chapter').
export interface TimelineMark {
  readonly pass: number;
  readonly label: string;
  readonly source: string;
}

export interface TimelineActions {
  touched(): void;  // a press: the page may sound from now on
  seek(pass: number, play: boolean): void;
  // Draws the run's picture at `pass` into `context`; the pass it shows, or null.
  drawPreview(pass: number, context: CanvasRenderingContext2D): number | null;
  // The pointer rests at `share` (0-1) of the timeline, or left it (null): the
  // preview's label.
  hover(share: number | null): string;
}

// The pass at `share` (0-1) of a timeline `length` passes long, as the window's
// timeline reckons it.
export function passAtShare(share: number, length: number): number {
  return Math.floor(Math.min(1, Math.max(0, share)) * length);
}

// Where a key moves the slider from `pass`; null for keys it leaves alone.
export function sliderKeyPass(key: string, pass: number, length: number): number | null {
  const small = Math.max(1, Math.round(length / 100));
  const large = Math.max(1, Math.round(length / 10));
  const steps: Readonly<Record<string, number>> = {
    ArrowLeft: -small, ArrowDown: -small, ArrowRight: small, ArrowUp: small, PageDown: -large,
    PageUp: large, Home: -Infinity, End: Infinity,
  };
  const step = steps[key];
  return step === undefined ? null : Math.min(length, Math.max(0, pass + step));
}

export class Timeline {
  readonly element = make('div', 'timeline');
  private readonly done = make('div', 'done');
  private readonly mark = make('div', 'mark');
  private readonly ticks = make('div', 'ticks');  // the marks: the author's and the chapters
  private marks: ReadonlyArray<TimelineMark> = [];
  private readonly preview = make('div', 'preview');
  private readonly previewCanvas = make('canvas');
  readonly previewContext = context2d(this.previewCanvas);
  private readonly previewText = make('span');
  private dragging: {pointerId: number; wasPlaying: boolean} | null = null;
  private hoverPass: number | null = null;  // the pass under the resting mouse
  private hoverShare: number | null = null; // ... at this share of the timeline
  private previewQueued = false;

  constructor(listeners: Listeners, private readonly state: Readonly<PageState>,
              private readonly actions: TimelineActions) {
    const timeline = this.element;
    timeline.tabIndex = 0;
    timeline.setAttribute('role', 'slider');
    timeline.setAttribute('aria-label', texts.TIMELINE_LABEL);
    timeline.setAttribute('aria-valuemin', '0');
    const track = make('div', 'track');
    this.mark.hidden = true;
    track.append(this.done, this.mark, this.ticks);
    this.preview.hidden = true;
    this.previewCanvas.width = PICTURE_WIDTH;
    this.previewCanvas.height = PICTURE_HEIGHT;
    this.preview.append(this.previewCanvas, this.previewText);
    timeline.append(track, this.preview);
    this.listen(listeners);
  }

  private listen(listeners: Listeners): void {
    const timeline = this.element;
    listeners.on(timeline, 'pointerdown', (event) => this.press(event));
    listeners.on(timeline, 'pointermove', (event) => this.pointerMove(event));
    listeners.on(timeline, 'pointerup', (event) => this.drop(event));
    listeners.on(timeline, 'pointercancel', (event) => this.drop(event));
    listeners.on(timeline, 'pointerleave', () => {
      this.hoverPass = null;
      this.hoverShare = null;
      this.showPreview();
    });
    listeners.on(timeline, 'keydown', (event) => this.key(event));
  }

  private shareAt(event: PointerEvent): number {
    const box = this.element.getBoundingClientRect();
    return Math.min(1, Math.max(0, (event.clientX - box.left) / Math.max(1, box.width)));
  }

  private passAt(event: PointerEvent): number {
    return passAtShare(this.shareAt(event), this.state.timelineLength);
  }

  private press(event: PointerEvent): void {
    if (!this.state.loaded || event.button !== 0) {
      return;
    }
    event.preventDefault();
    this.actions.touched();
    this.element.focus();
    this.element.setPointerCapture(event.pointerId);
    this.dragging = {pointerId: event.pointerId, wasPlaying: playing(this.state)};
    this.hoverPass = null;
    this.showPreview();
    this.actions.seek(this.passAt(event), false);
  }

  private pointerMove(event: PointerEvent): void {
    if (this.dragging && event.pointerId === this.dragging.pointerId) {
      this.actions.seek(this.passAt(event), false);
    } else if (event.pointerType === 'mouse' && this.state.loaded) {
      this.hoverShare = this.shareAt(event);
      this.hoverPass = passAtShare(this.hoverShare, this.state.timelineLength);
      this.queuePreview(event.clientX);
    }
  }

  private drop(event: PointerEvent): void {
    if (this.dragging && event.pointerId === this.dragging.pointerId) {
      const wasPlaying = this.dragging.wasPlaying;
      this.dragging = null;
      if (wasPlaying) {
        this.actions.seek(this.passAt(event), true);
      }
    }
  }

  private key(event: KeyboardEvent): void {
    if (!this.state.loaded || event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    const pass = sliderKeyPass(event.key, this.state.pass, this.state.timelineLength);
    if (pass !== null) {
      event.preventDefault();
      this.actions.seek(pass, playing(this.state));
    }
  }

  private queuePreview(clientX: number): void {
    const box = this.element.getBoundingClientRect();
    const left = Math.min(Math.max(clientX - box.left, PREVIEW_HALF_WIDTH),
                          box.width - PREVIEW_HALF_WIDTH);
    this.preview.style.left = `${left}px`;
    if (!this.previewQueued) {
      this.previewQueued = true;
      requestAnimationFrame(() => {
        this.previewQueued = false;
        this.showPreview();
      });
    }
  }

  private showPreview(): void {
    const shown =
        this.hoverPass === null ? null : this.actions.drawPreview(this.hoverPass, this.previewContext);
    this.preview.hidden = shown === null;
    const label = this.actions.hover(shown === null ? null : this.hoverShare);
    if (shown !== null) {
      this.previewText.textContent = label;
    }
  }

  // The marks on the timeline, each a tick with its label as its tooltip.
  showMarks(marks: readonly TimelineMark[]): void {
    this.marks = marks;
    this.ticks.replaceChildren(...marks.map((mark) => {
      const tick = make('div', `tick ${mark.source}`);
      tick.title = mark.label;
      return tick;
    }));
    this.show();
  }

  show(): void {
    const state = this.state;
    this.marks.forEach((mark, index) => {
      const tick = this.ticks.children[index];
      if (tick instanceof HTMLElement) {
        tick.hidden = mark.pass > state.timelineLength;
        tick.style.left = `${(100 * mark.pass) / state.timelineLength}%`;
      }
    });
    const length = state.timelineLength;
    const timeline = this.element;
    timeline.setAttribute('aria-disabled', String(!state.loaded));
    timeline.setAttribute('aria-valuemax', String(length));
    timeline.setAttribute('aria-valuenow', String(Math.min(state.pass, length)));
    timeline.setAttribute('aria-valuetext', state.loaded ?
        state.texts.position : texts.NO_REPLAY_VALUE);
    this.done.style.width = `${Math.min(100, (100 * state.pass) / length)}%`;
    // Past the replay's end the bar is full, and a mark at its end says so.
    this.mark.hidden = !(state.replayPasses > 0 && state.pass > length);
    this.mark.style.left = '100%';
  }
}
