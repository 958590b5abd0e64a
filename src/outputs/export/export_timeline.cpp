// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/export_timeline.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace zephyra {

// Rounds up so frames never come faster than the most: 12 passes a second at 50 frames gives 1,
// and 120 at 50 gives (120 + 49) / 50 = 3, or 40 frames a second.
std::uint32_t passes_per_frame(std::uint32_t passes_per_second,
                               std::uint32_t most_frames_per_second) {
    return std::max<std::uint32_t>(
        1, (passes_per_second + most_frames_per_second - 1) / most_frames_per_second);
}

// Each end is computed from the pass count and truncated, so remainders never pile up: at 7 passes
// a second pass 1 ends at sample 6857, pass 2 at 13714, and pass 7 at exactly 48000.
std::uint64_t sample_at_pass_end(std::uint64_t pass, std::uint32_t passes_per_second) {
    return pass * EXPORT_SAMPLE_RATE_HZ / passes_per_second;
}

// At 12 passes a second, passes 1, 2 and 3 end at 8, 16 and 25 hundredths, so their GIF delays are
// 8, 8 and 9.
std::uint64_t centiseconds_at_pass_end(std::uint64_t pass, std::uint32_t passes_per_second) {
    return pass * 100 / passes_per_second;
}

std::uint64_t passes_for_duration(std::uint64_t duration_ms, std::uint32_t passes_per_second) {
    return std::max<std::uint64_t>(1, (duration_ms * passes_per_second + 999) / 1000);
}

std::uint64_t first_pass_from(const RunPoint& from, std::uint32_t passes_per_second) {
    if (from.is_time) {
        // Truncates: 58000 ms at 12 passes a second gives 696 + 1 = pass 697, whose stretch begins
        // at exactly 58 s.
        return from.value * passes_per_second / 1000 + 1;
    }
    return std::max<std::uint64_t>(from.value, 1);
}

std::uint64_t last_pass_to(const RunPoint& to, std::uint32_t passes_per_second) {
    // Rounds up: 65000 ms at 12 gives pass 780, whose stretch ends at 65 s; 0 ms gives 0.
    return to.is_time ? (to.value * passes_per_second + 999) / 1000 : to.value;
}

namespace {

// The pass chapter point `point` names, as a point of passes; false when there
// is no such chapter.
bool place_chapter_point(std::optional<RunPoint>& point, bool as_end,
                         const std::vector<Chapter>& chapters) {
    if (!point || !point->is_chapter) {
        return true;
    }
    // Chapters count from 1: ch0 and any number past the list are refused.
    if (point->value == 0 || point->value > chapters.size()) {
        return false;
    }
    const Chapter& chapter = chapters[point->value - 1];
    if (!as_end) {
        point = RunPoint{chapter.first_pass};
    } else if (chapter.last_pass != CHAPTER_RUNS_ON) {
        point = RunPoint{chapter.last_pass};
    } else {
        // A chapter that runs on, as an end, clears --to, so the clip runs to the run's end.
        point.reset();
    }
    return true;
}

}  // namespace

std::string place_chapter_points(RunOptions& options) {
    const std::vector<Chapter>& chapters = options.host.chapters;
    const auto no_such_chapter = [&chapters](std::string_view option, const RunPoint& point) {
        return std::string(option) + " ch" + std::to_string(point.value) + ": the run has " +
               std::to_string(chapters.size()) + (chapters.size() == 1 ? " chapter" : " chapters") +
               " (zephyra --decode lists them)";
    };
    if (!place_chapter_point(options.export_from, false, chapters)) {
        return no_such_chapter("--from", *options.export_from);
    }
    if (!place_chapter_point(options.export_to, true, chapters)) {
        return no_such_chapter("--to", *options.export_to);
    }
    return "";
}

ExportClip export_clip(const RunOptions& options, std::uint32_t passes_per_second) {
    ExportClip clip;
    if (options.export_from) {
        clip.first = first_pass_from(*options.export_from, passes_per_second);
    }
    // Several ends keep the earliest of them.
    const auto end_at = [&clip](std::uint64_t last) {
        clip.last = std::min(clip.last.value_or(last), last);
    };
    if (options.export_to) {
        end_at(last_pass_to(*options.export_to, passes_per_second));
    }
    if (options.duration_ms) {
        // The duration counts from the clip's first pass: from pass 100, 1000 ms at 12 ends at 99
        // + 12 = 111.
        end_at(clip.first - 1 + passes_for_duration(*options.duration_ms, passes_per_second));
    }
    if (options.passes) {
        end_at(*options.passes);
    }
    return clip;
}

}  // namespace zephyra
