// SPDX-License-Identifier: GPL-2.0-or-later
// Arbitrary bytes as a command line: NUL bytes separate the arguments. The parser
// must either refuse the line with a message or give options that hold together.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zephyra;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> arguments;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const CommandLine line = parse_command_line(arguments);
    if (line.action == CommandAction::usage_error) {
        fuzz::expect(!line.error.empty(), "a usage error comes with its message");
        return 0;
    }
    fuzz::expect(line.error.empty(), "only a usage error has a message");
    fuzz::expect(line.options.has_replay || line.options.replay_path.empty(),
                 "a replay path is set only together with has_replay");
    const HostSettings& host = line.options.host;
    fuzz::expect(host.volume_percent >= 0 && host.volume_percent <= 100, "volume within 0-100");
    fuzz::expect(host.window_width == 0 || host.window_width >= MIN_WINDOW_WIDTH,
                 "window width at least the smallest");
    return 0;
}
