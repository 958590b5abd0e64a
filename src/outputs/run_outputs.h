// SPDX-License-Identifier: GPL-2.0-or-later
// What a run leaves behind on request: the frame buffer image (--dump-frame), the
// picture as PNG (--png) and a trace of every tracking pass (--trace). The files
// are created when graphics start, so that a path that cannot be written is
// reported before the picture starts, and they replace their targets only when
// complete. The trace watches the run through the run hook, one line a pass.
// They need zlib (the trace's checksums) and libpng, so they live in a library
// of their own, which the browser build leaves out.
#pragma once

#include <cstdint>
#include <string>

#include "shell/run.h"

namespace zephyra {

// The trace, the frame dump and the PNG as the run's consumer: each file is made
// only when its option names it.
const RunConsumer& file_outputs();

// One trace line for the pass just finished, without its newline.
std::string trace_line(std::uint64_t pass, std::uint32_t frame_crc);

// The standard CRC-32 of the frame buffer, as the trace shows it.
std::uint32_t frame_crc();

}  // namespace zephyra
