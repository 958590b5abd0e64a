// SPDX-License-Identifier: GPL-2.0-or-later
// Checkpoints of a run, for the player's seeks. What a run holds at the end of a
// tracking pass (the program's record with where its loops stand, the devices'
// record, the adapter's memory, auto-draw's generator and the run's counters) is
// everything it needs to go on from there: restoring a copy and resuming the
// command loop (resume_command_loop) plays on exactly as the run did. So a seek
// restores the nearest checkpoint at or before its pass and runs only the rest,
// instead of computing the run again from its start.
//
// Checkpoints are taken every CHECKPOINT_SPACING passes while a back end that
// seeks plays (and one at the run's start); they stay within CHECKPOINT_BYTES:
// when the run outgrows it, the spacing doubles and every other one goes, so a
// run of any length keeps them spread over all of it. They belong to the player's
// session: live input given after a seek back replaces what the taped input held
// from there on, and the checkpoints taken after that point go with it.
//
// Consumers that write as the run goes (the trace) say where they stand at each
// checkpoint and go back there when it is restored; one that cannot (an export, a
// recording) forgoes checkpoints for its session.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/adapter_memory.h"
#include "shell/run.h"

namespace zephyra {

inline constexpr std::uint64_t CHECKPOINT_SPACING = 4096;
inline constexpr std::size_t CHECKPOINT_BYTES = std::size_t{64} << 20;

// A new session: no checkpoints. `keep` says whether this session takes any.
void reset_checkpoints(bool keep);

// The spacing that sessions start with from now on (CHECKPOINT_SPACING unless
// set): tests and benchmarks place checkpoints closer together.
void set_checkpoint_spacing(std::uint64_t spacing);

// A consumer that cannot go back to an earlier pass was opened: this session
// takes no checkpoints.
void forgo_checkpoints();

// The run's start (its graphics mode entered, its consumers opened): watches its
// passes with these consumers and takes the checkpoint of the start.
void watch_run_for_checkpoints(std::span<const RunConsumer> consumers);

// The pass of the latest checkpoint at or before `pass` that still holds and
// that the run's consumers can go back to.
std::optional<std::uint64_t> checkpoint_before(std::uint64_t pass);

// Restores the run to the latest checkpoint at or before the seek's pass that
// the consumers can go back to (consumers opened just now have written nothing,
// so for them only one where they had written nothing either), taking them back
// to where they stood there. Then resume_from_checkpoint goes on. False when no
// checkpoint will do.
bool restore_for_seek();

// Goes on with the run restored by restore_for_seek.
void resume_from_checkpoint();

// The picture after `pass` passes, computed on the side from the nearest
// checkpoint (nothing of the run going on changes): for the player's preview.
// Nothing when no checkpoint lies at or before it. With a time limit (`most`),
// it stops about then, short of its pass (`whole` false), and the next preview
// of that pass or a later one goes on from where it stopped: a far picture is
// computed in slices that leave the face its turns between them.
struct PreviewPicture {
    std::uint64_t pass = 0;      // the pass it shows (fewer when the run ends before)
    bool whole = true;           // false: the time ran out before its pass
    FrameImage memory{};         // laid out as the adapter holds it
    int foreground_colour = -1;  // the adapter's colour register, as video.h gives it
};
std::optional<PreviewPicture> picture_at(
    std::uint64_t pass, std::optional<std::chrono::milliseconds> most = std::nullopt);

// How many checkpoints the session holds and their spacing (for benchmarks and tests).
struct CheckpointStats {
    std::size_t count = 0;
    std::uint64_t spacing = 0;
    std::size_t bytes = 0;
    std::uint64_t restores = 0;  // seeks that went on from a checkpoint after the start
};
CheckpointStats checkpoint_stats();

}  // namespace zephyra
