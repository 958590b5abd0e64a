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
// keeps its player for a while, its run held where it stands and silent, so
// that one put back (a move within the page, a list put in another order, a
// framework's new render) goes on as it was; once that while is over, it
// disposes of its player, and put back it starts a new one from its attributes,
// with a new `ready`. create() makes one with settings of its own in place of
// the attributes, and starts it at once.
import type {Player, PlayerEventMap} from './api.js';
import {type EmbeddedPlayer, engineAddress, startPlayer} from './player.js';
import {attributeOption, attributeOptions, readSettingsKeeping, SETTING_ATTRIBUTES,
        type Settings} from './settings.js';

// Where there are no custom elements (outside a browser), a stand-in.
const ElementBase: typeof HTMLElement =
    typeof HTMLElement === 'function' ? HTMLElement : (class {} as unknown as typeof HTMLElement);

// An element starts this near the viewport (CSS pixels beyond its edges).
const NEAR_VIEWPORT = '400px';
// How long an element out of the page keeps its player: long enough for a move
// or a framework's transition, short enough that a page which drops its players
// soon has their memory back.
const KEPT_OUT_OF_PAGE_MS = 3000;

type Settle = {resolve(player: Player): void; reject(error: unknown): void};

export class ZephyraPlayerElement extends ElementBase {
  /** @internal */
  static get observedAttributes(): string[] {
    return ['src', ...SETTING_ATTRIBUTES];
  }

  /** @internal create()'s settings for the element it makes, in place of the attributes. */
  zephyraSettings: Settings | null = null;
  private current: EmbeddedPlayer | null = null;
  private started = false;
  private readyPromise!: Promise<Player>;
  private settleReady!: Settle;
  private watcher: IntersectionObserver | null = null;
  private outOfPageTimer = 0;  // while out of the page with its player kept

  constructor() {
    super();
    this.newLife();
  }

  // No player yet: the next start makes one, and `ready` waits for it.
  private newLife(): void {
    this.started = false;
    this.current = null;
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
    clearTimeout(this.outOfPageTimer);
    this.outOfPageTimer = 0;
    if (this.current) {
      this.current.core.setOutOfPage(false);
      return;
    }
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
    const settle = this.settleReady;
    startPlayer(this, read.settings, this.zephyraSettings !== null, link)
        .then((player) => settle.resolve(player), (error: unknown) => settle.reject(error));
  }

  /** @internal */
  disconnectedCallback(): void {
    this.watcher?.disconnect();
    this.watcher = null;
    const player = this.current;
    if (!player) {
      // Its player was disposed of: put back, the element starts a new one.
      if (this.started) {
        this.newLife();
      }
      return;
    }
    player.core.setOutOfPage(true);
    clearTimeout(this.outOfPageTimer);
    this.outOfPageTimer = window.setTimeout(() => {
      this.outOfPageTimer = 0;
      if (!this.isConnected && this.current === player) {
        player.dispose();
        this.newLife();
      }
    }, KEPT_OUT_OF_PAGE_MS);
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
