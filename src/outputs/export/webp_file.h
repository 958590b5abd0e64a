// SPDX-License-Identifier: GPL-2.0-or-later
// Animated WebP files through libwebp. The frames are the GIF's (the same
// palette pictures and the same times, animation_frames.h, in milliseconds
// here), compressed without loss, so the pixels are the GIF's exactly; libwebp's
// animation encoder stores each frame as the rectangle that changed and picks
// how to blend it, which makes the file smaller than the GIF. A clear background
// keeps each shade's opacity, where a GIF has only clear or not. The loop count
// follows browsers' reading of it (the plays, 0 for ever); the comment (where
// the file came from) goes into an XMP packet, which picture tools show.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "platform/palette.h"

namespace zephyra {

struct WebpWriter;
struct WebpWriterDeleter {
    void operator()(WebpWriter* writer) const;
};
using WebpWriterPtr = std::unique_ptr<WebpWriter, WebpWriterDeleter>;

inline constexpr std::uint32_t MIN_WEBP_DELAY_MS = 20;

struct WebpSettings {
    std::int32_t width = 0;  // 1 to 16383
    std::int32_t height = 0;
    std::uint32_t plays = 0;  // 0 for ever, 1 to 65535
};

// Starts an animation to be written to an open file; null with the reason when
// libwebp cannot start one.
WebpWriterPtr webp_open(std::FILE* file, const WebpSettings& settings, std::string& reason);

// Adds the next frame, shown for delay_ms: width x height indices into
// `palette`, with each entry's opacity (empty: all opaque).
bool webp_add_frame(WebpWriter& writer, std::span<const std::uint8_t> pixels,
                    std::span<const Rgb> palette, std::span<const std::uint8_t> opacity,
                    std::uint32_t delay_ms, std::string& reason);

// Encodes the frames still held, the last shown hold_ms longer, and writes the
// file with its comment; false with the reason when anything fails.
bool webp_finish(WebpWriter& writer, std::uint32_t hold_ms, const std::string& comment,
                 std::string& reason);

}  // namespace zephyra
