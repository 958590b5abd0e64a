// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/export_format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace zephyra {

namespace {

struct Extension {
    std::string_view suffix;
    ExportFormat format;
};

constexpr std::array EXTENSIONS = {
    Extension{".gif", ExportFormat::gif}, Extension{".webp", ExportFormat::webp},
    Extension{".mp4", ExportFormat::mp4}, Extension{".webm", ExportFormat::webm},
    Extension{".wav", ExportFormat::wav}, Extension{".png", ExportFormat::png},
};

// Digits a frame number may ask for; more would be no file name anyone wants.
constexpr std::size_t MOST_FRAME_DIGITS = 9;

// A frame number in a pattern: where it stands, how long its text is, and its
// width and padding.
struct FrameNumber {
    std::size_t at = 0;
    std::size_t length = 0;
    std::size_t width = 0;
    char padding = ' ';
};

// The one frame number of `pattern`; none when there is none, when there are
// two, or when a % begins anything else than %% or a frame number (then `valid`
// is false).
std::optional<FrameNumber> find_frame_number(std::string_view pattern, bool& valid) {
    valid = true;
    std::optional<FrameNumber> found;
    for (std::size_t at = pattern.find('%'); at != std::string_view::npos;
         at = pattern.find('%', at)) {
        if (at + 1 < pattern.size() && pattern[at + 1] == '%') {
            at += 2;
            continue;
        }
        FrameNumber number;
        number.at = at;
        std::size_t end = at + 1;
        if (end < pattern.size() && pattern[end] == '0') {
            number.padding = '0';
            ++end;
        }
        while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end])) &&
               number.width <= MOST_FRAME_DIGITS) {
            number.width = number.width * 10 + static_cast<std::size_t>(pattern[end] - '0');
            ++end;
        }
        if (found || end >= pattern.size() || pattern[end] != 'd' ||
            number.width > MOST_FRAME_DIGITS) {
            valid = false;
            return std::nullopt;
        }
        number.length = end + 1 - at;
        found = number;
        at = end + 1;
    }
    return found;
}

}  // namespace

ExportFormat export_format_for(std::string_view path) {
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const Extension& extension : EXTENSIONS) {
        // "x/.gif" is a hidden file without an extension, as is ".gif".
        const std::size_t name_start = lower.find_last_of('/') + 1;
        if (!lower.ends_with(extension.suffix) ||
            lower.size() - name_start <= extension.suffix.size()) {
            continue;
        }
        if (extension.format == ExportFormat::png && path.find('%') != std::string_view::npos) {
            // The frame number goes in the file's name, not in a folder's.
            bool valid = true;
            const bool numbered = find_frame_number(path, valid).has_value();
            if (!valid || (numbered && path.find('%') < name_start)) {
                return ExportFormat::none;
            }
            return numbered ? ExportFormat::frames : ExportFormat::png;
        }
        return extension.format;
    }
    return ExportFormat::none;
}

bool export_has_picture(ExportFormat format) {
    return format != ExportFormat::none && format != ExportFormat::wav;
}

bool export_is_video(ExportFormat format) {
    return format == ExportFormat::mp4 || format == ExportFormat::webm;
}

std::string export_file_name(std::string_view path) {
    return export_format_for(path) == ExportFormat::png ? frame_file_name(path, 0)
                                                        : std::string(path);
}

std::string frame_file_name(std::string_view pattern, std::uint64_t number) {
    bool valid = true;
    const std::optional<FrameNumber> frame = find_frame_number(pattern, valid);
    std::string digits = std::to_string(number);
    std::string name;
    for (std::size_t at = 0; at < pattern.size();) {
        if (frame && at == frame->at) {
            if (digits.size() < frame->width) {
                name.append(frame->width - digits.size(), frame->padding);
            }
            name += digits;
            at += frame->length;
        } else if (pattern[at] == '%' && at + 1 < pattern.size() && pattern[at + 1] == '%') {
            name += '%';
            at += 2;
        } else {
            name += pattern[at++];
        }
    }
    return name;
}

ExportSize default_export_size(ExportFormat format) {
    switch (format) {
        case ExportFormat::gif:
        case ExportFormat::webp: return ExportSize{640, 480};
        case ExportFormat::mp4:
        case ExportFormat::webm:
        case ExportFormat::frames: return ExportSize{1280, 960};
        case ExportFormat::png: return ExportSize{3200, 2400};
        case ExportFormat::wav:
        case ExportFormat::none: break;
    }
    return ExportSize{};
}

std::uint64_t export_memory_bytes(ExportFormat format, ExportSize size) {
    // The process's peak resident memory exporting the demo at 1280 x 960 and at
    // 4096 x 3072: what grows with the pixels, and what the encoder takes
    // besides, rounded up.
    struct Measured {
        std::uint64_t per_pixel;
        std::uint64_t besides;
    };
    Measured measured{0, 0};
    switch (format) {
        case ExportFormat::gif: measured = {6, 10'000'000}; break;
        case ExportFormat::webp: measured = {12, 10'000'000}; break;
        case ExportFormat::mp4: measured = {30, 45'000'000}; break;
        case ExportFormat::webm: measured = {117, 75'000'000}; break;
        case ExportFormat::png:
        case ExportFormat::frames: measured = {2, 10'000'000}; break;
        case ExportFormat::wav:
        case ExportFormat::none: break;
    }
    return measured.besides + measured.per_pixel * static_cast<std::uint64_t>(size.width) *
                                  static_cast<std::uint64_t>(size.height);
}

}  // namespace zephyra
