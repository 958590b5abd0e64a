// SPDX-License-Identifier: GPL-2.0-or-later
#include "backends/window/window_volume.h"

#include <algorithm>
#include <charconv>

#include "backends/window/window_audio.h"
#include "outputs/state_files.h"

namespace zephyra {

namespace {

// Name of the state file that keeps the volume between processes; its text is what volume_text
// writes.
constexpr std::string_view STATE_NAME = "volume";
constexpr std::string_view MUTED_WORD = " muted";

// The volume lives as long as the process: a session after the start screen
// keeps what the person set in the one before.
std::optional<Volume> current;

}  // namespace

// Each step moves the percent by VOLUME_STEP_PERCENT, then clamps it: 95 stepped by +1 gives 105,
// held to 100, and 5 stepped by -1 gives 0. A muted volume comes back at its kept percent plus the
// step.
Volume volume_stepped(Volume volume, int step) {
    volume.percent = std::clamp(volume.percent + step * VOLUME_STEP_PERCENT, 0, 100);
    volume.muted = false;
    return volume;
}

std::string volume_text(const Volume& volume) {
    // {40, muted} gives "40 muted\n", and {40, not muted} gives "40\n".
    return std::to_string(volume.percent) + (volume.muted ? std::string(MUTED_WORD) : "") + "\n";
}

std::optional<Volume> volume_from_text(std::string_view text) {
    // Trailing newlines and spaces are stripped first, so the newline volume_text writes reads
    // back.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
        text.remove_suffix(1);
    }
    Volume volume;
    if (text.ends_with(MUTED_WORD)) {
        volume.muted = true;
        text.remove_suffix(MUTED_WORD.size());
    }
    const char* end = text.data() + text.size();
    // The number must fill the whole rest: "40x" stops short of the end, an empty rest fails, and
    // 101 is out of range, so each gives nothing.
    const auto [stop, error] = std::from_chars(text.data(), end, volume.percent);
    if (error != std::errc() || stop != end || volume.percent < 0 || volume.percent > 100) {
        return std::nullopt;
    }
    return volume;
}

std::string volume_message(const Volume& volume) {
    return volume.muted ? "muted" : "volume " + std::to_string(volume.percent) + "%";
}

Volume window_volume_start(std::int32_t fallback_percent, bool given) {
    // Only the first call in the process reads the state file. Later calls ignore both arguments
    // and return the volume as it stands.
    if (!current) {
        const std::optional<std::string> kept = read_state_file(STATE_NAME);
        const std::optional<Volume> read = kept ? volume_from_text(*kept) : std::nullopt;
        // A given volume, or a kept text that is missing or unreadable, starts at the fallback,
        // unmuted.
        current = given || !read ? Volume{fallback_percent, false} : *read;
    }
    return *current;
}

// Before any start or set, this is 0 and unmuted.
Volume window_volume() { return current.value_or(Volume{}); }

void window_volume_set(const Volume& volume) {
    current = volume;
    // Muting sends 0 to the audio but keeps the percent, so a later step or unmute resumes from
    // it.
    audio_volume(volume.muted ? 0 : volume.percent);
    write_state_file(STATE_NAME, volume_text(volume));
}

}  // namespace zephyra
