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
    int trace_cut_failed = 0;  // the error of cutting the trace back for a seek, or 0
};

RunOutputs outputs;

bool open_one(OutputFile& output, const std::string& path, std::string& message) {
    std::string reason;
    if (path.empty() || create_output(output, path, reason)) {
        return true;
    }
    message = "cannot write '" + path + "': " + reason;
    return false;
}

bool write_dump(std::string& reason) {
    std::FILE* file = outputs.dump.file.get();
    if (std::fwrite(adapter_memory.data(), 1, adapter_memory.size(), file) !=
        adapter_memory.size()) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool write_picture(std::string& reason) {
    const auto rgb = picture_rgb(adapter_memory, foreground_rgb(selected_foreground_colour()));
    return write_png(outputs.png.file.get(), PICTURE_WIDTH, PICTURE_HEIGHT, rgb, reason);
}

bool complete_output(OutputFile& output, bool written, std::string reason, std::string& message) {
    if (written && commit_output(output, reason)) {
        return true;
    }
    const std::string path = output.path;
    discard_output(output);
    if (message.empty()) {
        message = "cannot write '" + path + "': " + reason;
    }
    return false;
}

void write_trace_line(std::uint64_t pass) {
    const std::string line = trace_line(pass, frame_crc());
    std::fputs(line.c_str(), outputs.trace.file.get());
    std::fputc('\n', outputs.trace.file.get());
}

}  // namespace

std::uint32_t frame_crc() {
    const uLong crc = crc32(0L, Z_NULL, 0);
    return static_cast<std::uint32_t>(crc32(crc, adapter_memory.data(), adapter_memory.size()));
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
    outputs.trace_cut_failed = 0;
}

bool open_run_outputs(const RunOptions& options, std::string& message) {
    outputs.trace_cut_failed = 0;
    if (open_one(outputs.dump, options.dump_path, message) &&
        open_one(outputs.png, options.png_path, message) &&
        open_one(outputs.trace, options.trace_path, message)) {
        if (outputs.trace.file) {
            std::setvbuf(outputs.trace.file.get(), nullptr, _IOFBF, 1 << 16);
            add_run_observer(RunObserver{.pass_done = write_trace_line});
        }
        if (outputs.trace.file && ftello(outputs.trace.file.get()) < 0) {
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
        const bool written = outputs.trace_cut_failed == 0;
        if (!written) {
            reason = std::strerror(outputs.trace_cut_failed);
        }
        complete = complete_output(outputs.trace, written, reason, message) && complete;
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
        outputs.trace_cut_failed = errno;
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
