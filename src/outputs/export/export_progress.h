// SPDX-License-Identifier: GPL-2.0-or-later
// What an export tells while it works: on a terminal a bar redrawn in place
// (passes done, seconds of output made, speed as a multiple of real time, and
// how far along and how long still to go when the end is known); at the end,
// and as the only line when standard error is not a terminal, a summary.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zephyra {

struct ExportProgress {
    std::uint64_t passes = 0;
    double output_seconds = 0.0;
    double elapsed_seconds = 0.0;         // wall-clock time since the export began
    std::optional<double> done_fraction;  // 0 to 1, when the run's end is known
};

// One line of the bar, without a line end:
// "[########            ]  40%  1234 passes  102.8 s  143x  ETA 0:07".
std::string progress_line(const ExportProgress& progress);

struct ExportedFile {
    std::string path;
    std::uint64_t bytes = 0;
};

// "zephyra: demo.gif (1.2 MiB), demo.mp4 (1.9 MiB): 1234 passes, 102.8 s of
// output in 0.7 s, 143x real time", without a line end.
std::string summary_line(const ExportProgress& progress, std::span<const ExportedFile> files);

}  // namespace zephyra
