// SPDX-License-Identifier: GPL-2.0-or-later
#include "example_replays.h"

#include <array>

#include "example_makers.h"

namespace zephyra::examples {

namespace {

constexpr std::array EXAMPLES = {
    ExampleReplay{"circles.rep", make_circles},
    ExampleReplay{"fans.rep", make_fans},
    ExampleReplay{"tunnel.rep", make_tunnel},
    ExampleReplay{"fireworks.rep", make_fireworks},
    ExampleReplay{"kaleidoscope.rep", make_kaleidoscope},
    ExampleReplay{"waves.rep", make_waves},
    ExampleReplay{"flower.rep", make_flower},
};

}  // namespace

std::span<const ExampleReplay> example_replays() { return EXAMPLES; }

}  // namespace zephyra::examples
