// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/replay_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/host.h"
#include "host/run_hook.h"
#include "input/event_codes.h"
#include "outputs/output_file.h"
#include "platform/event_requests.h"
#include "shared/number_text.h"
#include "shared/printable.h"
#include "shared/program_state.h"
#include "shell/checkpoints.h"

namespace zephyra {

namespace {

constexpr std::size_t CAPACITY_BYTES = REPLAY_CAPACITY;

// What may close a recording: 'A' when auto-draw is still on, then '%'.
constexpr std::size_t CLOSING_BYTES = 2;

// The recording of the run; open only while --record names a file and the run
// has not ended.
struct Recording {
    OutputFile file;
    bool force = false;
    std::string codes;  // every event's code so far; the closing '%' comes at the end
    CodeWriter writer;
    bool ended_by_end_code = false;  // the session's own '%' is the last code
    bool warned = false;             // the warning of little room was given
    bool full = false;               // the session ends at the next request for an event
};

Recording recording;

// The last recording's end left the file at its path as it was (see
// keeps_existing_file).
bool recording_kept_file = false;

// Bytes that events may still take, the closing codes kept free.
std::size_t room_left() {
    const std::size_t used = recording.codes.size() + CLOSING_BYTES;
    return used < CAPACITY_BYTES ? CAPACITY_BYTES - used : 0;
}

TakenEvent event_in_record(EventOrigin origin) {
    TakenEvent event;
    event.origin = origin;
    event.code = event_code();
    event.extended = state.extended_key != 0;
    event.left_button = state.left_button != 0;
    event.right_button = state.right_button != 0;
    event.both_buttons = state.both_buttons != 0;
    event.mouse_moved = state.mouse_moved != 0;
    event.auto_draw_stopped = origin == EventOrigin::auto_draw && state.auto_draw == 0;
    event.mouse_x = state.mouse_x;
    event.mouse_y = state.mouse_y;
    event.cursor_x = state.cursor_x;
    event.cursor_y = state.cursor_y;
    return event;
}

// The end code typed: the session ends there (see drawing_session.h).
bool is_end_code(const TakenEvent& event) {
    return event.origin == EventOrigin::live && !event.extended && event.code == KEY_END_REPLAY;
}

void show_room() { host().show_note(recording_note(room_left())); }

// Past the warning mark it warns once; when the longest code might not fit, it
// ends the session before the program takes another event.
void check_room() {
    const std::size_t room = room_left();
    if (!recording.warned && room <= RECORDING_WARNING_BYTES) {
        recording.warned = true;
        std::fprintf(stderr,
                     "zephyra: the recording has %s bytes of room left; it ends when they are "
                     "used\n",
                     with_thousands(room).c_str());
        show_room();
    }
    if (!recording.full && !recording.ended_by_end_code && room < LONGEST_CODE_BYTES) {
        recording.full = true;
        set_event_limit(event_requests());
        std::fprintf(stderr, "zephyra: the recording is full (32,000 bytes); the session ends\n");
        show_room();
    }
}

void record_event(EventOrigin origin) {
    if (recording.full || recording.ended_by_end_code) {
        return;
    }
    const TakenEvent event = event_in_record(origin);
    recording.codes += replay_code(event, recording.writer);
    recording.ended_by_end_code = is_end_code(event);
    check_room();
}

void show_room_after_pass(std::uint64_t /*pass*/) { show_room(); }

void close_recording() {
    discard_output(recording.file);
    recording = Recording{};
}

bool open_recording(const RunOptions& options, std::string& message) {
    close_recording();
    recording_kept_file = false;
    if (options.record_path.empty()) {
        return true;
    }
    // A seek in a drawing session computes the session again from its start and
    // records it anew.
    forgo_checkpoints();
    // What cannot be written at all (a folder, a device) is said first: --force
    // would not help there.
    std::string reason;
    if (!create_output(recording.file, options.record_path, reason)) {
        message = "cannot write " + quoted_name(options.record_path) + ": " + reason;
        return false;
    }
    std::error_code error;
    const auto existing = std::filesystem::symlink_status(options.record_path, error);
    if (!options.force && std::filesystem::exists(existing)) {
        discard_output(recording.file);
        message = quoted_name(options.record_path) + " exists; --force replaces it";
        return false;
    }
    recording.force = options.force;
    add_run_observer(RunObserver{.pass_done = show_room_after_pass, .event_taken = record_event});
    show_room();
    return true;
}

// A session that ended while auto-draw was on gets an 'A' to switch it off, so
// that playing the recording ends too rather than drawing on at random.
bool write_codes(std::string& reason) {
    if (!recording.ended_by_end_code) {
        if (state.auto_draw != 0) {
            recording.codes += 'A';
        }
        recording.codes += static_cast<char>(KEY_END_REPLAY);
    }
    std::FILE* file = recording.file.file.get();
    if (std::fwrite(recording.codes.data(), 1, recording.codes.size(), file) !=
        recording.codes.size()) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

// Whether the session took an event before its end, the end code typed aside.
bool recorded_something() {
    return recording.codes.size() > (recording.ended_by_end_code ? 1U : 0U);
}

// A recording of nothing (the session ended before its first event, or with '%'
// as its first) does not take the place of a file there: it would only lose it.
bool keeps_existing_file() {
    std::error_code error;
    return !recorded_something() &&
           std::filesystem::exists(std::filesystem::status(recording.file.name, error));
}

bool finish_recording(std::string& message) {
    if (!recording.file.file) {
        return true;
    }
    host().show_note("");
    const std::string path = recording.file.name;
    recording_kept_file = keeps_existing_file();
    if (recording_kept_file) {
        std::fprintf(stderr, "zephyra: nothing was recorded; %s is left as it was\n",
                     quoted_name(path).c_str());
        close_recording();
        return true;
    }
    std::string reason;
    std::string kept_path;
    bool complete = write_codes(reason);
    if (complete) {
        complete = recording.force ? commit_output(recording.file, reason)
                                   : commit_output_if_absent(recording.file, reason, kept_path);
    }
    if (!complete && !kept_path.empty()) {
        message = quoted_name(path) + " appeared during the session and is left as it is; the " +
                  "recording is in " + quoted_name(kept_path);
    } else if (!complete) {
        message = "cannot write " + quoted_name(path) + ": " + reason;
    }
    close_recording();
    return complete;
}

void abandon_recording() {
    if (recording.file.file) {
        host().show_note("");
    }
    close_recording();
}

constexpr RunConsumer REPLAY_RECORDER{
    .name = "recording",
    .open = open_recording,
    .finish = finish_recording,
    .abandon = abandon_recording,
};

}  // namespace

const RunConsumer& replay_recorder() { return REPLAY_RECORDER; }

bool recording_left_file_as_it_was() { return recording_kept_file; }

std::string recording_note(std::size_t room) {
    if (room < LONGEST_CODE_BYTES) {
        return "recording full";
    }
    if (room <= RECORDING_WARNING_BYTES) {
        return "recording: only " + with_thousands(room) + " bytes left";
    }
    return "recording (% ends it): " + with_thousands(room) + " bytes left";
}

}  // namespace zephyra
