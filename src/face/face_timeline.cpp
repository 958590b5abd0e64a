// SPDX-License-Identifier: GPL-2.0-or-later
#include "face/face_timeline.h"

#include <algorithm>
#include <array>

#include "face/face_clip.h"
#include "face/face_state.h"
#include "host/run_hook.h"
#include "host/seek.h"
#include "player/player.h"

namespace zephyra {

namespace {

TimelinePointer& pointer() { return face_state.pointer; }

// The run follows the pointer, holding at each pass it reaches.
void follow(double share) {
    player_ask_seek(timeline_pass_at(share, timeline_length()), AfterSeek::hold);
}

void add_chapter_marks(TimelineModel& model) {
    const std::vector<Chapter>& chapters = player_state.chapters;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const std::uint64_t first = chapters[i].first_pass;
        if (first > 1 && first <= model.length) {
            model.marks.push_back(TimelineMark{first, TimelineMarkKind::chapter, i});
        }
    }
}

// A clip's marks past the bar's end stand at its end, where the clip does. They
// are merged in after the marks at or before their passes, keeping the list in
// order without a sort or an insert, either of which would weigh on the page's
// engine (which never has a clip).
void add_clip_marks(TimelineModel& model) {
    const ClipMarks& clip = clip_marks();
    std::array<TimelineMark, 2> clip_at{};
    std::size_t count = 0;
    if (clip.start) {
        clip_at[count++] = {std::min(*clip.start, model.length), TimelineMarkKind::clip_start, 0};
    }
    if (clip.end) {
        clip_at[count++] = {std::min(*clip.end, model.length), TimelineMarkKind::clip_end, 0};
    }
    if (count == 0) {
        return;
    }
    if (count == 2 && clip_at[1].pass < clip_at[0].pass) {
        std::swap(clip_at[0], clip_at[1]);
    }
    std::vector<TimelineMark> marks;
    marks.reserve(model.marks.size() + count);
    std::size_t next = 0;
    for (const TimelineMark& mark : model.marks) {
        while (next < count && clip_at[next].pass < mark.pass) {
            marks.push_back(TimelineMark(clip_at[next++]));
        }
        marks.push_back(TimelineMark(mark));
    }
    while (next < count) {
        marks.push_back(TimelineMark(clip_at[next++]));
    }
    model.marks = std::move(marks);
}

}  // namespace

std::uint64_t timeline_length() {
    if (player_state.replay_passes > 0) {
        return player_state.replay_passes;
    }
    const std::uint64_t seek_to = seek_under_way() ? seek_goal.passes.value_or(0) : 0;
    return std::max({player_state.furthest_pass, passes_finished(), seek_to, std::uint64_t{1}});
}

TimelineModel timeline_model() {
    TimelineModel model;
    model.passes = passes_finished();
    model.length = timeline_length();
    model.past_end = model.passes > model.length;
    add_chapter_marks(model);
    add_clip_marks(model);
    model.hover_pass = timeline_hover_pass();
    return model;
}

std::optional<std::uint64_t> timeline_hover_pass() {
    if (!pointer().hover_share) {
        return std::nullopt;
    }
    return timeline_pass_at(*pointer().hover_share, timeline_length());
}

std::uint64_t timeline_pass_at(double share, std::uint64_t length) {
    return static_cast<std::uint64_t>(std::clamp(share, 0.0, 1.0) * static_cast<double>(length));
}

double timeline_share_of(std::uint64_t pass, std::uint64_t length) {
    if (length == 0) {
        return 0.0;
    }
    return std::min(1.0, static_cast<double>(pass) / static_cast<double>(length));
}

void timeline_hover(std::optional<double> share) { pointer().hover_share = share; }

void timeline_press(double share) {
    pointer().dragging = true;
    pointer().drag_plays = !player_state.ended && !player_state.pace.paused;
    follow(share);
}

void timeline_drag(double share) {
    if (pointer().dragging) {
        pointer().hover_share = share;
        follow(share);
    }
}

void timeline_release() {
    if (!pointer().dragging) {
        return;
    }
    pointer().dragging = false;
    player_after_seek(pointer().drag_plays ? AfterSeek::play : AfterSeek::hold);
}

bool timeline_dragging() { return pointer().dragging; }

const PreviewPicture* timeline_preview() {
    TimelinePointer& at = pointer();
    if (!at.hover_share || at.dragging) {
        return nullptr;
    }
    const std::uint64_t pass = timeline_pass_at(*at.hover_share, timeline_length());
    if (!at.preview || at.preview->pass != pass) {
        at.preview = picture_at(pass);
    }
    return at.preview ? &*at.preview : nullptr;
}

}  // namespace zephyra
