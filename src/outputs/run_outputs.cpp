// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/run_outputs.h"

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <unistd.h>
#include <zlib.h>

#include "host/run_hook.h"
#include "outputs/output_file.h"
#include "outputs/png_file.h"
#include "platform/adapter_memory.h"
#include "platform/palette.h"
#include "platform/video.h"
#include "shared/printable.h"
#include "shared/program_state.h"
#include "shell/checkpoints.h"
#include "view/picture_rgb.h"

namespace zephyra {

namespace {

// The run's output files; each is open only while it was asked for and is not
// complete yet.
struct RunOutputs {
    OutputFile dump;
    OutputFile png;
    OutputFile trace;
    bool flush_each_pass = false;  // a paced run: the trace's lines go out as they come
    std::string trace_failure;     // why the trace could not be written; empty while it can
};

RunOutputs outputs;

bool open_one(OutputFile& output, const std::string& path, OutputKind kind, std::string& message) {
    std::string reason;
    if (path.empty() || create_output(output, path, reason, kind)) {
        return true;
    }
    message = "cannot write " + quoted_name(path) + ": " + reason;
    return false;
}

bool write_dump(std::string& reason) {
    std::FILE* file = outputs.dump.file.get();
    const FrameImage image = frame_image();
    if (std::fwrite(image.data(), 1, image.size(), file) != image.size()) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool write_picture(std::string& reason) {
    const auto rgb = picture_rgb(frame_image(), foreground_rgb(selected_foreground_colour()));
    return write_png(outputs.png.file.get(), PICTURE_WIDTH, PICTURE_HEIGHT, rgb, reason);
}

// A failure adds its line to the message, so that each output that could not be
// written is named.
bool complete_output(OutputFile& output, bool written, std::string reason, std::string& message) {
    if (written && commit_output(output, reason)) {
        return true;
    }
    const std::string name = output.name;
    discard_output(output);
    if (!message.empty()) {
        message += '\n';
    }
    message += "cannot write " + quoted_name(name) + ": " + reason;
    return false;
}

// A trace that can no longer be written (a full disk) ends the run after the
// pass, as a quit: the run would go on for nothing.
void write_trace_line(std::uint64_t pass) {
    std::FILE* file = outputs.trace.file.get();
    if (!outputs.trace_failure.empty()) {
        return;
    }
    const std::string line = trace_line(pass, frame_crc());
    std::fputs(line.c_str(), file);
    std::fputc('\n', file);
    if (outputs.flush_each_pass) {
        std::fflush(file);
    }
    if (std::ferror(file) != 0) {
        outputs.trace_failure = std::strerror(errno);
        set_pass_limit(pass);
    }
}

}  // namespace

// Over the frame laid out whole: zlib's CRC pays a fixed cost at the end of every
// call, more than laying out the 16 KB costs.
std::uint32_t frame_crc() {
    const FrameImage image = frame_image();
    const uLong crc = crc32(0L, Z_NULL, 0);
    return static_cast<std::uint32_t>(crc32(crc, image.data(), static_cast<uInt>(image.size())));
}

std::string trace_line(std::uint64_t pass, std::uint32_t crc) {
    std::array<char, 128> line{};
    std::snprintf(line.data(), line.size(), "%" PRIu64 " %u %u %d %d %u %d %d %08" PRIx32, pass,
                  static_cast<unsigned>(event_code()), static_cast<unsigned>(state.extended_key),
                  state.cursor_x, state.cursor_y, static_cast<unsigned>(state.tool),
                  state.step_size, state.scroll_mode, crc);
    return line.data();
}

namespace {

void abandon_run_outputs() {
    discard_output(outputs.dump);
    discard_output(outputs.png);
    discard_output(outputs.trace);
}

bool open_run_outputs(const RunOptions& options, std::string& message) {
    if (open_one(outputs.dump, options.dump_path, OutputKind::file, message) &&
        open_one(outputs.png, options.png_path, OutputKind::file, message) &&
        open_one(outputs.trace, options.trace_path, OutputKind::stream, message)) {
        outputs.trace_failure.clear();
        if (outputs.trace.file) {
            // Headless, the buffer fills within a millisecond; a window's paced
            // pass writes its line at once, so that a failure shows at once too.
            std::setvbuf(outputs.trace.file.get(), nullptr, _IOFBF, 1 << 16);
            outputs.flush_each_pass = !options.headless;
            add_run_observer(RunObserver{.pass_done = write_trace_line});
        }
        // A trace poured into a descriptor or a device cannot be cut back to a
        // checkpoint: seeks then compute the run again from its start.
        if (outputs.trace.file &&
            (outputs.trace.in_place || ftello(outputs.trace.file.get()) < 0)) {
            forgo_checkpoints();
        }
        return true;
    }
    abandon_run_outputs();
    return false;
}

bool finish_run_outputs(std::string& message) {
    bool complete = true;
    std::string reason;
    // Each write runs before its reason is handed on: in one call's arguments the
    // order of evaluation is unspecified, and the reason could be copied empty.
    if (outputs.dump.file) {
        const bool written = write_dump(reason);
        complete = complete_output(outputs.dump, written, reason, message) && complete;
    }
    if (outputs.png.file) {
        const bool written = write_picture(reason);
        complete = complete_output(outputs.png, written, reason, message) && complete;
    }
    if (outputs.trace.file) {
        complete = complete_output(outputs.trace, outputs.trace_failure.empty(),
                                   outputs.trace_failure, message) &&
                   complete;
    }
    return complete;
}

// The trace's length so far; the dump and the PNG are written at the end.
std::uint64_t trace_mark() {
    std::FILE* trace = outputs.trace.file.get();
    return trace != nullptr ? static_cast<std::uint64_t>(ftello(trace)) : 0;
}

// The trace as it stood at a checkpoint: the lines of the passes after it go.
void rewind_trace(std::uint64_t mark) {
    std::FILE* trace = outputs.trace.file.get();
    if (trace == nullptr) {
        return;
    }
    const auto length = static_cast<off_t>(mark);
    std::fflush(trace);
    if (ftruncate(fileno(trace), length) != 0 || fseeko(trace, length, SEEK_SET) != 0) {
        outputs.trace_failure = std::strerror(errno);
    }
}

constexpr RunConsumer FILE_OUTPUTS{
    .name = "files",
    .open = open_run_outputs,
    .finish = finish_run_outputs,
    .abandon = abandon_run_outputs,
    .mark = trace_mark,
    .rewind = rewind_trace,
};

}  // namespace

const RunConsumer& file_outputs() { return FILE_OUTPUTS; }

}  // namespace zephyra
