// SPDX-License-Identifier: GPL-2.0-or-later
// The strip's texts fit between its buttons: at the ordinary window widths (700
// and 1080 points wide) they are drawn at twice the font's size where they can
// be (at 1080 the shorter ones; at 700 the buttons leave room for none), and are
// never cut: they fit at the font's own size down to the smallest
// window, the line giving way to the state where both would not. Its bar shows
// where each chapter begins, and that the run has gone on past the replay's end;
// its buttons show the player's state and the tooltip of the one under the
// pointer: all read back from the pixels drawn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backends/window/window_canvas.h"
#include "backends/window/window_controls.h"
#include "backends/window/window_display.h"
#include "backends/window/window_strip.h"
#include "face/face_texts.h"
#include "host/host_settings.h"
#include "view/picture.h"

namespace zephyra {
namespace {

// The texts' room between the buttons for a window this many points wide.
int room_width(int window_points) {
    const ControlsLayout layout = controls_layout(window_points);
    return layout.text_right - layout.text_left;
}

TEST(WindowStrip, TextsFitEveryWindowAndAreLargeWhereTheyCanBe) {
    struct Case {
        const char* name;
        FaceFacts facts;
        int zoom_at_700;
        int zoom_at_1080;
    };
    const PaceState paused{.passes_per_second = 12, .paused = true};
    const std::vector<Case> cases = {
        {"playing in the replay", {.pass = 1234, .replay_passes = 4400}, 1, 2},
        {"far past the replay's end", {.pass = 13897110000, .replay_passes = 440}, 1, 2},
        {"paused", {.pass = 200, .replay_passes = 290, .pace = paused}, 1, 2},
        {"the mouse captured", {.pass = 1234, .replay_passes = 4400, .captured = true}, 1, 1},
        {"the longest: paused with the mouse captured",
         {.pass = 99999999, .replay_passes = 99999999, .pace = paused, .captured = true},
         1,
         1},
        {"seeking far ahead",
         {.pass = 25000000, .replay_passes = 440, .seek_goal = 99999999},
         1,
         2},
        {"the end", {.pass = 99999999, .replay_passes = 99999999, .ended = true}, 1, 1},
        {"a screenshot saved", {.pass = 7, .message = "saved zephyra-0001.png"}, 1, 2},
    };
    for (const Case& c : cases) {
        const FaceTexts texts = face_texts(c.facts, FaceKind::window);
        for (const auto& [width, zoom] : {std::pair{700, c.zoom_at_700}, {1080, c.zoom_at_1080}}) {
            EXPECT_EQ(
                strip_text_zoom(text_of(texts.position), strip_right_text(texts, room_width(width)),
                                room_width(width)),
                zoom)
                << c.name << " at " << width;
        }
        const std::string_view right = strip_right_text(texts, room_width(MIN_WINDOW_WIDTH));
        const std::size_t characters = texts.position.size + 2 + right.size();
        EXPECT_LE(characters * STRIP_FONT_CELL,
                  static_cast<std::size_t>(room_width(MIN_WINDOW_WIDTH)))
            << c.name << ": fits the smallest window";
    }
}

// A window on SDL's offscreen driver with the software renderer, whose pixels
// can be read back, one pixel a point.
class StripPixels : public ::testing::Test {
protected:
    static constexpr int WIDTH = 1280;
    static constexpr int HEIGHT = 960 + TIMELINE_STRIP_POINTS;
    // The bar: 12 points in from either side, 4 below the strip's top, 4 high.
    static constexpr int BAR_X = 12;
    static constexpr int BAR_W = WIDTH - 24;
    static constexpr int BAR_Y = HEIGHT - TIMELINE_STRIP_POINTS + 4;

    void SetUp() override {
        // No GL driver is loaded (Mesa's leave allocations behind for LeakSanitizer).
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        HostSettings settings;
        settings.window_width = WIDTH;
        settings.window_height = HEIGHT;
        std::string reason;
        ASSERT_TRUE(display_open(settings, "strip", reason)) << reason;
    }
    void TearDown() override {
        display_close();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The strip drawn for `model` (with buttons showing `controls`), and the
    // colour of pixel (x, y) after it.
    static std::vector<std::uint32_t> drawn(const TimelineModel& model,
                                            const ControlsView& controls = {}) {
        TimelineView view;
        view.shown = true;
        view.model = model;
        view.controls = controls;
        display_draw(nullptr, view);
        SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(display_window_id()));
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), WIDTH * 4);
        return pixels;
    }
    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y) {
        return pixels[static_cast<std::size_t>(y) * WIDTH + static_cast<std::size_t>(x)] |
               0xFF000000u;
    }
    static int column_of(std::uint64_t pass, std::uint64_t length) {
        return BAR_X + static_cast<int>(pass * BAR_W / length);
    }
    // The buttons' icons on their 8 x 8 grid, 2 pixels a cell at one pixel a point:
    // the colour of cell (column, row) of a button's icon.
    static std::uint32_t icon_cell(const std::vector<std::uint32_t>& pixels, StripControl control,
                                   int column, int row) {
        const ControlsLayout layout = controls_layout(WIDTH);
        for (std::size_t i = 0; i < layout.count; ++i) {
            const ControlBox& box = layout.boxes[i];
            if (box.control == control) {
                const int x = box.x + 2 * column;
                const int y = HEIGHT - TIMELINE_STRIP_POINTS + box.y + 2 * row;
                return at(pixels, x, y);
            }
        }
        return 0;
    }
};

TEST_F(StripPixels, EachChapterIsAMarkAcrossTheBar) {
    TimelineModel model;
    model.passes = 90;
    model.length = 440;
    model.marks = {{80, TimelineMarkKind::chapter, 1}, {200, TimelineMarkKind::chapter, 2}};
    const std::vector<std::uint32_t> pixels = drawn(model);
    for (const TimelineMark& mark : model.marks) {
        const int x = column_of(mark.pass, model.length);
        EXPECT_EQ(at(pixels, x, BAR_Y - 1), argb(MARK_RGB))
            << "above the bar at pass " << mark.pass;
        EXPECT_EQ(at(pixels, x, BAR_Y + 5), argb(MARK_RGB))
            << "below the bar at pass " << mark.pass;
    }
    const int between = column_of(140, model.length);
    EXPECT_EQ(at(pixels, between, BAR_Y - 1), argb(BACKGROUND_RGB)) << "no mark between them";
    EXPECT_EQ(at(pixels, between, BAR_Y + 1), argb(TRACK_RGB)) << "the bar not done there";
    EXPECT_EQ(at(pixels, column_of(40, model.length), BAR_Y + 1), argb(DONE_RGB));
}

TEST_F(StripPixels, PastTheReplaysEndTheBarIsFullAndPointsOn) {
    const int beyond = BAR_X + BAR_W + 2;
    for (const bool past_end : {false, true}) {
        TimelineModel model;
        model.passes = past_end ? 13897110 : 430;
        model.length = 440;
        model.past_end = past_end;
        const std::vector<std::uint32_t> pixels = drawn(model);
        EXPECT_EQ(at(pixels, BAR_X + BAR_W - 1, BAR_Y + 1), argb(past_end ? DONE_RGB : TRACK_RGB))
            << past_end;
        EXPECT_EQ(at(pixels, beyond, BAR_Y + 1), argb(past_end ? DONE_RGB : BACKGROUND_RGB))
            << past_end;
    }
}

TEST_F(StripPixels, TheButtonsShowTheState) {
    struct Case {
        const char* name;
        ControlsView view;
        StripControl control;
        int column;
        int row;
        Rgb colour;
    };
    const std::vector<Case> cases = {
        // The play triangle's middle lies between the pause bars.
        {"paused: the triangle plays", {.paused = true}, StripControl::play, 4, 4, TEXT_RGB},
        {"playing: two bars pause", {.paused = false}, StripControl::play, 4, 4, BACKGROUND_RGB},
        {"playing: two bars pause", {.paused = false}, StripControl::play, 1, 4, TEXT_RGB},
        {"loop on", {.loop = true}, StripControl::loop, 1, 3, MARK_RGB},
        {"loop off, dim", {.loop = false}, StripControl::loop, 1, 3, TRACK_RGB},
        {"muted: a cross",
         {.muted = true, .volume_percent = 60},
         StripControl::volume,
         6,
         4,
         TEXT_RGB},
        {"muted: the speaker dim",
         {.muted = true, .volume_percent = 60},
         StripControl::volume,
         0,
         3,
         TRACK_RGB},
        {"sound at 60%: two bars", {.volume_percent = 60}, StripControl::volume, 7, 1, TEXT_RGB},
        {"sound at 40%: one bar",
         {.volume_percent = 40},
         StripControl::volume,
         7,
         1,
         BACKGROUND_RGB},
        {"under the pointer: white",
         {.hovered = StripControl::faster},
         StripControl::faster,
         3,
         1,
         WHITE_RGB},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> pixels = drawn(TimelineModel{}, c.view);
        EXPECT_EQ(icon_cell(pixels, c.control, c.column, c.row), argb(c.colour)) << c.name;
    }
}

// The tooltip stands above the strip over its button: white letters on a band
// where nothing was drawn without it.
TEST_F(StripPixels, TheButtonUnderThePointerHasItsTip) {
    const auto lit_above_strip = [](const std::vector<std::uint32_t>& pixels) {
        int lit = 0;
        for (int y = HEIGHT - TIMELINE_STRIP_POINTS - 14; y < HEIGHT - TIMELINE_STRIP_POINTS; ++y) {
            for (int x = 0; x < 300; ++x) {
                lit += at(pixels, x, y) == argb(WHITE_RGB) ? 1 : 0;
            }
        }
        return lit;
    };
    EXPECT_EQ(lit_above_strip(drawn(TimelineModel{})), 0);
    EXPECT_GT(lit_above_strip(drawn(TimelineModel{}, {.hovered = StripControl::faster})), 40);
}

}  // namespace
}  // namespace zephyra
