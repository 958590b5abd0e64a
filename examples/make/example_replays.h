// SPDX-License-Identifier: GPL-2.0-or-later
// The example replays written by program, each by a procedure that returns the
// whole file. make_examples writes them into examples/; the tests make each
// again and compare it with the file there, byte for byte.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zephyra::examples {

struct ExampleReplay {
    std::string_view file;  // its name in examples/
    std::string (*make)();  // its bytes
};

std::span<const ExampleReplay> example_replays();

}  // namespace zephyra::examples
