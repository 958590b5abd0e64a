// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/reckoning.h"

#include <algorithm>
#include <array>
#include <optional>

#include "backends/headless/headless_host.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "host/run_state.h"
#include "platform/event_requests.h"
#include "shared/program_state.h"
#include "shell/run.h"

namespace zephyra {

namespace {

// What the reckoning run has shown of its chapters so far; reset by each one.
struct ChapterWatch {
    std::vector<ChapterStart> starts;
    std::vector<ChapterMark> marks;
    std::uint64_t replay_end_pass = 0;         // the pass in which the replay ran out; 0: not yet
    std::uint64_t requests_at_replay_end = 0;  // calls of the event source by its end
    ChapterKind taking_over = ChapterKind::live;  // what draws after the replay, if the run goes on
    // The settings as the last pass left them.
    std::int16_t scroll_mode = 0;
    std::uint8_t rubber_band = 0;
    std::uint8_t auto_draw = 0;
};

ChapterWatch watch;

std::optional<ChapterKind> command_chapter(std::uint8_t command) {
    switch (command) {
        case 'B': return ChapterKind::box;
        case 'C': return ChapterKind::circle;
        case 'F': return ChapterKind::freehand;
        case 'L': return ChapterKind::line;
        case 'M': return ChapterKind::joined_lines;
        case 'R': return ChapterKind::rectangle;
        case 'V': return ChapterKind::centred_box;
        default: return std::nullopt;
    }
}

// The tool that draws on in the tracking call that auto-draw was switched off
// in: its command's, or in the command loop's own call the tool's by its code
// (freehand, or one that both buttons stepped to). None when no tool draws.
std::optional<ChapterKind> tool_chapter() {
    if (state.command_in_progress != 0) {
        return command_chapter(state.command_in_progress);
    }
    switch (state.tool) {
        case TOOL_RECTANGLE: return ChapterKind::rectangle;
        case TOOL_BOX: return ChapterKind::box;
        case TOOL_CIRCLE: return ChapterKind::circle;
        case TOOL_FREEHAND: return ChapterKind::freehand;
        case TOOL_LINE: return ChapterKind::line;
        case TOOL_CENTRED_BOX: return ChapterKind::centred_box;
        default: return std::nullopt;
    }
}

void note_marks(std::uint64_t pass) {
    if (state.scroll_mode != watch.scroll_mode) {
        watch.scroll_mode = state.scroll_mode;
        watch.marks.push_back({pass, state.scroll_mode == 2 ? ChapterMarkKind::converge
                                                            : ChapterMarkKind::scroll_up});
    }
    if (state.rubber_band != watch.rubber_band) {
        watch.rubber_band = state.rubber_band;
        watch.marks.push_back({pass, state.rubber_band != 0 ? ChapterMarkKind::rubber_band_on
                                                            : ChapterMarkKind::rubber_band_off});
    }
}

// Auto-draw switched on (by the replay's 'A') draws from the next pass; switched
// off (a recording's 'A', where the person's key stopped it) it leaves the tool
// it drew with drawing on.
void note_auto_draw(std::uint64_t pass) {
    if (state.auto_draw == watch.auto_draw) {
        return;
    }
    watch.auto_draw = state.auto_draw;
    const std::optional<ChapterKind> next =
        state.auto_draw != 0 ? std::optional(ChapterKind::auto_draw) : tool_chapter();
    if (next) {
        watch.starts.push_back({pass + 1, *next});
    }
}

// The event source may be asked once more: whether it is tells whether the run
// goes on past the replay; the call after that ends the run.
void note_replay_end(std::uint64_t pass) {
    watch.replay_end_pass = pass;
    watch.requests_at_replay_end = event_requests();
    watch.taking_over = state.auto_draw != 0 ? ChapterKind::auto_draw : ChapterKind::live;
    set_event_limit(std::min(run_state.event_limit, event_requests() + 1));
}

// Nearly every pass changes none of what the watch notes.
bool nothing_to_note() {
    return state.replay_active != 0 && state.auto_draw == watch.auto_draw &&
           state.scroll_mode == watch.scroll_mode && state.rubber_band == watch.rubber_band;
}

// Out of line, so that a pass with nothing to note costs a few compares: inlined,
// its calls made every pass save and restore registers first (two per cent of
// the reckoning's instructions, by callgrind).
[[gnu::noinline]] void note_pass(std::uint64_t pass) {
    // The pass after the replay's: the run went on, and that is all there is to know.
    if (watch.replay_end_pass != 0) {
        end_program(EXIT_NORMAL);
    }
    note_marks(pass);
    note_auto_draw(pass);
    if (state.replay_active == 0) {
        note_replay_end(pass);
    }
}

void watch_pass(std::uint64_t pass) {
    if (!nothing_to_note()) {
        note_pass(pass);
    }
}

// A tool started by the replay; what live input starts after it is not foreseen.
void watch_tool(std::uint8_t command) {
    if (watch.replay_end_pass != 0) {
        return;
    }
    if (const std::optional<ChapterKind> kind = command_chapter(command)) {
        watch.starts.push_back({passes_finished() + 1, *kind});
    }
}

bool start_watching(const RunOptions& /*options*/, std::string& /*message*/) {
    watch.scroll_mode = state.scroll_mode;
    watch.rubber_band = state.rubber_band;
    watch.auto_draw = state.auto_draw;
    return add_run_observer(RunObserver{.pass_done = watch_pass, .tool_started = watch_tool});
}

bool nothing_to_finish(std::string& /*message*/) { return true; }
void nothing_to_abandon() {}

constexpr RunConsumer CHAPTER_WATCH{
    .name = "chapters",
    .open = start_watching,
    .finish = nothing_to_finish,
    .abandon = nothing_to_abandon,
};

// The chapters of the run just reckoned. Run state stays as the run left it
// until the next run resets it.
std::vector<Chapter> chapters_seen() {
    const bool goes_on =
        watch.replay_end_pass != 0 && event_requests() > watch.requests_at_replay_end;
    if (goes_on) {
        watch.starts.push_back({watch.replay_end_pass + 1, watch.taking_over});
    }
    return make_chapters(watch.starts, watch.marks, goes_on ? CHAPTER_RUNS_ON : passes_finished());
}

}  // namespace

ReplayReckoning reckon_replay(const RunOptions& options, const std::vector<ScriptEntry>& script) {
    if (!options.has_replay) {
        return {};
    }
    RunOptions reckoning = options;
    reckoning.replay_bytes = replay_read_once(options);
    // A replay that cannot be read is reported by the run itself, once.
    if (!reckoning.replay_bytes->readable) {
        return {};
    }
    reckoning.headless = true;
    reckoning.start_at.reset();
    watch = ChapterWatch{};
    const std::array consumers = {CHAPTER_WATCH};
    run_program(reckoning, script, headless_host(), consumers);
    return ReplayReckoning{.replay_passes = watch.replay_end_pass, .chapters = chapters_seen()};
}

}  // namespace zephyra
