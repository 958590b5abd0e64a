// SPDX-License-Identifier: GPL-2.0-or-later
// The window's pure decisions: the picture's colours and the driver's cursor over
// it, where the 4:3 picture sits, the sharp filter's whole-number enlargement,
// the pace steps and title, and host mouse motion as screen pixels.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/host_settings.h"
#include "platform/adapter_memory.h"
#include "platform/palette.h"
#include "shared/frame_layout.h"
#include "shared/program_state.h"
#include "test_support.h"
#include "view/picture.h"
#include "view/pointer_motion.h"

namespace zephyra {
namespace {

using Pixels = std::vector<std::uint32_t>;

// Renders the current frame_image into a fresh buffer holding one ARGB word per picture pixel. A
// default CursorView draws no cursor, so the first test sees only the frame.
Pixels compose(Rgb foreground, const CursorView& cursor) {
    Pixels pixels(static_cast<std::size_t>(PICTURE_WIDTH * PICTURE_HEIGHT));
    compose_picture(frame_image(), foreground, cursor, pixels);
    return pixels;
}

// Pixels are stored row by row, PICTURE_WIDTH to a row. There is no range check, so callers must
// keep x and y inside the picture.
std::uint32_t at(const Pixels& pixels, int x, int y) {
    return pixels[static_cast<std::size_t>(y * PICTURE_WIDTH + x)];
}

// The frame is filled with seeded noise and every pixel is compared: lit bits must take the
// foreground colour and the others opaque black, both with alpha 0xFF. foreground_rgb(-1) gives
// the default white.
TEST(WindowPicture, ShowsEveryBitInTheForegroundColour) {
    struct Case {
        const char* name;
        Rgb foreground;
        std::uint32_t expected;
    };
    const std::array<Case, 4> cases = {{
        {"default white", foreground_rgb(-1), 0xFFFFFFFF},
        {"colour 1 blue", foreground_rgb(1), 0xFF0000AA},
        {"colour 6 brown", foreground_rgb(6), 0xFFAA5500},
        {"colour 14 yellow", foreground_rgb(14), 0xFFFFFF55},
    }};
    for (const Case& c : cases) {
        // Resetting before each fill means every case starts from the same world state.
        test::reset_world();
        test::fill_frame_with_noise(7);
        const Pixels pixels = compose(c.foreground, CursorView{});
        // Mismatches are counted rather than checked pixel by pixel, so a wrong colour gives one
        // failure per case instead of one per pixel.
        int mismatches = 0;
        for (int y = 0; y < PICTURE_HEIGHT; ++y) {
            for (int x = 0; x < PICTURE_WIDTH; ++x) {
                const std::uint32_t wanted = test::pixel_lit(x, y) ? c.expected : 0xFF000000;
                mismatches += at(pixels, x, y) == wanted ? 0 : 1;
            }
        }
        EXPECT_EQ(mismatches, 0) << c.name;
    }
}

// The driver's rule: the screen mask ANDed into the picture, then the cursor mask
// exclusive-ored, the shape placed by its hot spot, clipped at the edges.
TEST(WindowPicture, DrawsTheDriversCursorOverThePictureOnly) {
    test::reset_world();
    test::fill_frame_with_noise(11);
    // A copy of the frame taken before any drawing, to show at the end that the cursor is only
    // composed into the output.
    const FrameImage frame_before = frame_image();
    DriverCursor cursor;
    cursor.custom_shape = true;
    // The cursor masks are read as 32 rows of 16 bits: rows 0 to 15 are the screen mask that is
    // ANDed in, and rows 16 to 31 are the cursor mask that is exclusive-ored, as indexed below.
    cursor.masks = mouse_cursor_masks;
    cursor.hot_x = MOUSE_CURSOR_HOT_X;
    cursor.hot_y = MOUSE_CURSOR_HOT_Y;
    struct Case {
        const char* name;
        int pointer_x, pointer_y;
    };
    const std::array<Case, 3> cases = {
        {{"middle", 320, 100}, {"top left", 0, 0}, {"bottom right", 639, 199}}};
    for (const Case& c : cases) {
        const Pixels pixels =
            compose(foreground_rgb(-1), CursorView{true, &cursor, c.pointer_x, c.pointer_y});
        for (int row = 0; row < 16; ++row) {
            for (int column = 0; column < 16; ++column) {
                // The shape's top left is the pointer minus the hot spot. Cells that fall outside
                // the picture are skipped, because the composer clips them.
                const int x = c.pointer_x - MOUSE_CURSOR_HOT_X + column;
                const int y = c.pointer_y - MOUSE_CURSOR_HOT_Y + row;
                if (x < 0 || x >= PICTURE_WIDTH || y < 0 || y >= PICTURE_HEIGHT) {
                    continue;
                }
                // Column 0 is the high bit 0x8000; column 3, for example, is 0x1000.
                const auto bit = static_cast<std::uint16_t>(0x8000u >> column);
                const bool screen = (mouse_cursor_masks[static_cast<std::size_t>(row)] & bit) != 0;
                const bool lit_cursor =
                    (mouse_cursor_masks[static_cast<std::size_t>(row + 16)] & bit) != 0;
                // The frame pixel stays lit only where the screen mask bit is set, and then the
                // cursor bit flips it. So with a screen bit of 0 and a cursor bit of 1 the pixel
                // is white whatever the frame holds.
                const bool lit = (test::pixel_lit(x, y) && screen) != lit_cursor;
                ASSERT_EQ(at(pixels, x, y), lit ? 0xFFFFFFFFu : 0xFF000000u)
                    << c.name << ": row " << row << ", column " << column;
            }
        }
    }
    EXPECT_EQ(frame_image(), frame_before) << "the cursor never goes into the frame buffer";
}

// A DriverCursor left at its defaults has no custom shape and draws the arrow. The frame stays
// blank after reset_world, so a hidden cursor must leave every pixel black.
TEST(WindowPicture, DefaultArrowHasItsTipAtThePointer) {
    test::reset_world();
    DriverCursor cursor;
    const Pixels hidden = compose(foreground_rgb(-1), CursorView{false, &cursor, 100, 50});
    const Pixels shown = compose(foreground_rgb(-1), CursorView{true, &cursor, 100, 50});
    EXPECT_EQ(hidden, Pixels(hidden.size(), 0xFF000000)) << "a hidden cursor draws nothing";
    // The tip's outline at the hot spot, the white fill just below it, nothing
    // left of or above the tip.
    EXPECT_EQ(at(shown, 100, 50), 0xFF000000u);
    EXPECT_EQ(at(shown, 101, 51), 0xFFFFFFFFu);
    EXPECT_EQ(at(shown, 99, 51), 0xFF000000u);
    // Every pixel that is not black must lie right of and below the tip, within 15 pixels, and
    // more than 20 of them must be lit.
    int lit = 0;
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        for (int x = 0; x < PICTURE_WIDTH; ++x) {
            if (at(shown, x, y) != 0xFF000000u) {
                ++lit;
                EXPECT_TRUE(x > 100 && x < 116 && y > 50 && y < 66) << x << "," << y;
            }
        }
    }
    EXPECT_GT(lit, 20) << "the arrow's fill shows";
}

// letterbox gives the largest 4:3 rectangle that fits, centred, with both size and offset rounded
// down. For 1001x700: the width is 700*4/3 = 933.3, so 933, and x = (1001-933)/2 = 34. For
// 2560x1600: the width is 2133, and x = 427/2 = 213.
TEST(WindowPicture, LetterboxKeepsFourByThreeCentred) {
    struct Case {
        const char* name;
        int width, height;
        Rect expected;
    };
    const std::array<Case, 5> cases = {{
        {"exact 4:3", 640, 480, {0, 0, 640, 480}},
        {"wide window", 1920, 1080, {240, 0, 1440, 1080}},
        {"tall window", 800, 1000, {0, 200, 800, 600}},
        {"odd sizes", 1001, 700, {34, 0, 933, 700}},
        {"high-DPI pixels", 2560, 1600, {213, 0, 2133, 1600}},
    }};
    for (const Case& c : cases) {
        const Rect r = letterbox(c.width, c.height);
        EXPECT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_EQ(r.w, c.expected.w) << c.name;
        EXPECT_EQ(r.h, c.expected.h) << c.name;
    }
}

// Each factor is the rectangle's size divided by the picture's size (640 by 200), rounded down and
// never below 1. For 1440 x 1080: 1440/640 = 2.25 gives 2 and 1080/200 = 5.4 gives 5. For 320 x
// 240 the width alone would give 0, so it is raised to 1.
TEST(WindowPicture, SharpFilterEnlargesByWholeNumbersWithinTheFinalSize) {
    struct Case {
        const char* name;
        Rect rect;
        int x, y;
    };
    const std::array<Case, 5> cases = {{
        {"smallest window", {0, 0, 640, 480}, 1, 2},
        {"1440 x 1080", {240, 0, 1440, 1080}, 2, 5},
        {"3200 x 2400", {0, 0, 3200, 2400}, 5, 12},
        {"below the picture", {0, 0, 320, 240}, 1, 1},
        {"2133 x 1600", {213, 0, 2133, 1600}, 3, 8},
    }};
    for (const Case& c : cases) {
        const Prescale p = prescale_for(c.rect);
        EXPECT_EQ(p.x, c.x) << c.name;
        EXPECT_EQ(p.y, c.y) << c.name;
    }
}

// Host motion is scaled by the picture's size over its drawn size. 1280 points across a picture
// drawn 1280 wide make 640 pixels, and 24 points down on one drawn 960 tall make 24*200/960 = 5
// rows. A picture of zero size gives no motion instead of dividing by zero.
TEST(WindowMouse, CrossingThePictureCrossesTheScreen) {
    struct Case {
        const char* name;
        double dx, dy, picture_w, picture_h;
        int expected_dx, expected_dy;
    };
    const std::array<Case, 5> cases = {{
        {"whole picture", 1280, 960, 1280, 960, 640, 200},
        {"smallest window", 64, 48, 640, 480, 64, 20},
        {"leftwards and up", -128, -96, 1280, 960, -64, -20},
        {"tall pixels", 0, 24, 1280, 960, 0, 5},
        {"no picture", 10, 10, 0, 0, 0, 0},
    }};
    for (const Case& c : cases) {
        // A fresh remainder for each case, so no fraction is left over from the case before.
        MotionRemainder remainder;
        const PointerStep step = pointer_step(remainder, c.dx, c.dy, c.picture_w, c.picture_h);
        EXPECT_EQ(step.dx, c.expected_dx) << c.name;
        EXPECT_EQ(step.dy, c.expected_dy) << c.name;
    }
}

TEST(WindowMouse, SlowMovementsAddUp) {
    // The remainder keeps the fractions between calls. A single one-point step is less than one
    // pixel in both directions, so rounding each step on its own would add up to nothing here.
    MotionRemainder remainder;
    int x = 0;
    int y = 0;
    for (int i = 0; i < 48; ++i) {
        const PointerStep step = pointer_step(remainder, 1, 1, 1280, 960);
        x += step.dx;
        y += step.dy;
    }
    EXPECT_EQ(x, 24) << "48 points at half a pixel each";
    EXPECT_EQ(y, 10) << "48 points at 200/960 of a row each";
}

}  // namespace
}  // namespace zephyra
