// SPDX-License-Identifier: GPL-2.0-or-later
// Zephyra's player for web pages, appended to the engine's loader (zephyra.js).
// It defines one global, Zephyra, whose create(element, options) puts a player
// into an element of the page: the picture on a canvas, a bar with the replay's
// name, pass and speed and the player's controls, and a line for messages. Each
// player runs an engine instance of its own (zephyra.wasm, loaded beside this
// script) and is its page: the engine calls the page's procedures (the picture,
// the tone, its state, its waits; src/platform/browser_page.js) and, while it
// waits, the player passes on the page's keys, mouse and controls through the
// engine's entry points (src/platform/browser_host.cpp).
//
// The picture is drawn as the window draws it: the 640 x 200 picture is enlarged
// by whole numbers with hard pixels, and that is drawn with smoothing into the
// largest 4:3 rectangle of the canvas, letter-boxed in black, so every row is
// equally tall and the pixels keep the adapter's 5:12 shape. The tone is an
// oscillator's square wave, which browsers band-limit; browsers let a page
// sound only after a click or a key, so the player's audio starts then.
(function () {
  'use strict';

  const createEngine = createZephyraModule;

  const REPLAY_PATH = '/replay.rep';  // BROWSER_REPLAY_PATH of browser_host.h
  const READ_LIMIT_BYTES = 16 * 1024 * 1024;  // as much of a replay as the desktop reads
  const PICTURE_WIDTH = 640;
  const PICTURE_HEIGHT = 200;
  const PICTURE_BYTES = PICTURE_WIDTH * PICTURE_HEIGHT * 4;
  const FRAME_BYTES = 16384;
  const KEY_TEXT_BYTES = 32;
  const DEFAULT_SPEED = 12;
  const DEFAULT_VOLUME = 30;
  const MOST_SPEED = 1000000;
  // page_status's flags (browser_page.h).
  const RUNNING = 1;
  const PAUSED = 2;
  const FAST_FORWARD = 4;
  const SEEKING = 8;
  const CAPTURED = 16;
  const ENDED = 32;
  const HINT = 'Click the picture for sound and the mouse; Esc lets the mouse go.';
  // The tone starts and stops over a few milliseconds, so without clicks.
  const TONE_RAMP_SECONDS = 0.003;

  const STYLE = `
.zephyra-player { color: #ddd; font: 14px/1.4 system-ui, sans-serif; }
.zephyra-stage { position: relative; width: 100%; aspect-ratio: 4 / 3; background: #000; outline: none; }
.zephyra-stage:focus-visible { box-shadow: 0 0 0 2px #55f; }
.zephyra-stage:fullscreen { width: 100vw; height: 100vh; aspect-ratio: auto; }
.zephyra-stage canvas { display: block; width: 100%; height: 100%; cursor: crosshair; }
.zephyra-bar { display: flex; flex-wrap: wrap; align-items: center; gap: 0.4em 1em; padding: 0.4em 0; }
.zephyra-bar .zephyra-name { font-weight: bold; overflow-wrap: anywhere; }
.zephyra-bar .zephyra-controls { display: flex; gap: 0.3em; margin-left: auto; }
.zephyra-bar button { font: inherit; padding: 0.1em 0.6em; }
.zephyra-message { min-height: 1.4em; white-space: pre-wrap; }
.zephyra-message.zephyra-error { color: #f55; }
`;

  function addStyle() {
    if (document.getElementById('zephyra-style')) {
      return;
    }
    const style = document.createElement('style');
    style.id = 'zephyra-style';
    style.textContent = STYLE;
    document.head.appendChild(style);
  }

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) {
      made.className = className;
    }
    if (text !== undefined) {
      made.textContent = text;
    }
    return made;
  }

  // Settings, from a script or from the address: each as the desktop's option of
  // the same name takes it.
  function wholeNumber(value) {
    const text = String(value).trim();
    return /^[0-9]+$/.test(text) ? BigInt(text) : null;
  }

  function readSeed(value) {
    const text = String(value).trim();
    const negative = text.startsWith('-');
    const magnitude = wholeNumber(negative ? text.slice(1) : text);
    if (magnitude === null) {
      throw new Error(`seed needs a whole number, not '${value}'`);
    }
    return Number(BigInt.asUintN(16, negative ? -magnitude : magnitude));
  }

  // Passes a second, 0 for full speed ('max').
  function readSpeed(value) {
    if (String(value).trim() === 'max') {
      return 0;
    }
    const speed = wholeNumber(value);
    if (speed === null || speed < 1n || speed > BigInt(MOST_SPEED)) {
      throw new Error(`speed needs max or a number from 1 to ${MOST_SPEED}, not '${value}'`);
    }
    return Number(speed);
  }

  function readPasses(value) {
    const passes = wholeNumber(value);
    if (passes === null || passes < 1n || passes > BigInt(Number.MAX_SAFE_INTEGER)) {
      throw new Error(`passes needs a number of at least 1, not '${value}'`);
    }
    return Number(passes);
  }

  function readVolume(value) {
    const volume = wholeNumber(value);
    if (volume === null || volume > 100n) {
      throw new Error(`volume needs a number from 0 to 100, not '${value}'`);
    }
    return Number(volume);
  }

  function readMouse(value) {
    const text = String(value).trim();
    if (value === true || ['on', 'true', '1'].includes(text)) {
      return true;
    }
    if (value === false || ['off', 'false', '0'].includes(text)) {
      return false;
    }
    throw new Error(`mouse needs on or off, not '${value}'`);
  }

  function readSettings(options) {
    const settings = {seed: null, speed: DEFAULT_SPEED, passes: 0, mouse: true,
                      volume: DEFAULT_VOLUME};
    const known = ['seed', 'speed', 'passes', 'mouse', 'volume'];
    for (const name of Object.keys(options)) {
      if (!known.includes(name)) {
        throw new Error(`unknown setting '${name}'`);
      }
    }
    if (options.seed !== undefined && options.seed !== null) {
      settings.seed = readSeed(options.seed);
    }
    if (options.speed !== undefined) {
      settings.speed = readSpeed(options.speed);
    }
    if (options.passes !== undefined) {
      settings.passes = readPasses(options.passes);
    }
    if (options.mouse !== undefined) {
      settings.mouse = readMouse(options.mouse);
    }
    if (options.volume !== undefined) {
      settings.volume = readVolume(options.volume);
    }
    return settings;
  }

  // The largest 4:3 rectangle centred in width x height (window_picture.cpp's letterbox).
  function letterbox(width, height) {
    let w = width;
    let h = height;
    if (width * 3 > height * 4) {
      w = Math.min(width, Math.floor((height * 4 + 1) / 3));
    } else {
      h = Math.min(height, Math.floor((width * 3 + 2) / 4));
    }
    return {x: Math.floor((width - w) / 2), y: Math.floor((height - h) / 2), w: w, h: h};
  }

  function replayName(source) {
    if (typeof Blob !== 'undefined' && source instanceof Blob) {
      return source.name || 'replay';
    }
    if (typeof source === 'string' || source instanceof URL) {
      const path = new URL(String(source), document.baseURI).pathname;
      return decodeURIComponent(path.slice(path.lastIndexOf('/') + 1)) || 'replay';
    }
    return 'replay';
  }

  async function readBody(response) {
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    while (size < READ_LIMIT_BYTES) {
      const {done, value} = await reader.read();
      if (done) {
        break;
      }
      chunks.push(value);
      size += value.length;
    }
    reader.cancel().catch(() => {});
    const bytes = new Uint8Array(Math.min(size, READ_LIMIT_BYTES));
    let at = 0;
    for (const chunk of chunks) {
      const part = chunk.subarray(0, Math.min(chunk.length, bytes.length - at));
      bytes.set(part, at);
      at += part.length;
    }
    return bytes;
  }

  // The replay's bytes (no more than the desktop reads), or an error that says
  // what went wrong in the page's words.
  async function readReplay(source, name) {
    if (typeof Blob !== 'undefined' && source instanceof Blob) {
      try {
        return new Uint8Array(await source.slice(0, READ_LIMIT_BYTES).arrayBuffer());
      } catch (error) {
        throw new Error(`cannot read '${name}': ${error.message || error}`);
      }
    }
    if (source instanceof ArrayBuffer) {
      return new Uint8Array(source.slice(0, READ_LIMIT_BYTES));
    }
    if (ArrayBuffer.isView(source)) {
      const view = new Uint8Array(source.buffer, source.byteOffset, source.byteLength);
      return view.slice(0, READ_LIMIT_BYTES);
    }
    if (typeof source !== 'string' && !(source instanceof URL)) {
      throw new Error('load needs a URL, a File or Blob, or bytes');
    }
    let response;
    try {
      response = await fetch(String(source));
    } catch (error) {
      throw new Error(`cannot load '${name}': the server did not answer`);
    }
    if (!response.ok) {
      throw new Error(`cannot load '${name}': ${response.status} ${response.statusText}`.trim());
    }
    try {
      return await readBody(response);
    } catch (error) {
      throw new Error(`cannot load '${name}': ${error.message || error}`);
    }
  }

  // The square wave of the speaker and the bell, through the page's audio.
  class Sound {
    constructor() {
      this.context = null;
      this.held = false;    // by the engine: paused or seeking
      this.hidden = false;  // the page is not in view (a background tab)
      this.frequencyHz = 0;
      this.gain = 0;
      this.bellUntil = 0;
    }

    // Browsers allow sound from a click or a key on; returns the sample rate when
    // the audio was just set up, else 0.
    start() {
      if (this.context) {
        if (this.context.state === 'suspended') {
          this.context.resume().catch(() => {});
        }
        return 0;
      }
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) {
        return 0;
      }
      this.context = new AudioContext();
      this.tone = this.voice();
      this.bellVoice = this.voice();
      return this.context.sampleRate;
    }

    voice() {
      const oscillator = this.context.createOscillator();
      oscillator.type = 'square';
      const gain = this.context.createGain();
      gain.gain.value = 0;
      oscillator.connect(gain).connect(this.context.destination);
      oscillator.start();
      return {oscillator: oscillator, gain: gain};
    }

    set(frequencyHz, gain) {
      this.frequencyHz = frequencyHz;
      this.gain = gain;
      this.apply();
    }

    hold(held) {
      this.held = held;
      this.apply();
    }

    hide(hidden) {
      this.hidden = hidden;
      this.apply();
    }

    // The bell sounds in place of the tone, which comes back after it.
    bell(frequencyHz, gain, durationMs) {
      if (!this.context || this.held || this.hidden || frequencyHz <= 0) {
        return;
      }
      const now = this.context.currentTime;
      this.bellUntil = now + durationMs / 1000;
      const voice = this.bellVoice;
      voice.oscillator.frequency.setValueAtTime(frequencyHz, now);
      voice.gain.gain.setTargetAtTime(gain, now, TONE_RAMP_SECONDS);
      voice.gain.gain.setTargetAtTime(0, this.bellUntil, TONE_RAMP_SECONDS);
      this.tone.gain.gain.setTargetAtTime(0, now, TONE_RAMP_SECONDS);
      this.apply();
    }

    apply() {
      if (!this.context) {
        return;
      }
      const at = Math.max(this.context.currentTime, this.bellUntil);
      const sounding = !this.held && !this.hidden && this.frequencyHz > 0;
      const voice = this.tone;
      voice.gain.gain.cancelScheduledValues(at);
      if (sounding) {
        voice.oscillator.frequency.setValueAtTime(this.frequencyHz, at);
      }
      voice.gain.gain.setTargetAtTime(sounding ? this.gain : 0, at, TONE_RAMP_SECONDS);
    }
  }

  class Player extends EventTarget {
    constructor(container, settings) {
      super();
      this.settings = settings;
      this.engine = null;
      this.sound = new Sound();
      this.name = '';
      this.seedInUse = settings.seed === null ? 0 : settings.seed;
      this.currentPass = 0;
      this.pace = settings.speed;
      this.flags = 0;
      this.ended = false;
      this.loaded = false;
      this.loads = 0;  // load calls so far
      this.wakeUp = null;
      this.timer = 0;
      this.wakeQueued = false;
      this.starting = null;  // {resolve, reject} of a load or restart, until its first picture
      this.seeking = null;   // {resolve, reject} of a seek, until its picture
      this.barQueued = false;
      this.build(container);
      this.listen();
      this.page = this.pageProcedures();
    }

    build(container) {
      addStyle();
      this.root = element('div', 'zephyra-player');
      this.stage = element('div', 'zephyra-stage');
      this.stage.tabIndex = 0;
      this.canvas = element('canvas');
      this.canvas.setAttribute('aria-label', 'Zephyra picture');
      this.stage.appendChild(this.canvas);
      this.context = this.canvas.getContext('2d');
      this.pictureCanvas = element('canvas');
      this.pictureCanvas.width = PICTURE_WIDTH;
      this.pictureCanvas.height = PICTURE_HEIGHT;
      this.pictureContext = this.pictureCanvas.getContext('2d', {willReadFrequently: true});
      this.image = this.pictureContext.createImageData(PICTURE_WIDTH, PICTURE_HEIGHT);
      this.enlarged = element('canvas');
      this.enlargedContext = this.enlarged.getContext('2d');

      const bar = element('div', 'zephyra-bar');
      this.nameText = element('span', 'zephyra-name', 'no replay');
      this.passText = element('span', 'zephyra-pass', 'pass 0');
      this.speedText = element('span', 'zephyra-speed', '');
      this.seedText = element('span', 'zephyra-seed', '');
      this.noteText = element('span', 'zephyra-note', '');
      const controls = element('span', 'zephyra-controls');
      this.pauseButton = this.button(controls, 'Pause', 'Pause or resume (Pause key)', () => {
        if (this.ended) {
          this.play();
        } else if ((this.flags & PAUSED) !== 0) {
          this.play();
        } else {
          this.pause();
        }
      });
      this.button(controls, 'Slower', 'Slower (Ctrl+F11)', () => this.step(-1));
      this.button(controls, 'Faster', 'Faster (Ctrl+F12)', () => this.step(1));
      this.button(controls, 'Restart', 'Play the run again from its start',
                  () => this.restart());
      this.button(controls, 'Full screen', 'Full screen on and off (Alt+Enter)',
                  () => this.toggleFullscreen());
      for (const part of [this.nameText, this.passText, this.speedText, this.seedText,
                          this.noteText, controls]) {
        bar.appendChild(part);
      }
      this.message = element('div', 'zephyra-message');
      this.message.setAttribute('role', 'status');
      this.root.append(this.stage, bar, this.message);
      container.appendChild(this.root);
      this.draw();
    }

    button(parent, label, title, action) {
      const made = element('button', '', label);
      made.type = 'button';
      made.title = title;
      made.addEventListener('click', () => {
        this.startSound();
        action();
      });
      parent.appendChild(made);
      return made;
    }

    listen() {
      const stage = this.stage;
      stage.addEventListener('keydown', (event) => this.key(event, 1));
      stage.addEventListener('keyup', (event) => this.key(event, 0));
      stage.addEventListener('blur', () => this.call('_zephyra_focus_lost'));
      this.canvas.addEventListener('mousedown', (event) => this.mouseDown(event));
      document.addEventListener('mouseup', (event) => {
        if (this.captured()) {
          this.call('_zephyra_button', event.button, 0);
        }
      });
      document.addEventListener('mousemove', (event) => {
        if (this.captured()) {
          const box = letterbox(this.canvas.clientWidth, this.canvas.clientHeight);
          this.call('_zephyra_motion', event.movementX, event.movementY, box.w, box.h);
        }
      });
      document.addEventListener('pointerlockchange', () => {
        this.call('_zephyra_capture', this.captured() ? 1 : 0);
      });
      this.canvas.addEventListener('contextmenu', (event) => event.preventDefault());
      // Browsers slow a page out of view to a pass a second; its tone would drone.
      document.addEventListener('visibilitychange', () => this.sound.hide(document.hidden));
      if (typeof ResizeObserver !== 'undefined') {
        new ResizeObserver(() => this.draw()).observe(this.canvas);
      }
    }

    captured() {
      return document.pointerLockElement === this.canvas;
    }

    // Calls one of the engine's entry points and lets the engine act on it.
    call(entry, ...values) {
      if (!this.engine) {
        return 0;
      }
      const result = this.engine[entry](...values);
      this.wakeSoon();
      return result;
    }

    startSound() {
      const rate = this.sound.start();
      if (rate > 0) {
        this.call('_zephyra_audio_ready', rate);
      }
    }

    key(event, down) {
      if (!this.engine) {
        return;
      }
      if (down) {
        this.startSound();
      }
      const heap = this.engine.HEAPU8;
      const at = this.keyText;
      const encoder = new TextEncoder();
      heap.fill(0, at, at + 2 * KEY_TEXT_BYTES);
      heap.set(encoder.encode(event.code).subarray(0, KEY_TEXT_BYTES - 1), at);
      heap.set(encoder.encode(event.key).subarray(0, KEY_TEXT_BYTES - 1), at + KEY_TEXT_BYTES);
      const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                        (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0) |
                        (event.getModifierState('CapsLock') ? 16 : 0) |
                        (event.getModifierState('NumLock') ? 32 : 0);
      if (this.call('_zephyra_key', down, modifiers, event.repeat ? 1 : 0) !== 0) {
        event.preventDefault();
      }
    }

    mouseDown(event) {
      this.startSound();
      this.stage.focus();
      if (this.captured()) {
        this.call('_zephyra_button', event.button, 1);
        event.preventDefault();
        return;
      }
      // The click that locks the pointer to the picture only locks it.
      if (this.settings.mouse && (this.flags & RUNNING) !== 0 && this.canvas.requestPointerLock) {
        const locking = this.canvas.requestPointerLock();
        if (locking && locking.catch) {
          locking.catch(() => {});
        }
      }
    }

    // The page's procedures that the engine calls (browser_page.js).
    pageProcedures() {
      return {
        present: (pointer) => this.present(pointer),
        status: (pass, pace, flags) => this.status(pass, pace, flags),
        tone: (frequencyHz, gain) => this.sound.set(frequencyHz, gain),
        bell: (frequencyHz, gain, durationMs) => this.sound.bell(frequencyHz, gain, durationMs),
        holdSound: (held) => this.sound.hold(held),
        sleep: (timeoutMs, wakeUp) => this.sleep(timeoutMs, wakeUp),
        toggleFullscreen: () => this.toggleFullscreen(),
        releasePointer: () => {
          if (this.captured()) {
            document.exitPointerLock();
          }
        },
        note: (text) => {
          this.noteText.textContent = text;
        },
        seekDone: (pass) => this.seekDone(pass),
        runEnded: (status, pass) => this.runEnded(status, pass),
      };
    }

    sleep(timeoutMs, wakeUp) {
      this.wakeUp = wakeUp;
      if (timeoutMs === 0) {
        // A message comes back sooner than a timer, which browsers hold back.
        this.channel.port2.postMessage(null);
      } else if (timeoutMs > 0) {
        this.timer = setTimeout(() => this.wake(), timeoutMs);
      }
    }

    wake() {
      const wakeUp = this.wakeUp;
      if (!wakeUp) {
        return;
      }
      clearTimeout(this.timer);
      this.timer = 0;
      this.wakeUp = null;
      wakeUp();
    }

    // The engine goes on once the page's event handler is done.
    wakeSoon() {
      if (!this.wakeQueued) {
        this.wakeQueued = true;
        Promise.resolve().then(() => {
          this.wakeQueued = false;
          this.wake();
        });
      }
    }

    present(pointer) {
      this.image.data.set(this.engine.HEAPU8.subarray(pointer, pointer + PICTURE_BYTES));
      this.pictureContext.putImageData(this.image, 0, 0);
      this.draw();
      if (!this.shownOnce) {
        this.shownOnce = true;
        performance.mark('zephyra-first-picture');
      }
      if (this.starting) {
        this.starting.resolve();
        this.starting = null;
      }
    }

    draw() {
      const ratio = window.devicePixelRatio || 1;
      const width = Math.max(1, Math.round(this.canvas.clientWidth * ratio));
      const height = Math.max(1, Math.round(this.canvas.clientHeight * ratio));
      if (this.canvas.width !== width || this.canvas.height !== height) {
        this.canvas.width = width;
        this.canvas.height = height;
      }
      const box = letterbox(width, height);
      const across = Math.max(1, Math.floor(box.w / PICTURE_WIDTH));
      const down = Math.max(1, Math.floor(box.h / PICTURE_HEIGHT));
      if (this.enlarged.width !== PICTURE_WIDTH * across ||
          this.enlarged.height !== PICTURE_HEIGHT * down) {
        this.enlarged.width = PICTURE_WIDTH * across;
        this.enlarged.height = PICTURE_HEIGHT * down;
      }
      this.enlargedContext.imageSmoothingEnabled = false;
      this.enlargedContext.drawImage(this.pictureCanvas, 0, 0, this.enlarged.width,
                                     this.enlarged.height);
      this.context.fillStyle = '#000';
      this.context.fillRect(0, 0, width, height);
      this.context.imageSmoothingEnabled = true;
      this.context.drawImage(this.enlarged, box.x, box.y, box.w, box.h);
    }

    status(pass, pace, flags) {
      this.currentPass = pass;
      this.flags = flags;
      if ((flags & RUNNING) !== 0) {
        this.pace = pace;
        this.ended = (flags & ENDED) !== 0;
      }
      if (!this.barQueued) {
        this.barQueued = true;
        requestAnimationFrame(() => {
          this.barQueued = false;
          this.showState();
        });
      }
    }

    showState() {
      const flags = this.flags;
      this.passText.textContent = `pass ${this.currentPass.toLocaleString('en')}`;
      let speed = this.pace === 0 ? 'full speed' : `${this.pace} passes/s`;
      if (this.ended) {
        speed = 'ended';
      } else if ((flags & SEEKING) !== 0) {
        speed = 'seeking';
      } else if ((flags & PAUSED) !== 0) {
        speed = 'paused';
      } else if ((flags & FAST_FORWARD) !== 0) {
        speed = 'fast forward';
      }
      this.speedText.textContent = speed;
      this.seedText.textContent = this.loaded ? `seed ${this.seedInUse}` : '';
      this.pauseButton.textContent =
          this.ended ? 'Play' : ((flags & PAUSED) !== 0 ? 'Resume' : 'Pause');
      this.stage.title = (flags & CAPTURED) !== 0 ? 'Esc lets the mouse go' : '';
    }

    say(text, isError) {
      this.message.textContent = text;
      this.message.classList.toggle('zephyra-error', Boolean(isError));
    }

    // What the program writes (its messages) goes to the message line.
    programOutput(text) {
      const line = text.trim();
      if (line) {
        this.programLines.push(line);
        this.say(this.programLines.join('\n'), false);
      }
    }

    seekDone(pass) {
      this.currentPass = pass;
      if (this.seeking) {
        this.seeking.resolve(pass);
        this.seeking = null;
      }
    }

    runEnded(status, pass) {
      this.ended = true;
      this.currentPass = pass;
      this.showState();
      if (this.starting) {
        if (status === 0) {
          this.starting.resolve();
        } else {
          const told = this.programLines.join(' ');
          this.starting.reject(new Error(told || `the run ended with status ${status}`));
        }
        this.starting = null;
      }
      if (this.seeking) {
        this.seeking.resolve(pass);
        this.seeking = null;
      }
      this.dispatchEvent(new CustomEvent('end', {detail: {status: status, pass: pass}}));
    }

    async open() {
      this.channel = new MessageChannel();
      this.channel.port1.onmessage = () => this.wake();
      this.programLines = [];
      this.engine = await createEngine({
        zephyraPage: this.page,
        print: (text) => this.programOutput(text),
        printErr: (text) => this.programOutput(text),
        onAbort: (what) => this.say(`Zephyra stopped: ${what}`, true),
      });
      this.keyText = this.engine._zephyra_key_text();
      this.say(HINT, false);
      return this;
    }

    settle(pending, error) {
      if (pending) {
        pending.reject(error);
      }
    }

    // Plays a replay from its start: a URL, a File or Blob, or its bytes.
    async load(source, name) {
      const shownName = name || replayName(source);
      const loading = ++this.loads;
      let bytes;
      try {
        bytes = await readReplay(source, shownName);
      } catch (error) {
        if (loading === this.loads) {
          this.say(error.message, true);
        }
        throw error;
      }
      // A replay asked for later, and read sooner, stays.
      if (loading !== this.loads) {
        throw new Error(`'${shownName}' was replaced by another replay`);
      }
      this.engine.FS.writeFile(REPLAY_PATH, bytes);
      this.name = shownName;
      this.nameText.textContent = shownName;
      this.loaded = true;
      this.seedInUse = this.settings.seed === null ? Date.now() & 0xFFFF : this.settings.seed;
      this.pace = this.settings.speed;
      this.say(HINT, false);
      this.settle(this.starting, new Error('another replay was loaded'));
      this.settle(this.seeking, new Error('another replay was loaded'));
      this.seeking = null;
      this.ended = false;
      this.programLines = [];
      const started = new Promise((resolve, reject) => {
        this.starting = {resolve: resolve, reject: reject};
      });
      const settings = this.settings;
      this.call('_zephyra_load', this.seedInUse, this.pace, settings.passes,
                settings.mouse ? 1 : 0, settings.volume);
      this.showState();
      return started;
    }

    // Moves the run to the picture after `pass` passes (as the window's player
    // does); resolves with the pass reached once its picture is shown.
    move(pass, play) {
      if (!this.engine || this.engine._zephyra_seek(pass, play ? 1 : 0) === 0) {
        return Promise.reject(new Error('no replay is loaded'));
      }
      this.settle(this.seeking, new Error('another seek was asked for'));
      const arrived = new Promise((resolve, reject) => {
        this.seeking = {resolve: resolve, reject: reject};
      });
      this.wakeSoon();
      return arrived;
    }

    // Plays the run again from its start.
    restart() {
      return this.move(0, true).catch(() => {});
    }

    play() {
      if (this.ended) {
        this.restart();
        return;
      }
      this.call('_zephyra_set_paused', 0);
    }

    pause() {
      this.call('_zephyra_set_paused', 1);
    }

    // The picture after `pass` passes, held there: the run computed again from its
    // start (or run ahead), unseen; resolves with the pass reached (fewer if the
    // run ends, or waits for live input never given, before it).
    seek(pass) {
      if (!Number.isSafeInteger(pass) || pass < 0) {
        return Promise.reject(new Error(`seek needs a whole number of passes, not '${pass}'`));
      }
      return this.move(pass, false);
    }

    step(direction) {
      this.call('_zephyra_step_pace', direction);
    }

    setSpeed(speed) {
      this.pace = readSpeed(speed);
      this.call('_zephyra_set_pace', this.pace);
    }

    pass() {
      return this.currentPass;
    }

    seed() {
      return this.seedInUse;
    }

    frame() {
      const at = this.engine._zephyra_frame();
      return this.engine.HEAPU8.slice(at, at + FRAME_BYTES);
    }

    picture() {
      return this.pictureContext.getImageData(0, 0, PICTURE_WIDTH, PICTURE_HEIGHT);
    }

    toggleFullscreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      } else if (this.stage.requestFullscreen) {
        this.stage.requestFullscreen().catch(() => {});
      }
    }
  }

  window.Zephyra = {
    // Puts a player into `container`; resolves to it once its engine is ready.
    create(container, options) {
      let settings;
      try {
        settings = readSettings(options || {});
      } catch (error) {
        return Promise.reject(error);
      }
      return new Player(container, settings).open();
    },
  };
})();
