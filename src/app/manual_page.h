// SPDX-License-Identifier: GPL-2.0-or-later
// The manual page zephyra(1), written as roff from the same tables that --help
// prints: the options, the window's hotkeys and the exit statuses. The build
// writes it with src/manual/write_manual_page.cpp, so the installed page always
// tells what the installed program does.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zephyra {

struct ManualSettings {
    std::string_view date;          // of the release, for the page's footer
    std::string_view examples_dir;  // where the example replays are installed
    std::string_view doc_dir;       // where the README and the guide are installed
};

// A command line the manual shows under EXAMPLES, with what it does.
struct ManualExample {
    std::string_view what;
    std::string_view arguments;  // after "zephyra", separated by single spaces;
                                 // EXAMPLES/ stands for the examples' folder
};

// The examples, in the order the page shows them.
std::span<const ManualExample> manual_examples();

// The example that --help shows as well: the first, which plays the best of the
// example replays.
const ManualExample& help_example();

// The example's command line, "zephyra" and its arguments, with EXAMPLES/
// standing for `examples_dir`.
std::string example_command(const ManualExample& example, std::string_view examples_dir);

// --help's lines for its example: what it does, then the command, for the folder
// the examples are installed in.
std::string help_example_text();

// The whole page in roff with the man macros.
std::string manual_page(const ManualSettings& settings);

}  // namespace zephyra
