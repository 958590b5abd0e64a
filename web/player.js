// SPDX-License-Identifier: GPL-2.0-or-later
// Zephyra's player for web pages: the one source of both builds. The build puts
// the engine's loader (createZephyraModule, emscripten's) and this file between a
// few lines of its own: the script build wraps them in a function and defines the
// one global Zephyra; the module build exports ZEPHYRA's members. Either way
// SCRIPT_URL is the address of the script itself, and zephyra.wasm is looked for
// beside it unless the options name another address.
//
// A player lives in the shadow root of its host element (<zephyra-player>, which
// create() makes too), styled by a constructed style sheet that no
// Content-Security-Policy blocks, its colours taken from CSS custom properties. It
// shows the picture on a canvas, a timeline (click or drag to seek, a preview of
// the picture under the pointer), a bar of controls, a row of keys on touch
// screens and one line for messages. Each player runs an engine instance of its
// own and is its page: the engine calls the page's procedures (the picture, the
// tone, its state, its waits; browser_page.js) and, while it waits, the player
// passes on keys, mouse, touch and controls through the engine's entry points
// (browser_host.cpp). dispose() ends the engine by never waking it again and lets
// go of everything the player added, so its memory can be collected.
//
// The picture is drawn as the window draws it: the 640 x 200 picture is enlarged
// by whole numbers with hard pixels, and that is drawn with smoothing into the
// largest 4:3 rectangle of the canvas, letter-boxed in black, so every row is
// equally tall and the pixels keep the adapter's 5:12 shape. The tone is an
// oscillator's square wave; browsers let a page sound only after a click, a tap
// or a key, so the player's audio starts then.

const ELEMENT_NAME = 'zephyra-player';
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
const ENDED = 32;
// The tone starts and stops over a few milliseconds, so without clicks.
const TONE_RAMP_SECONDS = 0.003;
// A touch that moves less than this (CSS pixels) and lifts within TAP_MS is a tap.
const TAP_SLOP = 12;
const TAP_MS = 500;
// The on-screen keys: [label, name for assistive technology, code, key].
const SCREEN_KEYS = [
  ['y', 'y', 'KeyY', 'y'], ['n', 'n', 'KeyN', 'n'], ['Enter', 'Enter', 'Enter', 'Enter'],
  ['Esc', 'Escape', 'Escape', 'Escape'], ['\u2190', 'Left arrow', 'ArrowLeft', 'ArrowLeft'],
  ['\u2191', 'Up arrow', 'ArrowUp', 'ArrowUp'], ['\u2193', 'Down arrow', 'ArrowDown', 'ArrowDown'],
  ['\u2192', 'Right arrow', 'ArrowRight', 'ArrowRight'],
];

const STYLE = `
:host { display: block; color: var(--zephyra-foreground, #ececf1); font: 14px/1.4 system-ui, sans-serif; }
:host([hidden]), [hidden] { display: none !important; }
.player { background: var(--zephyra-background, #17171c); border-radius: 4px; overflow: hidden; }
.player:fullscreen { display: flex; flex-direction: column; width: 100vw; height: 100vh; border-radius: 0; }
.stage { position: relative; aspect-ratio: 4 / 3; background: #000; touch-action: none;
  overscroll-behavior: contain; user-select: none; -webkit-user-select: none; -webkit-touch-callout: none; }
.player:fullscreen .stage { flex: 1; min-height: 0; aspect-ratio: auto; }
.stage:focus { outline: none; }
.stage:focus-visible { box-shadow: inset 0 0 0 3px var(--zephyra-accent, #86a8ff); }
.stage.holds-keys { box-shadow: inset 0 0 0 3px var(--zephyra-mark, #e6c84a); }
canvas.picture { position: absolute; inset: 0; width: 100%; height: 100%; display: block; cursor: crosshair; }
.empty { position: absolute; inset: 0; display: flex; align-items: center; justify-content: center;
  padding: 1em; text-align: center; color: #c4c4cc; }
.timeline { position: relative; height: 24px; margin: 4px 12px 0; cursor: pointer; touch-action: none; }
.timeline:focus { outline: none; }
.timeline:focus-visible .track { box-shadow: 0 0 0 2px var(--zephyra-accent, #86a8ff); }
.track { position: absolute; left: 0; right: 0; top: 9px; height: 6px; border-radius: 3px;
  background: var(--zephyra-track, #45454f); }
.done { height: 100%; width: 0; border-radius: 3px; background: var(--zephyra-accent, #86a8ff); }
.mark { position: absolute; top: -4px; width: 2px; height: 14px; background: var(--zephyra-mark, #e6c84a); }
.preview { position: absolute; bottom: 26px; width: 160px; margin-left: -81px; pointer-events: none;
  border: 1px solid var(--zephyra-accent, #86a8ff); background: #000; font-size: 12px; text-align: center; }
.preview canvas { display: block; width: 160px; height: 120px; }
.bar { display: flex; flex-wrap: wrap; align-items: center; gap: 6px; padding: 4px 12px 6px; }
.info { display: flex; flex-wrap: wrap; gap: 2px 12px; margin-left: auto; color: var(--zephyra-muted, #c0c0cb); }
.time, .speed { font-variant-numeric: tabular-nums; }
.name { font-weight: 600; color: var(--zephyra-foreground, #ececf1); overflow-wrap: anywhere; }
button { font: inherit; color: var(--zephyra-foreground, #ececf1); background: var(--zephyra-button, #2d2d37);
  border: 1px solid var(--zephyra-button-border, #55556a); border-radius: 4px; padding: 2px 10px;
  min-height: 30px; cursor: pointer; }
button:hover:enabled { background: var(--zephyra-button-hover, #3c3c4a); }
button:focus-visible { outline: 2px solid var(--zephyra-accent, #86a8ff); outline-offset: 1px; }
button:disabled { opacity: 0.55; cursor: default; }
button[aria-pressed="true"] { border-color: var(--zephyra-accent, #86a8ff); box-shadow: inset 0 0 0 1px var(--zephyra-accent, #86a8ff); }
.keys { display: none; flex-wrap: wrap; gap: 6px; padding: 0 12px 6px; }
.touch .keys { display: flex; }
.keys button { min-width: 44px; min-height: 44px; }
.message { min-height: 1.4em; padding: 0 12px 6px; white-space: pre-wrap; }
.message.error { color: var(--zephyra-error, #ff8f8f); }
.no-controls .timeline, .no-controls .bar { display: none; }
`;

let sharedSheet = null;

// The player's styles in a constructed sheet; where browsers have none, in a
// <style> of the shadow root (which a strict policy may block).
function adoptStyles(shadow) {
  if (shadow.adoptedStyleSheets !== undefined && typeof CSSStyleSheet === 'function' &&
      'replaceSync' in CSSStyleSheet.prototype) {
    if (!sharedSheet) {
      sharedSheet = new CSSStyleSheet();
      sharedSheet.replaceSync(STYLE);
    }
    shadow.adoptedStyleSheets = [sharedSheet];
    return;
  }
  const style = document.createElement('style');
  style.textContent = STYLE;
  shadow.appendChild(style);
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

function thousands(number) {
  return Math.round(number).toLocaleString('en');
}

function speedText(passesPerSecond) {
  if (passesPerSecond === 0) {
    return 'full speed';
  }
  return passesPerSecond === 1 ? '1 pass/s' : `${passesPerSecond} passes/s`;
}

// Settings, from a script, from attributes or from an address: each as the
// desktop's option of the same name takes it. A bad one throws an error that
// names it (error.option), so that a page can go on without it.
function settingError(option, message) {
  const error = new Error(message);
  error.option = option;
  return error;
}

function wholeNumber(value) {
  const text = String(value).trim();
  return /^[0-9]+$/.test(text) ? BigInt(text) : null;
}

function readSeed(value) {
  const text = String(value).trim();
  const negative = text.startsWith('-');
  const magnitude = wholeNumber(negative ? text.slice(1) : text);
  if (magnitude === null) {
    throw settingError('seed', `seed needs a whole number, not '${value}'`);
  }
  return Number(BigInt.asUintN(16, negative ? -magnitude : magnitude));
}

// Passes a second, 0 for full speed ('max').
function readSpeed(value) {
  if (String(value).trim() === 'max') {
    return 0;
  }
  const speed = wholeNumber(value);
  if (speed === null || speed < BigInt(1) || speed > BigInt(MOST_SPEED)) {
    throw settingError('speed', `speed needs max or a number from 1 to ${MOST_SPEED}, not '${value}'`);
  }
  return Number(speed);
}

function readPass(option, least) {
  return (value) => {
    const pass = wholeNumber(value);
    if (pass === null || pass < BigInt(least) || pass > BigInt(Number.MAX_SAFE_INTEGER)) {
      throw settingError(option, `${option} needs a number of at least ${least}, not '${value}'`);
    }
    return Number(pass);
  };
}

function readVolume(value) {
  const volume = wholeNumber(value);
  if (volume === null || volume > BigInt(100)) {
    throw settingError('volume', `volume needs a number from 0 to 100, not '${value}'`);
  }
  return Number(volume);
}

function readSwitch(option) {
  return (value) => {
    const text = String(value).trim();
    if (value === true || ['on', 'true', '1', ''].includes(text)) {
      return true;
    }
    if (value === false || ['off', 'false', '0'].includes(text)) {
      return false;
    }
    throw settingError(option, `${option} needs on or off, not '${value}'`);
  };
}

function readAddress(value) {
  return String(value);
}

const READERS = {
  seed: readSeed,
  speed: readSpeed,
  passes: readPass('passes', 1),
  mouse: readSwitch('mouse'),
  volume: readVolume,
  autoplay: readSwitch('autoplay'),
  loop: readSwitch('loop'),
  startAt: readPass('startAt', 0),
  poster: readPass('poster', 0),
  controls: readSwitch('controls'),
  wasm: readAddress,
};

function readSettings(options) {
  const settings = {seed: null, speed: DEFAULT_SPEED, passes: 0, mouse: true,
                    volume: DEFAULT_VOLUME, autoplay: false, loop: false, startAt: 0,
                    poster: null, controls: true, wasm: null};
  for (const name of Object.keys(options)) {
    if (!Object.prototype.hasOwnProperty.call(READERS, name)) {
      throw settingError(name, `unknown setting '${name}'`);
    }
    const value = options[name];
    if (value !== undefined && value !== null) {
      settings[name] = READERS[name](value);
    }
  }
  return settings;
}

// The element's attributes as options ("start-at" is startAt); src is the replay.
function attributeOptions(host) {
  const options = {};
  for (const attribute of host.attributes) {
    if (attribute.name === 'src' || attribute.name === 'class' || attribute.name === 'id' ||
        attribute.name === 'style' || attribute.name === 'hidden' ||
        attribute.name.startsWith('aria-') || attribute.name.startsWith('data-')) {
      continue;
    }
    const name = attribute.name.replace(/-([a-z])/g, (_, letter) => letter.toUpperCase());
    options[name] = attribute.value;
  }
  return options;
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
    throw new TypeError('load needs a URL, a File or Blob, or bytes');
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

  close() {
    if (this.context) {
      this.context.close().catch(() => {});
      this.context = null;
    }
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

function isTouchScreen() {
  return (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
         navigator.maxTouchPoints > 0;
}

class Player extends EventTarget {
  // host: the element whose shadow root takes the player; ownsHost: dispose
  // removes it (create() made it).
  constructor(host, settings, ownsHost) {
    super();
    this.host = host;
    this.ownsHost = ownsHost;
    this.settings = settings;
    this.engine = null;
    this.disposed = false;
    this.listeners = [];
    this.sound = new Sound();
    this.name = '';
    this.seedInUse = settings.seed === null ? 0 : settings.seed;
    this.currentPass = 0;
    this.timelineLength = 1;
    this.replayPasses = 0;
    this.pace = settings.speed;
    this.looping = settings.loop;
    this.flags = 0;
    this.ended = false;
    this.loaded = false;
    this.loads = 0;         // load calls so far
    this.wakeUp = null;
    this.timer = 0;
    this.wakeQueued = false;
    this.starting = null;   // {resolve, reject} of a load, until its first picture
    this.seeking = null;    // {resolve, reject} of a seek, until its picture
    this.barQueued = false;
    this.passTold = -1;     // the pass the last 'pass' event told
    this.pausedTold = null; // whether the last 'play' or 'pause' event told of a pause
    this.grabbed = false;   // Tab goes to the program (the mouse is off and the picture was clicked)
    this.dragging = null;   // a drag on the timeline: {pointerId, wasPlaying}
    this.hoverPass = null;
    this.previewQueued = false;
    this.tap = null;        // a touch on the picture that may be a tap
    this.build();
    this.listen();
    this.page = this.pageProcedures();
  }

  on(target, type, handler, options) {
    target.addEventListener(type, handler, options);
    this.listeners.push([target, type, handler, options]);
  }

  // Events go out once the engine waits (never from inside its call), so that
  // their listeners may call the player at once.
  emit(type, detail) {
    queueMicrotask(() => {
      if (this.disposed && type !== 'error') {
        return;
      }
      this.dispatchEvent(new CustomEvent(type, {detail: detail}));
      if (!this.ownsHost) {
        this.host.dispatchEvent(new CustomEvent(type, {detail: detail}));
      }
    });
  }

  build() {
    this.shadow = this.host.shadowRoot || this.host.attachShadow({mode: 'open', delegatesFocus: true});
    adoptStyles(this.shadow);
    this.root = element('div', 'player');
    this.root.classList.toggle('no-controls', !this.settings.controls);
    this.root.classList.toggle('touch', isTouchScreen());

    this.stage = element('div', 'stage');
    this.stage.tabIndex = 0;
    this.stage.setAttribute('role', 'application');
    this.stage.setAttribute('aria-roledescription', 'replay picture');
    this.stage.setAttribute('aria-label', 'Zephyra picture: no replay loaded');
    this.hint = element('p', 'hint-text');
    this.hint.id = 'hint';
    this.hint.hidden = true;
    this.stage.setAttribute('aria-describedby', 'hint');
    this.canvas = element('canvas', 'picture');
    this.canvas.setAttribute('aria-hidden', 'true');
    this.emptyText = element('div', 'empty', 'No replay loaded');
    this.stage.append(this.canvas, this.emptyText, this.hint);
    this.context = this.canvas.getContext('2d');
    this.pictureCanvas = element('canvas');
    this.pictureCanvas.width = PICTURE_WIDTH;
    this.pictureCanvas.height = PICTURE_HEIGHT;
    this.pictureContext = this.pictureCanvas.getContext('2d', {willReadFrequently: true});
    this.image = this.pictureContext.createImageData(PICTURE_WIDTH, PICTURE_HEIGHT);
    this.enlarged = element('canvas');
    this.enlargedContext = this.enlarged.getContext('2d');

    this.buildTimeline();
    this.buildBar();
    this.keyRow = element('div', 'keys');
    this.keyRow.setAttribute('role', 'group');
    this.keyRow.setAttribute('aria-label', 'Keys for the program');
    for (const [label, spoken, code, key] of SCREEN_KEYS) {
      const made = this.button(this.keyRow, label, () => this.typeKey(code, key));
      made.setAttribute('aria-label', spoken);
    }
    this.message = element('div', 'message');
    this.message.setAttribute('role', 'status');
    this.root.append(this.stage, this.timeline, this.bar, this.keyRow, this.message);
    this.shadow.appendChild(this.root);
    this.showState();
    this.draw();
  }

  buildTimeline() {
    this.timeline = element('div', 'timeline');
    this.timeline.tabIndex = 0;
    this.timeline.setAttribute('role', 'slider');
    this.timeline.setAttribute('aria-label', 'Position in the run');
    this.timeline.setAttribute('aria-valuemin', '0');
    const track = element('div', 'track');
    this.doneBar = element('div', 'done');
    this.markBar = element('div', 'mark');
    this.markBar.hidden = true;
    track.append(this.doneBar, this.markBar);
    this.preview = element('div', 'preview');
    this.preview.hidden = true;
    this.previewCanvas = element('canvas');
    this.previewCanvas.width = PICTURE_WIDTH;
    this.previewCanvas.height = PICTURE_HEIGHT;
    this.previewContext = this.previewCanvas.getContext('2d');
    this.previewText = element('span');
    this.preview.append(this.previewCanvas, this.previewText);
    this.timeline.append(track, this.preview);
  }

  buildBar() {
    this.bar = element('div', 'bar');
    this.playButton = this.button(this.bar, 'Play', () => this.togglePlay());
    this.restartButton = this.button(this.bar, 'Restart', () => this.restart());
    this.slowerButton = this.button(this.bar, 'Slower', () => this.stepSpeed(-1));
    this.fasterButton = this.button(this.bar, 'Faster', () => this.stepSpeed(1));
    this.loopButton = this.button(this.bar, 'Loop', () => this.setLoop(!this.looping));
    this.fullscreenButton = this.button(this.bar, 'Full screen', () => this.toggleFullscreen());
    const info = element('span', 'info');
    this.nameText = element('span', 'name', '');
    this.timeText = element('span', 'time', '');
    this.speedText = element('span', 'speed', '');
    this.seedText = element('span', 'seed', '');
    this.noteText = element('span', 'note', '');
    info.append(this.nameText, this.timeText, this.speedText, this.seedText, this.noteText);
    this.bar.appendChild(info);
  }

  button(parent, label, action) {
    const made = element('button', '', label);
    made.type = 'button';
    this.on(made, 'click', () => {
      this.startSound();
      action();
    });
    parent.appendChild(made);
    return made;
  }

  listen() {
    const stage = this.stage;
    this.on(stage, 'keydown', (event) => this.key(event, 1));
    this.on(stage, 'keyup', (event) => this.key(event, 0));
    this.on(stage, 'blur', () => {
      this.holdKeys(false);
      this.call('_zephyra_focus_lost');
    });
    this.on(stage, 'pointerdown', (event) => this.stagePointerDown(event));
    this.on(stage, 'pointerup', (event) => this.stagePointerUp(event));
    this.on(stage, 'pointercancel', () => {
      this.tap = null;
    });
    this.on(stage, 'mousedown', (event) => this.mouseDown(event));
    this.on(stage, 'contextmenu', (event) => event.preventDefault());
    // Swipes over the picture neither scroll nor go back in the history.
    this.on(stage, 'touchstart', (event) => event.preventDefault(), {passive: false});
    this.on(stage, 'touchmove', (event) => event.preventDefault(), {passive: false});
    this.on(document, 'mouseup', (event) => {
      if (this.captured()) {
        this.call('_zephyra_button', event.button, 0);
      }
    });
    this.on(document, 'mousemove', (event) => {
      if (this.captured()) {
        const box = letterbox(this.canvas.clientWidth, this.canvas.clientHeight);
        this.call('_zephyra_motion', event.movementX, event.movementY, box.w, box.h);
      }
    });
    this.on(document, 'pointerlockchange', () => {
      this.call('_zephyra_capture', this.captured() ? 1 : 0);
      this.showHint();
    });
    // Browsers slow a page out of view to a pass a second; its tone would drone.
    this.on(document, 'visibilitychange', () => this.sound.hide(document.hidden));
    this.listenTimeline();
    if (typeof ResizeObserver !== 'undefined') {
      this.resizeObserver = new ResizeObserver(() => this.draw());
      this.resizeObserver.observe(this.canvas);
    }
  }

  listenTimeline() {
    const timeline = this.timeline;
    this.on(timeline, 'pointerdown', (event) => {
      if (!this.loaded || event.button !== 0) {
        return;
      }
      event.preventDefault();
      this.startSound();
      timeline.focus();
      timeline.setPointerCapture(event.pointerId);
      this.dragging = {pointerId: event.pointerId, wasPlaying: this.playing()};
      this.hoverPass = null;
      this.showPreview();
      this.move(this.passAt(event), false).catch(() => {});
    });
    this.on(timeline, 'pointermove', (event) => {
      if (this.dragging && event.pointerId === this.dragging.pointerId) {
        this.move(this.passAt(event), false).catch(() => {});
      } else if (event.pointerType === 'mouse' && this.loaded) {
        this.hoverPass = this.passAt(event);
        this.queuePreview(event.clientX);
      }
    });
    const dropped = (event) => {
      if (this.dragging && event.pointerId === this.dragging.pointerId) {
        const wasPlaying = this.dragging.wasPlaying;
        this.dragging = null;
        if (wasPlaying) {
          this.move(this.passAt(event), true).catch(() => {});
        }
      }
    };
    this.on(timeline, 'pointerup', dropped);
    this.on(timeline, 'pointercancel', dropped);
    this.on(timeline, 'pointerleave', () => {
      this.hoverPass = null;
      this.showPreview();
    });
    this.on(timeline, 'keydown', (event) => this.timelineKey(event));
  }

  // The pass under the pointer on the timeline: its share of the length, as the
  // window's timeline reckons it.
  passAt(event) {
    const box = this.timeline.getBoundingClientRect();
    const share = Math.min(1, Math.max(0, (event.clientX - box.left) / Math.max(1, box.width)));
    return Math.floor(share * this.timelineLength);
  }

  // The timeline as a slider: arrows move a hundredth, Page Up and Page Down a
  // tenth, Home and End to its ends.
  timelineKey(event) {
    if (!this.loaded || event.altKey || event.ctrlKey || event.metaKey) {
      return;
    }
    const length = this.timelineLength;
    const small = Math.max(1, Math.round(length / 100));
    const large = Math.max(1, Math.round(length / 10));
    const steps = {ArrowLeft: -small, ArrowDown: -small, ArrowRight: small, ArrowUp: small,
                   PageDown: -large, PageUp: large};
    let pass;
    if (event.key in steps) {
      pass = this.currentPass + steps[event.key];
    } else if (event.key === 'Home') {
      pass = 0;
    } else if (event.key === 'End') {
      pass = length;
    } else {
      return;
    }
    event.preventDefault();
    this.move(Math.min(length, Math.max(0, pass)), this.playing()).catch(() => {});
  }

  queuePreview(clientX) {
    const box = this.timeline.getBoundingClientRect();
    this.preview.style.left = `${Math.min(Math.max(clientX - box.left, 80), box.width - 80)}px`;
    if (!this.previewQueued) {
      this.previewQueued = true;
      requestAnimationFrame(() => {
        this.previewQueued = false;
        this.showPreview();
      });
    }
  }

  // The picture at the pass under the pointer, computed by the engine on the side.
  showPreview() {
    if (this.hoverPass === null || !this.engine || this.disposed) {
      this.preview.hidden = true;
      return;
    }
    const shown = this.engine._zephyra_preview(this.hoverPass);
    if (shown < 0) {
      this.preview.hidden = true;
      return;
    }
    this.putPicture(this.previewContext, this.engine._zephyra_preview_pixels());
    this.previewText.textContent = `pass ${thousands(shown)}`;
    this.preview.hidden = false;
  }

  // The engine's picture at `pointer` into `context`, through the one
  // ImageData the player keeps for it.
  putPicture(context, pointer) {
    this.image.data.set(this.engine.HEAPU8.subarray(pointer, pointer + PICTURE_BYTES));
    context.putImageData(this.image, 0, 0);
  }

  captured() {
    return this.shadow.pointerLockElement === this.canvas;
  }

  // Tab and Shift+Tab go to the program while the mouse is locked to the picture
  // or, with the mouse off, from a click on the picture until Esc; otherwise they
  // move the focus as everywhere on the page.
  holdsKeys() {
    return this.captured() || this.grabbed;
  }

  holdKeys(held) {
    this.grabbed = held;
    this.stage.classList.toggle('holds-keys', held);
    this.showHint();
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
    if (event.code === 'Tab' && !this.holdsKeys()) {
      return;
    }
    if (down && event.code === 'Escape' && this.grabbed && !this.captured()) {
      this.holdKeys(false);
      event.preventDefault();
      return;
    }
    if (down) {
      this.startSound();
    }
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                      (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0) |
                      (event.getModifierState('CapsLock') ? 16 : 0) |
                      (event.getModifierState('NumLock') ? 32 : 0);
    if (this.sendKey(event.code, event.key, down, modifiers, event.repeat) !== 0) {
      event.preventDefault();
    }
  }

  sendKey(code, key, down, modifiers, repeat) {
    const heap = this.engine.HEAPU8;
    const at = this.keyText;
    const encoder = new TextEncoder();
    heap.fill(0, at, at + 2 * KEY_TEXT_BYTES);
    heap.set(encoder.encode(code).subarray(0, KEY_TEXT_BYTES - 1), at);
    heap.set(encoder.encode(key).subarray(0, KEY_TEXT_BYTES - 1), at + KEY_TEXT_BYTES);
    return this.call('_zephyra_key', down, modifiers, repeat ? 1 : 0);
  }

  // A key of the on-screen row: pressed and let go.
  typeKey(code, key) {
    if (!this.engine) {
      return;
    }
    this.sendKey(code, key, 1, 0, false);
    this.sendKey(code, key, 0, 0, false);
  }

  // A touch on the picture is a tap (play or pause) when it lifts soon, nearby;
  // touch screens get no pointer lock.
  stagePointerDown(event) {
    if (event.pointerType === 'mouse') {
      return;
    }
    this.root.classList.add('touch');
    this.startSound();
    this.stage.focus();
    this.tap = {id: event.pointerId, x: event.clientX, y: event.clientY, at: event.timeStamp};
    event.preventDefault();
  }

  stagePointerUp(event) {
    const tap = this.tap;
    this.tap = null;
    if (!tap || tap.id !== event.pointerId) {
      return;
    }
    const near = Math.hypot(event.clientX - tap.x, event.clientY - tap.y) < TAP_SLOP;
    if (near && event.timeStamp - tap.at < TAP_MS && this.loaded) {
      this.togglePlay();
    }
  }

  mouseDown(event) {
    if (event.sourceCapabilities && event.sourceCapabilities.firesTouchEvents) {
      return;
    }
    this.startSound();
    this.stage.focus();
    if (this.captured()) {
      this.call('_zephyra_button', event.button, 1);
      event.preventDefault();
      return;
    }
    if ((this.flags & RUNNING) === 0 || this.ended) {
      return;
    }
    // The click that locks the pointer to the picture only locks it.
    if (this.settings.mouse && this.canvas.requestPointerLock) {
      const locking = this.canvas.requestPointerLock();
      if (locking && locking.catch) {
        locking.catch(() => {});
      }
    } else if (!this.settings.mouse) {
      this.holdKeys(true);
    }
  }

  // The page's procedures that the engine calls (browser_page.js).
  pageProcedures() {
    return {
      present: (pointer) => this.present(pointer),
      status: (pass, pace, flags, length, replayPasses) =>
        this.status(pass, pace, flags, length, replayPasses),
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
    if (this.disposed) {
      return;
    }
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
    if (!wakeUp || this.disposed) {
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
    this.putPicture(this.pictureContext, pointer);
    this.draw();
    if (!this.shownOnce) {
      this.shownOnce = true;
      performance.mark('zephyra-first-picture');
    }
    if (this.starting) {
      this.started();
    }
  }

  // A loaded replay shows its first picture: the poster, if one was asked for
  // and the run holds.
  started() {
    const starting = this.starting;
    this.starting = null;
    if (this.settings.poster !== null && !this.settings.autoplay &&
        this.engine._zephyra_preview(this.settings.poster) >= 0) {
      this.putPicture(this.pictureContext, this.engine._zephyra_preview_pixels());
      this.draw();
    }
    starting.resolve();
    this.emit('load', {name: this.name, length: this.length()});
    this.pausedTold = !this.playing();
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

  status(pass, pace, flags, length, replayPasses) {
    this.currentPass = pass;
    this.flags = flags;
    this.timelineLength = Math.max(1, length);
    this.replayPasses = replayPasses;
    if ((flags & RUNNING) !== 0) {
      this.pace = pace;
      this.ended = (flags & ENDED) !== 0;
    }
    this.tellPlaying();
    if (!this.barQueued) {
      this.barQueued = true;
      requestAnimationFrame(() => {
        this.barQueued = false;
        if (!this.disposed) {
          this.showState();
          this.tellPass();
        }
      });
    }
  }

  playing() {
    return (this.flags & RUNNING) !== 0 && (this.flags & PAUSED) === 0 && !this.ended;
  }

  // 'play' and 'pause' as the run starts or stops playing (from the state it
  // loaded in; the end has its own event).
  tellPlaying() {
    if (this.starting || this.pausedTold === null || (this.flags & RUNNING) === 0 ||
        (this.flags & SEEKING) !== 0 || this.ended) {
      return;
    }
    const paused = !this.playing();
    if (paused !== this.pausedTold) {
      this.pausedTold = paused;
      this.emit(paused ? 'pause' : 'play', {pass: this.currentPass});
    }
  }

  // 'pass', at most once per display refresh.
  tellPass() {
    if (this.loaded && this.currentPass !== this.passTold) {
      this.passTold = this.currentPass;
      this.emit('pass', {pass: this.currentPass});
    }
  }

  showState() {
    const flags = this.flags;
    const loaded = this.loaded;
    for (const control of [this.playButton, this.restartButton, this.slowerButton,
                           this.fasterButton]) {
      control.disabled = !loaded;
    }
    this.emptyText.hidden = loaded;
    this.timeline.setAttribute('aria-disabled', String(!loaded));
    let time = '';
    if (loaded) {
      time = `pass ${thousands(this.currentPass)}`;
      if (this.replayPasses > 0) {
        time += ` of ${thousands(this.replayPasses)}`;
      }
    }
    this.timeText.textContent = time;
    let speed = speedText(this.pace);
    if (this.ended) {
      speed = 'ended';
    } else if ((flags & SEEKING) !== 0) {
      speed = 'seeking';
    } else if ((flags & PAUSED) !== 0) {
      speed = 'paused';
    } else if ((flags & FAST_FORWARD) !== 0) {
      speed = 'fast forward';
    }
    this.speedText.textContent = loaded ? speed : '';
    this.seedText.textContent = loaded ? `seed ${this.seedInUse}` : '';
    this.nameText.textContent = loaded ? this.name : '';
    this.playButton.textContent = this.playing() ? 'Pause' : 'Play';
    this.loopButton.setAttribute('aria-pressed', String(this.looping));
    const length = this.timelineLength;
    this.timeline.setAttribute('aria-valuemax', String(length));
    this.timeline.setAttribute('aria-valuenow', String(Math.min(this.currentPass, length)));
    this.timeline.setAttribute('aria-valuetext', loaded ? time : 'no replay loaded');
    this.doneBar.style.width = `${Math.min(100, (100 * this.currentPass) / length)}%`;
    this.markBar.hidden = !(this.replayPasses > 0 && this.replayPasses < length);
    this.markBar.style.left = `${(100 * this.replayPasses) / length}%`;
  }

  showHint() {
    let hint;
    if (isTouchScreen() || this.root.classList.contains('touch')) {
      hint = 'Tap the picture to play or pause; the keys below it type into the program.';
    } else if (this.captured()) {
      hint = 'The mouse is locked to the picture; Esc lets it go.';
    } else if (this.grabbed) {
      hint = 'Tab types into the program; Esc gives it back to the page.';
    } else if (this.settings.mouse) {
      hint = 'Click the picture for sound and the mouse; Esc lets the mouse go.';
    } else {
      hint = 'Click the picture for sound; keys go to the program while it has the focus.';
    }
    this.hint.textContent = hint;
    this.stage.title = hint;
    return hint;
  }

  // Shows a message in the player's one line for them (empty clears it).
  say(text, isError) {
    this.message.textContent = text;
    this.message.classList.toggle('error', Boolean(isError));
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
    this.emit('seeked', {pass: pass});
  }

  runEnded(status, pass) {
    this.ended = true;
    this.currentPass = pass;
    this.showState();
    if (this.starting) {
      const starting = this.starting;
      this.starting = null;
      if (status === 0) {
        starting.resolve();
      } else {
        const told = this.programLines.join(' ');
        const error = new Error(told || `the run ended with status ${status}`);
        this.say(error.message, true);
        starting.reject(error);
        this.emit('error', {message: error.message});
      }
    }
    if (this.seeking) {
      this.seeking.resolve(pass);
      this.seeking = null;
    }
    this.emit('end', {status: status, pass: pass});
  }

  wasmAddress() {
    if (this.settings.wasm) {
      return new URL(this.settings.wasm, document.baseURI).href;
    }
    return new URL('zephyra.wasm', SCRIPT_URL).href;
  }

  async open() {
    this.channel = new MessageChannel();
    this.channel.port1.onmessage = () => this.wake();
    this.programLines = [];
    const wasm = this.wasmAddress();
    let engine;
    try {
      engine = await createZephyraModule({
        zephyraPage: this.page,
        locateFile: (path) => (path.endsWith('.wasm') ? wasm : new URL(path, wasm).href),
        print: (text) => this.programOutput(text),
        printErr: (text) => this.programOutput(text),
        onAbort: () => {},
      });
    } catch (error) {
      throw new Error(`cannot start the player: its engine did not load from ${wasm}`);
    }
    if (this.disposed) {
      throw new Error('the player was disposed');
    }
    this.engine = engine;
    this.keyText = engine._zephyra_key_text();
    this.say(this.showHint(), false);
    return this;
  }

  settle(pending, error) {
    if (pending) {
      pending.reject(error);
    }
  }

  // Plays a replay from its start (or holds at startAt, without autoplay): a
  // URL, a File or Blob, or its bytes.
  async load(source, name) {
    if (this.disposed) {
      throw new Error('the player was disposed');
    }
    const shownName = name || replayName(source);
    const loading = ++this.loads;
    let bytes;
    try {
      bytes = await readReplay(source, shownName);
    } catch (error) {
      if (loading === this.loads && !this.disposed) {
        this.say(error.message, true);
        this.emit('error', {message: error.message});
      }
      throw error;
    }
    // A replay asked for later, and read sooner, stays.
    if (loading !== this.loads || this.disposed) {
      throw new Error(`'${shownName}' was replaced by another replay`);
    }
    this.engine.FS.writeFile(REPLAY_PATH, bytes);
    this.name = shownName;
    this.loaded = true;
    this.seedInUse = this.settings.seed === null ? Date.now() & 0xFFFF : this.settings.seed;
    this.pace = this.settings.speed;
    this.currentPass = 0;
    this.replayPasses = 0;
    this.timelineLength = 1;
    this.passTold = -1;
    this.pausedTold = null;
    this.stage.setAttribute('aria-label', `Zephyra picture: ${shownName}`);
    this.say(bytes.length === 0 ? `'${shownName}' is empty: there is nothing to play`
                                : this.showHint(), false);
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
              settings.mouse ? 1 : 0, settings.volume, settings.startAt,
              settings.autoplay ? 1 : 0, this.looping ? 1 : 0);
    this.showState();
    return started;
  }

  // Moves the run to the picture after `pass` passes (as the window's player
  // does), then plays on or holds; resolves with the pass reached once its
  // picture is shown.
  move(pass, play) {
    if (!this.engine || this.engine._zephyra_seek(pass, play ? 1 : 0) === 0) {
      return Promise.reject(new Error('no replay is loaded'));
    }
    this.settle(this.seeking, new Error('another seek was asked for'));
    const arrived = new Promise((resolve, reject) => {
      this.seeking = {resolve: resolve, reject: reject};
    });
    this.currentPass = pass;
    this.showState();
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

  togglePlay() {
    if (this.playing()) {
      this.pause();
    } else {
      this.play();
    }
  }

  // The picture after `pass` passes, held there: the run computed again from its
  // nearest checkpoint (or run ahead), unseen; resolves with the pass reached
  // (fewer if the run ends, or waits for live input never given, before it).
  seek(pass) {
    if (!Number.isSafeInteger(pass) || pass < 0) {
      return Promise.reject(new Error(`seek needs a whole number of passes, not '${pass}'`));
    }
    return this.move(pass, false);
  }

  stepSpeed(direction) {
    this.call('_zephyra_step_pace', direction);
  }

  setSpeed(speed) {
    this.pace = readSpeed(speed);
    this.call('_zephyra_set_pace', this.pace);
  }

  // Passes a second, or 'max'.
  speed() {
    return this.pace === 0 ? 'max' : this.pace;
  }

  setLoop(loop) {
    this.looping = Boolean(loop);
    this.call('_zephyra_set_loop', this.looping ? 1 : 0);
    this.showState();
  }

  setVolume(volume) {
    this.settings.volume = readVolume(volume);
    this.call('_zephyra_set_volume', this.settings.volume);
  }

  pass() {
    return this.currentPass;
  }

  // Where the replay ends, in passes, once known (null before).
  length() {
    return this.replayPasses > 0 ? this.replayPasses : null;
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
    if (this.shadow.fullscreenElement === this.root) {
      document.exitFullscreen().catch(() => {});
    } else if (this.root.requestFullscreen) {
      this.root.requestFullscreen().catch(() => {});
    }
  }

  // Ends the engine (it is never woken again), lets go of its memory and removes
  // every listener and element the player added.
  dispose() {
    if (this.disposed) {
      return;
    }
    this.disposed = true;
    clearTimeout(this.timer);
    this.wakeUp = null;
    if (this.channel) {
      this.channel.port1.onmessage = null;
      this.channel.port1.close();
      this.channel.port2.close();
    }
    if (this.captured()) {
      document.exitPointerLock();
    }
    if (this.shadow.fullscreenElement === this.root) {
      document.exitFullscreen().catch(() => {});
    }
    for (const [target, type, handler, options] of this.listeners) {
      target.removeEventListener(type, handler, options);
    }
    this.listeners = [];
    if (this.resizeObserver) {
      this.resizeObserver.disconnect();
    }
    this.sound.close();
    this.settle(this.starting, new Error('the player was disposed'));
    this.settle(this.seeking, new Error('the player was disposed'));
    this.starting = null;
    this.seeking = null;
    this.engine = null;
    this.page = null;
    this.root.remove();
    if (this.shadow.adoptedStyleSheets !== undefined) {
      this.shadow.adoptedStyleSheets = [];
    }
    this.shadow.replaceChildren();
    if (this.host.player === this) {
      this.host.player = null;
    }
    if (this.ownsHost) {
      this.host.remove();
    }
  }
}

// A player, ready once its engine is: the element's own (from its attributes),
// or one that create() asked for with options.
function startPlayer(host, settings, ownsHost) {
  const player = new Player(host, settings, ownsHost);
  host.player = player;
  return player.open().catch((error) => {
    player.say(error.message, true);
    player.emit('error', {message: error.message});
    if (ownsHost) {
      player.dispose();
    }
    throw error;
  });
}

const HostElement = typeof HTMLElement === 'function' ? HTMLElement : class {};

// <zephyra-player src="x.rep" seed="7" speed="12" autoplay loop start-at="700">:
// the attributes are create()'s options; src is the replay it loads, and a new
// src loads another. The player's events are the element's too. Taken out of the
// page, the element disposes of its player (a move within the page keeps it).
class ZephyraPlayerElement extends HostElement {
  static get observedAttributes() {
    return ['src'];
  }

  constructor() {
    super();
    this.player = null;
    this.ready = new Promise((resolve, reject) => {
      this.settleReady = {resolve: resolve, reject: reject};
    });
    this.ready.catch(() => {});
  }

  connectedCallback() {
    this.start();
  }

  start() {
    if (this.player || this.started) {
      return;
    }
    this.started = true;
    let settings = this.zephyraSettings;
    if (!settings) {
      try {
        settings = readSettings(attributeOptions(this));
      } catch (error) {
        settings = readSettings({});
        this.setupError = error;
      }
    }
    startPlayer(this, settings, Boolean(this.zephyraSettings)).then((player) => {
      if (this.setupError) {
        player.say(this.setupError.message, true);
        player.emit('error', {message: this.setupError.message});
      }
      this.settleReady.resolve(player);
      if (this.hasAttribute('src')) {
        player.load(this.getAttribute('src')).catch(() => {});
      }
    }, (error) => this.settleReady.reject(error));
  }

  disconnectedCallback() {
    queueMicrotask(() => {
      if (!this.isConnected && this.player) {
        this.player.dispose();
      }
    });
  }

  attributeChangedCallback(name, before, now) {
    if (name === 'src' && this.player && this.player.engine && now && now !== before) {
      this.player.load(now).catch(() => {});
    }
  }
}

function defineElement() {
  if (typeof customElements === 'undefined') {
    return false;
  }
  if (!customElements.get(ELEMENT_NAME)) {
    customElements.define(ELEMENT_NAME, ZephyraPlayerElement);
  }
  return customElements.get(ELEMENT_NAME) === ZephyraPlayerElement;
}

const OWN_ELEMENT = defineElement();

// Puts a player into `container`; resolves to it once its engine is ready.
function create(container, options) {
  if (!(container instanceof Element)) {
    return Promise.reject(new TypeError('create needs an element of the page to put the player in'));
  }
  let settings;
  try {
    settings = readSettings(options || {});
  } catch (error) {
    return Promise.reject(error);
  }
  if (!OWN_ELEMENT) {
    const host = document.createElement('div');
    container.appendChild(host);
    return startPlayer(host, settings, true);
  }
  const host = document.createElement(ELEMENT_NAME);
  host.zephyraSettings = settings;
  container.appendChild(host);
  host.start();
  return host.ready;
}

const ZEPHYRA = Object.freeze({create: create, ZephyraPlayerElement: ZephyraPlayerElement,
                               version: VERSION});
