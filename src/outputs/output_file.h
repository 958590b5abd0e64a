// SPDX-License-Identifier: GPL-2.0-or-later
// Output files that are written whole or not at all: the content goes to a
// temporary file beside the target, which replaces the target only when it is
// complete. Creating the temporary file up front shows early whether the target
// can be written at all.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "shared/file_handle.h"

namespace zephyra {

struct OutputFile {
    std::string path;       // the target
    std::string temp_path;  // where the content goes until it is complete
    FileHandle file;
};

// Creates the temporary file for `path`. On failure returns false with the reason.
bool create_output(OutputFile& output, const std::string& path, std::string& reason);

// Completes the file: flushes it to disk and puts it in place of the target.
bool commit_output(OutputFile& output, std::string& reason);

// Completes the file as commit_output does, but puts it in place only if nothing
// is at the target: when something has appeared there since the file was created,
// the target is left alone, the content stays whole in the temporary file, and
// `kept_path` names it.
bool commit_output_if_absent(OutputFile& output, std::string& reason, std::string& kept_path);

// Drops an unfinished output, leaving the target as it was.
void discard_output(OutputFile& output);

}  // namespace zephyra
