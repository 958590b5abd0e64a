// SPDX-License-Identifier: GPL-2.0-or-later
// <zephyra-player src="x.rep" seed="7" speed="12" autoplay loop start-at="700">:
// the attributes are create()'s options, the page's own attributes (title,
// tabindex, class, aria-*, data-* ...) aside. Each setting is read alone: a bad
// one is told in the player's message line and as an 'error' event, and every
// good one is kept; a setting attribute that changes takes effect at once, and a
// new src loads another replay. The player's events are the element's too.
//
// An element starts its player (and so loads its engine) only once it comes near
// the viewport, so that a page of many players stays cheap, or as soon as a
// script asks for its player or `ready`. Taken out of the page, the element
// disposes of its player (a move within the page keeps it). create() makes one
// with settings of its own in place of the attributes, and starts it at once.
import type {Player, PlayerEventMap} from './api.js';
import {type EmbeddedPlayer, engineAddress, startPlayer} from './player.js';
import {attributeOption, attributeOptions, readSettingsKeeping, SETTING_ATTRIBUTES,
        type Settings} from './settings.js';

// Where there are no custom elements (outside a browser), a stand-in.
const ElementBase: typeof HTMLElement =
    typeof HTMLElement === 'function' ? HTMLElement : (class {} as unknown as typeof HTMLElement);

// An element starts this near the viewport (CSS pixels beyond its edges).
const NEAR_VIEWPORT = '400px';

export class ZephyraPlayerElement extends ElementBase {
  /** @internal */
  static get observedAttributes(): string[] {
    return ['src', ...SETTING_ATTRIBUTES];
  }

  /** @internal create()'s settings for the element it makes, in place of the attributes. */
  zephyraSettings: Settings | null = null;
  private current: EmbeddedPlayer | null = null;
  private started = false;
  private readonly readyPromise: Promise<Player>;
  private settleReady: {resolve(player: Player): void; reject(error: unknown): void} | null = null;
  private watcher: IntersectionObserver | null = null;

  constructor() {
    super();
    this.readyPromise = new Promise((resolve, reject) => {
      this.settleReady = {resolve: resolve, reject: reject};
    });
    this.readyPromise.catch(() => {});
  }

  /** Resolves to the player once its engine is ready (asking for it starts the player). */
  get ready(): Promise<Player> {
    this.startIfConnected();
    return this.readyPromise;
  }

  /** The player (asking for it starts the player; its engine is ready once `ready` resolves). */
  get player(): Player | null {
    this.startIfConnected();
    return this.current;
  }

  /** @internal */
  connectedCallback(): void {
    if (this.started || this.watcher) {
      return;
    }
    if (this.zephyraSettings || typeof IntersectionObserver === 'undefined') {
      this.start();
      return;
    }
    this.watcher = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) {
        this.start();
      }
    }, {rootMargin: NEAR_VIEWPORT});
    this.watcher.observe(this);
  }

  private startIfConnected(): void {
    if (this.isConnected) {
      this.start();
    }
  }

  /** @internal Starts the player, once. */
  start(): void {
    this.watcher?.disconnect();
    this.watcher = null;
    if (this.current || this.started) {
      return;
    }
    this.started = true;
    const read = this.zephyraSettings ? {settings: this.zephyraSettings, problems: []} :
                                        readSettingsKeeping(attributeOptions(Array.from(this.attributes)));
    const link = (player: EmbeddedPlayer | null) => {
      this.current = player;
      if (player && !this.zephyraSettings) {
        for (const problem of read.problems) {
          player.core.refuse(problem.option, problem.message);
        }
        const src = this.getAttribute('src');
        if (src !== null) {
          player.load(src).catch(() => {});
        }
      }
    };
    startPlayer(this, read.settings, this.zephyraSettings !== null, link)
        .then((player) => this.settleReady?.resolve(player),
              (error: unknown) => this.settleReady?.reject(error));
  }

  /** @internal */
  disconnectedCallback(): void {
    this.watcher?.disconnect();
    this.watcher = null;
    queueMicrotask(() => {
      if (!this.isConnected && this.current) {
        this.current.dispose();
      }
    });
  }

  /** @internal */
  attributeChangedCallback(name: string, before: string | null, now: string | null): void {
    const player = this.current;
    if (!player || player.core.disposed || now === before || this.zephyraSettings) {
      return;
    }
    if (name === 'src') {
      if (now) {
        player.load(now).catch(() => {});
      }
      return;
    }
    const option = attributeOption(name);
    if (option === null) {
      return;
    }
    const read = readSettingsKeeping({[option]: now ?? undefined}, player.core.settingsNow());
    const problem = read.problems[0];
    player.core.refuse(option, problem ? problem.message : null);
    if (!problem) {
      player.core.update(read.settings, engineAddress(read.settings));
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
