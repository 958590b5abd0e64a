// SPDX-License-Identifier: GPL-2.0-or-later
// Still stretches past the idle limit: the player runs the passes beyond the
// limit at once; a change of the picture, its colour or the tone starts the
// count again.
#include <gtest/gtest.h>

#include <vector>

#include "platform/adapter_memory.h"
#include "platform/speaker.h"
#include "player/idle_squeeze.h"
#include "test_support.h"

namespace zephyra {
namespace {

// Which of these passes (true: it changed something) lie beyond the limit.
std::vector<bool> beyond(std::uint32_t limit_ms, std::uint32_t pace,
                         const std::vector<bool>& changed) {
    IdleSqueeze watch = idle_squeeze_start(limit_ms);
    std::vector<bool> result;
    result.reserve(changed.size());
    for (const bool change : changed) {
        result.push_back(still_pass_beyond_limit(watch, change, pace));
    }
    return result;
}

TEST(IdleSqueeze, PassesPastTheLimitRunAtOnce) {
    // 250 ms at 12 passes a second: three still passes play at the pace.
    EXPECT_EQ(beyond(250, 12, {true, false, false, false, false, false}),
              (std::vector<bool>{false, false, false, false, true, true}));
    EXPECT_EQ(beyond(250, 12, {true, false, false, false, false, true, false}),
              (std::vector<bool>{false, false, false, false, true, false, false}))
        << "a change starts the count again";
    EXPECT_EQ(beyond(1, 12, {true, false, false}), (std::vector<bool>{false, false, true}))
        << "a limit shorter than a pass still shows the still picture once";
    std::vector<bool> second(2002, false);
    second.front() = true;
    const std::vector<bool> squeezed = beyond(1000, 2000, second);
    EXPECT_FALSE(squeezed[2000]) << "at 2,000 passes a second a second holds 2,000 passes";
    EXPECT_TRUE(squeezed[2001]);
}

TEST(IdleSqueeze, ThePictureAndTheToneAreWhatCounts) {
    test::reset_world();
    IdleSqueeze unlimited;
    EXPECT_FALSE(idle_pass_beyond_limit(unlimited, 12));
    EXPECT_FALSE(idle_pass_beyond_limit(unlimited, 12)) << "no limit, no squeeze";
    IdleSqueeze watch = idle_squeeze_start(1);
    EXPECT_FALSE(idle_pass_beyond_limit(watch, 12)) << "the first pass is seen as new";
    EXPECT_FALSE(idle_pass_beyond_limit(watch, 12)) << "one still pass is shown";
    EXPECT_TRUE(idle_pass_beyond_limit(watch, 12));
    adapter_byte(100) = 0x81;
    EXPECT_FALSE(idle_pass_beyond_limit(watch, 12)) << "a drawn byte is a change";
    EXPECT_FALSE(idle_pass_beyond_limit(watch, 12));
    EXPECT_TRUE(idle_pass_beyond_limit(watch, 12));
    speaker_on(1000);
    EXPECT_FALSE(idle_pass_beyond_limit(watch, 12)) << "the tone starting is a change";
    EXPECT_FALSE(idle_pass_beyond_limit(watch, 12));
    speaker_on(2000);
    EXPECT_FALSE(idle_pass_beyond_limit(watch, 12)) << "so is another pitch";
    speaker_off();
}

}  // namespace
}  // namespace zephyra
