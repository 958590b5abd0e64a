// SPDX-License-Identifier: GPL-2.0-or-later
// The values options take, read from their text: whole numbers, seeds, sizes,
// speeds, seconds and points of a run. Each returns nothing for a text that is
// not such a value; the option's handler says what it needed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_settings.h"
#include "outputs/export/export_timeline.h"

namespace zephyra {

// A whole number of at least 0, in decimal figures only.
std::optional<std::uint64_t> parse_count(std::string_view text);

// A seed is any whole number, of any length; it is taken to its low 16 bits.
std::optional<std::uint16_t> parse_seed(std::string_view text);

// "WIDTHxHEIGHT", each a whole number, from the smallest window to the largest
// the host library can make, into the host's settings.
bool parse_window_size(std::string_view text, HostSettings& host);

// "max", or passes per second from 1 to a million, into the host's settings.
bool parse_speed(std::string_view text, HostSettings& host);

// Seconds with up to three decimals (2, 2.5, 0.125), as milliseconds.
std::optional<std::uint64_t> parse_milliseconds(std::string_view text);

// A point of the run: a pass number (700), a time of output in seconds (58s,
// 58.5s) or minutes and seconds (1:05, 1:05.5, 1:02:05), or a chapter (ch3, from
// ch1).
std::optional<RunPoint> parse_run_point(std::string_view text);

// A part of the picture, "X,Y,W,H" in its pixels, at least MIN_CROP_WIDTH x
// MIN_CROP_HEIGHT and within the 640 x 200 picture.
inline constexpr std::int32_t MIN_CROP_WIDTH = 8;
inline constexpr std::int32_t MIN_CROP_HEIGHT = 4;
std::optional<PictureBox> parse_picture_box(std::string_view text);

// A colour: one of the palette's sixteen by name (light-blue, "light blue",
// lightblue, in any letter case; grey or gray), or #RRGGBB.
std::optional<Rgb> parse_colour(std::string_view text);

// "FG,BG": each a colour; the foreground also "replay" (the colour the replay
// selects), the background also "transparent".
std::optional<ExportColours> parse_export_colours(std::string_view text);

// A value as messages show it: in single quotes, its unprintable bytes escaped.
std::string quoted(std::string_view value);

// A gallery's downloads, "none" or "replay,gif,mp4", as the extensions of their
// files in the order the page lists them ("rep", "gif", "webp", "mp4", "webm");
// none for a name that is not one of them.
std::optional<std::vector<std::string>> parse_downloads(std::string_view text);

}  // namespace zephyra
