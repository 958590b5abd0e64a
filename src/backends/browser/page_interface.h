// SPDX-License-Identifier: GPL-2.0-or-later
// What the engine and the page share, as one table: the entry points the page
// calls (their names, parameters and results) and the constants both sides read
// (the status flags, the modifier mask, the layouts of the buffers the page
// reads and writes, the defaults). The build's tool app/write_page_interface.cpp
// writes the page's side from it (the module 'zephyra-interface' and the types
// of the engine's loader), the list of functions the engine exports, and the
// entry points' declarations, which browser_entry.cpp's definitions must match:
// so the page's calls, the exports and the definitions cannot drift apart, and
// no function is exported without its type.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <variant>

#include "backends/browser/browser_host.h"
#include "backends/browser/browser_page.h"
#include "backends/browser/browser_state.h"
#include "host/host_settings.h"
#include "input/replay.h"
#include "shared/frame_layout.h"

namespace zephyra {

// Bits of the page's modifier mask for a key event.
inline constexpr int MODIFIER_SHIFT = 1;
inline constexpr int MODIFIER_CTRL = 2;
inline constexpr int MODIFIER_ALT = 4;
inline constexpr int MODIFIER_META = 8;
inline constexpr int MODIFIER_CAPS_LOCK = 16;
inline constexpr int MODIFIER_NUM_LOCK = 32;

// What became of a key the page passed on: left to the browser, typed into the
// program, or kept from the browser all the same (a hotkey; a key of the
// program's while no one takes it, seeking or at the end).
enum class KeyUse : std::uint8_t { browser = 0, program = 1, kept = 2 };

// The timeline's pointer, as zephyra_timeline_pointer's `what` says.
inline constexpr int POINTER_HOVER = 0;
inline constexpr int POINTER_PRESS = 1;
inline constexpr int POINTER_DRAG = 2;
inline constexpr int POINTER_RELEASE = 3;

// What passes between the page and the engine: a whole number, a number, or
// the address in the engine's heap of what the page reads or writes there.
enum class PageType : std::uint8_t {
    none,     // no result
    integer,  // int
    number,   // double
    text,     // const char*: NUL-terminated UTF-8 texts
    bytes,    // const std::uint8_t*
    numbers,  // const double*
    buffer,   // char*: where the page writes
};

struct PageParameter {
    std::string_view name;
    PageType type = PageType::none;
};

inline constexpr std::size_t PAGE_ENTRY_MOST_PARAMETERS = 8;

struct PageEntry {
    std::string_view name;
    PageType result = PageType::none;
    std::size_t count = 0;  // of the parameters
    std::array<PageParameter, PAGE_ENTRY_MOST_PARAMETERS> parameters{};
};

consteval PageEntry page_entry(std::string_view name, PageType result,
                               std::initializer_list<PageParameter> parameters = {}) {
    PageEntry entry{.name = name, .result = result, .count = parameters.size()};
    std::copy(parameters.begin(), parameters.end(), entry.parameters.begin());
    return entry;
}

// The entry points, defined in browser_entry.cpp, where each says what it does.
// Adding one: a row here, its definition there and its call in the page's
// web/player/engine.ts.
inline constexpr auto PAGE_ENTRIES = [] {
    using enum PageType;
    return std::array{
        page_entry("zephyra_key_use", integer,
                   {{"down", integer}, {"modifiers", integer}, {"repeat", integer}}),
        page_entry("zephyra_key_text", buffer),
        page_entry("zephyra_motion", none,
                   {{"dx", number}, {"dy", number}, {"picture_w", number}, {"picture_h", number}}),
        page_entry("zephyra_button", none, {{"page_button", integer}, {"down", integer}}),
        page_entry("zephyra_capture", none, {{"captured", integer}}),
        page_entry("zephyra_focus_lost", none),
        page_entry("zephyra_set_paused", none, {{"paused", integer}}),
        page_entry("zephyra_play_on", none),
        page_entry("zephyra_step_pace", none, {{"direction", integer}}),
        page_entry("zephyra_set_pace", none, {{"passes_per_second", number}}),
        page_entry("zephyra_audio_ready", none, {{"sample_rate_hz", number}}),
        page_entry("zephyra_replay_buffer", buffer, {{"bytes", integer}}),
        page_entry("zephyra_load", none,
                   {{"seed", number},
                    {"passes_per_second", number},
                    {"pass_limit", number},
                    {"mouse", integer},
                    {"volume_percent", integer},
                    {"start_at", number},
                    {"autoplay", integer},
                    {"loop", integer}}),
        page_entry("zephyra_seek", integer, {{"passes", number}, {"play", integer}}),
        page_entry("zephyra_stop_seek", none),
        page_entry("zephyra_set_idle_limit", none, {{"seconds", number}}),
        page_entry("zephyra_set_loop", none, {{"loop", integer}}),
        page_entry("zephyra_set_pause_on_chapters", none, {{"pause", integer}}),
        page_entry("zephyra_chapters", text),
        page_entry("zephyra_set_volume", none, {{"volume_percent", integer}}),
        page_entry("zephyra_preview", number, {{"passes", number}, {"most_ms", number}}),
        page_entry("zephyra_preview_pixels", bytes),
        page_entry("zephyra_frame", bytes),
        page_entry("zephyra_texts", text),
        page_entry("zephyra_timeline", numbers),
        page_entry("zephyra_timeline_pointer", none, {{"what", integer}, {"share", number}}),
    };
}();

// A constant as the page names it, its value and what it is.
struct PageConstant {
    std::string_view name;
    std::variant<std::int64_t, std::string_view> value;
    std::string_view meaning;
};

consteval PageConstant page_number(std::string_view name, std::int64_t value,
                                   std::string_view meaning) {
    return PageConstant{name, value, meaning};
}

inline constexpr auto PAGE_CONSTANTS = std::array{
    page_number("STATUS_RUNNING", PAGE_RUNNING,
                "page_status's flag: a run is in the graphics mode"),
    page_number("STATUS_PAUSED", PAGE_PAUSED, "page_status's flag: the run is paused"),
    page_number("STATUS_FAST_FORWARD", PAGE_FAST_FORWARD, "page_status's flag: fast forward"),
    page_number("STATUS_SEEKING", PAGE_SEEKING, "page_status's flag: a seek is under way"),
    page_number("STATUS_ENDED", PAGE_ENDED,
                "page_status's flag: the run is over; its last picture stays"),
    page_number("MODIFIER_SHIFT", MODIFIER_SHIFT, "a key event's modifier mask: Shift"),
    page_number("MODIFIER_CTRL", MODIFIER_CTRL, "a key event's modifier mask: Ctrl"),
    page_number("MODIFIER_ALT", MODIFIER_ALT, "a key event's modifier mask: Alt"),
    page_number("MODIFIER_META", MODIFIER_META, "a key event's modifier mask: Meta"),
    page_number("MODIFIER_CAPS_LOCK", MODIFIER_CAPS_LOCK,
                "a key event's modifier mask: Caps Lock is on"),
    page_number("MODIFIER_NUM_LOCK", MODIFIER_NUM_LOCK,
                "a key event's modifier mask: Num Lock is on"),
    page_number("KEY_TEXT_BYTES", KEY_TEXT_BYTES,
                "zephyra_key_text's buffer: the key's code, then the key, each in this many "
                "bytes with a closing zero"),
    page_number("KEY_USE_BROWSER", static_cast<std::int64_t>(KeyUse::browser),
                "zephyra_key_use: the key is left to the browser"),
    page_number("KEY_USE_PROGRAM", static_cast<std::int64_t>(KeyUse::program),
                "zephyra_key_use: the key was typed into the program"),
    page_number("KEY_USE_KEPT", static_cast<std::int64_t>(KeyUse::kept),
                "zephyra_key_use: the key is kept from the browser all the same"),
    page_number("TEXT_BYTES", static_cast<std::int64_t>(PAGE_TEXT_BYTES),
                "zephyra_texts: the bytes of each slot"),
    page_number("TEXT_POSITION", PAGE_TEXT_POSITION, "zephyra_texts' slot: where the run stands"),
    page_number("TEXT_STATE", PAGE_TEXT_STATE, "zephyra_texts' slot: the run's state"),
    page_number("TEXT_HINT", PAGE_TEXT_HINT, "zephyra_texts' slot: what to press next"),
    page_number("TEXT_LINE", PAGE_TEXT_LINE, "zephyra_texts' slot: the state and the hint"),
    page_number("TEXT_PREVIEW", PAGE_TEXT_PREVIEW, "zephyra_texts' slot: the preview's label"),
    page_number("TEXT_SLOTS", PAGE_TEXTS, "zephyra_texts: the number of slots"),
    page_number("TIMELINE_HEAD", static_cast<std::int64_t>(PAGE_TIMELINE_HEAD),
                "zephyra_timeline: the numbers before the marks"),
    page_number("TIMELINE_MARKS", static_cast<std::int64_t>(PAGE_TIMELINE_MARKS),
                "zephyra_timeline: the most marks it gives"),
    page_number("POINTER_HOVER", POINTER_HOVER, "zephyra_timeline_pointer: resting over it"),
    page_number("POINTER_PRESS", POINTER_PRESS, "zephyra_timeline_pointer: the button goes down"),
    page_number("POINTER_DRAG", POINTER_DRAG, "zephyra_timeline_pointer: dragged"),
    page_number("POINTER_RELEASE", POINTER_RELEASE, "zephyra_timeline_pointer: the button goes up"),
    page_number("PICTURE_WIDTH", PICTURE_WIDTH, "the picture's width in pixels"),
    page_number("PICTURE_HEIGHT", PICTURE_HEIGHT, "the picture's height in pixels"),
    page_number("FRAME_BYTES", static_cast<std::int64_t>(ADAPTER_MEMORY_BYTES),
                "zephyra_frame: the bytes of the frame buffer"),
    page_number("DEFAULT_PASSES_PER_SECOND", DEFAULT_PASSES_PER_SECOND,
                "the pace when none is asked for, and the one times are read at full speed"),
    page_number("DEFAULT_VOLUME_PERCENT", DEFAULT_VOLUME_PERCENT, "the tone's default loudness"),
    page_number("REPLAY_READ_LIMIT_BYTES", static_cast<std::int64_t>(REPLAY_READ_LIMIT_BYTES),
                "the most of a replay file that is read"),
    page_number("PREVIEW_UNDER_WAY", PAGE_PREVIEW_UNDER_WAY,
                "zephyra_preview: its time ran out; the next call goes on"),
    page_number("SLICE_MS", PAGE_SLICE.count(),
                "how long a seek or a far preview computes between the page's turns"),
};

}  // namespace zephyra
