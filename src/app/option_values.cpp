// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/option_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "shared/frame_layout.h"
#include "shared/printable.h"

namespace zephyra {

namespace {

// SDL refuses windows larger than this across or down.
constexpr std::uint64_t LARGEST_WINDOW_SIDE = 16384;

// The palette's colours by name (palette.h), as the guide's table names them,
// written without spaces or hyphens.
constexpr std::array<std::string_view, 16> COLOUR_NAMES = {
    "black",    "blue",         "green",    "cyan",      "red",        "magenta",
    "brown",    "lightgrey",    "darkgrey", "lightblue", "lightgreen", "lightcyan",
    "lightred", "lightmagenta", "yellow",   "white",
};

// A name as COLOUR_NAMES has it: in small letters, without spaces or hyphens,
// "gray" as "grey".
std::string colour_name_key(std::string_view text) {
    std::string key;
    for (const char c : text) {
        if (c != ' ' && c != '-') {
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    if (const std::size_t gray = key.find("gray"); gray != std::string::npos) {
        key.replace(gray, 4, "grey");
    }
    return key;
}

std::optional<std::uint8_t> hex_pair(std::string_view text) {
    std::uint8_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + 2, value, 16);
    return ec == std::errc{} && ptr == text.data() + 2 ? std::optional(value) : std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> parse_count(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint16_t> parse_seed(std::string_view text) {
    const bool negative = text.starts_with('-');
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    std::uint32_t low = 0;
    for (const char digit : digits) {
        low = (low * 10 + static_cast<std::uint32_t>(digit - '0')) & 0xFFFFu;
    }
    return static_cast<std::uint16_t>((negative ? 0x10000u - low : low) & 0xFFFFu);
}

bool parse_window_size(std::string_view text, HostSettings& host) {
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) {
        return false;
    }
    const auto width = parse_count(text.substr(0, cross));
    const auto height = parse_count(text.substr(cross + 1));
    if (!width || !height || *width < MIN_WINDOW_WIDTH || *height < MIN_WINDOW_HEIGHT ||
        *width > LARGEST_WINDOW_SIDE || *height > LARGEST_WINDOW_SIDE) {
        return false;
    }
    host.window_width = static_cast<std::int32_t>(*width);
    host.window_height = static_cast<std::int32_t>(*height);
    return true;
}

bool parse_speed(std::string_view text, HostSettings& host) {
    if (text == "max") {
        host.passes_per_second = PACE_MAX;
        return true;
    }
    const auto speed = parse_count(text);
    if (!speed || *speed < 1 || *speed > 1000000) {
        return false;
    }
    host.passes_per_second = static_cast<std::uint32_t>(*speed);
    return true;
}

std::optional<std::uint64_t> parse_milliseconds(std::string_view text) {
    constexpr std::uint64_t LONGEST_SECONDS = 1000000;
    const std::size_t point = text.find('.');
    const auto seconds = parse_count(text.substr(0, point));
    if (!seconds || *seconds > LONGEST_SECONDS) {
        return std::nullopt;
    }
    std::uint64_t milliseconds = *seconds * 1000;
    if (point != std::string_view::npos) {
        const std::string_view decimals = text.substr(point + 1);
        auto fraction = parse_count(decimals);
        if (!fraction || decimals.size() > 3) {
            return std::nullopt;
        }
        for (std::size_t digits = decimals.size(); digits < 3; ++digits) {
            *fraction *= 10;
        }
        milliseconds += *fraction;
    }
    return milliseconds;
}

std::optional<RunPoint> parse_run_point(std::string_view text) {
    if (text.starts_with("ch")) {
        const auto number = parse_count(text.substr(2));
        return number && *number >= 1 ? std::optional(RunPoint{*number, false, true})
                                      : std::nullopt;
    }
    if (text.ends_with('s')) {
        const auto milliseconds = parse_milliseconds(text.substr(0, text.size() - 1));
        return milliseconds ? std::optional(RunPoint{*milliseconds, true}) : std::nullopt;
    }
    if (text.find(':') == std::string_view::npos) {
        const auto pass = parse_count(text);
        return pass ? std::optional(RunPoint{*pass, false}) : std::nullopt;
    }
    std::uint64_t minutes = 0;
    std::size_t colons = 0;
    for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
         colon = text.find(':')) {
        const auto whole = parse_count(text.substr(0, colon));
        if (!whole || *whole > 1000000 || ++colons > 2 || (colons == 2 && *whole >= 60)) {
            return std::nullopt;
        }
        minutes = minutes * 60 + *whole;
        text = text.substr(colon + 1);
    }
    // Seconds of two figures, with decimals or not.
    const auto milliseconds = parse_milliseconds(text);
    if (!milliseconds || *milliseconds >= 60000 || std::min(text.find('.'), text.size()) != 2) {
        return std::nullopt;
    }
    return RunPoint{minutes * 60000 + *milliseconds, true};
}

std::optional<PictureBox> parse_picture_box(std::string_view text) {
    std::array<std::uint64_t, 4> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t comma = i + 1 < values.size() ? text.find(',') : text.size();
        const auto value =
            comma == std::string_view::npos ? std::nullopt : parse_count(text.substr(0, comma));
        if (!value || *value > PICTURE_WIDTH) {
            return std::nullopt;
        }
        values[i] = *value;
        text = comma < text.size() ? text.substr(comma + 1) : std::string_view();
    }
    const PictureBox box{static_cast<std::int32_t>(values[0]), static_cast<std::int32_t>(values[1]),
                         static_cast<std::int32_t>(values[2]),
                         static_cast<std::int32_t>(values[3])};
    if (box.w < MIN_CROP_WIDTH || box.h < MIN_CROP_HEIGHT || box.x + box.w > PICTURE_WIDTH ||
        box.y + box.h > PICTURE_HEIGHT) {
        return std::nullopt;
    }
    return box;
}

std::optional<Rgb> parse_colour(std::string_view text) {
    if (text.size() == 7 && text.front() == '#') {
        const auto r = hex_pair(text.substr(1));
        const auto g = hex_pair(text.substr(3));
        const auto b = hex_pair(text.substr(5));
        return r && g && b ? std::optional(Rgb{*r, *g, *b}) : std::nullopt;
    }
    const std::string key = colour_name_key(text);
    const auto found = std::find(COLOUR_NAMES.begin(), COLOUR_NAMES.end(), key);
    if (found == COLOUR_NAMES.end()) {
        return std::nullopt;
    }
    return RGBI_PALETTE[static_cast<std::size_t>(found - COLOUR_NAMES.begin())];
}

std::optional<ExportColours> parse_export_colours(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view foreground = text.substr(0, comma);
    const std::string_view background = text.substr(comma + 1);
    ExportColours colours;
    if (colour_name_key(foreground) != "replay") {
        colours.foreground = parse_colour(foreground);
        if (!colours.foreground) {
            return std::nullopt;
        }
    }
    if (colour_name_key(background) == "transparent") {
        colours.transparent = true;
    } else if (const auto colour = parse_colour(background)) {
        colours.background = *colour;
    } else {
        return std::nullopt;
    }
    return colours;
}

std::string quoted(std::string_view value) { return "'" + printable(value) + "'"; }

std::optional<std::vector<std::string>> parse_downloads(std::string_view text) {
    struct Download {
        std::string_view name;
        std::string_view extension;
    };
    constexpr std::array<Download, 5> DOWNLOADS = {
        {{"replay", "rep"}, {"gif", "gif"}, {"webp", "webp"}, {"mp4", "mp4"}, {"webm", "webm"}}};
    std::array<bool, DOWNLOADS.size()> chosen{};
    if (text != "none") {
        while (true) {
            const std::size_t comma = text.find(',');
            const std::string_view name = text.substr(0, comma);
            const auto found = std::find_if(DOWNLOADS.begin(), DOWNLOADS.end(),
                                            [name](const Download& d) { return d.name == name; });
            if (found == DOWNLOADS.end()) {
                return std::nullopt;
            }
            chosen.at(static_cast<std::size_t>(found - DOWNLOADS.begin())) = true;
            if (comma == std::string_view::npos) {
                break;
            }
            text.remove_prefix(comma + 1);
        }
    }
    std::vector<std::string> extensions;
    for (std::size_t i = 0; i < DOWNLOADS.size(); ++i) {
        if (chosen.at(i)) {
            extensions.emplace_back(DOWNLOADS.at(i).extension);
        }
    }
    return extensions;
}

}  // namespace zephyra
