// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's square wave and the console bell, as two oscillators of the
// page's audio, each behind a gain that ramps over a few milliseconds, so that
// the tone starts and stops without clicks. Browsers let a page sound only after
// a click, a tap or a key, so the audio is set up on the first of them (start).
// The tone is silent while the engine holds it (paused, seeking) and while the
// page is out of view; the bell sounds in place of the tone, which comes back
// after it.
import type {SoundRequests} from './engine.js';

const TONE_RAMP_SECONDS = 0.003;

interface Voice {
  oscillator: OscillatorNode;
  gain: GainNode;
}

interface Audio {
  context: AudioContext;
  tone: Voice;
  bell: Voice;
}

type AudioContextClass = new () => AudioContext;

function audioContextClass(): AudioContextClass | undefined {
  const older = window as Window & {webkitAudioContext?: AudioContextClass};
  return window.AudioContext || older.webkitAudioContext;
}

function voice(context: AudioContext): Voice {
  const oscillator = context.createOscillator();
  oscillator.type = 'square';
  const gain = context.createGain();
  gain.gain.value = 0;
  oscillator.connect(gain).connect(context.destination);
  oscillator.start();
  return {oscillator: oscillator, gain: gain};
}

export class Sound implements SoundRequests {
  private audio: Audio | null = null;
  private held = false;     // by the engine: paused or seeking
  private hidden = false;   // the page is not in view (a background tab)
  private frequencyHz = 0;  // of the tone; 0: silent
  private gain = 0;
  private bellUntil = 0;    // the audio's time when the bell stops

  // Sets up the audio on a click or a key; returns its sample rate when it was
  // just set up, else 0.
  start(): number {
    if (this.audio) {
      if (this.audio.context.state === 'suspended') {
        this.audio.context.resume().catch(() => {});
      }
      return 0;
    }
    const Context = audioContextClass();
    if (!Context) {
      return 0;
    }
    const context = new Context();
    this.audio = {context: context, tone: voice(context), bell: voice(context)};
    return context.sampleRate;
  }

  close(): void {
    if (this.audio) {
      this.audio.context.close().catch(() => {});
      this.audio = null;
    }
  }

  tone(frequencyHz: number, gain: number): void {
    this.frequencyHz = frequencyHz;
    this.gain = gain;
    this.apply();
  }

  hold(held: boolean): void {
    this.held = held;
    this.apply();
  }

  hide(hidden: boolean): void {
    this.hidden = hidden;
    this.apply();
  }

  bell(frequencyHz: number, gain: number, durationMs: number): void {
    const audio = this.audio;
    if (!audio || this.held || this.hidden || frequencyHz <= 0) {
      return;
    }
    const now = audio.context.currentTime;
    this.bellUntil = now + durationMs / 1000;
    audio.bell.oscillator.frequency.setValueAtTime(frequencyHz, now);
    audio.bell.gain.gain.setTargetAtTime(gain, now, TONE_RAMP_SECONDS);
    audio.bell.gain.gain.setTargetAtTime(0, this.bellUntil, TONE_RAMP_SECONDS);
    audio.tone.gain.gain.setTargetAtTime(0, now, TONE_RAMP_SECONDS);
    this.apply();
  }

  private apply(): void {
    const audio = this.audio;
    if (!audio) {
      return;
    }
    const at = Math.max(audio.context.currentTime, this.bellUntil);
    const sounding = !this.held && !this.hidden && this.frequencyHz > 0;
    const tone = audio.tone;
    tone.gain.gain.cancelScheduledValues(at);
    if (sounding) {
      tone.oscillator.frequency.setValueAtTime(this.frequencyHz, at);
    }
    tone.gain.gain.setTargetAtTime(sounding ? this.gain : 0, at, TONE_RAMP_SECONDS);
  }
}
