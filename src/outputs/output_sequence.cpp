// SPDX-License-Identifier: GPL-2.0-or-later
#include "outputs/output_sequence.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace zephyra {

namespace {

// 64 KiB per read, held on the stack of copy_member.
constexpr std::size_t COPY_BYTES = 1 << 16;

// Members lie back to back in the pack, the first from 0: with ends 100 and 250, member 1 is bytes
// [100, 250).
std::uint64_t member_start(const OutputSequence& sequence, std::size_t index) {
    return index == 0 ? 0 : sequence.members[index - 1].end;
}

// Copies bytes [from, to) of the pack into `out`, then lets the file system have
// the pack's copy back, so that a sequence needs little more room than its
// pictures.
bool copy_member(int pack, std::uint64_t from, std::uint64_t to, std::FILE* out,
                 std::string& reason) {
    std::array<char, COPY_BYTES> buffer{};
    for (std::uint64_t at = from; at < to;) {
        // 150000 bytes are read as 65536, 65536 and 18928.
        const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(COPY_BYTES, to - at));
        // pread reads at explicit offsets, so the pack's own file position is not moved.
        const ssize_t got = pread(pack, buffer.data(), wanted, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // A read of 0 means the pack ended before `to`, reported as EIO; a short fwrite fails too.
        if (got <= 0 || std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), out) !=
                            static_cast<std::size_t>(got)) {
            reason = std::strerror(got == 0 ? EIO : errno);
            return false;
        }
        at += static_cast<std::uint64_t>(got);
    }
    // Where holes cannot be punched, the pack simply keeps its copy until the end.
    fallocate(pack, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(from),
              static_cast<off_t>(to - from));
    // The copy counts as done whether or not the hole was punched.
    return true;
}

// Each member becomes a regular output file, gets its bytes from the pack and is staged under a
// hidden name; the first step to fail stops it and gives the reason.
bool stage_member(OutputSequence& sequence, std::size_t index, OutputFile& out,
                  std::string& reason) {
    const SequenceMember& member = sequence.members[index];
    return create_output(out, member.name, reason) &&
           copy_member(fileno(sequence.pack.file.get()), member_start(sequence, index), member.end,
                       out.file.get(), reason) &&
           stage_output(out, reason);
}

// Unlinks the hidden name of every member staged so far; outputs that were never made have no name
// to remove.
void discard_all(std::vector<OutputFile>& staged) {
    for (OutputFile& out : staged) {
        discard_output(out);
    }
    staged.clear();
}

}  // namespace

// The pack is an output for the first member's name, so its file lies in that folder, but it is
// only ever discarded, never put in place.
bool open_sequence(OutputSequence& sequence, const std::string& first_name, std::string& reason) {
    discard_sequence(sequence);
    return create_output(sequence.pack, first_name, reason);
}

std::FILE* sequence_file(OutputSequence& sequence) { return sequence.pack.file.get(); }

bool end_member(OutputSequence& sequence, const std::string& name, std::string& reason) {
    std::FILE* pack = sequence.pack.file.get();
    // ftello counts bytes still in the stream's buffer, so the end covers everything written so
    // far.
    const off_t end = ftello(pack);
    if (end < 0 || std::ferror(pack) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    // A name that fails leaves the members as they were, so its bytes then belong to the next
    // member ended.
    if (!check_output(name, reason)) {
        return false;
    }
    sequence.members.push_back(SequenceMember{name, static_cast<std::uint64_t>(end)});
    return true;
}

bool commit_sequence(OutputSequence& sequence, std::string& failed_name, std::string& reason) {
    std::FILE* pack = sequence.pack.file.get();
    // The flush puts the buffered content in the file, where pread can read it.
    if (pack == nullptr || std::fflush(pack) != 0) {
        reason = pack == nullptr ? "not open" : std::strerror(errno);
        failed_name = sequence.members.empty() ? "" : sequence.members.front().name;
        discard_sequence(sequence);
        return false;
    }
    std::vector<OutputFile> staged(sequence.members.size());
    for (std::size_t i = 0; i < sequence.members.size(); ++i) {
        if (!stage_member(sequence, i, staged[i], reason)) {
            failed_name = sequence.members[i].name;
            // No target has been touched yet: the members staged so far are removed along with the
            // pack.
            discard_all(staged);
            discard_sequence(sequence);
            return false;
        }
    }
    // Every member is whole on the disk: now they take their places.
    bool placed = true;
    // The loop goes through every member even after a failure, so each hidden file is either
    // renamed or removed; failed_name keeps the first member that failed.
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (!place_output(staged[i], reason) && placed) {
            failed_name = sequence.members[i].name;
            placed = false;
        }
    }
    // The pack goes on success too; its content now lives in the members' files.
    discard_sequence(sequence);
    return placed;
}

void discard_sequence(OutputSequence& sequence) {
    discard_output(sequence.pack);
    sequence.members.clear();
}

// Back to back members make the last end the total; bytes written after the last end_member are
// not counted.
std::uint64_t sequence_bytes(const OutputSequence& sequence) {
    return sequence.members.empty() ? 0 : sequence.members.back().end;
}

}  // namespace zephyra
