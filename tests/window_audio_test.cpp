// SPDX-License-Identifier: GPL-2.0-or-later
// The tone: its pitch, its freedom from aliasing, silence where the speaker could
// not follow, no clicks beyond the wave's own edges, and the whole path through
// the host's sound device (its disk driver, which writes the samples to a file).
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>
#include <vector>

#include "backends/window/window_audio.h"
#include "test_support.h"
#include "view/tone_synth.h"

namespace zephyra {
namespace {

constexpr double RATE_HZ = 48000.0;

std::vector<float> render(ToneSynth& synth, double seconds) {
    std::vector<float> out(static_cast<std::size_t>(seconds * RATE_HZ));
    // In device-sized pieces, as the sound device asks for them.
    for (std::size_t at = 0; at < out.size(); at += 512) {
        const std::size_t n = std::min<std::size_t>(512, out.size() - at);
        synth_render(synth, std::span<float>(out.data() + at, n));
    }
    return out;
}

// Power of one frequency in the samples (Goertzel), per sample.
double power_at(const std::vector<float>& samples, double freq_hz, double rate_hz) {
    const double w = 2.0 * std::numbers::pi * freq_hz / rate_hz;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (const float x : samples) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    const auto n = static_cast<double>(samples.size());
    return power / (n * n);
}

// Frequency from the upward zero crossings, interpolated between samples.
double measured_frequency_hz(const std::vector<float>& samples, double rate_hz) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            const double t = static_cast<double>(i - 1) +
                             samples[i - 1] / static_cast<double>(samples[i - 1] - samples[i]);
            if (first < 0.0) {
                first = t;
            } else {
                ++crossings;
            }
            last = t;
        }
    }
    return crossings == 0 ? 0.0 : crossings * rate_hz / (last - first);
}

double peak(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double most = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        most = std::max(most, static_cast<double>(std::abs(samples[i])));
    }
    return most;
}

double largest_jump(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    double most = 0.0;
    for (std::size_t i = from + 1; i < to; ++i) {
        most = std::max(most, static_cast<double>(std::abs(samples[i] - samples[i - 1])));
    }
    return most;
}

std::vector<float> tail(const std::vector<float>& samples, double skip_seconds) {
    return {samples.begin() + static_cast<std::ptrdiff_t>(skip_seconds * RATE_HZ), samples.end()};
}

TEST(WindowTone, PitchIsTheTimerClockOverTheCount) {
    struct Case {
        std::uint16_t divisor;
        double expected_hz;
    };
    const std::array<Case, 4> cases = {
        {{1193, 1000.15}, {0, 18.21}, {2711, 440.12}, {119, 10026.7}}};
    for (const Case& c : cases) {
        ToneSynth synth;
        synth_start(synth, RATE_HZ, 0.3f);
        synth_set(synth, true, c.divisor);
        const auto samples = tail(render(synth, 2.0), 0.5);
        EXPECT_NEAR(measured_frequency_hz(samples, RATE_HZ), c.expected_hz, c.expected_hz * 0.002)
            << "divisor " << c.divisor;
    }
}

// A square wave's odd harmonics above half the sample rate must not fold back
// into the audible band: a naive wave at divisor 70 (17,045 Hz) puts its third
// harmonic at 51,136 Hz, which would sound at 3,136 Hz, 9.5 dB below the tone.
TEST(WindowTone, HighPitchesDoNotAlias) {
    struct Case {
        std::uint16_t divisor;
        double alias_hz;
    };
    const std::array<Case, 3> cases = {{{70, 3136.2}, {70, 10772.6}, {100, 12795.5}}};
    for (const Case& c : cases) {
        ToneSynth synth;
        synth_start(synth, RATE_HZ, 0.3f);
        synth_set(synth, true, c.divisor);
        const auto samples = tail(render(synth, 1.0), 0.2);
        const double tone = power_at(samples, 1193182.0 / c.divisor, RATE_HZ);
        const double alias = power_at(samples, c.alias_hz, RATE_HZ);
        EXPECT_LT(10.0 * std::log10(alias / tone), -50.0)
            << "divisor " << c.divisor << ", alias at " << c.alias_hz << " Hz";
    }
}

TEST(WindowTone, CountsTooShortForTheSampleRateAreSilent) {
    EXPECT_EQ(shortest_audible_count(48000.0), 50u);
    EXPECT_EQ(shortest_audible_count(44100.0), 55u);
    struct Case {
        std::uint16_t divisor;
        bool sounding;
        bool audible;
    };
    const std::array<Case, 5> cases = {{{1, true, false},
                                        {20, true, false},
                                        {49, true, false},
                                        {1193, true, true},
                                        {1193, false, false}}};
    for (const Case& c : cases) {
        ToneSynth synth;
        synth_start(synth, RATE_HZ, 0.3f);
        synth_set(synth, c.sounding, c.divisor);
        const auto samples = render(synth, 1.0);
        const double loudest = peak(samples, samples.size() / 2, samples.size());
        if (c.audible) {
            EXPECT_GT(loudest, 0.1) << "divisor " << c.divisor;
        } else {
            EXPECT_LT(loudest, 0.001) << "divisor " << c.divisor << (c.sounding ? "" : " (off)");
        }
    }
}

// Starting, stopping and retuning are no steeper than the wave's own edges.
TEST(WindowTone, NoClicksBeyondTheWavesOwnEdges) {
    struct Case {
        const char* name;
        bool first_on;
        std::uint16_t first;
        bool then_on;
        std::uint16_t then;
    };
    const std::array<Case, 4> cases = {{
        {"start", false, 0, true, 1193},
        {"stop", true, 1193, false, 1193},
        {"retune", true, 1193, true, 3000},
        {"too fast to follow", true, 1193, true, 10},
    }};
    for (const Case& c : cases) {
        ToneSynth synth;
        synth_start(synth, RATE_HZ, 0.3f);
        synth_set(synth, true, 1193);
        const auto reference = render(synth, 0.2);
        const double edge = largest_jump(reference, 0, reference.size());
        synth_start(synth, RATE_HZ, 0.3f);
        synth_set(synth, c.first_on, c.first);
        auto samples = render(synth, 0.2);
        synth_set(synth, c.then_on, c.then);
        const auto after = render(synth, 0.2);
        samples.insert(samples.end(), after.begin(), after.end());
        EXPECT_LE(largest_jump(samples, 0, samples.size()), edge * 1.001) << c.name;
    }
}

TEST(WindowTone, VolumeSetsTheLevel) {
    struct Case {
        float swing;
        double low, high;
    };
    // After the coupling filter the square wave swings half the level either way,
    // with the band-limited edges' ringing and the filter's tilt on top.
    const std::array<Case, 3> cases = {{{0.3f, 0.15, 0.2}, {1.0f, 0.5, 0.65}, {0.0f, 0.0, 0.0}}};
    for (const Case& c : cases) {
        ToneSynth synth;
        synth_start(synth, RATE_HZ, c.swing);
        synth_set(synth, true, 1193);
        const auto samples = render(synth, 1.0);
        const double loudest = peak(samples, samples.size() / 2, samples.size());
        EXPECT_GE(loudest, c.low) << "swing " << c.swing;
        EXPECT_LE(loudest, c.high) << "swing " << c.swing;
    }
}

// The whole path: the speaker's state through the sound device into the samples
// it plays, here the disk driver's file.
TEST(WindowTone, SoundDeviceWritesTheTone) {
    const std::string path = test::write_temp_file("tone.raw", "");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    audio_tone(true, 1193);
    ASSERT_TRUE(audio_open(30));
    const AudioFormat format = audio_format();
    EXPECT_EQ(format.sample_rate_hz, 48000);
    const auto wanted_bytes = static_cast<std::uintmax_t>(format.sample_rate_hz) * sizeof(float);
    for (int tries = 0; tries < 1000 && std::filesystem::file_size(path) < wanted_bytes; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    audio_tone(false, 0);
    audio_close();
    SDL_Quit();
    const std::string bytes = test::read_file(path);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    ASSERT_GE(samples.size(), 24000u) << "the device wrote half a second at least";
    samples.resize(24000);
    const auto steady = tail(samples, 0.1);
    EXPECT_NEAR(measured_frequency_hz(steady, format.sample_rate_hz), 1000.15, 2.0);
    EXPECT_GT(peak(steady, 0, steady.size()), 0.1);
}

}  // namespace
}  // namespace zephyra
