// SPDX-License-Identifier: GPL-2.0-or-later
// The video encoders' settings for each --quality: the choice of presets,
// tuning and rate factors, with the measurements behind them (video_tuning.cpp).
// Kept apart from the media module, which applies them, so that they can be read
// and tested without FFmpeg.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zephyra {

// One of an encoder's own options, by FFmpeg's name for it.
struct EncoderSetting {
    std::string name;
    std::string value;
    bool operator==(const EncoderSetting&) const = default;
};

// The settings of `encoder` (FFmpeg's name: libx264, libvpx-vp9) at `quality`,
// 0 (best) to 51; none for an encoder we do not tune.
std::vector<EncoderSetting> video_tuning(std::string_view encoder, std::int32_t quality);

}  // namespace zephyra
