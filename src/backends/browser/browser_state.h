// SPDX-License-Identifier: GPL-2.0-or-later
// The browser back end's one record, shared by its host procedures
// (browser_host.cpp) and the entry points the page calls (browser_entry.cpp):
// the page's requests between runs, the run's state as the page sees it, and the
// buffers the page reads at the addresses the entry points give. It lives as
// long as the engine instance; a new replay sets its run's part afresh.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "backends/browser/browser_host.h"
#include "host/host_settings.h"
#include "platform/adapter_memory.h"
#include "shared/frame_layout.h"
#include "view/pointer_motion.h"

namespace zephyra {

inline constexpr std::size_t PICTURE_PIXELS = std::size_t{PICTURE_WIDTH} * PICTURE_HEIGHT;
inline constexpr std::size_t KEY_TEXT_BYTES = 32;

// The texts the page shows (zephyra_texts): each in a slot of its own, as
// NUL-terminated UTF-8.
enum PageText : std::uint8_t {
    PAGE_TEXT_POSITION,  // where the run stands: "pass 1,234 of 4,400"
    PAGE_TEXT_STATE,     // "12 passes/s", "paused", "ended", ...
    PAGE_TEXT_HINT,      // what to press next, or empty
    PAGE_TEXT_LINE,      // the state and the hint as one line
    PAGE_TEXT_PREVIEW,   // the preview's label, "pass 1,234", or empty
    PAGE_TEXTS
};
inline constexpr std::size_t PAGE_TEXT_BYTES = 128;

// The timeline's numbers (zephyra_timeline): the passes done, the length, the
// hover pass and the count of marks, then two for each mark, at most this many,
// then whether the run stands past the bar's end.
inline constexpr std::size_t PAGE_TIMELINE_HEAD = 4;
inline constexpr std::size_t PAGE_TIMELINE_MARKS = 256;

// A seek runs ahead in slices this long between the page's turns, and a far
// preview (a poster) is computed in slices as long: with the turn itself (the
// engine's stack put away and taken up again, the page's work) the page never
// waits longer than for a 50 ms task of its own (bench/web_seek_pause.mjs).
inline constexpr auto PAGE_SLICE = std::chrono::milliseconds(16);

// zephyra_preview's answer when its time ran out before its pass.
inline constexpr int PAGE_PREVIEW_UNDER_WAY = -2;

struct BrowserState {
    // Between runs.
    std::optional<BrowserRun> next_run;  // a new replay the page loaded, not begun yet
    bool running = false;                // between browser_next_run and browser_run_ended
    bool replaced = false;               // a new replay: this run ends at its next wait
    bool new_replay = false;             // the next entry into the graphics mode begins its session

    // The run as the page sees it.
    bool in_graphics = false;   // the picture is up
    bool end_told = false;      // the page has heard of this run's end
    bool seek_awaited = false;  // the page waits to hear that its seek arrived
    bool captured = false;      // the pointer is locked to the picture
    MotionRemainder remainder{};
    bool sounding = false;  // the speaker as the program left it
    std::uint16_t divisor = 0;
    std::int32_t volume_percent = DEFAULT_VOLUME_PERCENT;
    double sample_rate_hz = 0.0;     // of the page's audio; 0 until a click or key starts it
    bool pause_on_chapters = false;  // the page's setting, for every session it starts
    std::optional<std::uint32_t> idle_limit_ms;  // the page's idle limit, for every run
    std::vector<std::uint8_t> replay;            // the bytes the page wrote for its next load

    // What the page reads: the picture and the preview (RGBA rows), the frame as
    // of the engine's last wait, the texts of the key event it passes on (code,
    // then key), the texts it shows and the timeline's model.
    std::array<std::uint32_t, PICTURE_PIXELS> pixels{};
    std::array<std::uint32_t, PICTURE_PIXELS> preview_pixels{};
    FrameImage page_frame{};
    std::array<char, 2 * KEY_TEXT_BYTES> key_text{};
    std::array<char, PAGE_TEXTS * PAGE_TEXT_BYTES> texts{};
    std::array<double, PAGE_TIMELINE_HEAD + 2 * PAGE_TIMELINE_MARKS + 1> timeline{};
    std::string chapters;  // the run's chapters as zephyra_chapters gives them
};

extern BrowserState browser;

// The page's picture of a frame (the cursor drawn in already, if any) in RGBA.
void page_picture(std::span<const std::uint8_t> frame, int colour,
                  std::array<std::uint32_t, PICTURE_PIXELS>& rgba);

// Tells the page the player's state for its bar and its script interface.
void report_status();

// The page's tone as the speaker and the player stand.
void send_tone();

// Live input reaches a run that is playing; while it seeks or has ended, no one
// is there to take it.
bool input_wanted();

// The seek the page asked for is over: at its pass, or as far as the run went.
void tell_seek_done();

// The page hears of the run's end with this exit status, once.
void tell_run_ended(int exit_status);

// The picture is down: the tone silent, the page told.
void leave_graphics();

}  // namespace zephyra
