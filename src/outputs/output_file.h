// SPDX-License-Identifier: GPL-2.0-or-later
// Output files that are written whole or not at all. The content goes to a file
// of its own in the target's folder, unnamed where the file system allows it
// (O_TMPFILE), so that even a killed process leaves nothing behind, or else
// under a short hidden name (.zephyra-XXXXXX); when complete it takes the
// target's place in one rename, keeping the replaced file's permissions, owner
// and group. A name is followed through its symbolic links (output_target.h), so
// the links stay and the file they lead to is replaced, even where it does not
// exist yet. Creating the file up front shows early whether the target can be
// written at all.
//
// A stream (the trace) may also go to a terminal or another character device,
// or to one of the process's open descriptors (/dev/stdout, whatever stands
// behind it): those are written in place, appending where the descriptor was
// opened for appending, and never replaced.
#pragma once

#include <cstdint>
#include <string>

#include "shared/file_handle.h"

namespace zephyra {

struct OutputFile {
    std::string name;       // as it was asked for: messages give this name
    std::string path;       // the file that is replaced; empty when written in place
    std::string temp_path;  // the content's name until it is in place; empty while unnamed
    FileHandle file;
    bool in_place = false;  // written straight into a device or an open descriptor
};

// What an output may be written to.
enum class OutputKind : std::uint8_t {
    file,    // a regular file only, replaced whole
    stream,  // also a character device or an open descriptor, written in place
};

// Creates the file that receives the content for the output named `name`. On
// failure returns false with the reason.
bool create_output(OutputFile& output, const std::string& name, std::string& reason,
                   OutputKind kind = OutputKind::file);

// Completes the file: flushes it to disk and puts it in place of the target.
bool commit_output(OutputFile& output, std::string& reason);

// The two halves of commit_output, for files that take their places together (a
// sequence): stage_output flushes the file to disk and leaves it closed under a
// hidden name beside the target (`temp_path`); place_output renames it over the
// target. Either drops the file on failure.
bool stage_output(OutputFile& output, std::string& reason);
bool place_output(OutputFile& output, std::string& reason);

// Whether a file output could be made for `name` now (create_output's checks,
// without making anything); false with the reason.
bool check_output(const std::string& name, std::string& reason);

// Completes the file as commit_output does, but puts it in place only if nothing
// is at the target: when something has appeared there since the file was created,
// the target is left alone, the content is kept whole under a hidden name
// beside it, and `kept_path` gives that name.
bool commit_output_if_absent(OutputFile& output, std::string& reason, std::string& kept_path);

// Drops an unfinished output, leaving the target as it was.
void discard_output(OutputFile& output);

}  // namespace zephyra
