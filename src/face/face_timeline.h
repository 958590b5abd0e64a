// SPDX-License-Identifier: GPL-2.0-or-later
// The timeline, as every face shows it and as a person moves along it. The model
// is plain values: where the run stands, the bar's length, the marks along it
// and the pass under a resting pointer; a face draws them (the window in its
// strip, the page in its elements) and knows nothing of how they are reckoned.
// The bar is as long as the replay: however far auto-draw or live input goes on
// past its end, every pass of the replay keeps its place along the bar, and the
// model says that the run stands past it. Only a run whose replay's length is
// unknown has a bar as long as the run has gone. The marks are where the
// replay's chapters begin and, where a clip is marked, its start and end (at
// most at the bar's end); what the position reads as is the texts' (position
// in face_texts.h).
//
// The pointer along the bar is the same in every face: a press on the bar seeks
// there and holds, a drag makes the run follow the pointer, holding at each pass
// it reaches, and letting go plays on if the run played before; a pointer
// resting over the bar shows the picture of the run at the pass under it,
// computed on the side from the nearest checkpoint.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "shell/checkpoints.h"

namespace zephyra {

enum class TimelineMarkKind : std::uint8_t {
    chapter,     // a chapter begins: a seek to it lands on this pass
    clip_start,  // the clip to share starts here, as marked (face_clip.h)
    clip_end,    // ... and ends here
};

struct TimelineMark {
    std::uint64_t pass = 0;
    TimelineMarkKind kind = TimelineMarkKind::chapter;
    std::size_t chapter = 0;  // a chapter's: its index in PlayerState::chapters
    bool operator==(const TimelineMark&) const = default;
};

struct TimelineModel {
    std::uint64_t passes = 0;  // passes finished: the bar's part done (all of it past the end)
    // The whole bar, in passes (at least 1): the replay's length; where that is
    // unknown, as far as the run has gone, and while a seek runs ahead, as far
    // as it goes, so that the bar fills as the seek gets there.
    std::uint64_t length = 1;
    // The run stands past the bar's end: the replay is over and auto-draw or
    // live input goes on.
    bool past_end = false;
    // In the order of their passes, each inside the bar; chapters' after its
    // start (the first chapter begins with the bar).
    std::vector<TimelineMark> marks;
    // The free pointer rests over the bar at this pass (the preview's), or nothing.
    std::optional<std::uint64_t> hover_pass;
    bool operator==(const TimelineModel&) const = default;
};

// The timeline as it stands now.
TimelineModel timeline_model();

// Its length alone (TimelineModel::length), and the pass under the resting
// pointer alone (TimelineModel::hover_pass), without making the marks.
std::uint64_t timeline_length();
std::optional<std::uint64_t> timeline_hover_pass();

// The pass at `share` (0 to 1) of a bar `length` passes long.
std::uint64_t timeline_pass_at(double share, std::uint64_t length);

// Where a mark lies along the bar, 0 to 1.
double timeline_share_of(std::uint64_t pass, std::uint64_t length);

// The pointer along the bar.
struct TimelinePointer {
    // The free pointer rests over the bar at this share of its length, or nothing.
    std::optional<double> hover_share;
    // The main button went down on the bar and is held: the run follows the
    // pointer; when it goes up the run plays on if it played before the press.
    bool dragging = false;
    bool drag_plays = false;
    // The picture at the pass under the resting pointer, computed on the side
    // when that pass changes.
    std::optional<PreviewPicture> preview;
};

// The pointer rests over the bar at `share`, or left it (nothing).
void timeline_hover(std::optional<double> share);
// The main button went down on the bar at `share`: the run seeks there and holds.
void timeline_press(double share);
// The held pointer is at `share` (wherever it is, up or down): the run follows.
void timeline_drag(double share);
// The button went up: a run that played before the press plays on.
void timeline_release();
bool timeline_dragging();

// The picture of the run at the pass under the resting pointer, or nothing
// (while the bar is dragged the run itself shows that pass).
const PreviewPicture* timeline_preview();

}  // namespace zephyra
