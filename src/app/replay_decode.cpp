// SPDX-License-Identifier: GPL-2.0-or-later
// The file is read as the loader reads it, no further than its first 16 MiB (one
// byte more tells whether it goes on), and listed by list_replay. The JSON
// listing gives each line's bytes as a string of one character a byte (U+0000 to
// U+00FF), so that a script gets the exact bytes back by encoding it as Latin-1.
#include "app/replay_decode.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/json_line.h"
#include "host/signals.h"
#include "input/replay.h"
#include "input/replay_listing.h"
#include "shared/file_handle.h"
#include "shared/printable.h"

namespace zephyra {

namespace {

// Reads at most the loader's limit and one byte more; false with the reason when
// the file cannot be opened or read.
bool read_replay_file(const std::string& path, std::vector<std::uint8_t>& bytes,
                      std::string& reason) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        reason = "is a directory";
        return false;
    }
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    std::array<std::uint8_t, 1 << 16> chunk{};
    while (bytes.size() <= REPLAY_READ_LIMIT_BYTES) {
        const std::size_t wanted =
            std::min(chunk.size(), REPLAY_READ_LIMIT_BYTES + 1 - bytes.size());
        const std::size_t got = std::fread(chunk.data(), 1, wanted, file.get());
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < wanted) {
            break;
        }
    }
    if (std::ferror(file.get()) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    return true;
}

std::string as_latin1_text(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string json_listing_line(const ListingLine& line) {
    const std::string bytes = as_latin1_text(line.bytes);
    std::vector<JsonMember> members = {
        {"offset", static_cast<std::int64_t>(line.offset)},
        {"kind", listing_kind_name(line.kind)},
        {"name", line.name},
    };
    switch (line.kind) {
        case ListingKind::warning: break;
        case ListingKind::position:
            members.push_back({"x", std::int64_t{line.x}});
            members.push_back({"y", std::int64_t{line.y}});
            break;
        case ListingKind::end:
        case ListingKind::enter:
        case ListingKind::button: break;
        default: members.push_back({"code", std::int64_t{line.code}}); break;
    }
    if (line.kind != ListingKind::warning) {
        members.push_back({"bytes", bytes});
    }
    members.push_back({"text", line.text});
    return json_object_line(members);
}

}  // namespace

int print_replay_listing(const RunOptions& options) {
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!read_replay_file(options.replay_path, bytes, reason)) {
        if (stop_signal_status() != 0) {
            return stop_signal_status();  // a pipe's wait cut short: no reading failed
        }
        std::fprintf(stderr, "zephyra: cannot read %s: %s\n",
                     quoted_name(options.replay_path).c_str(), reason.c_str());
        return 1;
    }
    const bool goes_on = bytes.size() > REPLAY_READ_LIMIT_BYTES;
    if (goes_on) {
        bytes.resize(REPLAY_READ_LIMIT_BYTES);
    }
    const std::vector<ListingLine> listing = list_replay(bytes, goes_on);
    if (!options.json) {
        std::puts(listing_heading().c_str());
    }
    for (const ListingLine& line : listing) {
        const std::string text = options.json ? json_listing_line(line) : listing_text_line(line);
        std::puts(text.c_str());
    }
    return 0;
}

}  // namespace zephyra
