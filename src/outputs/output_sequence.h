// SPDX-License-Identifier: GPL-2.0-or-later
// A sequence of output files that appear together or not at all: an export's
// pictures, one a pass. While the run goes on, their contents are written one
// after another into a single file without a name (the pack) beside the first
// member, so that a process killed on the way leaves nothing behind and no
// existing file is touched; each member's name is checked as its content ends.
// At the end every member is copied out of the pack into a file of its own
// beside its target, under a hidden name (output_file.h's staging), the pack's
// copy freed as it goes; only when every member is written are they put in
// place, one rename each. A name that cannot be written (a folder in its way) or
// a full disk fails the sequence with every existing file as it was, and the
// message names the member that failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "outputs/output_file.h"

namespace zephyra {

struct SequenceMember {
    std::string name;
    std::uint64_t end = 0;  // where its content ends in the pack
};

struct OutputSequence {
    OutputFile pack;
    std::vector<SequenceMember> members;
};

// Makes the pack beside `first_name`, the first member's name, which must be
// writable as a file; false with the reason.
bool open_sequence(OutputSequence& sequence, const std::string& first_name, std::string& reason);

// Where the next member's content is written, after the previous one's.
std::FILE* sequence_file(OutputSequence& sequence);

// What was written since the previous member is member `name`; false with the
// reason when that name cannot be written.
bool end_member(OutputSequence& sequence, const std::string& name, std::string& reason);

// Puts every member in place, or none of them: false with the member that failed
// and the reason.
bool commit_sequence(OutputSequence& sequence, std::string& failed_name, std::string& reason);

// Drops the sequence, leaving every target as it was.
void discard_sequence(OutputSequence& sequence);

// The bytes of all members so far.
std::uint64_t sequence_bytes(const OutputSequence& sequence);

}  // namespace zephyra
