// SPDX-License-Identifier: GPL-2.0-or-later
// The name is claimed before anything is written (outputs/claimed_name.h); the
// picture then goes through a temporary file into the claimed name, complete or
// not at all.
#include "backends/window/window_screenshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "outputs/claimed_name.h"
#include "outputs/output_file.h"
#include "outputs/png_file.h"
#include "outputs/user_dirs.h"
#include "platform/adapter_memory.h"
#include "platform/palette.h"
#include "platform/video.h"
#include "view/picture_rgb.h"

namespace zephyra {

namespace {

// The most names claim_free_name may try. When it fails, an errno of EEXIST tells a folder where
// every name is taken apart from any other error.
constexpr std::uint32_t MOST_SCREENSHOTS = 9999;

bool claim_name(std::string_view replay_name, std::uint64_t pass, std::string& path,
                std::string& reason) {
    // Without a pictures folder the path is empty, so names are claimed relative to the current
    // folder.
    const std::filesystem::path folder = pictures_folder().value_or(std::filesystem::path());
    const auto name_for = [&](std::uint32_t attempt) {
        return screenshot_name(replay_name, pass, attempt);
    };
    if (claim_free_name(folder, name_for, MOST_SCREENSHOTS, path)) {
        return true;
    }
    reason = errno == EEXIST ? "all screenshot names are taken" : std::strerror(errno);
    return false;
}

}  // namespace

// For example, "demo.rep" at pass 1234 gives demo-pass-1234.png on the first attempt and
// demo-pass-1234-2.png on the second.
std::string screenshot_name(std::string_view replay_name, std::uint64_t pass,
                            std::uint32_t attempt) {
    return numbered_name(replay_stem(replay_name) + "-pass-" + std::to_string(pass), attempt,
                         "png");
}

bool save_screenshot(std::string_view replay_name, std::uint64_t pass, std::string& name,
                     std::string& reason) {
    if (!claim_name(replay_name, pass, name, reason)) {
        return false;
    }
    OutputFile output;
    // The frame is enlarged 5 x 12 in the selected foreground colour, and the same factors give
    // the PNG's width and height.
    const auto rgb = picture_rgb(frame_image(), foreground_rgb(selected_foreground_colour()),
                                 SCREENSHOT_SCALE_X, SCREENSHOT_SCALE_Y);
    const bool saved = create_output(output, name, reason) &&
                       write_png(output.file.get(), PICTURE_WIDTH * SCREENSHOT_SCALE_X,
                                 PICTURE_HEIGHT * SCREENSHOT_SCALE_Y, rgb, reason) &&
                       commit_output(output, reason);
    // On any failure the temporary output is discarded and the claimed name is removed, so no
    // partial file keeps the name.
    if (!saved) {
        discard_output(output);
        std::remove(name.c_str());
    }
    return saved;
}

}  // namespace zephyra
