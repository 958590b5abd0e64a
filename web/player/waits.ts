// SPDX-License-Identifier: GPL-2.0-or-later
// What a player's calls wait for, each until it happens: loads for the engine
// to be ready, a load for its first picture, a seek for its picture, play() for
// the run to play. A newer load or seek, pause() (for a seek and plays not yet
// playing) or dispose ends a wait with a reason that says which; the core
// (core.ts) says when each happens.
import * as texts from './texts.js';

// A promise with its ends in hand.
class Pending<Value> {
  readonly promise: Promise<Value>;
  resolve!: (value: Value) => void;
  reject!: (error: Error) => void;

  constructor() {
    this.promise = new Promise<Value>((resolve, reject) => {
      this.resolve = resolve;
      this.reject = reject;
    });
  }
}

export class Waits {
  private engine: Promise<void> | null = null;  // the engine, until it is ready
  private load: Pending<void> | null = null;    // a load, until its first picture
  private seek: Pending<number> | null = null;  // a seek, until its picture
  private plays: Array<Pending<void>> = [];     // play() calls, until the run plays

  // The engine is starting; rejects when it cannot be loaded.
  engineStarting(start: Promise<void>): Promise<void> {
    this.engine = start;
    start.catch(() => {});
    return start;
  }

  // Resolves once the engine last started is ready (at once if none is starting).
  async engineReady(): Promise<void> {
    await this.engine;
  }

  // A replay goes to the engine: what waited on the run before fails with
  // `reason`; resolves when its first picture shows.
  newLoad(reason: Error): Promise<void> {
    this.endAll(reason);
    this.load = new Pending<void>();
    return this.load.promise;
  }

  loading(): boolean {
    return this.load !== null;
  }

  // The load's first picture shows, or its run ended well before one.
  loaded(): void {
    this.load?.resolve();
    this.load = null;
  }

  loadFailed(error: Error): void {
    this.load?.reject(error);
    this.load = null;
  }

  // A seek is asked for, in place of any under way; resolves with the pass it
  // reaches.
  newSeek(): Promise<number> {
    this.seek?.reject(new Error(texts.ANOTHER_SEEK));
    this.seek = new Pending<number>();
    return this.seek.promise;
  }

  seeking(): boolean {
    return this.seek !== null;
  }

  // The seek's picture shows after `pass` passes (or the run ended there).
  seekArrived(pass: number): void {
    this.seek?.resolve(pass);
    this.seek = null;
  }

  // pause() stopped the seek where it stands.
  seekPaused(): void {
    this.seek?.reject(new Error(texts.SEEK_PAUSED));
    this.seek = null;
  }

  // Resolves once the run plays.
  newPlay(): Promise<void> {
    const wait = new Pending<void>();
    this.plays.push(wait);
    return wait.promise;
  }

  played(): void {
    this.plays.splice(0).forEach((wait) => wait.resolve());
  }

  playsPaused(): void {
    this.rejectPlays(new Error(texts.PLAY_PAUSED));
  }

  // Every wait on the run fails with `reason`: a load, a seek, play() calls.
  endAll(reason: Error): void {
    this.load?.reject(reason);
    this.seek?.reject(reason);
    this.load = null;
    this.seek = null;
    this.rejectPlays(reason);
  }

  private rejectPlays(reason: Error): void {
    this.plays.splice(0).forEach((wait) => wait.reject(reason));
  }
}
