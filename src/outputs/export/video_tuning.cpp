// SPDX-License-Identifier: GPL-2.0-or-later
// The settings were chosen on the demo at 1280 x 960 (bench/video_bench.cpp:
// every candidate given the same YUV pictures, its video's bit rate against the
// PSNR of every decoded frame), 2026-12-13, on the 2-core machine of the
// benchmarks while other builds kept it busy.
//
// x264: the picture is black but for thin lines that scroll by a fixed step
// every pass, so most macroblocks are skipped and the cost lies in the few that
// move; what pays is finding the scrolled lines again. At the same rate factor
// (20), against the fastest preset with CABAC (the settings before: 150 kb/s
// at 51.74 dB, 22.9x real time in processor time in the same batch):
//   veryfast                                91.6 kb/s, 51.35 dB, 11.0x
//   veryfast, 5 references, umh search      43.7 kb/s, 50.78 dB, 10.4x
//     + trellis quantisation                44.0 kb/s, 51.05 dB, 11.1x
//     + 8 references                        40.3 kb/s, 51.08 dB, 10.0x
//     + adaptive quantisation off           46.5 kb/s, 51.58 dB, 10.0x
//       (a keyframe every 100 s; every 20 s: 48.3 kb/s at 51.58 dB; every 5 s
//        as before: 52.8 kb/s at 51.61 dB)
//   slow preset, the goal (factors 18-30)   58.1 kb/s at 51.63 dB, 44.5 at 51.04,
//                                           35.0 at 50.03; 6.5x
// Adaptive quantisation spends bits on the flat black, which has nothing to
// show; without it the PSNR rises more than the rate. So: veryfast with 8
// references, umh motion search, trellis quantisation and no adaptive
// quantisation, a keyframe every 20 s (media_video.cpp): 48.3 kb/s at 51.58 dB,
// where the slow preset needs 56.9 kb/s for that PSNR (15% more), in about 2.3
// times the processor time of the fastest preset; the encoder uses two threads.
// Its rate factor is --quality less 8, as VP9's level is: the default, 28,
// gives factor 20, about the PSNR the default gave before.
//
// VP9 in its realtime mode for screen content, without adaptive quantisation
// (121.5 kb/s at 51.34 dB before, at speed 8 with it; now 81.7 kb/s at 51.43
// dB at speed 6, 10.3x in processor time). Its good mode reaches that PSNR at
// about 59 kb/s, but at speed 1 it runs at 2x real time, far from the 20x an
// export keeps, and its faster speeds lose most of the gain (speed 5: 49.2 kb/s
// at 50.44 dB, where speed 1 needs 37; 4.2x).
#include "outputs/export/video_tuning.h"

#include <algorithm>

namespace zephyra {

namespace {

// Both encoders read --quality less this: their factor and level.
constexpr std::int32_t BELOW_QUALITY = 8;

// x264's rate factor 0 is lossless coding, which only the High 4:4:4 Predictive
// profile has: browsers and phones do not play it, and for this picture it is
// even smaller than factor 1. So the best --quality is factor 1, the best that
// the High profile (4:2:0, which every player decodes) holds.
constexpr std::int32_t BEST_X264_FACTOR = 1;
constexpr std::int32_t HIGHEST_VP9_LEVEL = 63;

// Two threads: as many as the machine of the benchmarks has, and the same on
// every machine, so that a file made again from its comment is the same.
constexpr const char* ENCODER_THREADS = "2";

std::vector<EncoderSetting> x264_settings(std::int32_t quality) {
    return {
        {"preset", "veryfast"},
        {"x264-params", "ref=8:me=umh:trellis=1:aq-mode=0"},
        {"profile", "high"},
        {"threads", ENCODER_THREADS},
        {"crf", std::to_string(std::max(quality - BELOW_QUALITY, BEST_X264_FACTOR))},
    };
}

std::vector<EncoderSetting> vp9_settings(std::int32_t quality) {
    return {
        {"deadline", "realtime"},
        {"cpu-used", "6"},
        {"tune-content", "screen"},
        {"aq-mode", "0"},
        {"row-mt", "1"},
        {"tile-columns", "1"},
        {"threads", ENCODER_THREADS},
        {"crf", std::to_string(std::clamp(quality - BELOW_QUALITY, 0, HIGHEST_VP9_LEVEL))},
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
