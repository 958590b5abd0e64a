// SPDX-License-Identifier: GPL-2.0-or-later
// <zephyra-player src="x.rep" seed="7" speed="12" autoplay loop start-at="700">:
// the attributes are create()'s options (a bad one is told in the player, which
// starts without it); src is the replay it loads, and a new src loads another.
// The player's events are the element's too. Taken out of the page, the element
// disposes of its player (a move within the page keeps it). create() makes one
// with settings of its own in place of the attributes.
import type {Player, PlayerEventMap} from './api.js';
import {type EmbeddedPlayer, startPlayer} from './player.js';
import {attributeOptions, readSettings, type Settings} from './settings.js';

// Where there are no custom elements (outside a browser), a stand-in.
const ElementBase: typeof HTMLElement =
    typeof HTMLElement === 'function' ? HTMLElement : (class {} as unknown as typeof HTMLElement);

export class ZephyraPlayerElement extends ElementBase {
  /** @internal */
  static get observedAttributes(): string[] {
    return ['src'];
  }

  /** Resolves to the player once its engine is ready. */
  readonly ready: Promise<Player>;
  /** @internal create()'s settings for the element it makes, in place of the attributes. */
  zephyraSettings: Settings | null = null;
  private current: EmbeddedPlayer | null = null;
  private started = false;
  private settleReady: {resolve(player: Player): void; reject(error: unknown): void} | null = null;

  constructor() {
    super();
    this.ready = new Promise((resolve, reject) => {
      this.settleReady = {resolve: resolve, reject: reject};
    });
    this.ready.catch(() => {});
  }

  /** The player, from the element's start (its engine ready once `ready` resolves). */
  get player(): Player | null {
    return this.current;
  }

  /** @internal */
  connectedCallback(): void {
    this.start();
  }

  /** @internal Starts the player, once. */
  start(): void {
    if (this.current || this.started) {
      return;
    }
    this.started = true;
    let settings = this.zephyraSettings;
    let setupError: unknown = null;
    if (!settings) {
      try {
        settings = readSettings(attributeOptions(Array.from(this.attributes)));
      } catch (error) {
        settings = readSettings({});
        setupError = error;
      }
    }
    const link = (player: EmbeddedPlayer | null) => {
      this.current = player;
    };
    startPlayer(this, settings, this.zephyraSettings !== null, link).then((player) => {
      if (setupError instanceof Error) {
        player.core.fail(setupError.message);
      }
      this.settleReady?.resolve(player);
      const src = this.getAttribute('src');
      if (src !== null) {
        player.load(src).catch(() => {});
      }
    }, (error: unknown) => this.settleReady?.reject(error));
  }

  /** @internal */
  disconnectedCallback(): void {
    queueMicrotask(() => {
      if (!this.isConnected && this.current) {
        this.current.dispose();
      }
    });
  }

  /** @internal */
  attributeChangedCallback(name: string, before: string | null, now: string | null): void {
    if (name === 'src' && this.current && this.current.engine && now && now !== before) {
      this.current.load(now).catch(() => {});
    }
  }
}

// The player's events, typed, on the element.
export interface ZephyraPlayerElement {
  addEventListener<K extends keyof PlayerEventMap>(
      type: K, listener: (this: ZephyraPlayerElement, event: PlayerEventMap[K]) => void,
      options?: boolean | AddEventListenerOptions): void;
  addEventListener<K extends keyof HTMLElementEventMap>(
      type: K, listener: (this: ZephyraPlayerElement, event: HTMLElementEventMap[K]) => void,
      options?: boolean | AddEventListenerOptions): void;
  addEventListener(type: string, listener: EventListenerOrEventListenerObject,
                   options?: boolean | AddEventListenerOptions): void;
}

declare global {
  interface HTMLElementTagNameMap {
    'zephyra-player': ZephyraPlayerElement;
  }
}
