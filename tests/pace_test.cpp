// SPDX-License-Identifier: GPL-2.0-or-later
// The player's pace machine, rule by rule: each case starts a run at a pace,
// feeds inputs at given times and checks when the next pass may run and what
// state the faces then show.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "face/face_texts.h"
#include "host/host_settings.h"
#include "player/pace.h"

namespace zephyra {
namespace {

using std::chrono::milliseconds;

constexpr PaceTime T0{};

PaceTime at(int ms) { return T0 + milliseconds(ms); }

struct Step {
    PaceInput input;
    int at_ms;
};

struct Rule {
    const char* name;
    std::uint32_t pace;
    std::vector<Step> steps;
    std::optional<int> next_ms;  // nothing: no pass is due (paused); INT32_MIN: at once
    const char* label;
};

constexpr int AT_ONCE = INT32_MIN;

TEST(Pace, Rules) {
    using enum PaceInput;
    const std::vector<Rule> rules = {
        {"steady: the first pass at once", 10, {}, 0, "10 passes/s"},
        {"steady: one period after the first", 10, {{pass_done, 3}}, 100, "10 passes/s"},
        {"steady: due times add up, not the finish times",
         10,
         {{pass_done, 3}, {pass_done, 104}, {pass_done, 230}},
         300,
         "10 passes/s"},
        {"no rush: a late pass restarts the count", 10, {{pass_done, 950}}, 950, "10 passes/s"},
        {"no rush: one period late still keeps the beat",
         10,
         {{pass_done, 150}},
         100,
         "10 passes/s"},
        {"full speed: always at once", PACE_MAX, {{pass_done, 5}}, AT_ONCE, "full speed"},
        {"fast forward: at once while held",
         12,
         {{fast_forward_on, 10}, {pass_done, 11}},
         AT_ONCE,
         "fast forward"},
        {"fast forward: its end restarts the count",
         12,
         {{fast_forward_on, 10}, {pass_done, 11}, {fast_forward_off, 40}},
         40,
         "12 passes/s"},
        {"focus: losing it ends fast forward",
         12,
         {{fast_forward_on, 10}, {focus_lost, 20}},
         20,
         "12 passes/s"},
        {"focus: losing it changes nothing else",
         12,
         {{pass_done, 1}, {focus_lost, 20}},
         83,
         "12 passes/s"},
        {"squeeze: a still pass past the idle limit makes the next due at once",
         10,
         {{pass_done, 3}, {idle_pass, 104}},
         104,
         "10 passes/s"},
        {"squeeze: the pace counts on from the last squeezed pass",
         10,
         {{idle_pass, 3}, {idle_pass, 4}, {pass_done, 5}},
         104,
         "10 passes/s"},
        {"squeeze: no pass is due while paused",
         10,
         {{pause_toggle, 3}, {idle_pass, 4}},
         std::nullopt,
         "paused"},
        {"paused: no pass is due",
         12,
         {{pause_toggle, 10}, {pass_done, 11}},
         std::nullopt,
         "paused"},
        {"paused: resuming restarts the count",
         12,
         {{pause_toggle, 10}, {pause_toggle, 500}},
         500,
         "12 passes/s"},
        {"paused: speed steps wait for the resume",
         12,
         {{pause_toggle, 10}, {faster, 20}},
         std::nullopt,
         "paused"},
        {"speed: a step restarts the count at the new pace",
         12,
         {{pass_done, 1}, {faster, 30}, {pass_done, 31}},
         80,
         "20 passes/s"},
        {"speed: one pass a second is singular", 2, {{slower, 5}}, 5, "1 pass/s"},
        {"player: a seek that holds pauses",
         12,
         {{pass_done, 1}, {hold, 40}},
         std::nullopt,
         "paused"},
        {"player: holding while paused changes nothing",
         12,
         {{pause_toggle, 10}, {hold, 40}},
         std::nullopt,
         "paused"},
        {"player: playing on after a seek restarts the count",
         12,
         {{pause_toggle, 10}, {play, 700}, {pass_done, 701}},
         783,
         "12 passes/s"},
        {"player: playing on while playing keeps the beat",
         12,
         {{pass_done, 1}, {play, 40}},
         83,
         "12 passes/s"},
        {"speed: faster than the last step is full speed",
         2000,
         {{faster, 5}},
         AT_ONCE,
         "full speed"},
    };
    for (const Rule& rule : rules) {
        PaceState pace = pace_start(rule.pace, T0);
        for (const Step& step : rule.steps) {
            pace_feed(pace, step.input, at(step.at_ms));
        }
        const std::optional<PaceTime> next = next_pass_time(pace);
        if (!rule.next_ms) {
            EXPECT_FALSE(next.has_value()) << rule.name;
        } else if (*rule.next_ms == AT_ONCE) {
            EXPECT_EQ(next, PaceTime::min()) << rule.name;
        } else {
            ASSERT_TRUE(next.has_value()) << rule.name;
            EXPECT_EQ(std::chrono::duration_cast<milliseconds>(*next - T0).count(), *rule.next_ms)
                << rule.name;
        }
        EXPECT_EQ(text_of(face_texts(FaceFacts{.pace = pace}, FaceKind::window).state), rule.label)
            << rule.name;
    }
}

TEST(Pace, StepsSlowerAndFaster) {
    struct Case {
        const char* name;
        std::uint32_t from, slower, faster;
    };
    const std::array<Case, 6> cases = {{
        {"default", 12, 8, 20},
        {"slowest", 1, 1, 2},
        {"between steps", 15, 12, 20},
        {"fastest step", 2000, 1000, PACE_MAX},
        {"full speed", PACE_MAX, 2000, PACE_MAX},
        {"above the steps", 5000, 2000, PACE_MAX},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(slower_pace(c.from), c.slower) << c.name;
        EXPECT_EQ(faster_pace(c.from), c.faster) << c.name;
    }
}

}  // namespace
}  // namespace zephyra
