// SPDX-License-Identifier: GPL-2.0-or-later
// The file is read as the loader reads it, no further than its first 16 MiB (one
// byte more tells whether it goes on), and listed by list_replay. The JSON
// listing gives each line's bytes as a string of one character a byte (U+0000 to
// U+00FF), so that a script gets the exact bytes back by encoding it as Latin-1.
//
// The chapters follow the events. They come from what the program does, not
// from the bytes, so the listing reckons the replay as the window does when it
// loads one: a headless run of the bytes read here (a file is read once, as a
// pipe gives its bytes only once), timed at the default pace.
#include "app/replay_decode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/json_line.h"
#include "host/host_settings.h"
#include "host/signals.h"
#include "input/replay.h"
#include "input/replay_file.h"
#include "input/replay_listing.h"
#include "shared/chapters.h"
#include "shared/play_time.h"
#include "shared/printable.h"
#include "shell/reckoning.h"

namespace zephyra {

namespace {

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

// The chapters of the replay whose file's first bytes are `bytes`. Auto-draw's
// walk does not change them: the seed is fixed only to keep the clock out.
std::vector<Chapter> reckoned_chapters(const RunOptions& options,
                                       const std::vector<std::uint8_t>& bytes) {
    auto replay = std::make_shared<ReplayBytes>();
    replay->readable = true;
    keep_replay_text(bytes, replay->kept);
    RunOptions run;
    run.replay_path = options.replay_path;
    run.has_replay = true;
    run.replay_bytes = std::move(replay);
    run.seed = 0;
    return reckon_replay(run, {}).chapters;
}

constexpr std::uint32_t LISTING_PACE = DEFAULT_PASSES_PER_SECOND;

double seconds_before(std::uint64_t pass) {
    return static_cast<double>(play_time_ms(pass - 1, LISTING_PACE)) / 1000.0;
}

std::string chapter_text_line(std::string_view number, std::uint64_t pass, std::string_view title) {
    std::array<char, 96> text{};
    std::snprintf(text.data(), text.size(), "%8.*s %8llu %6s  %.*s",
                  static_cast<int>(number.size()), number.data(),
                  static_cast<unsigned long long>(pass),
                  play_time_text(pass - 1, LISTING_PACE).c_str(), static_cast<int>(title.size()),
                  title.data());
    return text.data();
}

void print_chapters(const std::vector<Chapter>& chapters) {
    std::printf("\n%8s %8s %6s  %s\n", "chapter", "pass", "time",
                "title (time at 12 passes a second)");
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const Chapter& chapter = chapters[i];
        std::puts(chapter_text_line("ch" + std::to_string(i + 1), chapter.first_pass,
                                    chapter_title(chapter.kind))
                      .c_str());
        for (const ChapterMark& mark : chapter.marks) {
            const std::string title = "mark: " + std::string(chapter_mark_title(mark.kind));
            std::puts(chapter_text_line("", mark.pass, title).c_str());
        }
    }
}

void print_json_chapters(const std::vector<Chapter>& chapters) {
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const Chapter& chapter = chapters[i];
        const auto number = static_cast<std::int64_t>(i + 1);
        std::vector<JsonMember> members = {
            {"kind", "chapter"},
            {"number", number},
            {"pass", static_cast<std::int64_t>(chapter.first_pass)},
        };
        if (chapter.last_pass != CHAPTER_RUNS_ON) {
            members.push_back({"last_pass", static_cast<std::int64_t>(chapter.last_pass)});
        }
        members.push_back({"time", seconds_before(chapter.first_pass)});
        members.push_back({"title", chapter_title(chapter.kind)});
        std::puts(json_object_line(members).c_str());
        for (const ChapterMark& mark : chapter.marks) {
            const std::array<JsonMember, 5> mark_members = {{
                {"kind", "mark"},
                {"chapter", number},
                {"pass", static_cast<std::int64_t>(mark.pass)},
                {"time", seconds_before(mark.pass)},
                {"title", chapter_mark_title(mark.kind)},
            }};
            std::puts(json_object_line(mark_members).c_str());
        }
    }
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
    const std::vector<Chapter> chapters = reckoned_chapters(options, bytes);
    if (options.json) {
        print_json_chapters(chapters);
    } else {
        print_chapters(chapters);
    }
    return 0;
}

}  // namespace zephyra
