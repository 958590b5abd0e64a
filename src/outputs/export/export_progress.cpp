// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/export/export_progress.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace zephyra {

namespace {

// Each of the 20 cells stands for 5% of the run.
constexpr int BAR_CELLS = 20;

std::string format(const char* pattern, auto... values) {
    // Text longer than 159 characters is cut off by snprintf.
    std::array<char, 160> text{};
    std::snprintf(text.data(), text.size(), pattern, values...);
    return text.data();
}

// Output seconds made per second of work, with two figures at least ("0.25x",
// "3.5x", "143x"); "-" until any time has passed.
std::string speed_multiple(const ExportProgress& progress) {
    if (progress.elapsed_seconds <= 0.0) {
        return "-";
    }
    const double multiple = progress.output_seconds / progress.elapsed_seconds;
    // Example: 102.8 s of output in 0.7 s is 146.9, shown as "147x"; 0.25 shows as "0.25x".
    return format(multiple < 1.0 ? "%.2fx" : multiple < 10.0 ? "%.1fx" : "%.0fx", multiple);
}

std::string clock_time(double seconds) {
    // Negative time counts as 0, and part seconds are rounded up: 65.2 s shows as "1:06", and 3725
    // s as "1:02:05".
    const auto whole = static_cast<std::uint64_t>(std::ceil(std::max(0.0, seconds)));
    if (whole >= 3600) {
        return format("%" PRIu64 ":%02" PRIu64 ":%02" PRIu64, whole / 3600, whole / 60 % 60,
                      whole % 60);
    }
    return format("%" PRIu64 ":%02" PRIu64, whole / 60, whole % 60);
}

std::string file_size(std::uint64_t bytes) {
    // Binary units, e.g. 1258291 bytes shows as "1.2 MiB".
    if (bytes >= 1024 * 1024) {
        return format("%.1f MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    }
    if (bytes >= 1024) {
        return format("%.1f KiB", static_cast<double>(bytes) / 1024.0);
    }
    return format("%" PRIu64 " bytes", bytes);
}

std::string pass_count(std::uint64_t passes) {
    return format("%" PRIu64 " pass%s", passes, passes == 1 ? "" : "es");
}

}  // namespace

std::string progress_line(const ExportProgress& progress) {
    std::string line;
    if (progress.done_fraction) {
        const double done = std::clamp(*progress.done_fraction, 0.0, 1.0);
        // The cell count and the percentage are cut down, not rounded: 0.43 gives 8 cells and "
        // 43%".
        const auto cells = static_cast<int>(done * BAR_CELLS);
        line = "[" + std::string(static_cast<std::size_t>(cells), '#') +
               std::string(static_cast<std::size_t>(BAR_CELLS - cells), ' ') + "] " +
               format("%3d%%  ", static_cast<int>(done * 100.0));
    }
    line += pass_count(progress.passes) + format("  %.1f s  ", progress.output_seconds) +
            speed_multiple(progress);
    // No ETA at 0, which would divide by zero. The time left is the elapsed time scaled by the
    // share still to do: 2 s elapsed at 0.25 done gives 6 s, "0:06".
    if (progress.done_fraction && *progress.done_fraction > 0.0) {
        const double done = std::min(*progress.done_fraction, 1.0);
        line += "  ETA " + clock_time(progress.elapsed_seconds * (1.0 - done) / done);
    }
    return line;
}

std::string summary_line(const ExportProgress& progress, std::span<const ExportedFile> files) {
    std::string names;
    for (const ExportedFile& file : files) {
        // The names are joined with ", ", each followed by its size in brackets.
        names += (names.empty() ? "" : ", ") + file.path + " (" + file_size(file.bytes) + ")";
    }
    return "zephyra: " + names + ": " + pass_count(progress.passes) +
           format(", %.1f s of output in %.1f s, ", progress.output_seconds,
                  progress.elapsed_seconds) +
           speed_multiple(progress) + " real time";
}

}  // namespace zephyra
