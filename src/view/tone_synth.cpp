// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/tone_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/speaker.h"

namespace zephyra {

namespace {

// Edges are band-limited to just under half the sample rate; the coupling filter
// takes away only what lies below hearing.
constexpr double CUTOFF_OF_SAMPLE_RATE = 0.42;
constexpr double HIGH_PASS_HZ = 10.0;

using Kernel = std::array<std::array<float, BLEP_TAPS>, BLEP_PHASES + 1>;

// kernel[p][k]: the share of a unit step that arrives at sample k when the step
// lies p / BLEP_PHASES of a sample after the first; each row sums to exactly 1,
// so the integrated wave reaches every level exactly.
Kernel make_kernel() {
    Kernel kernel{};
    constexpr double half = BLEP_TAPS / 2.0;
    for (int phase = 0; phase <= BLEP_PHASES; ++phase) {
        const double offset = static_cast<double>(phase) / BLEP_PHASES;
        double sum = 0.0;
        std::array<double, BLEP_TAPS> row{};
        for (int k = 0; k < BLEP_TAPS; ++k) {
            const double t = k - half - offset + 1.0;
            const double x = 2.0 * CUTOFF_OF_SAMPLE_RATE * t;
            const double sinc =
                std::abs(x) < 1e-12 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            const double w = std::abs(t) >= half
                                 ? 0.0
                                 : 0.42 + 0.5 * std::cos(std::numbers::pi * t / half) +
                                       0.08 * std::cos(2.0 * std::numbers::pi * t / half);
            row[static_cast<std::size_t>(k)] = sinc * w;
            sum += sinc * w;
        }
        for (int k = 0; k < BLEP_TAPS; ++k) {
            kernel[static_cast<std::size_t>(phase)][static_cast<std::size_t>(k)] =
                static_cast<float>(row[static_cast<std::size_t>(k)] / sum);
        }
    }
    return kernel;
}

const Kernel& kernel() {
    static const Kernel table = make_kernel();
    return table;
}

// Mode 3 of the timer: the high half is the longer one for an odd count.
double half_ticks(std::uint32_t count, bool high) {
    return high ? static_cast<double>((count + 1) / 2) : static_cast<double>(count / 2);
}

// Adds a step of `size` at `fraction` of a sample after the current one.
void add_step(ToneSynth& synth, double size, double fraction) {
    const double position = fraction * BLEP_PHASES;
    const auto phase = static_cast<std::size_t>(position);
    const double blend = position - static_cast<double>(phase);
    const auto& before = kernel()[phase];
    const auto& after = kernel()[phase + 1];
    for (std::size_t k = 0; k < BLEP_TAPS; ++k) {
        const double share = before[k] + (after[k] - before[k]) * blend;
        synth.pending[(synth.ring_at + k) & (BLEP_RING - 1)] += static_cast<float>(size * share);
    }
}

void move_to_level(ToneSynth& synth, double level, double fraction) {
    if (level != synth.level) {
        add_step(synth, level - synth.level, fraction);
        synth.level = level;
    }
}

// Brings the playing state in line with what was last set, at the current sample.
void follow_request(ToneSynth& synth) {
    const double sample_rate_hz = TIMER_CLOCK_HZ / synth.ticks_per_sample;
    const bool audible = synth.want_count >= shortest_audible_count(sample_rate_hz);
    if (synth.want_sounding && audible) {
        synth.stopping = false;
        synth.fading_out = false;
        if (!synth.oscillating) {
            synth.oscillating = true;
            synth.high = true;
            synth.count = synth.want_count;
            synth.ticks_to_edge = half_ticks(synth.count, true);
            move_to_level(synth, synth.swing, 0.0);
        }
        synth.count = synth.want_count;  // the timer reloads it at the next edge
        return;
    }
    // Silent, or too fast for the sample rate: the cone rests at the wave's average.
    synth.resting = synth.want_sounding ? synth.swing * half_ticks(synth.want_count, true) /
                                              static_cast<double>(synth.want_count)
                                        : 0.0;
    if (synth.oscillating && synth.fade_per_sample > 0.0 && synth.gain > 0.0) {
        synth.fading_out = true;  // stops once faded (next_sample)
        return;
    }
    if (synth.oscillating) {
        synth.stopping = true;
    } else {
        move_to_level(synth, synth.resting, 0.0);
    }
}

void produce_edges(ToneSynth& synth) {
    while (synth.oscillating && synth.ticks_to_edge < synth.ticks_per_sample) {
        const double fraction = synth.ticks_to_edge / synth.ticks_per_sample;
        if (synth.stopping) {
            synth.oscillating = false;
            synth.stopping = false;
            move_to_level(synth, synth.resting, fraction);
            break;
        }
        synth.high = !synth.high;
        move_to_level(synth, synth.high ? synth.swing : 0.0, fraction);
        synth.ticks_to_edge += half_ticks(synth.count, synth.high);
    }
    synth.ticks_to_edge -= synth.ticks_per_sample;
}

// The fade follows the wave: up while it sounds, down while it stops or rests;
// a wave asked to stop rests once it has faded.
void follow_fade(ToneSynth& synth) {
    const bool sounding = synth.oscillating && !synth.fading_out && !synth.stopping;
    synth.gain = sounding ? std::min(1.0, synth.gain + synth.fade_per_sample)
                          : std::max(0.0, synth.gain - synth.fade_per_sample);
    if (synth.fading_out && synth.gain == 0.0) {
        synth.fading_out = false;
        synth.stopping = true;
    }
}

float next_sample(ToneSynth& synth) {
    if (synth.fade_per_sample > 0.0) {
        follow_fade(synth);
    }
    produce_edges(synth);
    float& slope = synth.pending[synth.ring_at];
    synth.integral += slope;
    slope = 0.0f;
    synth.ring_at = (synth.ring_at + 1) & (BLEP_RING - 1);
    synth.filter_out = synth.integral - synth.filter_in + synth.high_pass * synth.filter_out;
    synth.filter_in = synth.integral;
    return static_cast<float>(synth.filter_out * synth.gain);
}

}  // namespace

std::uint32_t shortest_audible_count(double sample_rate_hz) {
    return static_cast<std::uint32_t>(std::ceil(2.0 * TIMER_CLOCK_HZ / sample_rate_hz));
}

void synth_start(ToneSynth& synth, double sample_rate_hz, float swing, double fade_seconds) {
    synth = ToneSynth{};
    synth.ticks_per_sample = TIMER_CLOCK_HZ / sample_rate_hz;
    synth.swing = swing;
    synth.high_pass = std::exp(-2.0 * std::numbers::pi * HIGH_PASS_HZ / sample_rate_hz);
    if (fade_seconds > 0.0) {
        synth.fade_per_sample = 1.0 / (fade_seconds * sample_rate_hz);
    } else {
        synth.gain = 1.0;
    }
}

void synth_set(ToneSynth& synth, bool sounding, std::uint16_t divisor) {
    synth.want_sounding = sounding;
    synth.want_count = divisor == 0 ? 65536u : divisor;
}

void synth_render(ToneSynth& synth, std::span<float> out) {
    follow_request(synth);
    for (float& sample : out) {
        sample = next_sample(synth);
    }
}

}  // namespace zephyra
