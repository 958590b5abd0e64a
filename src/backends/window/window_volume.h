// SPDX-License-Identifier: GPL-2.0-or-later
// The window's volume and mute, which the person sets with keys while playing
// and which the next session starts with: kept in the state file "volume"
// (outputs/state_files.h) as "<percent>" or "<percent> muted". A --volume on
// the command line wins over the kept one for that session, and is kept in turn
// once the person changes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephyra {

struct Volume {
    std::int32_t percent = 0;  // 0-100
    bool muted = false;
    bool operator==(const Volume&) const = default;
};

// One step of the volume keys, in percent.
inline constexpr std::int32_t VOLUME_STEP_PERCENT = 10;

// The volume after a step up (+1) or down (-1): held to 0-100, unmuted.
Volume volume_stepped(Volume volume, int step);

// The kept text of a volume, and a volume read back (nothing from a text that
// is not one).
std::string volume_text(const Volume& volume);
std::optional<Volume> volume_from_text(std::string_view text);

// What the strip says of it: "volume 40%", "muted".
std::string volume_message(const Volume& volume);

// The session's volume: the command line's when it gave one, else the kept one,
// else `fallback_percent`.
Volume window_volume_start(std::int32_t fallback_percent, bool given);

// The volume now; and a change of the person's, heard at once, kept, and shown.
Volume window_volume();
void window_volume_set(const Volume& volume);

}  // namespace zephyra
