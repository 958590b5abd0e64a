// SPDX-License-Identifier: GPL-2.0-or-later
// The one record of the platform's variable state: everything the stand-ins for
// the PC's devices remember between calls (the run's own counters, limits and
// back end are the seam's: host/run_state.h). Like
// the program's record it is statically allocated and has one reset, so that a
// second run in the same process (a seek, a test, a fuzz iteration) starts from
// exactly the state of a fresh process. It holds the adapter's memory too
// (adapter_memory.h: the bytes and the table of where its rows lie), and the C
// library's random generator that auto-draw draws from.
//
// Which copy is authoritative where the program keeps its own view of a device:
// - the pointer: `mouse_pointer` here is the device; the program's `mouse_x`,
//   `mouse_y` are what it last saw or set, and differ from it on purpose (a poll
//   only copies an axis on which the pointer left the cursor);
// - the driver's cursor visibility: `mouse_show_count` here; the program's
//   `mouse_shown` only says which way its next toggle goes, as the program never
//   asks the driver;
// - the colour: `foreground_colour` here is what the adapter shows (a mode set
//   puts it back to white); the program's `background_colour` is where its F2
//   step stands, and survives mode sets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/adapter_record.h"
#include "platform/console.h"
#include "platform/input_script.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/video.h"

namespace zephyra {

// Key presses the type-ahead buffer holds (the PC's held 15; scripted input may
// queue more at once, and losing them would only confuse).
inline constexpr std::size_t TYPE_AHEAD_KEYS = 64;

struct PlatformState {
    // The colour graphics adapter's memory; cleared by a mode set too.
    AdapterMemory adapter{};

    // The C library's random generator (rand's state), which auto-draw draws
    // from; seeded from the clock or --seed at start-up.
    std::uint32_t random_state = 0;

    // Video: the mode last set (VIDEO_MODE_TEXT at start) and the colour register,
    // 0-15, or -1 for the graphics mode's default white.
    int video_mode = VIDEO_MODE_TEXT;
    int foreground_colour = -1;

    // Console text: where the next character is drawn.
    TextCursor text_cursor{};

    // The type-ahead buffer: a ring of key presses, `key_count` of them from
    // `key_head`.
    std::array<KeyPress, TYPE_AHEAD_KEYS> keys{};
    std::size_t key_head = 0;
    std::size_t key_count = 0;

    // The mouse driver: whether one answers at all (--no-mouse takes it away), the
    // pointer in screen pixels (0-639 x 0-199) with the scripted buttons' mask
    // (1 left, 2 right, 4 middle), for each button (left, right, middle) the
    // presses a person made that no query has answered yet, the show counter (the
    // cursor shows while it is 0; a reset sets -1) and the cursor shape.
    bool mouse_installed = true;
    MouseStatus mouse_pointer{0, 320, 100};
    std::array<std::uint16_t, 3> mouse_presses{};
    int mouse_show_count = -1;
    DriverCursor mouse_cursor{};

    // The speaker: connected to the timer or not, and the count last programmed
    // (kept while disconnected).
    bool speaker_sounding = false;
    std::uint16_t speaker_count = 0;

    // Scripted live input: the run's entries (held by whoever started the run, for
    // the whole run), and the first one not yet applied.
    std::span<const ScriptEntry> script;
    std::size_t next_script_entry = 0;

    // Looks for input so far, whether the back end is in one (live input then
    // reaches the devices at once), the first piece of the player's tape not yet
    // given to this run, and whether this run has taped live input of its own.
    std::uint64_t looks = 0;
    bool in_look = false;
    std::size_t next_taped = 0;
    bool taped_here = false;
};

extern PlatformState platform;

// Puts the record back to its initial values (the adapter's memory cleared).
void reset_platform_state();

}  // namespace zephyra
