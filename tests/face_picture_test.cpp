// SPDX-License-Identifier: GPL-2.0-or-later
// The picture a face shows, made once a look: a refresh says whether it differs
// from the one shown, the face shows that same picture with the driver's cursor
// drawn in, and a face that lost what it showed shows it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "face/face_picture.h"
#include "face/face_state.h"
#include "platform/adapter_memory.h"
#include "platform/mouse_driver.h"
#include "platform/palette.h"
#include "platform/video.h"
#include "shared/frame_layout.h"
#include "test_support.h"
#include "view/picture.h"
#include "view/picture_scale.h"

namespace zephyra {
namespace {

// The first unlit pixel on row 20 is lit, so the frame really changes whatever noise filled it. A
// row already fully lit would leave the frame unchanged.
void light_an_unlit_pixel() {
    for (int x = 0; x < PICTURE_WIDTH; ++x) {
        if (!test::pixel_lit(x, 20)) {
            test::light({{x, 20}});
            return;
        }
    }
}

// A face drawing is imitated here: the pixels are read, and the result dropped, before the picture
// is recorded as shown, which later refreshes compare against.
void show() {
    static_cast<void>(face_picture_pixels());
    face_picture_shown();
}

// Each step calls show after its check, so every refresh compares with the picture of the step
// before. Only "the same picture" expects no change, and forgetting the shown picture counts as a
// change with the frame untouched.
TEST(FacePicture, ARefreshSaysWhetherThePictureDiffersFromTheOneShown) {
    test::reset_world();
    reset_face_state();
    test::fill_frame_with_noise(3);
    struct Step {
        const char* name;
        void (*change)();
        bool changed;
    };
    const std::vector<Step> steps = {
        {"nothing shown yet", [] {}, true},
        {"the same picture", [] {}, false},
        {"a pixel drawn", light_an_unlit_pixel, true},
        {"the colour selected", [] { set_background(4); }, true},
        {"the driver's cursor shown", [] { driver_show_cursor(); }, true},
        {"the pointer moved", [] { driver_set_position(100, 50); }, true},
        {"the face lost its picture", [] { face_picture_forget(); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        // true asks for the driver's cursor to be drawn into the picture.
        EXPECT_EQ(face_picture_refresh(true), step.changed) << step.name;
        // The picture's memory must always match the frame buffer, whatever the refresh answered.
        EXPECT_EQ(face_picture().memory, frame_image()) << step.name;
        show();
    }
    // The last picture shown had the cursor drawn in, so a refresh without it differs.
    EXPECT_TRUE(face_picture_refresh(false)) << "the cursor left out differs";
}

TEST(FacePicture, TheShownPictureHasTheCursorDrawnInAndTheFrameStaysAsItIs) {
    test::reset_world();
    reset_face_state();
    test::fill_frame_with_noise(5);
    driver_show_cursor();
    driver_set_position(320, 100);
    const FrameImage before = frame_image();
    ASSERT_TRUE(face_picture_refresh(true));
    const ShownPicture& picture = face_picture();
    ASSERT_TRUE(picture.cursor_shown);
    // The expected pixels are the frame before the refresh with the picture's cursor overlaid on a
    // copy.
    FrameImage expected = before;
    overlay_cursor(expected, cursor_of(picture));
    const std::span<const std::uint8_t> pixels = face_picture_pixels();
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), expected.begin(), expected.end()));
    EXPECT_NE(expected, before) << "the cursor shows";
    EXPECT_EQ(frame_image(), before) << "the cursor never goes into the frame buffer";
    // Full coverage shades to the picture's foreground colour, and zero coverage to the
    // background.
    EXPECT_EQ(face_shades()[COVERAGE_FULL], foreground_rgb(picture.colour));
    EXPECT_EQ(face_shades()[0], BACKGROUND_RGB);
}

}  // namespace
}  // namespace zephyra
