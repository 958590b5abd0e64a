// SPDX-License-Identifier: GPL-2.0-or-later
// What the export's tests share: small replays, a run in this process with the
// export beside a recorder of what the run showed and sounded, the pictures a
// file should hold, and the files decoded again with the libraries that wrote
// them (giflib, libwebp, libpng, FFmpeg).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/palette.h"
#include "view/picture_scale.h"
#include "view/shades.h"

namespace zephyra::test {

inline constexpr std::uint32_t PACE = DEFAULT_PASSES_PER_SECOND;

// The marker on (drawn into the picture without a mouse), freehand with a
// colour step in the middle, a rectangle, a circle: 22 passes, and a picture at
// the end that differs from the one after the last pass (the marker gone).
extern const std::string SHAPES;

// Freehand held still at (400, 100) (count 8000, 149.1 Hz) for 24 passes, F8
// off for 12, F8 on again at (340, 180) (count 400, 2983 Hz) for 24.
extern const std::string TONES;

std::string repeated(const std::string& text, int times);

struct Shown {
    std::vector<std::uint8_t> memory;
    int colour = -1;
};

// What the run showed and sounded, pass by pass, seen through the run hook
// beside the export.
struct Recording {
    std::vector<Shown> after_pass;  // [k - 1]: after pass k
    std::vector<bool> sounding;     // at the end of each pass
    std::vector<std::uint16_t> divisor;
    Shown at_end;
};

// Runs `replay` headless in this process, without a mouse, seed 1, with the
// export to `output` and the recorder beside it; `extra` options come first.
Recording export_run(const std::string& replay, const std::string& output,
                     std::vector<std::string_view> extra = {});

bool same(const Shown& a, const Shown& b);

// The stretches of a run's export: a pass each, and the final picture when it
// differs from the last pass's.
std::size_t stretches(const Recording& run);

std::vector<std::uint8_t> coverage_of(const Shown& shown, const PictureScale& scale);

using RgbPicture = std::vector<std::uint8_t>;  // rows of RGB bytes

// The picture as a GIF (or WebP) of this size shows it: each coverage as the
// nearest of the palette's levels, in the colours of the moment (or `shades`).
RgbPicture gif_rendering(const Shown& shown, const PictureScale& scale);
RgbPicture exact_rendering(const Shown& shown, const PictureScale& scale);

// "" when equal, else where they first differ.
std::string first_difference(const RgbPicture& got, const RgbPicture& expected, int width);

double psnr(const RgbPicture& got, const RgbPicture& expected);

struct GifMovie {
    int width = 0;
    int height = 0;
    std::vector<RgbPicture> frames;                  // the canvas after each frame
    std::vector<std::vector<std::uint8_t>> opacity;  // of each frame's pixels: 0 or 255
    std::vector<int> delays_cs;
    std::size_t stored_pixels = 0;  // in all the frames' rectangles
    std::optional<int> repeats;     // the loop extension's: none, the GIF plays once
    std::string comment;
};
GifMovie decode_gif(const std::string& path);

// An animated WebP as browsers show it: the canvas after each frame, with each
// pixel's opacity, and when each frame begins.
struct WebpMovie {
    int width = 0;
    int height = 0;
    std::vector<RgbPicture> frames;
    std::vector<std::vector<std::uint8_t>> opacity;
    std::vector<int> start_ms;  // each frame's start; then the end of the last
    int loop_count = -1;
    std::string xmp;  // the XMP packet
};
WebpMovie decode_webp(const std::string& path);

// Frames a decoding keeps, the last ones: enough for a second of hold.
inline constexpr std::size_t KEPT_FRAMES = 16;

struct DecodedMedia {
    int width = 0;
    int height = 0;
    std::vector<double> frame_seconds;
    std::vector<RgbPicture> first_frames;  // up to KEPT_FRAMES
    std::vector<RgbPicture> last_frames;   // up to KEPT_FRAMES, oldest first
    std::vector<float> sound;              // mono at EXPORT_SAMPLE_RATE_HZ, from time 0
    std::string comment;                   // the file's metadata
    std::string video_codec;               // FFmpeg's name of the video's codec
    int video_profile = 0;                 // as FFmpeg numbers them
    std::string pixel_format;
    double video_end_seconds = 0.0;  // where the last picture stops showing
    double sound_seconds = 0.0;      // the sound stream's length
};
DecodedMedia decode_media(const std::string& path);

double loudness(const std::vector<float>& sound, std::uint64_t begin, std::uint64_t end);

// From the first to the last rising zero crossing, each placed between samples.
double pitch_hz(const std::vector<float>& sound, std::uint64_t begin, std::uint64_t end);

// The tone sounds in each pass's stretch as the speaker stood at the end of the
// pass (give or take a pass where it changes), at its pitch.
void expect_tone(const std::vector<float>& sound, const Recording& run, const std::string& name);

// How far the second sound strays from the first, as a share of the first's
// loudness.
double relative_error(const std::vector<float>& reference, const std::vector<float>& other);

std::string output_path(const std::string& name);

// The picture after `passes` of a headless run of the replay (its frame dump),
// as the export's runs make it: without a mouse, seed 1.
std::vector<std::uint8_t> headless_picture(const std::string& replay, std::uint64_t passes);

// The top-level boxes of an MP4, in their order.
std::vector<std::string> mp4_boxes(const std::string& path);

struct PngRead {
    int width = 0;
    int height = 0;
    RgbPicture rgb;
    std::vector<std::uint8_t> alpha;  // each pixel's, when the picture has any
    std::string comment;              // the Comment text chunk
};
PngRead read_png(const std::string& path);

}  // namespace zephyra::test
