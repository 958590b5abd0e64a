// SPDX-License-Identifier: GPL-2.0-or-later
#include "face/face_timeline.h"

#include <algorithm>

#include "face/face_state.h"
#include "host/run_hook.h"
#include "host/seek.h"
#include "player/player.h"

namespace zephyra {

namespace {

TimelinePointer& pointer() { return face_state.pointer; }

std::uint64_t bar_length() {
    const std::uint64_t seek_to = seek_under_way() ? seek_goal.passes.value_or(0) : 0;
    return std::max(timeline_length(), seek_to);
}

// The run follows the pointer, holding at each pass it reaches.
void follow(double share) {
    player_ask_seek(timeline_pass_at(share, bar_length()), AfterSeek::hold);
}

}  // namespace

TimelineModel timeline_model() {
    TimelineModel model;
    model.passes = passes_finished();
    model.length = bar_length();
    // Past the replay's end the mark shows where it ended.
    if (player_state.replay_passes > 0 && player_state.replay_passes < model.length) {
        model.marks.push_back(
            TimelineMark{player_state.replay_passes, TimelineMarkKind::replay_end});
    }
    if (pointer().hover_share) {
        model.hover_pass = timeline_pass_at(*pointer().hover_share, model.length);
    }
    return model;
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
    const std::uint64_t pass = timeline_pass_at(*at.hover_share, bar_length());
    if (!at.preview || at.preview->pass != pass) {
        at.preview = picture_at(pass);
    }
    return at.preview ? &*at.preview : nullptr;
}

}  // namespace zephyra
