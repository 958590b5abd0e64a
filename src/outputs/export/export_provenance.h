// SPDX-License-Identifier: GPL-2.0-or-later
// What an export's files say of themselves: where the run came from and which
// of its passes the file holds, in words ("replay demo.rep, seed 1, 12 passes a
// second, passes 1 to 290, to the run's end"), then the command that makes the
// same file again, byte for byte ("zephyra --seed 1 --speed 12 --export-size
// 640x480 demo.rep"), then the program's version. The words come from what the
// file holds, not from what was asked: a run that ended early (its replay
// ended, a stop signal) names the passes it reached, and the command reaches
// them too. The command names every option that changes the file's bytes: those
// of the run (--seed, --no-mouse, --input, the clip) and those of the format
// (size, filter, crop, colours, idle limit, frame rate, quality, volume, hold,
// plays), the settings of the run's own defaults left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "outputs/export/export_format.h"
#include "outputs/export/export_request.h"

namespace zephyra {

// How the passes a file holds ended: cut at a pass (--to, --duration, --passes,
// a stop signal), at the run's own end, or at --max-events.
enum class ClipEnd : std::uint8_t { cut, run_end, event_limit };

struct ClipHeld {
    std::uint64_t first = 1;
    std::uint64_t last = 0;  // the last pass shown
    ClipEnd end = ClipEnd::cut;
};

// "Zephyra VERSION".
std::string software_text();

// The words: where the run came from and which passes the file holds.
std::string provenance_summary(const ExportRequest& request, const ClipHeld& held);

// The options that make the same file of `format` with pictures of `size` (of
// the part `crop`, when there is one) from the same replay.
std::string remaking_options(const ExportRequest& request, const ClipHeld& held,
                             ExportFormat format, ExportSize size,
                             const std::optional<PictureBox>& crop);

// The whole comment: the words, the command, the version.
std::string file_comment(const ExportRequest& request, const ClipHeld& held, ExportFormat format,
                         ExportSize size, const std::optional<PictureBox>& crop);

// A sequence's picture of the clip's `pass` (or the run's end after it): its
// words and a command that makes it again.
std::string picture_comment(const ExportRequest& request, std::uint64_t pass, bool run_end,
                            ExportSize size, const std::optional<PictureBox>& crop);

}  // namespace zephyra
