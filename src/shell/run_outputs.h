// What a run leaves behind on request: the frame buffer image (--dump-frame), the
// picture as PNG (--png) and a trace of every tracking pass (--trace). The files
// are created when graphics start, so that a path that cannot be written is
// reported before the picture starts, and they replace their targets only when
// complete.
#pragma once

#include <cstdint>
#include <string>

namespace zephyra {

struct OutputRequests {
    std::string dump_path;  // empty: not requested
    std::string png_path;
    std::string trace_path;
};

// Creates the requested outputs; on failure names the file and the reason.
bool open_run_outputs(const OutputRequests& requests, std::string& message);

// After every tracking pass, once the picture has scrolled: the trace line, and
// the back end's presenting and pacing.
void record_pass();

// Writes the dump and the PNG of the picture as it stands and completes all
// outputs; on failure names the file and the reason.
bool finish_run_outputs(std::string& message);

// Drops unfinished outputs (a run that ended before graphics mode).
void abandon_run_outputs();

// Tracking passes recorded since the outputs were opened.
std::uint64_t recorded_passes();

// One trace line, without its newline.
std::string trace_line(std::uint64_t pass, std::uint32_t frame_crc);

}  // namespace zephyra
