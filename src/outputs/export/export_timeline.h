// SPDX-License-Identifier: GPL-2.0-or-later
// The time axis of an export. The headless run keeps no pace, so the export
// gives every tracking pass its place at the run's pace: pass k fills the
// stretch from (k - 1) / speed to k / speed seconds (`speed` the passes a
// second of --speed, 12 by default, the window's pace). In the window a pass is
// drawn in a moment and then shown, with the tone it set, until the next one:
// so in that stretch the picture is the one after pass k, and the tone is the
// speaker as it stands at the end of pass k. Tone changes within a pass and
// between two passes (a tracking session's end switches it off, the next one's
// first pass on) take no time at the pass's scale and are not heard apart: only
// the state at the end of the pass sounds, for the whole of its stretch. A run
// of N passes lasts N / speed seconds; when the picture at the end of the run
// differs from the one after its last pass (or there was no pass), one more
// stretch shows it, with the speaker as the run left it.
//
// Sound is cut at whole samples and GIF delays at whole hundredths of a second
// at the exact times above, so each stretch gets its share of the remainder and
// the total stays exact. A frame rate above what the format plays well
// (browsers slow down GIF frames shorter than 2/100 s; video stops at 60 a
// second) takes one frame for every few passes instead.
//
// A clip (--from, --to) is a part of that time axis: the passes from its first
// to its last, each in its stretch, the run before them computed unseen. A pass
// number names that pass; a time names the pass whose stretch holds it, so a
// clip from 58 s to 65 s is exactly that part of the whole run's export; a
// chapter names its first pass as a start and its last as an end, so a clip
// from ch2 to ch2 is exactly the second chapter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "shell/run_options.h"

namespace zephyra {

inline constexpr std::uint32_t EXPORT_SAMPLE_RATE_HZ = 48000;
inline constexpr std::uint32_t MOST_GIF_FRAMES_PER_SECOND = 50;
inline constexpr std::uint32_t MOST_VIDEO_FRAMES_PER_SECOND = 60;

// Auto-draw goes on until a key; without --max-events, --passes or --duration
// an export ends this long after auto-draw begins: long enough to see the random
// walk fill the picture, short enough to share.
inline constexpr std::uint64_t AUTO_DRAW_EXPORT_SECONDS = 30;

// Passes that share one frame at this pace (1 up to the format's frame rate).
std::uint32_t passes_per_frame(std::uint32_t passes_per_second,
                               std::uint32_t most_frames_per_second);

// Where the stretch of pass k ends (equally: where pass k + 1's begins), in
// sound samples and in hundredths of a second, counting passes from 1.
std::uint64_t sample_at_pass_end(std::uint64_t pass, std::uint32_t passes_per_second);
std::uint64_t centiseconds_at_pass_end(std::uint64_t pass, std::uint32_t passes_per_second);

// The passes that make at least `duration_ms` of output (at least one).
std::uint64_t passes_for_duration(std::uint64_t duration_ms, std::uint32_t passes_per_second);

// The first pass of a clip that begins at `from`: a pass number as it is (the
// first pass for 0), a time the pass whose stretch holds it.
std::uint64_t first_pass_from(const RunPoint& from, std::uint32_t passes_per_second);

// The last pass of a clip that ends at `to`: a pass number as it is, a time the
// last pass whose stretch begins before it (0 for a time of 0: no pass).
std::uint64_t last_pass_to(const RunPoint& to, std::uint32_t passes_per_second);

// Puts the chapters that --from and --to name (ch3) as the passes they name in
// options.host.chapters: a start the chapter's first pass, an end its last (no
// end: to the run's end, for a chapter that runs on). Returns a message when the
// run has no such chapter, else an empty string.
std::string place_chapter_points(RunOptions& options);

// The passes an export shows, from --from, --to, --duration (counted from the
// first) and --passes at the export's pace, once place_chapter_points has put
// any chapter as passes; `last` none: to the run's end.
struct ExportClip {
    std::uint64_t first = 1;
    std::optional<std::uint64_t> last;
};
ExportClip export_clip(const RunOptions& options, std::uint32_t passes_per_second);

}  // namespace zephyra
