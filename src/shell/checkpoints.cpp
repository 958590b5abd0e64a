// SPDX-License-Identifier: GPL-2.0-or-later
#include "shell/checkpoints.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "backends/headless/headless_host.h"
#include "host/host.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "host/run_state.h"
#include "host/seek.h"
#include "platform/live_input.h"
#include "platform/platform_state.h"
#include "platform/video.h"
#include "shared/program_state.h"
#include "shell/command_loop.h"

namespace zephyra {

namespace {

inline constexpr std::size_t MOST_CONSUMERS = 8;

// What the engine holds between passes: the program's record and the devices'
// (with the looks for input done so far, the adapter's memory and the random
// numbers' state). A record added to the engine's state belongs here.
struct EngineState {
    ProgramState program;
    PlatformState devices;
};

void capture_engine(EngineState& engine) {
    engine.program = state;
    engine.devices = platform;
}

void restore_engine(const EngineState& engine) {
    state = engine.program;
    platform = engine.devices;
}

// Pass 0's checkpoint stands before the command loop's first pass.
struct Checkpoint {
    std::uint64_t pass = 0;
    std::uint64_t event_requests = 0;
    EngineState engine;
    std::array<std::uint64_t, MOST_CONSUMERS> marks{};  // where each consumer stood
};

struct Checkpoints {
    // The spacing that sessions start with (set_checkpoint_spacing); outlives them.
    std::uint64_t first_spacing = CHECKPOINT_SPACING;
    bool keep = false;
    std::uint64_t spacing = CHECKPOINT_SPACING;
    std::vector<std::unique_ptr<Checkpoint>> taken;  // by pass
    std::span<const RunConsumer> consumers;
    const Checkpoint* restored = nullptr;  // what resume_from_checkpoint goes on from
    std::uint64_t restores = 0;
    // Where a preview whose time ran out stopped on its way to its pass: the next
    // preview of that pass or a later one goes on from there, as long as the
    // session's live input is what it was then (preview_tape inputs on the tape).
    std::unique_ptr<Checkpoint> preview_stop;
    std::size_t preview_tape = 0;
    // While a preview with a time limit computes: when its time is up.
    std::optional<std::chrono::steady_clock::time_point> preview_deadline;
};

Checkpoints checkpoints;

std::size_t most_checkpoints() {
    return std::max<std::size_t>(2, CHECKPOINT_BYTES / sizeof(Checkpoint));
}

// Input given after a seek back replaced what the tape held from some look on:
// a checkpoint that has seen that look no longer holds.
void drop_replaced() {
    if (live_tape.replaced_from_look == LiveTape::NOTHING_REPLACED) {
        return;
    }
    const std::uint64_t from = live_tape.replaced_from_look;
    std::erase_if(checkpoints.taken, [from](const auto& checkpoint) {
        return checkpoint->pass != 0 && checkpoint->engine.devices.looks >= from;
    });
    if (checkpoints.preview_stop && checkpoints.preview_stop->engine.devices.looks >= from) {
        checkpoints.preview_stop.reset();
    }
    live_tape.replaced_from_look = LiveTape::NOTHING_REPLACED;
}

// Over the budget: twice the spacing, and only the checkpoints on it stay.
void thin_out() {
    while (checkpoints.taken.size() > most_checkpoints()) {
        checkpoints.spacing *= 2;
        const std::uint64_t spacing = checkpoints.spacing;
        std::erase_if(checkpoints.taken, [spacing](const auto& checkpoint) {
            return checkpoint->pass % spacing != 0;
        });
    }
}

auto first_after(std::uint64_t pass) {
    return std::upper_bound(
        checkpoints.taken.begin(), checkpoints.taken.end(), pass,
        [](std::uint64_t p, const auto& checkpoint) { return p < checkpoint->pass; });
}

void take() {
    drop_replaced();
    const std::uint64_t pass = passes_finished();
    const auto after = first_after(pass);
    if (after != checkpoints.taken.begin() && (*std::prev(after))->pass == pass) {
        return;  // taken before, on the way to here
    }
    auto checkpoint = std::make_unique<Checkpoint>();
    checkpoint->pass = pass;
    checkpoint->event_requests = run_state.event_requests;
    capture_engine(checkpoint->engine);
    for (std::size_t i = 0; i < checkpoints.consumers.size() && i < MOST_CONSUMERS; ++i) {
        const RunConsumer& consumer = checkpoints.consumers[i];
        checkpoint->marks[i] = consumer.mark != nullptr ? consumer.mark() : 0;
    }
    checkpoints.taken.insert(after, std::move(checkpoint));
    thin_out();
}

void pass_done(std::uint64_t pass) {
    if (checkpoints.keep && pass % checkpoints.spacing == 0) {
        take();
    }
}

const Checkpoint* latest_at_or_before(std::uint64_t pass) {
    drop_replaced();
    const auto after = first_after(pass);
    return after == checkpoints.taken.begin() ? nullptr : std::prev(after)->get();
}

// The consumers can go back to where they stood at the checkpoint: none of them
// has to move on to get there (what a seek back cut off is gone).
bool reachable(const Checkpoint& checkpoint) {
    const std::span<const RunConsumer> consumers = checkpoints.consumers;
    for (std::size_t i = 0; i < consumers.size() && i < MOST_CONSUMERS; ++i) {
        if (consumers[i].mark != nullptr && checkpoint.marks[i] > consumers[i].mark()) {
            return false;
        }
    }
    return true;
}

// The latest checkpoint at or before `pass` that the run can go back to.
const Checkpoint* latest_reachable(std::uint64_t pass) {
    drop_replaced();
    for (auto at = first_after(pass); at != checkpoints.taken.begin(); --at) {
        if (reachable(**std::prev(at))) {
            return std::prev(at)->get();
        }
    }
    return nullptr;
}

void copy_into_run(const Checkpoint& checkpoint) {
    restore_engine(checkpoint.engine);
    // Input this run takes from here on is its own: it replaces what the tape
    // holds further on.
    platform.taped_here = false;
    run_state.passes = checkpoint.pass;
    run_state.event_requests = checkpoint.event_requests;
}

// What picture_at moves aside while it computes on the side.
struct SavedRun {
    EngineState engine;
    RunState run;
    SeekGoal seek;
};

void save_run(SavedRun& saved) {
    capture_engine(saved.engine);
    saved.run = run_state;
    saved.seek = seek_goal;
}

void put_back_run(const SavedRun& saved) {
    restore_engine(saved.engine);
    run_state = saved.run;
    seek_goal = saved.seek;
}

// From the start, the command loop begins; from a pass, the tracking call goes
// on (the observers have seen that pass already).
void run_on_from(const Checkpoint& checkpoint) {
    if (checkpoint.pass == 0) {
        command_loop();
    } else {
        resume_command_loop();
    }
}

// Reading the clock costs more than a pass: a preview with a time limit reads it
// every so many passes.
constexpr std::uint64_t PREVIEW_CLOCK_PASSES = 64;

// A preview's run ends after the pass at which its time is up.
void preview_pass_done(std::uint64_t pass) {
    if (pass % PREVIEW_CLOCK_PASSES == 0 &&
        std::chrono::steady_clock::now() >= *checkpoints.preview_deadline) {
        run_state.pass_limit = pass;
    }
}

// Where a preview of `pass` starts: the latest checkpoint at or before it, or
// where the last preview stopped, if that is later and still holds.
const Checkpoint* preview_start(std::uint64_t pass) {
    const Checkpoint* checkpoint = latest_at_or_before(pass);
    const Checkpoint* stop = checkpoints.preview_stop.get();
    if (stop != nullptr && live_tape.inputs.size() != checkpoints.preview_tape) {
        checkpoints.preview_stop.reset();
        return checkpoint;
    }
    if (stop != nullptr && stop->pass <= pass &&
        (checkpoint == nullptr || stop->pass > checkpoint->pass)) {
        return stop;
    }
    return checkpoint;
}

// Keeps where a preview whose time ran out stopped, to go on from there.
void keep_preview_stop() {
    auto stop = std::make_unique<Checkpoint>();
    stop->pass = passes_finished();
    stop->event_requests = run_state.event_requests;
    capture_engine(stop->engine);
    checkpoints.preview_stop = std::move(stop);
    checkpoints.preview_tape = live_tape.inputs.size();
}

}  // namespace

void reset_checkpoints(bool keep) {
    const std::uint64_t first_spacing = checkpoints.first_spacing;
    checkpoints = Checkpoints{};
    checkpoints.first_spacing = first_spacing;
    checkpoints.keep = keep;
    checkpoints.spacing = first_spacing;
}

void set_checkpoint_spacing(std::uint64_t spacing) { checkpoints.first_spacing = spacing; }

void forgo_checkpoints() {
    checkpoints.keep = false;
    checkpoints.taken.clear();
    checkpoints.preview_stop.reset();
}

void watch_run_for_checkpoints(std::span<const RunConsumer> consumers) {
    checkpoints.consumers = consumers;
    if (checkpoints.keep) {
        add_run_observer(RunObserver{.pass_done = pass_done});
        take();
    }
}

std::optional<std::uint64_t> checkpoint_before(std::uint64_t pass) {
    const Checkpoint* checkpoint = latest_reachable(pass);
    if (checkpoint == nullptr) {
        return std::nullopt;
    }
    return checkpoint->pass;
}

bool restore_for_seek() {
    if (!checkpoints.keep || !seek_goal.passes) {
        return false;
    }
    const Checkpoint* checkpoint = latest_reachable(*seek_goal.passes);
    if (checkpoint == nullptr) {
        return false;
    }
    const std::span<const RunConsumer> consumers = checkpoints.consumers;
    for (std::size_t i = 0; i < consumers.size() && i < MOST_CONSUMERS; ++i) {
        if (consumers[i].rewind != nullptr) {
            consumers[i].rewind(checkpoint->marks[i]);
        }
    }
    copy_into_run(*checkpoint);
    // The back end hears the speaker as the run now leaves it.
    host().speaker(platform.speaker_sounding, platform.speaker_count);
    checkpoints.restored = checkpoint;
    checkpoints.restores += checkpoint->pass == 0 ? 0 : 1;
    return true;
}

void resume_from_checkpoint() {
    const Checkpoint* checkpoint = checkpoints.restored;
    checkpoints.restored = nullptr;
    run_on_from(*checkpoint);
}

std::optional<PreviewPicture> picture_at(std::uint64_t pass,
                                         std::optional<std::chrono::milliseconds> most) {
    const Checkpoint* checkpoint = preview_start(pass);
    if (checkpoint == nullptr) {
        return std::nullopt;
    }
    SavedRun saved;
    save_run(saved);
    copy_into_run(*checkpoint);
    seek_goal = SeekGoal{};
    // The run on the side shows, sounds and takes nothing, and ends where a
    // person would have been waited for: what the headless back end does.
    run_state.host = &headless_host();
    run_state.observers = {};
    run_state.observer_count = 0;
    run_state.pass_limit = pass;
    checkpoints.preview_deadline.reset();
    if (most) {
        checkpoints.preview_deadline = std::chrono::steady_clock::now() + *most;
        add_run_observer(RunObserver{.pass_done = preview_pass_done});
    }
    if (pass > checkpoint->pass) {
        try {
            run_on_from(*checkpoint);
        } catch (const ProgramEnd&) {
            // The pass was reached, the time is up, or the run ended before it.
        }
    }
    PreviewPicture picture;
    picture.pass = passes_finished();
    picture.whole = picture.pass == pass || run_state.pass_limit == pass;
    picture.memory = frame_image();
    picture.foreground_colour = selected_foreground_colour();
    if (!picture.whole) {
        keep_preview_stop();
    }
    checkpoints.preview_deadline.reset();
    put_back_run(saved);
    return picture;
}

CheckpointStats checkpoint_stats() {
    return CheckpointStats{checkpoints.taken.size(), checkpoints.spacing,
                           checkpoints.taken.size() * sizeof(Checkpoint), checkpoints.restores};
}

}  // namespace zephyra
