// SPDX-License-Identifier: GPL-2.0-or-later
// Recording: a session recorded with --record plays back with the same picture
// after every pass and the same tone, whatever the seed; the session's end, the
// 32,000-byte limit and the output file's rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless_host.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "outputs/replay_recorder.h"
#include "outputs/run_outputs.h"
#include "platform/live_input.h"
#include "player/player.h"
#include "shell/run.h"
#include "test_support.h"

namespace zephyra {
namespace {

std::string source(const std::string& path) { return std::string(ZEPHYRA_SOURCE_DIR) + "/" + path; }

// What a run shows: the frame's checksum after every pass, and every change of
// the tone.
struct Seen {
    std::vector<std::uint32_t> frames;
    std::vector<std::pair<bool, std::uint16_t>> tones;
};

Seen seen;

bool open_probe(const RunOptions& /*options*/, std::string& /*message*/) {
    seen = Seen{};
    add_run_observer(RunObserver{
        .pass_done = [](std::uint64_t) { seen.frames.push_back(frame_crc()); },
        .tone_changed = [](bool sounding,
                           std::uint16_t divisor) { seen.tones.emplace_back(sounding, divisor); },
    });
    return true;
}

constexpr RunConsumer PROBE{
    .name = "probe",
    .open = open_probe,
    .finish = [](std::string& /*message*/) { return true; },
    .abandon = [] {},
};

std::vector<ScriptEntry> script_from(const std::string& text) {
    const ScriptParse parsed = parse_input_script(text);
    EXPECT_EQ(parsed.error, "");
    return parsed.entries;
}

struct Recorded {
    int status = -1;
    Seen session;
    std::string replay;  // the recording's bytes
};

Recorded record(const std::string& replay_path, const std::string& script, std::uint16_t seed) {
    RunOptions options;
    options.headless = true;
    options.seed = seed;
    options.record_path = test::temp_dir() + "/recorded.rep";
    options.force = true;
    options.has_replay = !replay_path.empty();
    options.replay_path = replay_path;
    const std::array consumers = {replay_recorder(), PROBE};
    Recorded recorded;
    recorded.status = run_program(options, script_from(script), headless_host(), consumers);
    recorded.session = seen;
    recorded.replay = test::read_file(options.record_path);
    return recorded;
}

Seen play(const std::string& replay, std::uint16_t seed) {
    RunOptions options;
    options.headless = true;
    options.seed = seed;
    options.has_replay = true;
    options.replay_path = test::write_temp_file("playing.rep", replay);
    options.max_events = 100000;  // a recording that failed to end would play on for ever
    const std::array consumers = {PROBE};
    EXPECT_EQ(run_program(options, {}, headless_host(), consumers), 0);
    return seen;
}

std::string stop_auto_draw_then_draw(int request) {
    const std::string n = std::to_string(request);
    return n + " key k\n" + n + " key F\n" + std::to_string(request + 1) + " key right\n" +
           std::to_string(request + 2) + " mouse 40 30 0\n" + std::to_string(request + 3) +
           " key %\n";
}

// The session and its playback (with other seeds) pass by pass: the same frame
// after every pass and the same tone changes. A session ended by '%' plays back
// to the same number of passes; one that stopped elsewhere (here the script used
// up) plays one more, as its end code acts as a space.
TEST(Record, PlaybackShowsWhatTheSessionShowed) {
    struct Case {
        const char* name;
        std::string replay;
        std::string script;
        std::size_t extra_passes;
    };
    const std::vector<Case> cases = {
        {"every tool, keys, mouse, counts, buttons, function keys, auto-draw", "",
         test::read_file(source("tests/record/every_tool.script")), 0},
        {"after a replay that ends in auto-draw", source("examples/demo.rep"),
         stop_auto_draw_then_draw(1400), 0},
        {"auto-draw after a freehand replay, stopped at once", source("examples/auto-draw.rep"),
         stop_auto_draw_then_draw(5), 0},
        {"the end code inside joined lines", "", "1 key M\n2 key right\n3 key %\n", 0},
        {"a session that ends with the script, not with %", "",
         "1 key R\n2 mouse 500 20 0\n3 key down\n", 1},
    };
    for (const Case& c : cases) {
        const Recorded recorded = record(c.replay, c.script, 7);
        ASSERT_EQ(recorded.status, 0) << c.name;
        ASSERT_FALSE(recorded.session.frames.empty()) << c.name;
        EXPECT_TRUE(recorded.replay.ends_with('%')) << c.name;
        for (const std::uint16_t seed : {std::uint16_t{7}, std::uint16_t{4242}}) {
            Seen played = play(recorded.replay, seed);
            ASSERT_EQ(played.frames.size(), recorded.session.frames.size() + c.extra_passes)
                << c.name;
            played.frames.resize(recorded.session.frames.size());
            played.tones.resize(std::min(played.tones.size(), recorded.session.tones.size()));
            EXPECT_EQ(played.frames, recorded.session.frames) << c.name << ", seed " << seed;
            EXPECT_EQ(played.tones, recorded.session.tones) << c.name << ", seed " << seed;
        }
    }
}

// Auto-draw fills the recording in a moment: it warns, ends the session cleanly
// when the longest code might no longer fit, and the file plays back the same
// passes, then two more: its 'A' switches auto-draw off, its '%' ends it.
TEST(Record, StopsCleanlyAtTheLimit) {
    const std::string path = test::temp_dir() + "/full.rep";
    std::filesystem::remove(path);
    const std::string script = test::write_temp_file("full.script", "1 key F\n2 key A\n");
    const auto result =
        test::run_zephyra({"--headless", "--seed", "3", "--input", script, "--record", path});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_NE(result.err.find("bytes of room left"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("the recording is full (32,000 bytes)"), std::string::npos);
    const std::string replay = test::read_file(path);
    EXPECT_LE(replay.size(), 32000u);
    EXPECT_GT(replay.size(), 32000u - 16u);
    EXPECT_TRUE(replay.ends_with("A%"));

    const Recorded recorded = record("", "1 key F\n2 key A\n", 3);
    EXPECT_EQ(recorded.replay, replay);
    const Seen played = play(recorded.replay, 99);
    ASSERT_EQ(played.frames.size(), recorded.session.frames.size() + 2);
    EXPECT_TRUE(std::equal(recorded.session.frames.begin(), recorded.session.frames.end(),
                           played.frames.begin()));
}

TEST(Record, SessionsFromTheCommandLine) {
    const std::string replay = test::write_temp_file("before.rep", "L^M^M^x");
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        std::string script;
        std::string recorded;
    };
    const std::vector<Case> cases = {
        {"an empty screen, ended by %", {}, "1 key F\n2 key right\n3 key %\n4 key right\n", "F^M%"},
        {"the script used up: the end code is added", {}, "1 key F\n2 key right\n", "F^M%"},
        {"nothing typed at all", {}, "", "%"},
        {"a replay first, the live part after it", {replay}, "6 key q\n7 key %\n", "L^M^M^x q%"},
        {"an event limit ends the session",
         {"--max-events", "2"},
         "1 key F\n2 key right\n",
         "F^M%"},
    };
    for (const Case& c : cases) {
        const std::string path = test::temp_dir() + "/session.rep";
        std::filesystem::remove(path);
        std::vector<std::string> arguments = {"--headless", "--record", path, "--input",
                                              test::write_temp_file("session.script", c.script)};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const auto result = test::run_zephyra(arguments);
        EXPECT_EQ(result.exit_status, 0) << c.name << ": " << result.err;
        EXPECT_EQ(test::read_file(path), c.recorded) << c.name;
    }
}

TEST(Record, AnExistingFileIsReplacedOnlyWithForce) {
    const std::string path = test::write_temp_file("existing.rep", "keep me");
    const std::string script = test::write_temp_file("one.script", "1 key q\n");
    const auto refused = test::run_zephyra({"--headless", "--input", script, "--record", path});
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(refused.err.find("exists; --force replaces it"), std::string::npos) << refused.err;
    EXPECT_EQ(test::read_file(path), "keep me");

    const auto forced =
        test::run_zephyra({"--headless", "--input", script, "--record", path, "--force"});
    EXPECT_EQ(forced.exit_status, 0) << forced.err;
    EXPECT_EQ(test::read_file(path), "q%");

    const auto unwritable =
        test::run_zephyra({"--headless", "--input", script, "--record", "/nonexistent/x.rep"});
    EXPECT_EQ(unwritable.exit_status, 1);
    EXPECT_NE(unwritable.err.find("cannot write '/nonexistent/x.rep'"), std::string::npos);

    const auto lone_force = test::run_zephyra({"--headless", "--force", path});
    EXPECT_EQ(lone_force.exit_status, 2);
    EXPECT_NE(lone_force.err.find("--force goes with --record"), std::string::npos);
}

// A session that took nothing from the person before its end does not take the
// place of a file there, even with --force: the file stays as it was, and a
// message says so. A session that took anything replaces it; one of nothing is
// written where no file stood.
TEST(Record, ARecordingOfNothingLeavesAnExistingFileAsItWas) {
    struct Case {
        const char* name;
        bool existing;
        std::vector<std::string> extra;
        std::string script;
        std::string after;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"ended before its first event", true, {"--max-events", "0"}, "1 key F\n", "keep me", true},
        {"% typed first", true, {}, "1 key %\n2 key F\n", "keep me", true},
        {"the script used up before its first entry", true, {}, "", "keep me", true},
        {"one key, then %", true, {}, "1 key q\n2 key %\n", "q%", false},
        {"a replay's events",
         true,
         {"--max-events", "2", test::write_temp_file("q.rep", "qq")},
         "",
         "qq%",
         false},
        {"nothing, where no file stood", false, {"--max-events", "0"}, "", "%", false},
    };
    for (const Case& c : cases) {
        const std::string path = test::temp_dir() + "/kept.rep";
        std::filesystem::remove(path);
        if (c.existing) {
            test::write_temp_file("kept.rep", "keep me");
        }
        std::vector<std::string> arguments = {
            "--headless", "--record", path,
            "--force",    "--input",  test::write_temp_file("kept.script", c.script)};
        arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
        const auto result = test::run_zephyra(arguments);
        EXPECT_EQ(result.exit_status, 0) << c.name << ": " << result.err;
        EXPECT_EQ(test::read_file(path), c.after) << c.name;
        EXPECT_EQ(result.err,
                  c.kept ? "zephyra: nothing was recorded; '" + path + "' is left as it was\n" : "")
            << c.name;
    }
}

// The recorder's messages name the file as it was given (not where its links
// lead), and say at once what --force could not change.
TEST(Record, MessagesNameTheFileAsItWasGiven) {
    const auto dir = std::filesystem::path(test::temp_dir()) / "record-messages";
    std::filesystem::create_directories(dir / "real");
    std::filesystem::create_directories(dir / "folder");
    std::filesystem::create_directory_symlink("real", dir / "link");
    const std::string through_link = (dir / "link" / "out.rep").string();
    const std::string folder = (dir / "folder").string();
    // Finished before the recorder, it takes away the folder the recording goes
    // to.
    constexpr RunConsumer remover{
        .name = "remover",
        .open = [](const RunOptions&, std::string&) { return true; },
        .finish =
            [](std::string&) {
                std::filesystem::remove(std::filesystem::path(test::temp_dir()) /
                                        "record-messages" / "real");
                return true;
            },
        .abandon = [] {},
    };
    struct Case {
        const char* name;
        std::string path;
        bool force;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a folder", folder, false, "zephyra: cannot write '" + folder + "': is a directory\n"},
        {"a folder, with --force", folder, true,
         "zephyra: cannot write '" + folder + "': is a directory\n"},
        {"a folder that goes during the session", through_link, false,
         "zephyra: cannot write '" + through_link + "': No such file or directory\n"},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.headless = true;
        options.record_path = c.path;
        options.force = c.force;
        const std::array consumers = {remover, replay_recorder()};
        testing::internal::CaptureStderr();
        const int status =
            run_program(options, script_from("1 key F\n"), headless_host(), consumers);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message) << c.name;
        EXPECT_EQ(status, 1) << c.name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A file that appears at the recording's path during the session is left alone;
// the recording stays whole in the temporary file that the message names.
TEST(Record, AFileThatAppearsMeanwhileIsLeftAlone) {
    const std::filesystem::path dir = test::fresh_folder("appearing");
    const std::string target = (dir / "out.rep").string();
    // Finished before the recorder, it puts a file where the recording goes.
    constexpr RunConsumer intruder{
        .name = "intruder",
        .open = [](const RunOptions&, std::string&) { return true; },
        .finish =
            [](std::string&) {
                test::write_temp_file("appearing/out.rep", "someone else's");
                return true;
            },
        .abandon = [] {},
    };
    RunOptions options;
    options.headless = true;
    options.record_path = target;
    const std::array consumers = {intruder, replay_recorder()};
    testing::internal::CaptureStderr();
    const int status =
        run_program(options, script_from("1 key F\n2 key right\n"), headless_host(), consumers);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(test::read_file(target), "someone else's");
    const std::size_t quote = err.find("the recording is in '");
    ASSERT_NE(quote, std::string::npos) << err;
    const std::string kept = err.substr(quote + 21, err.find('\'', quote + 21) - quote - 21);
    EXPECT_EQ(test::read_file(kept), "F^M%");
}

// A back end for a session with a seek back: a person gives one key at each wait
// for input; after pass 5 they seek back to pass 2 and, as the run arrives there,
// take it a new way with another key.
struct SeekingPerson {
    std::vector<KeyPress> at_waits;
    std::size_t next = 0;
    bool sought = false;
    bool arrived = false;
};

SeekingPerson person;

void person_waits() {
    if (person.next == person.at_waits.size()) {
        end_program(0);
    }
    take_live_input(LiveInput{.kind = LiveInput::Kind::key, .key = person.at_waits[person.next++]});
}

void person_looks() {
    if (seek_under_way() && seek_reached()) {
        person.arrived = true;
    }
    if (person.arrived && !seek_under_way()) {
        person.arrived = false;
        take_live_input(LiveInput{.kind = LiveInput::Kind::key, .key = KeyPress{0, SCAN_DOWN}});
    }
}

void person_watches_pass() {
    if (seek_under_way()) {
        person.arrived = person.arrived || seek_reached().has_value();
    } else if (!person.sought && passes_finished() == 5) {
        person.sought = true;
        seek_to(2, AfterSeek::play);
    }
}

// What is drawn after a seek back replaces, in the recording too, what had been
// drawn after that pass: the run is computed again and the recording with it.
TEST(Record, ASeekBackTakesTheRecordingANewWay) {
    person = SeekingPerson{};
    person.at_waits = {{'F', 0},        {0, SCAN_RIGHT}, {0, SCAN_RIGHT},
                       {0, SCAN_RIGHT}, {0, SCAN_RIGHT}, {'%', 0}};
    Host host = headless_host();
    host.wait_for_input = person_waits;
    host.poll_input = person_looks;
    host.show_and_pace = person_watches_pass;
    RunOptions options;
    options.record_path = test::temp_dir() + "/sought.rep";
    options.force = true;
    const std::array consumers = {replay_recorder()};
    EXPECT_EQ(run_program(options, {}, host, consumers), 0);
    EXPECT_TRUE(person.sought);
    EXPECT_EQ(test::read_file(options.record_path), "F^M^P%");
}

// A person at the window, acting in groups of input: a group arrives once the run
// has made `after_passes` passes since the group before, between two looks for
// input as while the window keeps the pace, or at once when the run waits for
// input first.
struct ClickGroup {
    std::uint64_t after_passes;
    std::vector<LiveInput> inputs;
};

struct ClickingPerson {
    std::vector<ClickGroup> groups;
    std::size_t next = 0;
    std::uint64_t given_at_pass = 0;
};

ClickingPerson clicker;

void give_next_group() {
    for (const LiveInput& input : clicker.groups[clicker.next].inputs) {
        take_live_input(input);
    }
    ++clicker.next;
    clicker.given_at_pass = passes_finished();
}

void clicker_waits() {
    if (clicker.next == clicker.groups.size()) {
        end_program(0);
    }
    give_next_group();
}

void clicker_watches_pass() {
    if (clicker.next < clicker.groups.size() &&
        passes_finished() >= clicker.given_at_pass + clicker.groups[clicker.next].after_passes) {
        give_next_group();
    }
}

// Each press of a button is one event, however many passes it is held for, and a
// press and its release that arrive together between two looks still make one.
TEST(Record, EachClickIsOneEvent) {
    using Kind = LiveInput::Kind;
    const auto key = [](char c) {
        return LiveInput{.kind = Kind::key, .key = KeyPress{static_cast<std::uint8_t>(c), 0}};
    };
    const auto down = [](std::uint16_t button) {
        return LiveInput{.kind = Kind::button_down, .button = button};
    };
    const auto up = [](std::uint16_t button) {
        return LiveInput{.kind = Kind::button_up, .button = button};
    };
    const LiveInput move{.kind = Kind::motion, .dx = 40, .dy = 10};
    struct Case {
        const char* name;
        std::vector<ClickGroup> groups;
        const char* recorded;
    };
    const std::vector<Case> cases = {
        {"a right press held for three passes",
         {{0, {down(2)}}, {3, {up(2)}}, {0, {key('%')}}},
         "^R.%"},
        {"a left press held for four passes finishes a line once",
         {{0, {key('L')}}, {0, {move}}, {0, {down(1)}}, {4, {up(1)}}, {0, {key('%')}}},
         "L^~360\n110\n^L.%"},
        {"a click between two looks finishes a line",
         {{0, {key('L')}}, {0, {move}}, {1, {down(1), up(1)}}, {0, {key('%')}}},
         "L^~360\n110\n^L.%"},
        {"two clicks between two looks are two colour steps",
         {{0, {move}}, {1, {down(2), up(2), down(2), up(2)}}, {0, {key('%')}}},
         "^~360\n110\n^R.^R.%"},
    };
    for (const Case& c : cases) {
        clicker = ClickingPerson{};
        clicker.groups = c.groups;
        Host host = headless_host();
        host.wait_for_input = clicker_waits;
        host.show_and_pace = clicker_watches_pass;
        RunOptions options;
        options.record_path = test::temp_dir() + "/clicks.rep";
        options.force = true;
        const std::array consumers = {replay_recorder()};
        EXPECT_EQ(run_program(options, {}, host, consumers), 0) << c.name;
        EXPECT_EQ(clicker.next, c.groups.size()) << c.name << ": the whole plan was given";
        EXPECT_EQ(test::read_file(options.record_path), c.recorded) << c.name;
    }
}

// examples/ribbon.rep is what recording its session gives, byte for byte.
TEST(Record, TheRecordedExampleIsARecording) {
    const std::string path = test::temp_dir() + "/ribbon.rep";
    std::filesystem::remove(path);
    const auto result = test::run_zephyra(
        {"--headless", "--record", path, "--input", source("tests/record/ribbon.script")});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(test::read_file(path), test::read_file(source("examples/ribbon.rep")));
}

TEST(Record, NoteTellsTheRoomLeft) {
    EXPECT_EQ(recording_note(31998), "recording (% ends it): 31,998 bytes left");
    EXPECT_EQ(recording_note(1001), "recording (% ends it): 1,001 bytes left");
    EXPECT_EQ(recording_note(1000), "recording: only 1,000 bytes left");
    EXPECT_EQ(recording_note(16), "recording: only 16 bytes left");
    EXPECT_EQ(recording_note(15), "recording full");
}

}  // namespace
}  // namespace zephyra
