// SPDX-License-Identifier: GPL-2.0-or-later
// The window back end without a desktop: SDL's offscreen video driver and pushed
// host events. What is presented must be the frame buffer in its colours, with the
// driver's cursor over it; keys, mouse motion and buttons must reach the keyboard
// buffer and the driver stand-in as the PC gave them; closing the window and
// terminal signals end the program.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backends/headless/headless_host.h"
#include "backends/window/window_display.h"
#include "backends/window/window_host.h"
#include "backends/window/window_present.h"
#include "backends/window/window_session.h"
#include "host/host.h"
#include "host/host_settings.h"
#include "host/program_end.h"
#include "host/signals.h"
#include "platform/adapter_memory.h"
#include "platform/keyboard.h"
#include "platform/live_input.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "shared/program_state.h"
#include "test_support.h"
#include "view/picture.h"
#include "view/picture_scale.h"
#include "view/shades.h"

namespace zephyra {
namespace {

// A 1280 x 960 picture, with the timeline's strip below it.
constexpr int WINDOW_W = 1280;
constexpr int PICTURE_H = 960;
constexpr int WINDOW_H = PICTURE_H + TIMELINE_STRIP_POINTS;

void open_window(ScaleFilter filter = ScaleFilter::sharp, int width = WINDOW_W,
                 int height = WINDOW_H, bool fullscreen = false) {
    // The software renderer on a plain memory framebuffer: pixels can be read back,
    // and no GL driver is loaded (Mesa's leave allocations behind for LeakSanitizer).
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    test::reset_world();
    set_video_mode(VIDEO_MODE_TEXT);
    HostSettings settings;
    settings.window_width = width;
    settings.window_height = height;
    settings.filter = filter;
    settings.fullscreen = fullscreen;
    settings.mute = true;
    set_host_settings(settings);
    use_host(window_host());
    ASSERT_TRUE(host().has_display());
    catch_stop_signals();  // as a run does once the display is there
    set_video_mode(VIDEO_MODE_GRAPHICS);
    ASSERT_TRUE(display_is_open());
}

void close_window() {
    set_video_mode(VIDEO_MODE_TEXT);
    release_stop_signals();
    use_host(headless_host());
}

class WindowHost : public ::testing::Test {
protected:
    void SetUp() override { open_window(); }
    void TearDown() override { close_window(); }
};

// Lets the back end take what was pushed, presenting a changed picture first.
void let_host_run() {
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
    wait_for_input();
}

struct Screen {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * width + x)] | 0xFF000000u;
    }
};

Screen presented() {
    SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(display_window_id()));
    Screen screen;
    SDL_GetRendererOutputSize(renderer, &screen.width, &screen.height);
    screen.pixels.resize(static_cast<std::size_t>(screen.width * screen.height));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, screen.pixels.data(),
                         screen.width * 4);
    return screen;
}

// The middle of screen pixel (x, y) in the presented 1280 x 960 picture.
std::uint32_t shown_pixel(const Screen& screen, int x, int y) {
    return screen.at(x * WINDOW_W / 640 + 1, (2 * y + 1) * PICTURE_H / 400);
}

int mismatches(const Screen& screen, std::uint32_t foreground) {
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t wanted = test::pixel_lit(x, y) ? foreground : 0xFF000000u;
            wrong += shown_pixel(screen, x, y) == wanted ? 0 : 1;
        }
    }
    return wrong;
}

TEST(WindowPresent, ShowsTheFrameBufferInItsColours) {
    struct Case {
        const char* name;
        ScaleFilter filter;
        int colour;  // -1: none selected
        std::uint32_t foreground;
    };
    const std::vector<Case> cases = {
        {"sharp, white", ScaleFilter::sharp, -1, 0xFFFFFFFF},
        {"sharp, brown", ScaleFilter::sharp, 6, 0xFFAA5500},
        {"nearest, light cyan", ScaleFilter::nearest, 11, 0xFF55FFFF},
        {"nearest, colour 17 is blue", ScaleFilter::nearest, 17, 0xFF0000AA},
    };
    for (const Case& c : cases) {
        open_window(c.filter);
        test::fill_frame_with_noise(3);
        if (c.colour >= 0) {
            set_background(static_cast<std::int16_t>(c.colour));
        }
        let_host_run();
        EXPECT_EQ(mismatches(presented(), c.foreground), 0) << c.name;
        close_window();
    }
}

// The picture area is the filter's rendering to the pixel, bars included: the
// same enlargement as the exports', whatever the renderer.
TEST(WindowPresent, ThePictureIsTheFiltersRenderingToThePixel) {
    struct Case {
        const char* name;
        ScaleFilter filter;
        int width, height;  // the window's, with the strip
        int colour;
    };
    const std::vector<Case> cases = {
        {"sharp, a whole enlargement", ScaleFilter::sharp, WINDOW_W, WINDOW_H, -1},
        {"sharp, fractional, bars beside", ScaleFilter::sharp, 1000, 600 + TIMELINE_STRIP_POINTS,
         6},
        {"sharp, bars above and below", ScaleFilter::sharp, 700, 560 + TIMELINE_STRIP_POINTS, 9},
        {"nearest, fractional", ScaleFilter::nearest, 1000, 600 + TIMELINE_STRIP_POINTS, 11},
    };
    for (const Case& c : cases) {
        open_window(c.filter, c.width, c.height);
        test::fill_frame_with_noise(5);
        if (c.colour >= 0) {
            set_background(static_cast<std::int16_t>(c.colour));
        }
        let_host_run();
        const Screen screen = presented();
        const int area_h = c.height - TIMELINE_STRIP_POINTS;
        const PictureScale scale = plan_picture_scale(c.width, area_h, c.filter);
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(c.width * area_h));
        render_coverage(scale, frame_image(), coverage);
        const Rgb foreground = foreground_rgb(selected_foreground_colour());
        int wrong = 0;
        for (int y = 0; y < area_h; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const Rgb rgb = coverage_colour(coverage[static_cast<std::size_t>(y * c.width + x)],
                                                foreground);
                wrong += screen.at(x, y) == argb(rgb) ? 0 : 1;
            }
        }
        EXPECT_EQ(screen.width, c.width) << c.name;
        EXPECT_EQ(wrong, 0) << c.name;
        close_window();
    }
}

// --window sizes the whole window, the strip's band included, down to the
// smallest it takes, and the desktop is held to that smallest size (once the
// window leaves fullscreen too: an end-to-end test, as only a window manager
// keeps it). In fullscreen the picture takes the whole height; the strip lies
// over it only while it shows.
TEST(WindowSizes, WindowOptionFullscreenAndTheSmallestSize) {
    SDL_Window* window = nullptr;
    const auto size_of = [&window](void (*get)(SDL_Window*, int*, int*)) {
        int width = 0;
        int height = 0;
        get(window, &width, &height);
        return std::to_string(width) + "x" + std::to_string(height);
    };
    open_window(ScaleFilter::sharp, MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);
    window = SDL_GetWindowFromID(display_window_id());
    EXPECT_EQ(size_of(SDL_GetWindowSize), "640x480") << "--window 640x480";
    EXPECT_EQ(size_of(SDL_GetWindowMinimumSize), "640x480");
    close_window();

    open_window(ScaleFilter::sharp, WINDOW_W, WINDOW_H, true);
    window = SDL_GetWindowFromID(display_window_id());
    platform.adapter.stored.fill(0xFF);
    let_host_run();
    const Screen screen = presented();
    const Rect picture = letterbox(screen.width, screen.height);
    EXPECT_EQ(picture.h, screen.height) << "the picture takes the whole height";
    EXPECT_EQ(screen.at(screen.width / 2, screen.height - 1), 0xFFFFFFFFu)
        << "no strip over the picture while it is hidden";
    EXPECT_FALSE(display_timeline_at(screen.width / 2, screen.height - 8).has_value())
        << "a click where the hidden strip would be is no seek";
    close_window();
}

TEST_F(WindowHost, LetterBoxesAWindowOfAnotherShape) {
    platform.adapter.stored.fill(0xFF);
    SDL_SetWindowSize(SDL_GetWindowFromID(display_window_id()), 1600, WINDOW_H);
    let_host_run();
    const Screen screen = presented();
    ASSERT_EQ(screen.width, 1600);
    EXPECT_EQ(screen.at(100, 480), 0xFF000000u) << "left bar";
    EXPECT_EQ(screen.at(1500, 480), 0xFF000000u) << "right bar";
    EXPECT_EQ(screen.at(170, 480), 0xFFFFFFFFu) << "picture's left edge";
    EXPECT_EQ(screen.at(1430, 480), 0xFFFFFFFFu) << "picture's right edge";
}

TEST_F(WindowHost, DrawsTheDriversCursorOverThePresentedPicture) {
    driver_set_cursor_shape(mouse_cursor_masks, MOUSE_CURSOR_HOT_X, MOUSE_CURSOR_HOT_Y);
    driver_set_position(320, 100);
    driver_show_cursor();
    let_host_run();
    const Screen screen = presented();
    // Row 4 of the cross: columns 1-6 and 9-14 lit, 7 and 8 show the picture.
    EXPECT_EQ(shown_pixel(screen, 314, 100), 0xFFFFFFFFu);
    EXPECT_EQ(shown_pixel(screen, 320, 100), 0xFF000000u);
    EXPECT_EQ(shown_pixel(screen, 322, 100), 0xFFFFFFFFu);
    EXPECT_EQ(shown_pixel(screen, 320, 99), 0xFFFFFFFFu);
    EXPECT_EQ(test::lit_pixels().size(), 0u) << "nothing went into the frame buffer";
    driver_hide_cursor();
    let_host_run();
    EXPECT_EQ(shown_pixel(presented(), 314, 100), 0xFF000000u) << "hidden again";
}

void push_key(SDL_Keycode key, std::uint16_t modifiers, bool down = true, bool repeat = false) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.repeat = repeat ? 1 : 0;
    event.key.windowID = display_window_id();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

TEST_F(WindowHost, KeysReachTheKeyboardBufferAsTheBiosGaveThem) {
    struct Case {
        const char* name;
        SDL_Keycode key;
        std::uint16_t modifiers;
        std::uint8_t character;
        std::uint8_t scan;
    };
    const std::vector<Case> cases = {
        {"y", SDLK_y, 0, 'y', 0x15},
        {"Shift+y", SDLK_y, KMOD_LSHIFT, 'Y', 0x15},
        {"Enter", SDLK_RETURN, 0, 13, 0x1C},
        {"Right", SDLK_RIGHT, 0, 0, 0x4D},
        {"keypad Home", SDLK_KP_7, 0, 0, 0x47},
        {"F8", SDLK_F8, 0, 0, 0x42},
        {"Shift+F2", SDLK_F2, KMOD_RSHIFT, 0, 0x55},
    };
    for (const Case& c : cases) {
        push_key(c.key, c.modifiers);
        push_key(c.key, c.modifiers, false);
    }
    let_host_run();
    for (const Case& c : cases) {
        ASSERT_TRUE(key_ready()) << c.name;
        const KeyPress press = read_key_code();
        EXPECT_EQ(press.character, c.character) << c.name;
        EXPECT_EQ(press.scan_code, c.scan) << c.name;
    }
    EXPECT_FALSE(key_ready());
}

TEST_F(WindowHost, CtrlCEndsTheProgramAtTheNextKeyTest) {
    push_key(SDLK_c, KMOD_LCTRL);
    let_host_run();
    try {
        key_ready();
        FAIL() << "Ctrl+C did not end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exit_status, EXIT_INTERRUPTED);
    }
}

void push_motion(int dx, int dy) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = display_window_id();
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    SDL_PushEvent(&event);
}

void push_button(std::uint8_t button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = display_window_id();
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

// Every control shows its effect where the person looks, in fullscreen with the
// mouse captured too: the strip comes up with it and says what changed, in the
// title's words. A held key repeats the speed steps, never the switches. Hotkeys
// never reach the program.
TEST(WindowFeedback, EveryControlShowsItsEffectInTheStripAndTheTitle) {
    open_window(ScaleFilter::sharp, WINDOW_W, WINDOW_H, true);
    SDL_Window* window = SDL_GetWindowFromID(display_window_id());
    const std::string folder = std::filesystem::current_path().string();
    const std::string shots = test::fresh_folder("feedback-shots");
    std::filesystem::current_path(shots);
    // No pictures folder: the screenshot goes to the current folder.
    setenv("XDG_CONFIG_HOME", shots.c_str(), 1);
    push_button(SDL_BUTTON_LEFT, true);
    push_button(SDL_BUTTON_LEFT, false);
    let_host_run();
    ASSERT_TRUE(window_session.captured);
    struct Case {
        const char* name;
        SDL_Keycode key;
        std::uint16_t modifiers;
        bool repeat;
        bool down;
        const char* line;               // the strip's right-hand text, and the end of the title
        const char* message = nullptr;  // the strip's text in place of the line
    };
    const std::vector<Case> cases = {
        {"faster", SDLK_F12, KMOD_LCTRL, false, true, "20 passes/s - Ctrl+F10 frees the mouse"},
        {"held, faster again", SDLK_F12, KMOD_LCTRL, true, true,
         "30 passes/s - Ctrl+F10 frees the mouse"},
        {"slower", SDLK_F11, KMOD_LCTRL, false, true, "20 passes/s - Ctrl+F10 frees the mouse"},
        {"fast forward", SDLK_F12, KMOD_LALT, false, true,
         "fast forward - Ctrl+F10 frees the mouse"},
        {"fast forward let go", SDLK_F12, KMOD_LALT, false, false,
         "20 passes/s - Ctrl+F10 frees the mouse"},
        {"pause", SDLK_PAUSE, 0, false, true, "paused - Pause plays, Ctrl+F10 frees the mouse"},
        {"Pause held does not resume", SDLK_PAUSE, 0, true, true,
         "paused - Pause plays, Ctrl+F10 frees the mouse"},
        {"Alt+Pause resumes", SDLK_PAUSE, KMOD_LALT, false, true,
         "20 passes/s - Ctrl+F10 frees the mouse"},
        {"screenshot: the strip says so, the title keeps the state", SDLK_F5, KMOD_LCTRL, false,
         true, "20 passes/s - Ctrl+F10 frees the mouse", "saved zephyra-pass-0.png"},
    };
    for (const Case& c : cases) {
        window_session.timeline_until = {};
        window_session.message_until = {};
        push_key(c.key, c.modifiers, c.down, c.repeat);
        let_host_run();  // takes the key
        let_host_run();  // shows the strip
        const std::string title = SDL_GetWindowTitle(window);
        EXPECT_TRUE(title.ends_with(std::string(" - ") + c.line)) << c.name << ": " << title;
        EXPECT_TRUE(window_session.shown.timeline.shown) << c.name;
        EXPECT_EQ(text_of(window_session.shown.timeline.texts.line), c.message ? c.message : c.line)
            << c.name;
    }
    EXPECT_TRUE(std::filesystem::exists(shots + "/zephyra-pass-0.png"));
    EXPECT_FALSE(key_ready()) << "the program saw a hotkey";
    std::filesystem::current_path(folder);
    close_window();
}

int pixels_differing(const Screen& one, const Screen& other) {
    int differing = 0;
    for (std::size_t i = 0; i < one.pixels.size() && i < other.pixels.size(); ++i) {
        differing += one.pixels[i] == other.pixels[i] ? 0 : 1;
    }
    return differing;
}

// The list of keys lies over the picture, darkening it, until any key or click,
// which only closes it: neither reaches the program. The repeats of the key that
// opened it leave it open.
TEST_F(WindowHost, TheListOfKeysShowsUntilAnyKeyOrClick) {
    platform.adapter.stored.fill(0xFF);
    let_host_run();
    const Screen plain = presented();
    push_key(SDLK_F12, 0);
    push_key(SDLK_F12, 0, true, true);
    let_host_run();
    let_host_run();
    ASSERT_TRUE(window_session.help_shown);
    const Screen listed = presented();
    EXPECT_NE(listed.at(WINDOW_W / 2, PICTURE_H - 8), plain.at(WINDOW_W / 2, PICTURE_H - 8))
        << "the picture is not darkened under the list";
    struct Case {
        const char* name;
        void (*close)();
    };
    const std::vector<Case> cases = {
        {"a key", [] { push_key(SDLK_a, 0); }},
        {"a click", [] { push_button(SDL_BUTTON_LEFT, true); }},
    };
    for (const Case& c : cases) {
        window_session.help_shown = true;
        forget_shown();
        c.close();
        let_host_run();
        let_host_run();
        EXPECT_FALSE(window_session.help_shown) << c.name;
        EXPECT_FALSE(key_ready()) << c.name << " reached the program";
        EXPECT_FALSE(window_session.captured) << c.name << " captured the mouse";
        push_button(SDL_BUTTON_LEFT, false);
        let_host_run();
    }
    window_session.timeline_until = {};
    let_host_run();
    EXPECT_EQ(pixels_differing(presented(), plain), 0) << "the list left something behind";
}

// In fullscreen the pointer rests over the window all the time: the strip comes
// up when it moves (the mouse not captured), and once shown takes a click on its
// bar.
TEST(WindowSizes, InFullscreenMovingThePointerBringsUpTheStrip) {
    open_window(ScaleFilter::sharp, WINDOW_W, WINDOW_H, true);
    let_host_run();
    const Screen before = presented();
    const int bar_y = before.height - TIMELINE_STRIP_POINTS + 6;
    EXPECT_FALSE(display_timeline_at(before.width / 2, bar_y).has_value()) << "hidden at first";
    push_motion(3, 2);
    let_host_run();  // takes the move
    let_host_run();  // shows the strip
    EXPECT_TRUE(display_timeline_at(before.width / 2, bar_y).has_value()) << "after a move";
    EXPECT_NE(presented().at(before.width / 2, bar_y - 2), before.at(before.width / 2, bar_y - 2))
        << "the strip's bar is drawn over the picture";
    close_window();
}

// The 1280 x 960 picture: a point across is half a screen pixel, 4.8 points down
// are one screen row.
TEST_F(WindowHost, MotionMovesTheDriversPointerAcrossTheScreen) {
    struct Case {
        const char* name;
        int dx, dy;
        int x, y;
    };
    const std::vector<Case> cases = {
        {"right and down", 20, 48, 330, 110},          {"left and up", -40, -96, 310, 90},
        {"half pixels add up", 1, 0, 310, 90},         {"the other half", 1, 0, 311, 90},
        {"stops at the right edge", 2000, 0, 639, 90}, {"stops at the bottom", 0, 2000, 639, 199},
        {"stops at the top left", -5000, -5000, 0, 0},
    };
    push_motion(100, 100);
    let_host_run();
    EXPECT_EQ(driver_status().x, 320) << "the desktop's pointer passing over moves nothing";
    EXPECT_EQ(driver_status().y, 100) << "the desktop's pointer passing over moves nothing";
    push_button(SDL_BUTTON_LEFT, true);
    push_button(SDL_BUTTON_LEFT, false);
    let_host_run();
    for (const Case& c : cases) {
        push_motion(c.dx, c.dy);
        let_host_run();
        const MouseStatus pointer = driver_status();
        EXPECT_EQ(pointer.x, c.x) << c.name;
        EXPECT_EQ(pointer.y, c.y) << c.name;
    }
}

// A person's press answers the driver's query once, however long it is held,
// and also when it was let go before the query came: a click is one event.
TEST_F(WindowHost, AClickCapturesThenEachPressAnswersOneQuery) {
    SDL_Window* window = SDL_GetWindowFromID(display_window_id());
    struct Press {
        std::uint8_t button;
        bool down;
    };
    struct Case {
        const char* name;
        std::vector<Press> pushed;  // host events before the query
        std::uint16_t mask;         // what the query answers
    };
    const std::vector<Case> cases = {
        {"the capturing click", {{SDL_BUTTON_LEFT, true}, {SDL_BUTTON_LEFT, false}}, 0},
        {"left", {{SDL_BUTTON_LEFT, true}}, 1},
        {"left still held", {}, 0},
        {"left let go", {{SDL_BUTTON_LEFT, false}}, 0},
        {"right, let go before the query",
         {{SDL_BUTTON_RIGHT, true}, {SDL_BUTTON_RIGHT, false}},
         2},
        {"left and right together", {{SDL_BUTTON_LEFT, true}, {SDL_BUTTON_RIGHT, true}}, 3},
        {"both let go", {{SDL_BUTTON_LEFT, false}, {SDL_BUTTON_RIGHT, false}}, 0},
        {"middle twice before a query",
         {{SDL_BUTTON_MIDDLE, true},
          {SDL_BUTTON_MIDDLE, false},
          {SDL_BUTTON_MIDDLE, true},
          {SDL_BUTTON_MIDDLE, false}},
         4},
        {"... and its second press", {}, 4},
        {"right alone", {{SDL_BUTTON_RIGHT, true}}, 2},
    };
    for (const Case& c : cases) {
        for (const Press& press : c.pushed) {
            push_button(press.button, press.down);
        }
        let_host_run();
        EXPECT_EQ(driver_status().buttons, c.mask) << c.name;
    }
    EXPECT_NE(std::string(SDL_GetWindowTitle(window)).find("frees the mouse"), std::string::npos);
    push_button(SDL_BUTTON_LEFT, true);
    push_key(SDLK_F10, KMOD_LCTRL);
    let_host_run();
    EXPECT_EQ(driver_status().buttons, 1) << "a press made before releasing the mouse counts";
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)).find("frees the mouse"), std::string::npos);
    EXPECT_FALSE(key_ready()) << "Ctrl+F10 is the window's own";
}

// The title follows the pass at most four times a second; a pass it held back
// is shown once that interval is over, even when nothing else changes after it
// (a paused run, one waiting for input), so the title never stays on an
// earlier pass.
TEST_F(WindowHost, ATitleHeldBackIsShownOnceItsIntervalIsOver) {
    SDL_Window* window = SDL_GetWindowFromID(display_window_id());
    let_host_run();
    const std::string now = SDL_GetWindowTitle(window);
    ASSERT_FALSE(refresh_window());
    // As it stands when a pass came too soon after the last title.
    window_session.title = "Zephyra - an earlier pass";
    display_set_title(window_session.title);
    window_session.title_set = PaceClock::now();
    EXPECT_FALSE(refresh_window()) << "within the interval the title waits";
    window_session.title_set = PaceClock::now() - std::chrono::seconds(1);
    EXPECT_TRUE(refresh_window()) << "the interval over, the title is due";
    let_host_run();
    EXPECT_EQ(SDL_GetWindowTitle(window), now);
    EXPECT_FALSE(refresh_window());
}

TEST(WindowEnd, ClosingOrSignalsEndTheProgram) {
    struct Case {
        const char* name;
        int signal_number;  // 0: close the window
        int status;
    };
    const std::vector<Case> cases = {
        {"window closed", 0, 0},
        {"SIGINT", SIGINT, 130},
        {"SIGTERM", SIGTERM, 143},
    };
    for (const Case& c : cases) {
        open_window();
        if (c.signal_number == 0) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.windowID = display_window_id();
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            SDL_PushEvent(&event);
        } else {
            std::raise(c.signal_number);
        }
        try {
            host().wait_for_input();
            ADD_FAILURE() << c.name << " did not end the program";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.exit_status, c.status) << c.name;
        }
        close_window();
    }
}

// The adapter test fails without a desktop, and standard error says why; with no
// replay named, or one that cannot be loaded, too (no start screen without a
// display: the console's messages and statuses stay).
TEST(WindowEnd, WithoutADisplayTheAdapterTestFails) {
    struct Case {
        const char* x_display;  // nullptr: not set
        const char* why;
        std::vector<std::string> arguments;
    };
    const std::vector<Case> cases = {
        {nullptr,
         "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)",
         {"whatever.rep"}},
        {":9876", "no display found (the X display :9876 did not answer)", {"whatever.rep"}},
        {nullptr, "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)", {}},
        {":9876", "no display found (the X display :9876 did not answer)", {}},
    };
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
#if defined(__SANITIZE_ADDRESS__)
    // Trying an X display starts the session bus library, whose lifetime
    // allocations are not ours.
    const std::string suppressions = std::string("print_suppressions=0:suppressions=") +
                                     ZEPHYRA_SOURCE_DIR + "/tests/e2e/lsan.supp";
    setenv("LSAN_OPTIONS", suppressions.c_str(), 1);
#endif
    for (const Case& c : cases) {
        if (c.x_display != nullptr) {
            setenv("DISPLAY", c.x_display, 1);
        } else {
            unsetenv("DISPLAY");
        }
        const auto result = test::run_zephyra(c.arguments, true);
        EXPECT_EQ(result.exit_status, 1) << c.why;
        EXPECT_EQ(result.out, "\nIBM Graphics display required!\n") << c.why;
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("--headless renders without a window"), std::string::npos)
            << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    unsetenv("DISPLAY");
    unsetenv("LSAN_OPTIONS");
}

}  // namespace
}  // namespace zephyra
