// SPDX-License-Identifier: GPL-2.0-or-later
// FFmpeg's libraries bring some hundred shared libraries with them; loading them
// at every start would cost every run of Zephyra tens of milliseconds, and only
// exports of videos and WAVs need them. So the media writer (media/) is a
// module of its own, zephyra-media.so, which media_writer.h's procedures load on
// the first media_open: from beside the executable (the build tree), else from
// the installed module folder. The module hands over one record of procedures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "outputs/export/media_writer.h"

namespace zephyra {

struct MediaProcedures {
    MediaWriter* (*open)(std::FILE* file, const MediaSettings& settings, std::string& reason);
    void (*close)(MediaWriter* writer);
    bool (*add_frame)(MediaWriter& writer, std::span<const std::uint8_t> coverage,
                      const ShadeTable& shades, std::int64_t tick, std::string& reason);
    bool (*add_sound)(MediaWriter& writer, std::span<const float> samples, std::string& reason);
    bool (*finish)(MediaWriter& writer, const MediaEnd& end, std::string& reason);
};

// The module's file name, and the name of its one entry point.
inline constexpr const char* MEDIA_MODULE_FILE = "zephyra-media.so";
inline constexpr const char* MEDIA_MODULE_ENTRY = "zephyra_media_procedures";

}  // namespace zephyra

// The module's entry point; weak, so that a program without the module's code
// linked in finds it missing (null) and loads the module instead.
extern "C" const zephyra::MediaProcedures* zephyra_media_procedures() __attribute__((weak));
