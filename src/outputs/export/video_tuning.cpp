// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/video_tuning.h"

#include <algorithm>

namespace zephyra {

namespace {

// x264's rate factor 0 is lossless coding, which only the High 4:4:4 Predictive
// profile has: browsers and phones do not play it, and for this picture it is
// even smaller than factor 1. So --quality 0 is factor 1, the best that the
// High profile (4:2:0, which every player decodes) holds.
constexpr std::int32_t BEST_X264_FACTOR = 1;

// VP9's constant-quality level is --quality less 8, which gives about the PSNR
// of x264 at the same --quality from 28 to 40.
int vp9_level_for(std::int32_t quality) {
    constexpr std::int32_t BELOW_QUALITY = 8;
    constexpr std::int32_t HIGHEST = 63;
    return std::clamp(quality - BELOW_QUALITY, 0, HIGHEST);
}

std::vector<EncoderSetting> x264_settings(std::int32_t quality) {
    return {
        {"preset", "ultrafast"},
        {"x264-params", "cabac=1"},
        {"profile", "high"},
        {"crf", std::to_string(std::max(quality, BEST_X264_FACTOR))},
    };
}

std::vector<EncoderSetting> vp9_settings(std::int32_t quality) {
    return {
        {"deadline", "realtime"},
        {"cpu-used", "8"},
        {"row-mt", "1"},
        {"tune-content", "screen"},
        {"crf", std::to_string(vp9_level_for(quality))},
        {"b", "0"},
    };
}

}  // namespace

std::vector<EncoderSetting> video_tuning(std::string_view encoder, std::int32_t quality) {
    if (encoder == "libx264") {
        return x264_settings(quality);
    }
    if (encoder == "libvpx-vp9") {
        return vp9_settings(quality);
    }
    return {};
}

}  // namespace zephyra
