/*
 * Keeps three optional run outputs (a raw dump of adapter memory, a PNG of the picture and a
 * per-pass trace) as file-scope state, together with a count of passes. open_run_outputs creates
 * the requested files before any pass runs. record_pass then counts each pass and appends its
 * trace line. finish_run_outputs writes the dump and the picture from adapter memory as it stands
 * at that moment, and commits every open file. abandon_run_outputs discards all three, whether or
 * not they were opened.
 */
#include "shell/run_outputs.h"

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <zlib.h>

#include "platform/adapter_memory.h"
#include "platform/host.h"
#include "platform/output_file.h"
#include "platform/palette.h"
#include "platform/png_file.h"
#include "platform/video.h"
#include "shell/program_state.h"

namespace zephyra {

namespace {

OutputFile dump_output;
OutputFile png_output;
OutputFile trace_output;
// Counts record_pass calls since the last open_run_outputs, so the first trace line carries pass
// 1.
std::uint64_t passes = 0;

bool open_one(OutputFile& output, const std::string& path, std::string& message) {
    std::string reason;
    // An empty path means the output was not requested. It counts as success and leaves the output
    // without a file, which later steps test before touching it.
    if (path.empty() || create_output(output, path, reason)) {
        return true;
    }
    message = "cannot write '" + path + "': " + reason;
    return false;
}

std::uint32_t frame_crc() {
    // crc32 with a null buffer returns zlib's initial value, which is then run over the whole of
    // adapter memory.
    const uLong crc = crc32(0L, Z_NULL, 0);
    return static_cast<std::uint32_t>(crc32(crc, adapter_memory.data(), adapter_memory.size()));
}

bool write_dump(std::string& reason) {
    std::FILE* file = dump_output.file.get();
    // A short write counts as failure, and its reason comes from errno.
    if (std::fwrite(adapter_memory.data(), 1, adapter_memory.size(), file) !=
        adapter_memory.size()) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

bool write_picture(std::string& reason) {
    // The picture is coloured with the foreground colour selected at finish time, not the one in
    // use while the run was drawing.
    const auto rgb = picture_rgb(adapter_memory, foreground_rgb(selected_foreground_colour()));
    return write_png(png_output.file.get(), PICTURE_WIDTH, PICTURE_HEIGHT, rgb, reason);
}

// Takes reason by value, so the caller's reason string can be reused for the next output.
bool complete_output(OutputFile& output, bool written, std::string reason, std::string& message) {
    if (written && commit_output(output, reason)) {
        return true;
    }
    // The path is copied first so the message can still name the file after the output is
    // discarded.
    const std::string path = output.path;
    discard_output(output);
    // Only the first failure is reported, but each failing output is still discarded.
    if (message.empty()) {
        message = "cannot write '" + path + "': " + reason;
    }
    return false;
}

}  // namespace

bool open_run_outputs(const OutputRequests& requests, std::string& message) {
    passes = 0;
    // The && chain stops at the first open that fails, so message names that file and no later
    // file is created.
    if (open_one(dump_output, requests.dump_path, message) &&
        open_one(png_output, requests.png_path, message) &&
        open_one(trace_output, requests.trace_path, message)) {
        if (trace_output.file) {
            // A line is written every pass, so the trace gets a 64 KiB fully buffered stream.
            std::setvbuf(trace_output.file.get(), nullptr, _IOFBF, 1 << 16);
        }
        return true;
    }
    // Discards whatever outputs were already created before the failing one.
    abandon_run_outputs();
    return false;
}

std::string trace_line(std::uint64_t pass, std::uint32_t crc) {
    std::array<char, 128> line{};
    // Fields in order: pass number, event code, extended flag, cursor x and y, tool, step size,
    // scroll mode, then the frame CRC as eight hex digits. snprintf truncates anything past 127
    // characters.
    std::snprintf(line.data(), line.size(), "%" PRIu64 " %u %u %d %d %u %d %d %08" PRIx32, pass,
                  static_cast<unsigned>(event_code()), static_cast<unsigned>(state.extended_key),
                  state.cursor_x, state.cursor_y, static_cast<unsigned>(state.tool),
                  state.step_size, state.scroll_mode, crc);
    return line.data();
}

void record_pass() {
    ++passes;
    if (trace_output.file) {
        // The CRC over adapter memory is computed only when a trace was requested.
        const std::string line = trace_line(passes, frame_crc());
        std::fputs(line.c_str(), trace_output.file.get());
        std::fputc('\n', trace_output.file.get());
    }
    // The host is told of every pass, whether or not a trace is being written.
    host_pass_done();
}

bool finish_run_outputs(std::string& message) {
    bool complete = true;
    std::string reason;
    // Each write runs before its reason is handed on: in one call's arguments the
    // order of evaluation is unspecified, and the reason could be copied empty.
    if (dump_output.file) {
        const bool written = write_dump(reason);
        // complete_output sits left of && so it still runs, and commits or discards, after an
        // earlier output has failed.
        complete = complete_output(dump_output, written, reason, message) && complete;
    }
    if (png_output.file) {
        const bool written = write_picture(reason);
        complete = complete_output(png_output, written, reason, message) && complete;
    }
    if (trace_output.file) {
        // The trace has nothing left to write; it only needs committing.
        complete = complete_output(trace_output, true, reason, message) && complete;
    }
    return complete;
}

void abandon_run_outputs() {
    discard_output(dump_output);
    discard_output(png_output);
    discard_output(trace_output);
}

std::uint64_t recorded_passes() { return passes; }

}  // namespace zephyra
