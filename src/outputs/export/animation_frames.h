// SPDX-License-Identifier: GPL-2.0-or-later
// The frames of an animated picture file (GIF, WebP) on their way to it, and
// their times. Browsers show a frame shorter than a format's shortest delay (2
// hundredths of a second) for a tenth of a second, and some viewers skip it, so
// a shorter frame is not stored: its time goes to the next frame. The last
// picture is always stored, for at least that long: when its own time is
// shorter, it takes the rest from the frame before it (or the whole of it, when
// that frame would become too short). The total time stays exact.
//
// Each frame is a picture of palette indices with its palette, and for a clear
// background the opacity of each palette entry.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/palette.h"

namespace zephyra {

struct AnimationFrame {
    std::vector<std::uint8_t> pixels;  // indices into `palette`, row by row
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> opacity;  // of each palette entry; empty: all opaque
    std::uint32_t delay = 0;            // in the format's units
};

struct FrameQueue {
    std::uint32_t shortest = 0;  // the shortest delay a frame is stored with
    // The frames not yet written, oldest first: the latest, whose time may still
    // grow, and the one before it, from which the last frame may take time.
    std::vector<AnimationFrame> held;
    std::vector<AnimationFrame> spare;  // written frames' buffers, for reuse
};

// Adds the next frame, shown for `delay`.
void queue_frame(FrameQueue& queue, std::span<const std::uint8_t> pixels,
                 std::span<const Rgb> palette, std::span<const std::uint8_t> opacity,
                 std::uint32_t delay);

// Whether the oldest held frame's time is settled, so that it can be written.
bool oldest_settled(const FrameQueue& queue);

// The end: the last frame held `hold` longer, and every held frame settled.
void settle_last(FrameQueue& queue, std::uint32_t hold);

// Writes the frames whose time is settled (`all`: every frame held, at the end),
// oldest first, each taken from the queue; false as soon as `write` fails.
bool write_settled(FrameQueue& queue, bool all,
                   const std::function<bool(const AnimationFrame& frame)>& write);

}  // namespace zephyra
