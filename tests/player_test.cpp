// SPDX-License-Identifier: GPL-2.0-or-later
// Seeking is exact: after a seek (back, forward, a step either way, or a start
// at a pass), the picture, the tone and the program's values are those of a
// straight run after that many passes, and a run that plays on from there ends
// exactly as a straight run does, with live input given on the way.
//
// A test back end stands in for the window: it gives planned "live" input the
// first time the run reaches a look for input (as a person would, once), makes
// planned seeks when the run reaches a pass, and records what the run holds when
// a seek arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_host.h"
#include "host/host.h"
#include "host/program_end.h"
#include "host/run_hook.h"
#include "outputs/run_outputs.h"
#include "platform/adapter_memory.h"
#include "platform/live_input.h"
#include "platform/speaker.h"
#include "platform/video.h"
#include "player/player.h"
#include "shared/program_state.h"
#include "shell/checkpoints.h"
#include "shell/reckoning.h"
#include "shell/run.h"
#include "test_support.h"

namespace zephyra {
namespace {

struct PlannedInput {
    std::uint64_t look;
    LiveInput input;
    bool given = false;
};

struct PlannedSeek {
    std::uint64_t at_pass;
    std::uint64_t to_pass;
    bool done = false;
};

// A headless run of the example `replay` from `seed`, its picture dumped to
// `dump` in the temporary directory.
RunOptions example_run(const std::string& replay, std::uint16_t seed, const std::string& dump) {
    RunOptions options;
    options.headless = true;
    options.has_replay = true;
    options.replay_path = std::string(ZEPHYRA_SOURCE_DIR) + "/examples/" + replay;
    options.seed = seed;
    options.dump_path = test::temp_dir() + "/" + dump;
    return options;
}

// What a run holds after a pass: its trace line and the values the trace leaves
// out, the frame's checksum, the tone and the colour.
std::string holdings() {
    char extra[256];
    std::snprintf(extra, sizeof extra,
                  " rb%d snd%d mk%d bg%d dm%d a%d,%d s%d,%d rp%d ra%d ad%d m%d,%d,%d dr%d %d,%d "
                  "spk%d/%d fg%d",
                  state.rubber_band, state.sound_on, state.marker_visible, state.background_colour,
                  state.draw_mode, state.anchor_x, state.anchor_y, state.shape_w, state.shape_h,
                  state.replay_pos, state.replay_active, state.auto_draw, state.mouse_moved,
                  state.mouse_x, state.mouse_y, state.auto_drift, state.auto_dx, state.auto_dy,
                  speaker_sounding() ? 1 : 0, speaker_divisor(), selected_foreground_colour());
    return trace_line(passes_finished(), frame_crc()) + extra;
}

// The test back end's plan and what it saw.
std::vector<PlannedInput> inputs;
std::vector<PlannedSeek> seeks;
std::uint64_t watch_pass = 0;       // a straight run records what it holds after this pass
std::string watched;                // ... here
std::vector<std::string> arrivals;  // what the run held when each seek arrived

void give_planned_input(bool waiting) {
    for (PlannedInput& planned : inputs) {
        if (!planned.given && (waiting || looks_for_input() >= planned.look)) {
            planned.given = true;
            take_live_input(planned.input);
            if (waiting) {
                return;
            }
        }
    }
}

void note_arrival() {
    if (seek_under_way() && seek_reached()) {
        arrivals.push_back(holdings());
    }
}

void poll_input() {
    note_arrival();
    if (seek_under_way()) {
        return;
    }
    // Before the first pass, at the run's first look.
    if (watch_pass == 0 && passes_finished() == 0 && watched.empty()) {
        watched = holdings();
    }
    give_planned_input(false);
}

void wait_for_input() {
    for (const PlannedInput& planned : inputs) {
        if (!planned.given) {
            give_planned_input(true);
            return;
        }
    }
    end_program(0);
}

void show_and_pace() {
    if (seek_under_way()) {
        note_arrival();
        return;
    }
    if (passes_finished() == watch_pass) {
        watched = holdings();
    }
    // The seeks are made in their order: each waits for the one before.
    for (PlannedSeek& planned : seeks) {
        if (planned.done) {
            continue;
        }
        if (passes_finished() == planned.at_pass) {
            planned.done = true;
            seek_to(planned.to_pass, AfterSeek::play);
        }
        return;
    }
}

Host test_host(bool with_checkpoints) {
    Host host = headless_host();
    host.seeks = with_checkpoints;
    host.poll_input = poll_input;
    host.wait_for_input = wait_for_input;
    host.show_and_pace = show_and_pace;
    return host;
}

LiveInput key(std::uint8_t character, std::uint8_t scan = 0) {
    return LiveInput{.kind = LiveInput::Kind::key, .key = KeyPress{character, scan}};
}

struct Played {
    int status = -1;
    std::string trace;
    std::string dump;
};

Played play(const RunOptions& options, const Host& host) {
    const std::array consumers = {file_outputs()};
    Played played;
    played.status = run_program(options, {}, host, consumers);
    played.trace = test::read_file(options.trace_path);
    played.dump = test::read_file(options.dump_path);
    return played;
}

struct Case {
    const char* name;
    const char* replay;
    std::uint16_t seed;
    std::uint64_t end_pass;  // both runs end right after this pass
    std::optional<std::uint64_t> start_at;
    std::vector<PlannedSeek> seeks;
    std::vector<PlannedInput> inputs;
};

// Every case runs twice: with seeks that compute the run again from its start,
// and with checkpoints every few passes, from which seeks go on.
class Seeks : public testing::TestWithParam<bool> {};

TEST_P(Seeks, GiveWhatAStraightRunHolds) {
    const bool with_checkpoints = GetParam();
    set_checkpoint_spacing(with_checkpoints ? 64 : CHECKPOINT_SPACING);
    using Kind = LiveInput::Kind;
    const std::vector<PlannedInput> person = {
        // A key during the replay brings up the prompt; n lets it play on.
        {40, key('x')},
        {41, key('n')},
        {42, key(CHAR_ENTER)},
        // Another key and y stop it; then the person draws with the keys and mouse.
        {200, key('k')},
        {201, key('y')},
        {202, key(CHAR_ENTER)},
        {0, key('F')},
        {0, key(0, SCAN_RIGHT)},
        {0, key('5')},
        {0, key(0, SCAN_DOWN)},
        {0, LiveInput{.kind = Kind::motion, .dx = -40, .dy = 9}},
        {0, LiveInput{.kind = Kind::button_down, .button = 2}},
        {0, LiveInput{.kind = Kind::button_up, .button = 2}},
        {0, key('L')},
        {0, key(0, SCAN_PGDN)},
        {0, key(0, SCAN_PGDN)},
        {0, key(CHAR_ENTER)},
        {0, key(0, SCAN_LEFT)},
        {0, key('C')},
        {0, key(0, SCAN_UP)},
        {0, key(0, SCAN_UP)},
        {0, key(CHAR_ENTER)},
        {0, key(0, SCAN_SHIFT_F2)},
        {0, key(0, SCAN_HOME)},
        {0, key(0, SCAN_HOME)},
    };
    const std::vector<Case> cases = {
        {"back", "demo.rep", 1, 1500, {}, {{900, 300}}, {}},
        {"forward", "demo.rep", 1, 1500, {}, {{100, 700}}, {}},
        {"a step back", "demo.rep", 1, 800, {}, {{500, 499}}, {}},
        {"a step forward", "demo.rep", 1, 800, {}, {{500, 501}}, {}},
        {"back to the start", "demo.rep", 1, 600, {}, {{400, 0}}, {}},
        {"start at a pass", "demo.rep", 1, 2000, 1234, {}, {}},
        {"back, then forward past it", "converge.rep", 1, 160, {}, {{150, 20}, {40, 120}}, {}},
        {"into auto-draw and back", "auto-draw.rep", 5, 4000, {}, {{3000, 1000}}, {}},
        {"back over live input", "freehand.rep", 1, 174, {}, {{170, 30}}, person},
        {"back into live drawing", "freehand.rep", 1, 174, {}, {{172, 160}}, person},
    };
    for (const Case& c : cases) {
        RunOptions options = example_run(c.replay, c.seed, "player.dump");
        options.passes = c.end_pass;
        options.trace_path = test::temp_dir() + "/player.trace";
        const Host host = test_host(with_checkpoints);

        // The straight run, recording what it holds at every pass a seek goes to.
        std::vector<std::string> expected;
        std::vector<std::uint64_t> targets;
        for (const PlannedSeek& planned : c.seeks) {
            targets.push_back(planned.to_pass);
        }
        if (c.start_at) {
            targets.push_back(*c.start_at);
        }
        Played straight;
        for (const std::uint64_t target : targets) {
            inputs = c.inputs;
            seeks.clear();
            watch_pass = target;
            watched.clear();
            straight = play(options, host);
            expected.push_back(watched);
        }
        if (targets.empty()) {
            inputs = c.inputs;
            straight = play(options, host);
        }

        inputs = c.inputs;
        seeks = c.seeks;
        watch_pass = 0;
        arrivals.clear();
        RunOptions seeking_options = options;
        seeking_options.start_at = c.start_at;
        const Played sought = play(seeking_options, host);

        EXPECT_EQ(sought.status, straight.status) << c.name;
        ASSERT_EQ(arrivals.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_FALSE(expected[i].empty()) << c.name << ": the straight run passed " << i;
            EXPECT_EQ(arrivals[i], expected[i]) << c.name << ", seek " << i;
        }
        // A seek back to a pass at or after the first checkpoint goes on from one.
        const bool back_past_a_checkpoint =
            std::any_of(c.seeks.begin(), c.seeks.end(), [](const PlannedSeek& planned) {
                return planned.to_pass >= 64 && planned.to_pass < planned.at_pass;
            });
        if (with_checkpoints && back_past_a_checkpoint) {
            EXPECT_GT(checkpoint_stats().restores, 0U) << c.name << ": a checkpoint served a seek";
        }
        EXPECT_EQ(sought.trace, straight.trace) << c.name << ": the trace of the run played on";
        EXPECT_EQ(sought.dump, straight.dump) << c.name << ": the last picture";
        EXPECT_EQ(std::count(straight.trace.begin(), straight.trace.end(), '\n'), c.end_pass)
            << c.name << ": the straight run lasts to its end pass";
    }
    set_checkpoint_spacing(CHECKPOINT_SPACING);
}

INSTANTIATE_TEST_SUITE_P(Player, Seeks, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "FromCheckpoints" : "FromTheStart";
                         });

// A seek forward past checkpoints goes on from the latest one before its pass
// (the trace, which cannot move forward, is not asked for here), and arrives
// where a straight run stands.
TEST(Player, SeeksForwardGoOnFromACheckpointFurtherOn) {
    set_checkpoint_spacing(64);
    RunOptions options = example_run("auto-draw.rep", 5, "forward.dump");
    options.passes = 1200;
    const Host host = test_host(true);

    inputs.clear();
    seeks.clear();
    watch_pass = 900;
    watched.clear();
    const Played straight = play(options, host);

    seeks = {{1000, 10}, {20, 900}};
    watch_pass = 0;
    arrivals.clear();
    const Played sought = play(options, host);
    EXPECT_EQ(checkpoint_stats().restores, 1U) << "back to the start, then on from pass 896's";
    ASSERT_EQ(arrivals.size(), 2U);
    EXPECT_EQ(arrivals[1], watched);
    EXPECT_EQ(sought.dump, straight.dump);
    set_checkpoint_spacing(CHECKPOINT_SPACING);
}

// The timeline's preview: the picture at a pass, computed on the side while the
// run stands elsewhere (before it or ahead of it), is a straight run's picture
// there, and the run goes on exactly as if nothing had been computed. A preview
// with a time limit (here none at all: a slice ends at its first look at the
// clock) is computed in slices, each going on from where the last stopped.
struct Preview {
    std::uint64_t pass;
    bool sliced;
};
constexpr std::array<Preview, 5> PREVIEWS{
    {{300, false}, {650, false}, {130, false}, {900, false}, {1050, true}}};
std::vector<std::pair<std::uint64_t, std::string>> previews;  // pass reached, frame
std::size_t preview_slices = 0;

void present_and_look_ahead() {
    if (passes_finished() != 700) {
        return;
    }
    for (const Preview& preview : PREVIEWS) {
        const auto most =
            preview.sliced ? std::optional(std::chrono::milliseconds(0)) : std::nullopt;
        std::optional<PreviewPicture> picture = picture_at(preview.pass, most);
        while (picture && !picture->whole) {
            ++preview_slices;
            picture = picture_at(preview.pass, most);
        }
        ASSERT_TRUE(picture.has_value()) << preview.pass;
        previews.emplace_back(picture->pass,
                              std::string(picture->memory.begin(), picture->memory.end()));
    }
}

TEST(Player, PreviewsShowAStraightRunsPictureAndLeaveTheRunAlone) {
    set_checkpoint_spacing(64);
    const RunOptions options = example_run("demo.rep", 1, "preview.dump");
    Host host = test_host(true);
    host.show_and_pace = present_and_look_ahead;

    std::vector<std::string> expected;
    for (const Preview& preview : PREVIEWS) {
        RunOptions straight = options;
        straight.passes = preview.pass;
        straight.dump_path = test::temp_dir() + "/straight.dump";
        play(straight, headless_host());
        expected.push_back(test::read_file(straight.dump_path));
    }
    RunOptions whole = options;
    whole.passes = 1100;
    const std::string straight_end = play(whole, headless_host()).dump;

    previews.clear();
    preview_slices = 0;
    const Played looked = play(whole, host);
    ASSERT_EQ(previews.size(), PREVIEWS.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(previews[i].second, expected[i]) << "preview " << i;
    }
    EXPECT_EQ(previews[3].first, 900U) << "past the run so far, computed ahead";
    EXPECT_GT(preview_slices, 2U) << "from pass 640's checkpoint to pass 1050, 64 passes a slice";
    EXPECT_EQ(looked.dump, straight_end) << "the run went on as if nothing had been computed";
    set_checkpoint_spacing(CHECKPOINT_SPACING);
}

}  // namespace
}  // namespace zephyra

namespace zephyra {
namespace {

// A face of the player's own loop, as the window is one: a long seek gives it a
// turn now and then, and what it does in its first turn during the seek is
// this case's; once the run holds, the face notes where and ends the run.
struct LongSeek {
    const char* name;
    // In the face's first turn during the seek, at pass `at`: returns the pass
    // where the run is then to hold.
    std::uint64_t (*first_turn)(std::uint64_t at);
};

const LongSeek* long_seek = nullptr;
std::optional<std::uint64_t> held_at;      // where the run came to hold (or ended)
std::optional<std::uint64_t> expected_at;  // where it should have
std::uint64_t progress_shown = 0;          // the furthest pass show_state saw on the way

// What the face does in each of its turns (the test's), and the settings its
// sessions start with.
void (*face_turn)() = nullptr;
HostSettings face_settings;

void face_takes_events(PaceClock::duration /*wait*/) { face_turn(); }

void long_seek_turn() {
    if (seek_under_way()) {
        if (!expected_at) {
            expected_at = long_seek->first_turn(passes_finished());
        }
        return;
    }
    if (player_state.pace.paused && !held_at) {
        held_at = passes_finished();
        player_ask_end(0);
    }
}

void face_shows_state() {
    if (seek_under_way()) {
        progress_shown = std::max(progress_shown, passes_finished());
    }
}

bool face_unchanged() { return false; }
void face_does_nothing() {}
void face_acts(PlayerAction /*action*/) {}
PaceClock::duration face_refresh() { return std::chrono::milliseconds(16); }

constexpr Face TEST_FACE{
    .refresh = face_unchanged,
    .show = face_does_nothing,
    .take_events = face_takes_events,
    .show_state = face_shows_state,
    .act = face_acts,
    .frame_interval = face_refresh,
    .poll_interval = NEVER_AT_LOOKS,
    .shortest_wait = std::chrono::milliseconds(1),
    .holds_after_interrupt = false,
};

void face_enters_graphics() {
    if (player_state.face != &TEST_FACE) {
        start_player(TEST_FACE, face_settings);
    }
    player_run_entered();
}

void face_runs_ended(int status) { player_end_of_run(status); }

// The headless back end with the player's loop and the test face.
Host face_host() {
    Host host = headless_host();
    host.seeks = true;
    host.enter_graphics = face_enters_graphics;
    host.poll_input = player_poll;
    host.wait_for_input = player_wait_for_input;
    host.show_and_pace = player_after_pass;
    host.end_of_run = face_runs_ended;
    return host;
}

// Auto-draw runs a few million passes a second: a seek a hundred million passes
// ahead is a long one, stopped or replaced in its first turn, tens of
// milliseconds in.
TEST(Player, ALongSeekStopsWhereItStandsGivesWayToANewOneOrEndsWithTheWindow) {
    const std::vector<LongSeek> cases = {
        {"Esc stops it where it stands",
         [](std::uint64_t at) {
             player_act(PlayerAction::stop_seek);
             return at;
         }},
        {"a new seek replaces it",
         [](std::uint64_t at) {
             player_ask_seek(at / 2, AfterSeek::hold);
             return at / 2;
         }},
        {"stopped, then a new seek asked",
         [](std::uint64_t at) {
             player_act(PlayerAction::stop_seek);
             player_ask_seek(at + 1000, AfterSeek::hold);
             return at + 1000;
         }},
    };
    face_turn = long_seek_turn;
    face_settings = HostSettings{};
    const Host host = face_host();
    RunOptions options = example_run("auto-draw.rep", 5, "long-seek.dump");
    options.start_at = 100'000'000;
    for (const LongSeek& c : cases) {
        long_seek = &c;
        held_at.reset();
        expected_at.reset();
        progress_shown = 0;
        player_state = PlayerState{};
        const Played sought = play(options, host);
        EXPECT_EQ(sought.status, 0) << c.name;
        ASSERT_TRUE(expected_at.has_value()) << c.name << ": the face had no turn during the seek";
        ASSERT_TRUE(held_at.has_value()) << c.name << ": the run never held";
        EXPECT_EQ(*held_at, *expected_at) << c.name;
        EXPECT_GT(progress_shown, 0U) << c.name << ": the face was shown how far the seek got";
        RunOptions straight = options;
        straight.start_at.reset();
        straight.passes = *held_at;
        straight.dump_path = test::temp_dir() + "/long-seek-straight.dump";
        EXPECT_EQ(sought.dump, play(straight, headless_host()).dump)
            << c.name << ": the picture where it holds is a straight run's";
    }
    player_state = PlayerState{};
}

// Pause pressed while a seek runs decides what the run does when it gets there:
// the seek's own hold on arrival does not undo it.
bool pause_pressed = false;
std::optional<bool> paused_on_arrival;

void pause_during_seek_turn() {
    if (seek_under_way_or_asked()) {
        if (seek_under_way() && !pause_pressed) {
            pause_pressed = true;
            player_act(PlayerAction::pause);
        }
        return;
    }
    if (pause_pressed && !paused_on_arrival) {
        paused_on_arrival = player_state.pace.paused;
        player_ask_end(0);
    }
}

TEST(Player, PauseDuringASeekDecidesWhatTheRunDoesOnArrival) {
    face_turn = pause_during_seek_turn;
    face_settings = HostSettings{};
    const Host host = face_host();
    RunOptions options = example_run("auto-draw.rep", 5, "pause-seek.dump");
    options.start_at = 10'000'000;  // a seek that would hold on arrival
    options.passes = 10'000'100;
    pause_pressed = false;
    paused_on_arrival.reset();
    player_state = PlayerState{};
    play(options, host);
    ASSERT_TRUE(pause_pressed) << "the face had no turn during the seek";
    ASSERT_TRUE(paused_on_arrival.has_value()) << "the seek never arrived";
    EXPECT_FALSE(*paused_on_arrival) << "Pause during a holding seek plays on arrival";
    player_state = PlayerState{};
}

// Flat out, a face that takes its events at every look (as the window does,
// every millisecond) still looks whether it is out of date, and shows the run,
// once per display refresh: the picture does not wait for a refresh without a
// look, which a run at full speed never has.
int flat_refreshes = 0;
PaceTime flat_started{};
bool flat_refresh() {
    ++flat_refreshes;
    return false;
}
void flat_takes_events(PaceClock::duration /*wait*/) {
    if (PaceClock::now() - flat_started > std::chrono::milliseconds(100)) {
        player_ask_end(0);
    }
}
PaceClock::duration flat_frame_interval() { return std::chrono::milliseconds(1); }

constexpr Face FLAT_OUT_FACE{
    .refresh = flat_refresh,
    .show = face_does_nothing,
    .take_events = flat_takes_events,
    .show_state = face_shows_state,
    .act = face_acts,
    .frame_interval = flat_frame_interval,
    .poll_interval = std::chrono::microseconds(1),
    .shortest_wait = std::chrono::milliseconds(1),
    .holds_after_interrupt = false,
};

void flat_face_enters_graphics() {
    HostSettings settings;
    settings.passes_per_second = PACE_MAX;
    start_player(FLAT_OUT_FACE, settings);
    flat_started = PaceClock::now();
    player_run_entered();
}

TEST(Player, FlatOutTheFaceIsRefreshedOncePerDisplayRefresh) {
    Host host = headless_host();
    host.enter_graphics = flat_face_enters_graphics;
    host.poll_input = player_poll;
    host.show_and_pace = player_after_pass;
    host.end_of_run = face_runs_ended;
    flat_refreshes = 0;
    player_state = PlayerState{};
    const Played played = play(example_run("auto-draw.rep", 5, "flat-out.dump"), host);
    EXPECT_EQ(played.status, 0);
    // A hundred milliseconds at one refresh a millisecond: about a hundred,
    // however busy the machine; without its own clock the picture had none.
    EXPECT_GE(flat_refreshes, 10);
    player_state = PlayerState{};
}

}  // namespace
}  // namespace zephyra

namespace zephyra {
namespace {

// The chapter keys and a seek to a chapter by its number, asked by a face of the
// player's own loop: the run opens paused at a pass, the face asks once, and
// where the run then holds it notes what the run holds and ends the run.
struct ChapterSeek {
    const char* name;
    std::size_t from_chapter;  // the run opens this many passes into this chapter
    std::uint64_t from_offset;
    void (*ask)();
    std::size_t to_chapter;  // ... and should hold this many passes into this one
    std::uint64_t to_offset;
};

const ChapterSeek* chapter_seek = nullptr;
bool chapter_asked = false;
std::optional<std::string> landed;  // what the run held where it held after the ask

void chapter_seek_turn() {
    if (seek_under_way() || !player_state.pace.paused) {
        return;
    }
    if (!chapter_asked) {
        chapter_asked = true;
        chapter_seek->ask();
    } else if (!landed) {
        landed = holdings();
        player_ask_end(0);
    }
}

// Wherever it comes from, a seek to a chapter holds on its first pass with what
// a straight run holds after that many passes.
TEST(Player, ChapterSeeksLandOnTheChaptersFirstPass) {
    const std::vector<ChapterSeek> cases = {
        {"next from inside the first", 0, 9, [] { player_act(PlayerAction::next_chapter); }, 1, 0},
        {"next from a chapter's start", 2, 0, [] { player_act(PlayerAction::next_chapter); }, 3, 0},
        {"previous from inside a chapter: its start", 4, 5,
         [] { player_act(PlayerAction::previous_chapter); }, 4, 0},
        {"previous from a chapter's start: the one before", 4, 0,
         [] { player_act(PlayerAction::previous_chapter); }, 3, 0},
        {"previous from the first pass stays", 0, 0,
         [] { player_act(PlayerAction::previous_chapter); }, 0, 0},
        {"next from the last chapter stays", 14, 20, [] { player_act(PlayerAction::next_chapter); },
         14, 20},
        {"chapter 12 by its number, back from further on", 13, 3,
         [] { EXPECT_TRUE(player_ask_chapter(12, AfterSeek::hold)); }, 11, 0},
        {"chapter 15 by its number, on into auto-draw", 0, 9,
         [] { EXPECT_TRUE(player_ask_chapter(15, AfterSeek::hold)); }, 14, 0},
        {"a chapter the run does not have", 1, 2,
         [] { EXPECT_FALSE(player_ask_chapter(16, AfterSeek::hold)); }, 1, 2},
    };
    RunOptions options = example_run("demo.rep", 1, "chapter-seek.dump");
    options.passes = 600;
    face_turn = chapter_seek_turn;
    face_settings.chapters = reckon_replay(options, {}).chapters;
    const std::vector<Chapter>& chapters = face_settings.chapters;
    ASSERT_EQ(chapters.size(), 15U) << "the demo's chapters, as its listing shows them";
    const Host host = face_host();
    for (const ChapterSeek& c : cases) {
        chapter_seek = &c;
        chapter_asked = false;
        landed.reset();
        player_state = PlayerState{};
        RunOptions sought = options;
        sought.start_at = chapters[c.from_chapter].first_pass + c.from_offset;
        EXPECT_EQ(play(sought, host).status, 0) << c.name;

        inputs.clear();
        seeks.clear();
        watch_pass = chapters[c.to_chapter].first_pass + c.to_offset;
        watched.clear();
        play(options, test_host(false));
        ASSERT_TRUE(landed.has_value()) << c.name << ": the run never held after the ask";
        EXPECT_EQ(*landed, watched) << c.name;
    }
    player_state = PlayerState{};
    face_settings = HostSettings{};
}

// "On to the end of the replay" goes to where the replay's own events end, and
// never back: from there on, or past it in auto-draw, it stays.
TEST(Player, OnToTheReplaysEndNeverGoesBack) {
    struct EndCase {
        const char* name;
        std::uint64_t replay_passes;
        std::uint64_t pass;
        std::optional<std::uint64_t> goal;
    };
    const std::vector<EndCase> cases = {
        {"from the start", 440, 0, 440},
        {"from inside the replay", 440, 439, 440},
        {"at its end", 440, 440, std::nullopt},
        {"past its end (auto-draw runs on)", 440, 600, std::nullopt},
        {"auto-draw from the first pass", 1, 30, std::nullopt},
        {"an end not known", 0, 5, std::nullopt},
    };
    for (const EndCase& c : cases) {
        EXPECT_EQ(replay_end_goal(c.replay_passes, c.pass), c.goal) << c.name;
    }
}

// A presenter's walk-through: playing holds on the first pass of each chapter
// after the first, and plays on from there when the face asks.
std::vector<std::uint64_t> held_passes;

void walk_through_turn() {
    if (player_state.ended) {
        player_ask_end(0);
    } else if (player_state.pace.paused && !seek_under_way()) {
        held_passes.push_back(passes_finished());
        player_pause(false);
    }
}

TEST(Player, PauseOnChaptersHoldsOnEachChaptersFirstPass) {
    RunOptions options = example_run("demo.rep", 1, "walk-through.dump");
    options.passes = 600;
    face_turn = walk_through_turn;
    face_settings.chapters = reckon_replay(options, {}).chapters;
    face_settings.passes_per_second = PACE_MAX;
    std::vector<std::uint64_t> starts;
    for (const Chapter& chapter : face_settings.chapters) {
        if (chapter.first_pass > 1 && chapter.first_pass <= *options.passes) {
            starts.push_back(chapter.first_pass);
        }
    }
    ASSERT_GE(starts.size(), 2U) << "the demo has chapters within its first 600 passes";
    for (const bool pause_on_chapters : {true, false}) {
        face_settings.pause_on_chapters = pause_on_chapters;
        held_passes.clear();
        player_state = PlayerState{};
        EXPECT_EQ(play(options, face_host()).status, 0);
        EXPECT_EQ(held_passes, pause_on_chapters ? starts : std::vector<std::uint64_t>{})
            << pause_on_chapters;
    }
    player_state = PlayerState{};
    face_settings = HostSettings{};
}

}  // namespace
}  // namespace zephyra
