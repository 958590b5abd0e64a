// What a run leaves behind on request: the frame buffer image (--dump-frame), the
// picture as PNG (--png) and a trace of every tracking pass (--trace). The files
// are created when graphics start, so that a path that cannot be written is
// reported before the picture starts, and they replace their targets only when
// complete. The trace watches the run through the run hook, one line a pass.
#pragma once

#include <cstdint>
#include <string>

namespace zephyra {

struct OutputRequests {
    std::string dump_path;  // empty: not requested
    std::string png_path;
    std::string trace_path;
};

// Creates the requested outputs and lets the trace watch the run; on failure
// names the file and the reason.
bool open_run_outputs(const OutputRequests& requests, std::string& message);

// Writes the dump and the PNG of the picture as it stands and completes all
// outputs; on failure names the file and the reason.
bool finish_run_outputs(std::string& message);

// Drops unfinished outputs (a run that ended before graphics mode).
void abandon_run_outputs();

// One trace line for the pass just finished, without its newline.
std::string trace_line(std::uint64_t pass, std::uint32_t frame_crc);

// The standard CRC-32 of the frame buffer, as the trace shows it.
std::uint32_t frame_crc();

}  // namespace zephyra
