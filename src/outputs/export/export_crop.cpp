// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/export_crop.h"

#include <algorithm>
#include <bit>

#include "outputs/export/run_export.h"
#include "shared/frame_layout.h"
#include "shell/run.h"

namespace zephyra {

namespace {

// Grows [first, first + length) to `wanted` within [0, limit), about its centre.
void grow(std::int32_t& first, std::int32_t& length, std::int64_t wanted, std::int32_t limit) {
    // `wanted` is limited to the picture's extent, so `limit - grown` is never negative. A part
    // already that long or longer is left as it is.
    const auto grown = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, limit));
    if (grown <= length) {
        return;
    }
    // The centre is kept doubled so that it stays an integer. With first 10, length 4 and wanted
    // 8, centre_twice is 24 and first becomes (24 − 8) / 2 = 8, then it is clamped into the
    // picture.
    const std::int32_t centre_twice = 2 * first + length;
    first = std::clamp((centre_twice - grown) / 2, 0, limit - grown);
    length = grown;
}

void include(std::optional<PictureBox>& box, std::int32_t left, std::int32_t right,
             std::int32_t y) {
    if (!box) {
        // Coordinates here are inclusive, so one pixel gives a width of 1.
        box = PictureBox{left, y, right - left + 1, 1};
        return;
    }
    const std::int32_t box_right = std::max(box->x + box->w - 1, right);
    const std::int32_t box_bottom = std::max(box->y + box->h - 1, y);
    box->x = std::min(box->x, left);
    box->y = std::min(box->y, y);
    box->w = box_right - box->x + 1;
    box->h = box_bottom - box->y + 1;
}

}  // namespace

Rect shown_part(const std::optional<PictureBox>& crop, ExportSize size) {
    if (!crop) {
        return WHOLE_PICTURE;
    }
    Rect part{crop->x, crop->y, crop->w, crop->h};
    // On the screen the part is w * 5 wide and h * 12 tall; the pictures are
    // size.width : size.height.
    const std::int64_t wide = std::int64_t{part.w} * SHOWN_PIXEL_W * size.height;
    const std::int64_t tall = std::int64_t{part.h} * SHOWN_PIXEL_H * size.width;
    // The two shapes are compared by cross-multiplying in 64 bits, and the shorter side grows,
    // rounded up, so the crop always stays inside. A 40 x 10 part in 640 x 480 pictures gives wide
    // 96000 and tall 76800, and its height grows to ceil(96000 / 7680) = 13.
    if (wide < tall) {
        const std::int64_t unit = SHOWN_PIXEL_W * size.height;
        grow(part.x, part.w, (tall + unit - 1) / unit, PICTURE_WIDTH);
    } else if (tall < wide) {
        const std::int64_t unit = SHOWN_PIXEL_H * size.width;
        grow(part.y, part.h, (wide + unit - 1) / unit, PICTURE_HEIGHT);
    }
    return part;
}

void add_lit_pixels(const ShownPicture& picture, std::optional<PictureBox>& drawn) {
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        const std::uint8_t* row = picture.memory.data() + row_offset(y);
        const std::uint8_t* end = row + BANK_ROW_BYTES;
        const std::uint8_t* first = std::find_if(row, end, [](std::uint8_t b) { return b != 0; });
        if (first == end) {
            continue;
        }
        const std::uint8_t* last = end - 1;
        // This loop stops, at `first` at the latest, because that byte is non-zero.
        while (*last == 0) {
            --last;
        }
        // Each byte holds eight pixels, leftmost in the top bit. A first non-zero byte 0x20 at
        // index 3 gives left = 24 + 2 = 26.
        const auto left = static_cast<std::int32_t>((first - row) * 8 + std::countl_zero(*first));
        const auto right =
            static_cast<std::int32_t>((last - row) * 8 + 7 - std::countr_zero(*last));
        include(drawn, left, right, y);
    }
}

std::optional<PictureBox> crop_around(const std::optional<PictureBox>& drawn) {
    if (!drawn) {
        return std::nullopt;
    }
    const std::int32_t left = std::max(0, drawn->x - CROP_MARGIN_COLUMNS);
    const std::int32_t top = std::max(0, drawn->y - CROP_MARGIN_ROWS);
    // Right and bottom are exclusive here. A drawn box at x 5, 10 wide, becomes left 0 and right
    // 31, so it is 31 wide.
    const std::int32_t right = std::min(PICTURE_WIDTH, drawn->x + drawn->w + CROP_MARGIN_COLUMNS);
    const std::int32_t bottom = std::min(PICTURE_HEIGHT, drawn->y + drawn->h + CROP_MARGIN_ROWS);
    return PictureBox{left, top, right - left, bottom - top};
}

bool find_automatic_crop(RunOptions& options, const std::vector<ScriptEntry>& script, int& status) {
    // Without --crop auto, `status` is left untouched.
    if (!options.crop.automatic) {
        return true;
    }
    const std::array consumers = {export_measurement()};
    // Only the measurement consumer and the headless host run, so this pass writes and shows
    // nothing. Any status other than EXIT_NORMAL ends the export.
    status = run_program(options, script, headless_host(), consumers);
    if (status != EXIT_NORMAL) {
        return false;
    }
    // The crop is no longer automatic, so a second call does not run the clip again.
    options.crop = ExportCrop{measured_crop(), false};
    return true;
}

}  // namespace zephyra
