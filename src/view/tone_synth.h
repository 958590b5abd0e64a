// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker's square wave as band-limited audio. The speaker follows timer
// channel 2 in square-wave mode: for a count N the output is high for N/2 timer
// ticks and low for N/2 (an odd N stays high one tick longer). We place every edge
// at its exact time between two samples and draw it as a band-limited step (a
// windowed-sinc impulse, integrated), so high pitches come out clean instead of
// aliasing into chords of wrong notes. A count whose wave is faster than half the
// sample rate cannot be reproduced at all, just as the paper cone could not follow
// it: the output then rests at the wave's average. Retuning takes effect at the
// next edge, as the timer reloads its count there. Starting is one rising edge;
// stopping waits for the wave's next edge, which then goes to the resting level,
// so no pulse comes out shorter than the wave's own. A gentle high-pass filter,
// like the speaker's coupling, lets the resting level drift back to zero without
// a click.
//
// For files, which are played from any point and looped, the synthesiser can
// also fade: the tone then swells in over a few milliseconds where it starts and
// dies away over as many where it stops (the wave goes on until it is silent,
// and only then rests), and silence is silent, so neither a start, a stop nor
// the coupling's slow return to zero is heard as a click.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zephyra {

inline constexpr int BLEP_TAPS = 32;    // samples an edge is spread over
inline constexpr int BLEP_PHASES = 64;  // positions of an edge between two samples
inline constexpr int BLEP_RING = 64;    // power of two, at least BLEP_TAPS

struct ToneSynth {
    double ticks_per_sample = 0.0;  // timer ticks per output sample
    float swing = 0.0f;             // level difference between the speaker's two positions
    double high_pass = 0.0;         // coefficient of the coupling filter

    bool want_sounding = false;  // as last set
    std::uint32_t want_count = 65536;

    bool oscillating = false;     // edges are being produced
    bool stopping = false;        // the next edge goes to the resting level instead
    double resting = 0.0;         // the level once the wave stops
    bool high = false;            // the wave's current half
    std::uint32_t count = 65536;  // the count in effect, 1-65536
    double ticks_to_edge = 0.0;   // from the current sample to the next edge
    double level = 0.0;           // the step-wise wave's current level

    std::array<float, BLEP_RING> pending{};  // band-limited step slopes still to come
    std::size_t ring_at = 0;
    double integral = 0.0;  // the band-limited wave, before the coupling filter
    double filter_in = 0.0;
    double filter_out = 0.0;

    double fade_per_sample = 0.0;  // the fade's step; 0: no fading, the wave as it is
    double gain = 0.0;             // where the fade stands, 0 (silent) to 1
    bool fading_out = false;       // asked to stop: the wave goes on while it fades
};

// The largest swing whose output stays within -1 to 1: the band-limited edges
// ring past the wave's levels (most near the highest pitches), and after a
// start, a stop or a change of pitch the coupling filter lets the wave swing off
// its centre for a while. Thousands of random runs of starts, stops and pitches
// (fading) peaked at 1.18 times the swing; this leaves 3% to spare.
inline constexpr float LOUDEST_SWING = 0.82f;

// The swing of the tone at `volume_percent` (0 to 100) of the loudest.
inline constexpr float tone_swing(std::int32_t volume_percent) {
    return LOUDEST_SWING * static_cast<float>(volume_percent) / 100.0f;
}

// The tone's fade, where a file's tone starts and stops and at its end.
inline constexpr double TONE_FADE_SECONDS = 0.005;

// Sets up a silent synthesiser for a sample rate and a level swing (0 to
// LOUDEST_SWING), fading in and out over fade_seconds (0: not at all).
void synth_start(ToneSynth& synth, double sample_rate_hz, float swing, double fade_seconds = 0.0);

// The speaker as the program left it; divisor 0 counts as 65536.
void synth_set(ToneSynth& synth, bool sounding, std::uint16_t divisor);

// Appends samples to the output, continuing from the previous call.
void synth_render(ToneSynth& synth, std::span<float> out);

// The smallest count the sample rate can reproduce (shorter ones are silent).
std::uint32_t shortest_audible_count(double sample_rate_hz);

}  // namespace zephyra
