// SPDX-License-Identifier: GPL-2.0-or-later
// The tone of an export, made once and given to every file that carries it:
// the window's band-limited synthesiser at the export's volume, each stretch of
// the time axis the speaker as it stood at the end of its pass. Samples go to
// the files as they come but for the last few, which the files' end fades out.
#include <algorithm>

#include "outputs/export/export_run.h"
#include "outputs/export/export_timeline.h"
#include "platform/speaker.h"

namespace zephyra {

namespace {

void send_to_files(std::span<const float> samples) {
    for (ExportOutput& output : exporting.outputs) {
        std::string reason;
        if (output.with_sound && output.failure.empty() &&
            !media_add_sound(*output.media, samples, reason)) {
            fail_output(output, reason);
        }
    }
}

void send_samples(std::span<const float> samples) {
    std::vector<float>& tail = exporting.tail;
    tail.insert(tail.end(), samples.begin(), samples.end());
    const auto kept = static_cast<std::size_t>(TONE_FADE_SECONDS * EXPORT_SAMPLE_RATE_HZ);
    if (tail.size() <= kept) {
        return;
    }
    const std::size_t ready = tail.size() - kept;
    send_to_files(std::span<const float>(tail.data(), ready));
    tail.erase(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(ready));
}

}  // namespace

void start_export_sound() {
    const ExportRequest& request = exporting.request;
    exporting.with_sound =
        std::any_of(exporting.outputs.begin(), exporting.outputs.end(),
                    [](const ExportOutput& output) { return output.with_sound; });
    const float swing = request.mute ? 0.0f : tone_swing(request.volume_percent);
    synth_start(exporting.synth, EXPORT_SAMPLE_RATE_HZ, swing, TONE_FADE_SECONDS);
    exporting.sounding = speaker_sounding();
    exporting.divisor = speaker_divisor();
}

void sound_stretches(std::uint64_t first, std::uint64_t end, bool sounding, std::uint16_t divisor) {
    if (!exporting.with_sound) {
        return;
    }
    const std::uint32_t pace = exporting.request.passes_per_second;
    exporting.samples.resize(sample_at_pass_end(end, pace) - sample_at_pass_end(first, pace));
    synth_set(exporting.synth, sounding, divisor);
    synth_render(exporting.synth, exporting.samples);
    send_samples(exporting.samples);
}

void fade_out_export_sound() {
    if (!exporting.with_sound) {
        return;
    }
    std::vector<float>& tail = exporting.tail;
    const auto count = static_cast<double>(tail.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        tail[i] *= static_cast<float>((count - 1.0 - static_cast<double>(i)) / count);
    }
    send_to_files(tail);
    tail.clear();
}

}  // namespace zephyra
