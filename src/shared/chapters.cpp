// SPDX-License-Identifier: GPL-2.0-or-later
#include "shared/chapters.h"

#include <algorithm>
#include <array>

namespace zephyra {

namespace {

// Indexed by the numeric value of ChapterKind, so the ten titles must stay in the enum's order;
// at() throws std::out_of_range for any value past the table.
constexpr std::array<std::string_view, 10> CHAPTER_TITLES = {
    "start", "freehand",    "line",         "rectangle", "circle",
    "box",   "centred box", "joined lines", "auto-draw", "live",
};

// Indexed by ChapterMarkKind's value in the same way, four entries in the enum's order.
constexpr std::array<std::string_view, 4> MARK_TITLES = {
    "scroll up",
    "converging scroll",
    "rubber band on",
    "rubber band off",
};

// A chapter that runs on is never short. Passes 10..14 span 5, which is below 6, so that chapter
// is short; 10..15 spans 6 and is not.
bool is_short(const Chapter& chapter) {
    return chapter.last_pass != CHAPTER_RUNS_ON &&
           chapter.last_pass - chapter.first_pass + 1 < SHORTEST_CHAPTER_PASSES;
}

// The passes 1..last_pass cut where the starts say; a start that no pass of the
// run reaches is left out.
std::vector<Chapter> cut_at_starts(std::span<const ChapterStart> starts, std::uint64_t last_pass) {
    // The run starts as one "start" chapter over every pass; each start that is accepted splits
    // the last chapter at its pass.
    std::vector<Chapter> chapters{Chapter{.first_pass = 1, .last_pass = last_pass, .marks = {}}};
    for (const ChapterStart& start : starts) {
        Chapter& current = chapters.back();
        // Starts past the run's last pass, and starts before the current chapter's first pass (out
        // of order), change nothing.
        if (start.pass > last_pass || start.pass < current.first_pass) {
            continue;
        }
        // Two starts at one pass: the later one's kind wins. A start at pass 1 relabels the
        // opening chapter, so no empty "start" chapter is left.
        if (start.pass == current.first_pass) {
            current.kind = start.kind;
            continue;
        }
        // With last_pass 100 and starts at 10 (line) and 40 (circle), the result is 1..9 start,
        // 10..39 line and 40..100 circle.
        current.last_pass = start.pass - 1;
        chapters.push_back(Chapter{
            .first_pass = start.pass, .last_pass = last_pass, .kind = start.kind, .marks = {}});
    }
    return chapters;
}

// `later` joins `earlier`, which takes its end.
void join(Chapter& earlier, const Chapter& later) { earlier.last_pass = later.last_pass; }

// Merges neighbours of one kind and folds short chapters into the next; the
// length of the last one kept is final only once the next arrives.
std::vector<Chapter> merge_and_fold(const std::vector<Chapter>& cut) {
    std::vector<Chapter> kept;
    for (const Chapter& chapter : cut) {
        if (!kept.empty() && kept.back().kind == chapter.kind) {
            join(kept.back(), chapter);
        } else if (!kept.empty() && is_short(kept.back())) {
            kept.back().kind = chapter.kind;
            join(kept.back(), chapter);
            if (kept.size() > 1 && kept[kept.size() - 2].kind == chapter.kind) {
                join(kept[kept.size() - 2], kept.back());
                kept.pop_back();
            }
        } else {
            kept.push_back(chapter);
        }
    }
    // A short last chapter joins the one before it; a lone short chapter is kept as it is.
    if (kept.size() > 1 && is_short(kept.back())) {
        join(kept[kept.size() - 2], kept.back());
        kept.pop_back();
    }
    return kept;
}

}  // namespace

std::vector<Chapter> make_chapters(std::span<const ChapterStart> starts,
                                   std::span<const ChapterMark> marks, std::uint64_t last_pass) {
    if (last_pass == 0) {
        return {};
    }
    std::vector<Chapter> chapters = merge_and_fold(cut_at_starts(starts, last_pass));
    for (const ChapterMark& mark : marks) {
        if (mark.pass >= 1 && mark.pass <= last_pass) {
            // Never none, because cut_at_starts always yields at least one chapter. Marks come in
            // order and go to chapters in order, so each chapter's marks stay in order.
            chapters[*chapter_at(chapters, mark.pass)].marks.push_back(mark);
        }
    }
    return chapters;
}

std::string_view chapter_title(ChapterKind kind) {
    return CHAPTER_TITLES.at(static_cast<std::size_t>(kind));
}

std::string_view chapter_mark_title(ChapterMarkKind kind) {
    return MARK_TITLES.at(static_cast<std::size_t>(kind));
}

std::optional<std::size_t> chapter_at(std::span<const Chapter> chapters, std::uint64_t pass) {
    if (chapters.empty()) {
        return std::nullopt;
    }
    // The search starts at the second chapter, so any pass before its start, pass 0 included, maps
    // to index 0.
    const auto after = std::upper_bound(
        chapters.begin() + 1, chapters.end(), pass,
        [](std::uint64_t wanted, const Chapter& chapter) { return wanted < chapter.first_pass; });
    return static_cast<std::size_t>(after - chapters.begin()) - 1;
}

std::optional<std::size_t> chapter_after(std::span<const Chapter> chapters, std::uint64_t pass) {
    const auto after = std::upper_bound(
        chapters.begin(), chapters.end(), pass,
        [](std::uint64_t wanted, const Chapter& chapter) { return wanted < chapter.first_pass; });
    if (after == chapters.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(after - chapters.begin());
}

std::optional<std::size_t> chapter_before(std::span<const Chapter> chapters, std::uint64_t pass) {
    // Finds the first chapter with first_pass >= pass. With chapters at 1, 10 and 40, pass 10
    // gives 0 and pass 11 gives 1.
    const auto from = std::lower_bound(
        chapters.begin(), chapters.end(), pass,
        [](const Chapter& chapter, std::uint64_t wanted) { return chapter.first_pass < wanted; });
    if (from == chapters.begin()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(from - chapters.begin()) - 1;
}

}  // namespace zephyra
