// SPDX-License-Identifier: GPL-2.0-or-later
// The replay listing: what each code is called, the warnings and where they
// stand, agreement with what the loader and the decoder make of the same bytes,
// and the --decode command (the reviewed listings of the examples, JSON lines,
// exit statuses).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "input/replay.h"
#include "input/replay_listing.h"
#include "shared/program_state.h"
#include "test_support.h"

namespace zephyra {
namespace {

// Views the string's chars as unsigned bytes for list_replay; goes_on tells the listing that the
// file carries on past the bytes given, which is what raises the read_limit warning in the case
// below.
std::vector<ListingLine> list(const std::string& bytes, bool goes_on = false) {
    return list_replay(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                       goes_on);
}

// offset, kind, name and bytes of a line, as one string to compare.
std::string summary(const ListingLine& line) {
    // Warnings carry no bytes, so their summary stops at the name, as in "4 warning cr_dropped",
    // while every other line ends with its bytes in brackets, as in "0 command R [R]".
    return std::to_string(line.offset) + " " + std::string(listing_kind_name(line.kind)) + " " +
           line.name + (line.kind == ListingKind::warning ? "" : " [" + line.bytes + "]");
}

std::vector<std::string> summaries(const std::vector<ListingLine>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const ListingLine& line : lines) {
        out.push_back(summary(line));
    }
    return out;
}

// Every case lists the whole listing, always closed by an end line: without '%' it stands at the
// data's length with empty bytes ("Rbq" gives "3 end end []"), and with '%' it holds that byte.
// Offsets count every byte of the file, so in the position case the CRs make 'q' land at 10, not
// 8.
TEST(ReplayListing, EveryKindOfCode) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"empty", "", {"0 end end []"}},
        {"commands and a plain character",
         "Rbq",
         {"0 command R [R]", "1 command b [b]", "2 character q [q]", "3 end end []"}},
        {"digits, Esc, space, no event",
         "7\x1b `",
         {"0 digit 7 [7]", "1 escape Esc [\x1b]", "2 character space [ ]", "3 character ` [`]",
          "4 end end []"}},
        {"buttons and Enter",
         "^L.^Rz^[^x",
         {"0 button left [^L.]", "3 button right [^Rz]", "6 button both [^[]", "8 enter Enter [^x]",
          "10 end end []"}},
        {"extended keys",
         "^M^G^<^T^Z^h^ ^`^S",
         {"0 direction right [^M]", "2 direction up-left [^G]", "4 function_key F2 [^<]",
          "6 function_key Shift-F1 [^T]", "8 function_key Shift-F7 [^Z]",
          "10 function_key Alt-F1 [^h]", "12 button none [^ ]", "14 direction none [^`]",
          "16 key 0x53 [^S]", "18 end end []"}},
        {"position, its bytes with the CRs the loader drops",
         "^~40\r\n-7\r\nq",
         {"0 position position [^~40\r\n-7\r\n]", "4 warning cr_dropped", "10 character q [q]",
          "11 end end []"}},
        {"the end code", "F%", {"0 command F [F]", "1 end end [%]"}},
        {"the extended end code", "^%", {"0 end end [^%]"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(summaries(list(c.bytes)), c.lines) << c.name;
    }
}

// text_part need only appear somewhere in one warning's text, so a case checks the wording that
// matters without the whole message.
TEST(ReplayListing, EachWarningWhereItApplies) {
    struct Case {
        const char* name;
        std::string bytes;
        bool goes_on;
        std::vector<std::string> lines;
        std::string text_part;  // of the warning's text
    };
    // A file of exactly REPLAY_CAPACITY 'q' bytes; the expected offsets 31999 and 32000 in its
    // case take that capacity to be 32,000, so the four bytes "^M\r\n" after it lie beyond it.
    const std::string full(REPLAY_CAPACITY, 'q');
    // In the wrap case the x value 70000 does not fit in 16 bits and is read modulo 65536: 70000 -
    // 65536 = 4464, the number the warning's text must give.
    const std::vector<Case> cases = {
        {"bytes after the end",
         "F%^M^M",
         false,
         {"0 command F [F]", "1 end end [%]", "2 warning after_end"},
         "4 bytes after the end are never played"},
        {"data beyond 32,000 bytes",
         full + "^M\r\n",
         false,
         {"31999 character q [q]", "32000 end end []", "32000 warning beyond_32000"},
         "the 4 bytes from here are ignored"},
        {"the file goes on past the read limit",
         "q\r",
         true,
         {"0 character q [q]", "1 end end []", "1 warning cr_dropped", "2 warning read_limit"},
         "only the first 16 MiB"},
        {"a caret at the very end",
         "q^",
         false,
         {"0 character q [q]", "1 direction none [^]", "1 warning caret_at_end", "2 end end []"},
         "reads as 0"},
        {"a position line that is not a number",
         "^~12a\n\nq",
         false,
         {"0 position position [^~12a\n\n]", "2 warning position_not_a_number",
          "6 warning position_not_a_number", "7 character q [q]", "8 end end []"},
         "the position's x line '12a' is not a number; read as 12"},
        {"an x line without its newline in time: the rest is the y line",
         "^~00000001\n9\n",
         false,
         {"0 position position [^~00000001\n]", "2 warning position_line_long",
          "10 warning position_not_a_number", "11 digit 9 [9]", "12 character 0x0A [\n]",
          "13 end end []"},
         "has no newline within 8 bytes; read as 1; the rest of the line is read as the y line"},
        {"a y line without its newline in time: the rest is codes",
         "^~1\n00000002\nq",
         false,
         {"0 position position [^~1\n00000002]", "4 warning position_line_long",
          "12 character 0x0A [\n]", "13 character q [q]", "14 end end []"},
         "'00000002' has no newline within 8 bytes; read as 2; the rest of the line is read as "
         "codes"},
        {"a position beyond 16 bits",
         "^~70000\n1\n",
         false,
         {"0 position position [^~70000\n1\n]", "2 warning position_wraps", "10 end end []"},
         "does not fit in 16 bits; read as 4464"},
        {"CR bytes dropped",
         "q\r\nz\r\n",
         false,
         {"0 character q [q]", "1 warning cr_dropped", "2 character 0x0A [\n]", "3 character z [z]",
          "5 character 0x0A [\n]", "6 end end []"},
         "2 CR bytes dropped, the first here"},
        {"a Ctrl-Z cut",
         "qz\x1a^M",
         false,
         {"0 character q [q]", "1 character z [z]", "2 end end []", "2 warning ctrl_z_cut"},
         "the 2 bytes after it are ignored"},
    };
    for (const Case& c : cases) {
        const std::vector<ListingLine> lines = list(c.bytes, c.goes_on);
        std::vector<std::string> got = summaries(lines);
        // Only the long file's listing is over 1000 bytes; keeping its last three lines spares the
        // case from spelling out 32,000 character lines.
        if (got.size() > 3 && c.bytes.size() > 1000) {
            got.erase(got.begin(), got.end() - 3);
        }
        EXPECT_EQ(got, c.lines) << c.name;
        // A warning counts only if its kind is warning and its text contains text_part; a matching
        // name alone is not enough.
        const bool said = std::any_of(lines.begin(), lines.end(), [&](const ListingLine& line) {
            return line.kind == ListingKind::warning &&
                   line.text.find(c.text_part) != std::string::npos;
        });
        EXPECT_TRUE(said) << c.name << ": no warning says '" << c.text_part << "'";
    }
}

// What the decoder makes of an event, and what the listing says it is.
struct Seen {
    // Fields hold the event code, the extended flag, the buttons (1 left, 2 right, 3 both, 0
    // none), and the cursor, which is only filled in for position events.
    int key = 0;
    int extended = 0;
    int buttons = 0;
    int x = 0;
    int y = 0;
    bool operator==(const Seen&) const = default;
};

// Lets gtest print a Seen when the two event lists differ.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
    return out << "{" << s.key << ", " << s.extended << ", " << s.buttons << ", " << s.x << ", "
               << s.y << "}";
}

// Loads the bytes the way a run does, from a file, after resetting the shared state, then steps
// the decoder until replay_active drops to 0, recording what each step left in state.
std::vector<Seen> decoded_events(const std::string& file_bytes) {
    test::reset_world();
    const std::string path = test::write_temp_file("listing-check.rep", file_bytes);
    EXPECT_EQ(load_replay(path.c_str()), 1);
    std::vector<Seen> events;
    while (state.replay_active != 0) {
        next_replay_event();
        // The step that finds the replay over produces no event, so it must not be recorded;
        // without this break each file would get one event too many.
        if (state.replay_active == 0) {
            break;
        }
        // Only one button value is kept, with left checked before right and right before both,
        // matching the single number listed_event gives a button line.
        const int buttons = state.left_button    ? 1
                            : state.right_button ? 2
                            : state.both_buttons ? 3
                                                 : 0;
        // The cursor is compared only for the extended position code; other events report 0, 0 so
        // a cursor left over from an earlier position cannot cause a false mismatch.
        const bool position = state.extended_key != 0 && event_code() == SCAN_POSITION;
        events.push_back({event_code(), state.extended_key, buttons, position ? state.cursor_x : 0,
                          position ? state.cursor_y : 0});
    }
    return events;
}

// Maps a listing line to what the decoder should leave for it. Enter reads as KEY_CR, not
// extended; the "both" button reads as KEY_ESC with buttons 3; other buttons are the extended
// SCAN_BUTTON with 1, 2 or 0; directions, function keys and keys are extended with the line's
// code; commands, digits, characters and Esc are plain codes.
Seen listed_event(const ListingLine& line) {
    switch (line.kind) {
        case ListingKind::enter: return {KEY_CR, 0, 0, 0, 0};
        case ListingKind::position: return {0, 1, 0, line.x, line.y};
        case ListingKind::button:
            if (line.name == "both") {
                return {KEY_ESC, 0, 3, 0, 0};
            }
            return {SCAN_BUTTON, 1, line.name == "left" ? 1 : line.name == "right" ? 2 : 0, 0, 0};
        case ListingKind::direction:
        case ListingKind::function_key:
        case ListingKind::key: return {line.code, 1, 0, 0, 0};
        default: return {line.code, 0, 0, 0, 0};
    }
}

// Extended code 0 without a position leaves the cursor where the last one put it.
std::vector<Seen> listed_events(const std::string& file_bytes) {
    std::vector<Seen> events;
    // The cursor starts at HOME_X, HOME_Y, so an extended position code met before any position
    // line reports home, as the decoder is expected to.
    Seen cursor{0, 0, 0, HOME_X, HOME_Y};
    for (const ListingLine& line : list(file_bytes)) {
        // Warnings and the end line are not events the decoder hands out, so they are skipped
        // rather than turned into Seen values.
        if (line.kind == ListingKind::warning || line.kind == ListingKind::end) {
            continue;
        }
        Seen event = listed_event(line);
        if (line.kind == ListingKind::position) {
            cursor = event;
        } else if (event.extended == 1 && event.key == SCAN_POSITION) {
            event.x = cursor.x;
            event.y = cursor.y;
        }
        events.push_back(event);
    }
    return events;
}

// Random files made mostly of the bytes that mean something to the loader and
// the decoder.
std::string random_replay(std::uint32_t& seed) {
    // Five carets make the two-byte extended codes common, and the newlines, CR, Ctrl-Z, digits
    // and signs reach the position-line and cut rules.
    static const std::string meaningful = "^^^^^%LR[x~\n\n\r\x1a 0123456789-+`MHAF";
    const auto next = [&seed] {
        // A linear congruential step that wraps modulo 2^32 through unsigned overflow; dropping
        // the low 8 bits leaves the better-mixed upper 24.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // Lengths run from 0 to 39, so empty files are drawn too.
    std::string bytes(next() % 40, '\0');
    for (char& c : bytes) {
        // About one byte in four is any value from 0 to 255; the rest come from meaningful. Each
        // branch draws again, so the choice and the byte use different numbers.
        c = next() % 4 == 0 ? static_cast<char>(next() & 0xFF)
                            : meaningful[next() % meaningful.size()];
    }
    return bytes;
}

TEST(ReplayListing, AgreesWithTheLoaderAndTheDecoder) {
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ZEPHYRA_SOURCE_DIR) + "/examples")) {
        if (entry.path().extension() == ".rep") {
            files.push_back(test::read_file(entry.path().string()));
        }
    }
    // A fixed seed makes the 600 random files the same on every run, so a failure can be
    // reproduced; the message shows the first 200 bytes escaped.
    std::uint32_t seed = 12345;
    for (int i = 0; i < 600; ++i) {
        files.push_back(random_replay(seed));
    }
    for (const std::string& bytes : files) {
        EXPECT_EQ(listed_events(bytes), decoded_events(bytes))
            << "bytes: " << escaped_bytes(bytes.substr(0, 200));
    }
}

TEST(ReplayListing, TextLines) {
    // The bytes give four lines: the position (10 bytes, offsets 0 to 9), the extended 0x7F at 10,
    // the backslash at 12, and the end line.
    const std::vector<ListingLine> lines = list("^~400\n100\n^\x7f\\");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(listing_heading(), " offset  bytes         event");
    EXPECT_EQ(listing_text_line(lines[0]), "      0  ^~400\\n100\\n  position x 400, y 100");
    EXPECT_EQ(listing_text_line(lines[1]), "     10  ^\\x7f         extended key, scan code 0x7F");
    EXPECT_EQ(listing_text_line(lines[2]), "     12  \\\\            character \\");
    EXPECT_EQ(listing_text_line(list("^")[1]),
              "      0  warning: '^' is the last byte of the data: the byte after it reads as 0");
}

std::string source(const std::string& path) { return std::string(ZEPHYRA_SOURCE_DIR) + "/" + path; }

// Every example has a listing, reviewed line by line, in tests/listings; so do
// the warning fixtures there.
TEST(Decode, ListingsMatchTheReviewedOnes) {
    // Pairs each replay with its reviewed listing: an example's listing is the .txt of the same
    // stem in tests/listings, and a fixture there has its .txt beside it.
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(source("examples"))) {
        if (entry.path().extension() == ".rep") {
            files.emplace_back(entry.path().string(),
                               source("tests/listings/" + entry.path().stem().string() + ".txt"));
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(source("tests/listings"))) {
        if (entry.path().extension() == ".rep") {
            files.emplace_back(entry.path().string(), entry.path().parent_path().string() + "/" +
                                                          entry.path().stem().string() + ".txt");
        }
    }
    // Ten or more files must be found, so a wrong source path or an emptied folder cannot pass
    // with nothing checked.
    ASSERT_GE(files.size(), 10u);
    for (const auto& [replay, expected] : files) {
        // ASSERT stops the test at the first replay with no reviewed listing.
        ASSERT_TRUE(std::filesystem::exists(expected)) << replay << " has no reviewed listing";
        const auto result = test::run_zephyra({"--decode", replay});
        EXPECT_EQ(result.exit_status, 0) << replay;
        EXPECT_EQ(result.out, test::read_file(expected)) << replay;
        EXPECT_EQ(result.err, "") << replay;
    }
}

// The bytes of a JSON listing line: one character a byte, U+0000 to U+00FF.
std::string latin1_bytes(const std::string& utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
        } else if (i + 1 < utf8.size()) {
            const auto next = static_cast<std::uint8_t>(utf8[++i]);
            bytes += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
        }
    }
    return bytes;
}

// The JSON lines say what the text lines say, and their bytes put together give
// the file back up to its end code (dropped CRs included); the chapters after
// the events say what the text's chapter lines say.
TEST(Decode, JsonLinesGiveTheBytesBack) {
    // The bytes mix CRLF position lines, a byte above 0x7F, a button and extended codes, and
    // "tail" after '%', which the listing must not hand back as event bytes.
    const std::string bytes =
        "F^M^~12\r\n34\r\n\xE9^L.^A" + std::string(40, 'q') + "C" + std::string(20, 'q') + "%tail";
    const std::string path = test::write_temp_file("json.rep", bytes);
    const auto json = test::run_zephyra({"--decode", "--json", path});
    const auto text = test::run_zephyra({"--decode", path});
    ASSERT_EQ(json.exit_status, 0);
    std::istringstream json_lines(json.out);
    std::istringstream text_lines(text.out);
    std::string text_line;
    // Skipping the heading lines up each JSON event line with the text line at the same place.
    std::getline(text_lines, text_line);  // the heading
    std::string joined;
    int lines = 0;
    std::vector<std::string> chapters;
    for (std::string line; std::getline(json_lines, line); ++lines) {
        const auto object = nlohmann::json::parse(line);
        // Chapters and marks come after the events and have no text-line twin there, so they are
        // set aside for the comparison below.
        if (object["kind"] == "chapter" || object["kind"] == "mark") {
            chapters.push_back(object.dump());
            continue;
        }
        ASSERT_TRUE(std::getline(text_lines, text_line)) << line;
        // The first seven columns of a text line hold the offset.
        EXPECT_EQ(std::stoul(text_line.substr(0, 7)), object["offset"].get<std::size_t>()) << line;
        EXPECT_NE(text_line.find(object["text"].get<std::string>()), std::string::npos) << line;
        // Warnings carry no bytes, so only event lines go into joined.
        if (object["kind"] != "warning") {
            joined += latin1_bytes(object["bytes"].get<std::string>());
        }
        if (object["kind"] == "position") {
            EXPECT_EQ(object["x"], 12);
            EXPECT_EQ(object["y"], 34);
        }
    }
    EXPECT_EQ(lines, 73) << json.out;
    // Joined must give the file back through '%', CRs included since the position line's bytes
    // keep them, and without "tail".
    EXPECT_EQ(joined, bytes.substr(0, bytes.find('%') + 1));
    // The freehand tool draws from pass 2 until the character at pass 4 ends its
    // stroke; F7 at pass 6 is a mark; the qs move nothing until C at pass 47;
    // the circle draws from pass 48, its first q ends it, and the replay ends in
    // pass 68 with nothing after it. Times are rounded down to milliseconds.
    EXPECT_EQ(
        chapters,
        (std::vector<std::string>{
            R"({"kind":"chapter","last_pass":47,"number":1,"pass":1,"time":0.0,"title":"freehand"})",
            R"({"chapter":1,"kind":"mark","pass":6,"time":0.416,"title":"rubber band on"})",
            R"({"kind":"chapter","last_pass":68,"number":2,"pass":48,"time":3.916,"title":"circle"})"}));
    // An empty line parts the event lines from the chapter table.
    std::getline(text_lines, text_line);
    EXPECT_EQ(text_line, "");
    const std::vector<std::string> text_chapters = {
        " chapter     pass   time  title (time at 12 passes a second)",
        "     ch1        1   0:00  freehand",
        "                6   0:00  mark: rubber band on",
        "     ch2       48   0:03  circle",
    };
    for (const std::string& expected : text_chapters) {
        ASSERT_TRUE(std::getline(text_lines, text_line)) << expected;
        EXPECT_EQ(text_line, expected);
    }
    // Nothing may follow the chapter table.
    EXPECT_FALSE(std::getline(text_lines, text_line)) << text_line;
}

// Warnings alone still give status 0; a file that cannot be read, or a directory, gives 1; a wrong
// mix of options gives 2 and lists nothing on standard output.
TEST(Decode, ExitStatuses) {
    const std::string warned = test::write_temp_file("warned.rep", "q\r\n^");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string error_part;
    };
    const std::vector<Case> cases = {
        {{"--decode", warned}, 0, ""},
        {{"--decode", "/nonexistent.rep"}, 1, "cannot read '/nonexistent.rep'"},
        {{"--decode", test::temp_dir()}, 1, "is a directory"},
        {{"--decode"}, 2, "--decode needs a replay file"},
        {{"--json", warned}, 2, "--json goes with --decode"},
        {{"--decode", "--record", "x.rep", warned}, 2, "--decode and --record do not go together"},
        {{"--decode", "--png", "x.png", warned}, 2, "--decode and --png do not go together"},
        {{"--decode", "--export", "x.gif", warned}, 2, "--decode and --export do not go together"},
        {{"--decode", "--input", "x.script", warned}, 2, "--decode and --input do not go together"},
        {{"--headless", "--decode", "--json", warned},
         2,
         "--decode and --headless do not go together"},
        {{"--decode", "--json", "--seed", "7", warned},
         2,
         "--decode and --seed do not go together"},
    };
    for (const Case& c : cases) {
        const auto result = test::run_zephyra(c.arguments);
        EXPECT_EQ(result.exit_status, c.status) << c.arguments[1];
        EXPECT_NE(result.err.find(c.error_part), std::string::npos) << result.err;
        if (c.status == 2) {
            EXPECT_EQ(result.out, "") << c.arguments[1] << ": nothing is listed";
        }
    }
}

}  // namespace
}  // namespace zephyra
