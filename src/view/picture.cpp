// SPDX-License-Identifier: GPL-2.0-or-later
#include "view/picture.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/adapter_memory.h"
#include "shared/frame_layout.h"

namespace zephyra {

namespace {

constexpr int CURSOR_ROWS = 16;

// X: outline (background colour), o: fill (foreground colour), '.': the picture.
// Each row reaches two columns further, as the pixels are 2.4 times as tall as wide.
constexpr std::array<std::string_view, 10> ARROW = {
    "XX..............", "XooXX...........", "XooooXX.........", "XooooooXX.......",
    "XooooooooXX.....", "XooooooXXXX.....", "XooXXooX........", "XXX.XooX........",
    "....XooX........", "....XXXX........",
};

// The first 16 words are screen masks and the last 16 are cursor masks; bit 15 is column 0. An
// outline cell clears its screen bit, and a fill cell also sets its cursor bit. Rows 10 to 15 keep
// 0xFFFF and 0, so they leave the picture unchanged. Example: row 0, "XX..", gives screen 0x3FFF
// and cursor 0.
constexpr std::array<std::uint16_t, 32> arrow_masks() {
    std::array<std::uint16_t, 32> masks{};
    for (std::size_t row = 0; row < 16; ++row) {
        std::uint16_t screen = 0xFFFF;
        std::uint16_t cursor = 0;
        if (row < ARROW.size()) {
            for (std::size_t column = 0; column < 16; ++column) {
                const auto bit = static_cast<std::uint16_t>(0x8000u >> column);
                const char cell = ARROW[row][column];
                if (cell != '.') {
                    screen = static_cast<std::uint16_t>(screen & ~bit);
                }
                if (cell == 'o') {
                    cursor = static_cast<std::uint16_t>(cursor | bit);
                }
            }
        }
        masks[row] = screen;
        masks[row + 16] = cursor;
    }
    return masks;
}

}  // namespace

const std::array<std::uint16_t, 32> DEFAULT_ARROW_MASKS = arrow_masks();

void overlay_cursor(std::span<std::uint8_t> frame_buffer, const CursorView& view) {
    // Hidden, or no driver cursor: the buffer is left unchanged.
    if (!view.shown || view.cursor == nullptr) {
        return;
    }
    const DriverCursor& cursor = *view.cursor;
    const auto& masks = cursor.custom_shape ? cursor.masks : DEFAULT_ARROW_MASKS;
    const int hot_x = cursor.custom_shape ? cursor.hot_x : DEFAULT_ARROW_HOT_X;
    const int hot_y = cursor.custom_shape ? cursor.hot_y : DEFAULT_ARROW_HOT_Y;
    for (int row = 0; row < CURSOR_ROWS; ++row) {
        // The hot spot lands on the pointer, so the shape starts hot_y rows above it and hot_x
        // columns to its left. Cells off the picture are skipped.
        const int y = view.pointer_y - hot_y + row;
        if (y < 0 || y >= PICTURE_HEIGHT) {
            continue;
        }
        const auto r = static_cast<std::size_t>(row);
        for (int column = 0; column < 16; ++column) {
            const int x = view.pointer_x - hot_x + column;
            if (x < 0 || x >= PICTURE_WIDTH) {
                continue;
            }
            const auto bit = static_cast<std::uint16_t>(0x8000u >> column);
            // Eight pixels per byte, most significant bit leftmost. Example: x 10 is byte 1 of its
            // row, mask 0x20.
            std::uint8_t& byte = frame_buffer[row_offset(y) + static_cast<std::size_t>(x >> 3)];
            const auto pixel = static_cast<std::uint8_t>(0x80u >> (x & 7));
            bool lit = (byte & pixel) != 0;
            // Each pixel is ANDed with its screen bit, then XORed with its cursor bit: the fill
            // turns lit, the outline unlit, and '.' cells keep the picture.
            lit = (lit && (masks[r] & bit) != 0) != ((masks[r + 16] & bit) != 0);
            byte = static_cast<std::uint8_t>(lit ? byte | pixel : byte & ~pixel);
        }
    }
}

void compose_picture(std::span<const std::uint8_t> frame_buffer, Rgb foreground,
                     const CursorView& cursor, std::span<std::uint32_t> argb_pixels) {
    // A copy is made, so the caller's frame buffer never gets the cursor. frame_buffer must hold
    // at least ADAPTER_MEMORY_BYTES.
    std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> shown{};
    std::copy_n(frame_buffer.begin(), shown.size(), shown.begin());
    overlay_cursor(shown, cursor);
    expand_picture(shown, argb(foreground), argb(BACKGROUND_RGB), argb_pixels);
}

void expand_picture(std::span<const std::uint8_t> frame_buffer, std::uint32_t lit,
                    std::uint32_t unlit, std::span<std::uint32_t> pixels) {
    // Output is row-major, BANK_ROW_BYTES × 8 pixels per row taken from bit 7 down, so pixels must
    // hold PICTURE_HEIGHT times that.
    std::size_t out = 0;
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        const std::size_t line = row_offset(y);
        for (std::size_t byte = 0; byte < BANK_ROW_BYTES; ++byte) {
            const std::uint8_t bits = frame_buffer[line + byte];
            for (int bit = 7; bit >= 0; --bit) {
                pixels[out++] = ((bits >> bit) & 1) != 0 ? lit : unlit;
            }
        }
    }
}

namespace {

struct IconCanvas {
    // Starts all zero, so undrawn pixels keep the value 0. set ignores coordinates off the icon.
    std::vector<std::uint32_t> pixels =
        std::vector<std::uint32_t>(static_cast<std::size_t>(WINDOW_ICON_SIZE * WINDOW_ICON_SIZE));
    void set(int x, int y, Rgb colour) {
        if (x >= 0 && x < WINDOW_ICON_SIZE && y >= 0 && y < WINDOW_ICON_SIZE) {
            pixels[static_cast<std::size_t>(y * WINDOW_ICON_SIZE + x)] = argb(colour);
        }
    }
    void box(int x0, int y0, int x1, int y1, Rgb colour) {
        // Outline only, with both corners included.
        for (int x = x0; x <= x1; ++x) {
            set(x, y0, colour);
            set(x, y1, colour);
        }
        for (int y = y0; y <= y1; ++y) {
            set(x0, y, colour);
            set(x1, y, colour);
        }
    }
};

}  // namespace

std::vector<std::uint32_t> window_icon_pixels() {
    IconCanvas icon;
    // The screen: a grey bezel round a black 4:3 picture.
    for (int y = 6; y <= 57; ++y) {
        for (int x = 1; x <= 62; ++x) {
            icon.set(x, y, RGBI_PALETTE[8]);
        }
    }
    for (int y = 10; y <= 53; ++y) {
        for (int x = 5; x <= 58; ++x) {
            icon.set(x, y, BACKGROUND_RGB);
        }
    }
    // A box, a circle round the middle and a freehand stroke, as the tools leave them.
    icon.box(10, 15, 30, 30, RGBI_PALETTE[15]);
    // 360 points at radius 12 about (38,33); rounding makes many of them fall on the same pixel.
    for (int step = 0; step < 360; ++step) {
        const double angle = step * 3.14159265358979 / 180.0;
        icon.set(38 + static_cast<int>(std::lround(12 * std::cos(angle))),
                 33 + static_cast<int>(std::lround(12 * std::sin(angle))), RGBI_PALETTE[11]);
    }
    for (int x = 9; x <= 54; ++x) {
        // A downward-opening curve two pixels thick: x 9 gives y 48, and x 54 gives 48 − 2025/70 =
        // 20 with integer division.
        const int y = 48 - ((x - 9) * (x - 9)) / 70;
        icon.set(x, y, RGBI_PALETTE[14]);
        icon.set(x, y + 1, RGBI_PALETTE[14]);
    }
    return icon.pixels;
}

}  // namespace zephyra
