// SPDX-License-Identifier: GPL-2.0-or-later
// What the export benchmarks compare videos with: the pictures a run showed, one
// a stretch of the export's time (after each pass, then the final one when it
// differs), and a video decoded again, frame by frame, against them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "shell/run.h"
#include "view/shown_picture.h"

namespace zephyra {

// A run consumer that keeps the pictures of the run it watches.
const RunConsumer& picture_recorder();

// The pictures the recorder kept of the latest run.
const std::vector<ShownPicture>& recorded_pictures();

struct VideoQuality {
    double psnr_db = 0.0;      // of every decoded frame against its picture, in RGB
    double video_bytes = 0.0;  // the video stream's packets
    std::size_t frames = 0;
};

// The PSNR of the video in `path` against `pictures` (BT.709, as the export
// converts), and the video stream's size.
VideoQuality video_quality(const std::string& path, std::span<const ShownPicture> pictures);

}  // namespace zephyra
