// SPDX-License-Identifier: GPL-2.0-or-later
// The device asks for 768 samples at a time at 48 kHz, 16 ms. A sound server keeps
// about one such buffer queued, so a change of the tone is heard within about two
// buffers and the server's own delay: measured through PulseAudio, up to about
// 33 ms. 512 samples (10.7 ms) left too little in hand: with both cores kept busy
// by other programs, the device thread now and then came too late and the tone
// broke off (15 gaps in a minute where 768 gave one). The program's thread only
// stores the speaker's state in atomics; the synthesiser lives in the device's
// thread alone.
#include "backends/window/window_audio.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <span>

#include "platform/speaker.h"
#include "view/tone_synth.h"

namespace zephyra {

namespace {

constexpr int WANTED_RATE_HZ = 48000;
constexpr std::uint16_t WANTED_BUFFER_SAMPLES = 768;
constexpr std::uint32_t SOUNDING_BIT = 0x10000;

struct DeviceCloser {
    SDL_AudioDeviceID id = 0;
    ~DeviceCloser() {
        if (id != 0) {
            SDL_CloseAudioDevice(id);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
};

// The window's sound, in three parts by who touches them. It outlives the
// runs: the device stays open from one run in the window to the next.
struct WindowAudio {
    // The program's thread's: the device while it is open, what it gave, and
    // whether its absence was reported.
    std::unique_ptr<DeviceCloser> device;
    AudioFormat format;
    bool reported_missing = false;

    // Written by the program's thread, read by the device's.
    std::atomic<std::uint32_t> speaker_state{0};  // SOUNDING_BIT | divisor
    std::atomic<std::uint32_t> bells_asked{0};
    std::atomic<bool> hold{false};
    std::atomic<float> gain{1.0F};  // the volume's share of the loudest swing

    // The device thread's own (set up by the program's thread before the device
    // starts).
    ToneSynth synth;
    std::uint32_t bells_done = 0;
    std::int64_t bell_samples_left = 0;
};

WindowAudio audio;

void apply_state() {
    const std::uint32_t asked = audio.bells_asked.load(std::memory_order_relaxed);
    if (asked != audio.bells_done) {
        audio.bells_done = asked;
        audio.bell_samples_left =
            static_cast<std::int64_t>(BELL_SECONDS * audio.format.sample_rate_hz);
    }
    if (audio.hold.load(std::memory_order_relaxed)) {
        synth_set(audio.synth, false, 0);
    } else if (audio.bell_samples_left > 0) {
        synth_set(audio.synth, true, BELL_DIVISOR);
    } else {
        const std::uint32_t state = audio.speaker_state.load(std::memory_order_relaxed);
        synth_set(audio.synth, (state & SOUNDING_BIT) != 0,
                  static_cast<std::uint16_t>(state & 0xFFFF));
    }
}

void fill(void* /*user*/, Uint8* stream, int length) {
    const std::span<float> out(reinterpret_cast<float*>(stream),
                               static_cast<std::size_t>(length) / sizeof(float));
    apply_state();
    synth_render(audio.synth, out);
    const float gain = audio.gain.load(std::memory_order_relaxed);
    for (float& sample : out) {
        sample *= gain;
    }
    audio.bell_samples_left -= static_cast<std::int64_t>(out.size());
}

// While the host library probes its sound back ends, a machine without sound
// makes some of their libraries write pages of complaints; the one line that
// matters is ours (report_missing), so standard error is closed meanwhile.
struct QuietStandardError {
    int saved = -1;
    QuietStandardError() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    ~QuietStandardError() {
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;
};

SDL_AudioDeviceID open_device(const SDL_AudioSpec& wanted, SDL_AudioSpec& got) {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return 0;
    }
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    return id;
}

void report_missing(const char* reason) {
    if (!audio.reported_missing) {
        std::fprintf(stderr, "zephyra: no sound device (%s); playing without sound\n", reason);
        audio.reported_missing = true;
    }
}

}  // namespace

bool audio_open(std::int32_t volume_percent) {
    audio_close();
    SDL_AudioSpec wanted{};
    wanted.freq = WANTED_RATE_HZ;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = WANTED_BUFFER_SAMPLES;
    wanted.callback = fill;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID id = open_device(wanted, got);
    if (id == 0) {
        report_missing(SDL_GetError());
        return false;
    }
    audio.format = AudioFormat{got.freq, got.samples};
    // The swing is the loudest; the volume, which the person may change while the
    // device plays, scales the samples.
    synth_start(audio.synth, got.freq, tone_swing(100));
    audio_volume(volume_percent);
    audio.bells_done = audio.bells_asked.load();
    audio.bell_samples_left = 0;
    audio.device = std::make_unique<DeviceCloser>();
    audio.device->id = id;
    SDL_PauseAudioDevice(id, 0);
    return true;
}

void audio_close() {
    audio.device.reset();
    audio.format = AudioFormat{};
}

void audio_tone(bool sounding, std::uint16_t divisor) {
    audio.speaker_state.store((sounding ? SOUNDING_BIT : 0) | divisor, std::memory_order_relaxed);
}

void audio_beep() { audio.bells_asked.fetch_add(1, std::memory_order_relaxed); }

void audio_volume(std::int32_t volume_percent) {
    audio.gain.store(static_cast<float>(volume_percent) / 100.0F, std::memory_order_relaxed);
}

void audio_hold(bool held) { audio.hold.store(held, std::memory_order_relaxed); }

AudioFormat audio_format() { return audio.format; }

}  // namespace zephyra
