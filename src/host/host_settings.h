// SPDX-License-Identifier: GPL-2.0-or-later
// How the user wants the window back end to behave: window size, fullscreen,
// scaling filter, pace and sound. The shell fills the record from the command line
// before start-up; the window back end reads it, the headless one ignores it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/chapters.h"

namespace zephyra {

enum class ScaleFilter : std::uint8_t {
    sharp,    // whole-number nearest-neighbour enlargement, then one smooth final step
    nearest,  // hard pixels all the way
};

// passes_per_second value meaning "as fast as the machine allows".
inline constexpr std::uint32_t PACE_MAX = 0;

// The default pace: the modelled PC's, estimated from what one tracking pass costs on a
// 4.77 MHz 8088 writing to the colour adapter's memory:
// - The scroll moves about 16,000 bytes of adapter memory every pass as block
//   word moves (REP MOVSW): about 25 clocks a word on the 8088's 8-bit bus, plus
//   the adapter's wait states, which hold every CPU access until the adapter's
//   own memory cycle comes round, on average about 5 clocks per byte accessed.
//   A word moved within adapter memory is two byte reads and two byte writes, so
//   about 45 clocks a word: 8,000 words are 360,000 clocks, about 75 ms.
// - Blanking the uncovered rows (1,280 bytes at the default step of 8), the
//   stroke or outline of the pass drawn pixel by pixel through compiled C, the
//   mouse driver's position call and the speaker's port writes add about 8 ms.
// About 83 ms a pass: about 12 passes a second.
inline constexpr std::uint32_t DEFAULT_PASSES_PER_SECOND = 12;

// The passes a second that times are read at: the pace, or at full speed, where
// there is no time to speak of, the default pace (a ten-second seek, "1:05" on
// a face, a page's time).
constexpr std::uint32_t time_pace(std::uint32_t passes_per_second) {
    return passes_per_second == PACE_MAX ? DEFAULT_PASSES_PER_SECOND : passes_per_second;
}

// The tone's loudness: a square wave at full scale is harsh, so the default sits
// well below it (about -16 dB of full scale).
inline constexpr std::int32_t DEFAULT_VOLUME_PERCENT = 30;

// The smallest window that still shows every pixel row of the 4:3 picture.
inline constexpr std::int32_t MIN_WINDOW_WIDTH = 640;
inline constexpr std::int32_t MIN_WINDOW_HEIGHT = 480;

struct HostSettings {
    std::int32_t window_width = 0;  // in desktop points; 0: about 3/4 of the desktop's height
    std::int32_t window_height = 0;
    bool fullscreen = false;  // start in fullscreen
    ScaleFilter filter = ScaleFilter::sharp;
    std::uint32_t passes_per_second = DEFAULT_PASSES_PER_SECOND;  // or PACE_MAX
    std::int32_t volume_percent = DEFAULT_VOLUME_PERCENT;         // 0-100
    bool volume_given = false;       // the command line set the volume: it wins over the kept one
    bool mute = false;               // no sound device at all
    bool loop = false;               // at the end of the run, play it again from the start
    bool exit_at_end = false;        // close at the end of the run instead of keeping the picture
    bool pause_on_chapters = false;  // playing holds at the start of each chapter after the first
    // How long a still stretch (picture and tone unchanged) plays at the pace
    // before the player runs through the rest of it at once; none: always at the pace.
    std::optional<std::uint32_t> idle_limit_ms;
    // Passes the replay makes before auto-draw or live input take over, reckoned
    // ahead by the shell (the timeline's length and Alt+End's goal); 0: unknown.
    std::uint64_t replay_passes = 0;
    // The run's chapters, reckoned in the same run (shared/chapters.h): the
    // replay's, and the one where auto-draw or live input takes over; empty
    // without a replay.
    std::vector<Chapter> chapters;
    // The replay's (or the recording's) file name without its folder, for the
    // window's title; empty: none.
    std::string replay_name;
    // A word the window's strip shows for a while as the run opens (a file that
    // holds no command); empty: none.
    std::string opening_note;
    // What makes the run itself what it is, for the program run again to make a
    // clip of it (the window's export): the replay's path as it was given (empty:
    // none), the seed the run drew with (none: the clock's, unknown), the mouse
    // driver left out, and the input script's path (empty: none).
    std::string replay_path;
    std::optional<std::uint16_t> seed;
    bool no_mouse = false;
    std::string input_path;
};

void set_host_settings(const HostSettings& settings);
const HostSettings& host_settings();

}  // namespace zephyra
