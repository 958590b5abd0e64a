// SPDX-License-Identifier: GPL-2.0-or-later
// Golden replays: the example replays played headless with a fixed seed and
// event limit, compared exactly with the checksums recorded next to them in
// tests/golden/expected.txt. A change of these figures changes what users see:
// it is a reviewed decision, never a quick re-record.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <zlib.h>

#include "test_support.h"

namespace zephyra {
namespace {

std::string crc_of(const std::string& bytes) {
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()),
                            static_cast<uInt>(bytes.size()));
    char text[9];
    std::snprintf(text, sizeof text, "%08lx", crc);
    return text;
}

TEST(Golden, ExampleReplaysPlayExactlyAsRecorded) {
    const std::string source = ZEPHYRA_SOURCE_DIR;
    std::istringstream expected(test::read_file(source + "/tests/golden/expected.txt"));
    int cases = 0;
    for (std::string line; std::getline(expected, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        std::string replay, max_events, passes, frame_crc, trace_crc;
        fields >> replay >> max_events >> passes >> frame_crc >> trace_crc;
        const std::string dump = test::write_temp_file("golden.dump", "");
        const std::string trace = test::write_temp_file("golden.trace", "");
        const auto result =
            test::run_zephyra({"--headless", "--seed", "1", "--max-events", max_events,
                               "--dump-frame", dump, "--trace", trace, source + "/" + replay});
        ASSERT_EQ(result.exit_status, 0) << replay << "\n" << result.err;
        const std::string trace_text = test::read_file(trace);
        const auto lines = std::count(trace_text.begin(), trace_text.end(), '\n');
        EXPECT_EQ(std::to_string(lines), passes) << replay;
        EXPECT_EQ(crc_of(test::read_file(dump)), frame_crc) << replay;
        EXPECT_EQ(crc_of(trace_text), trace_crc) << replay;
        ++cases;
    }
    EXPECT_GT(cases, 0) << "tests/golden/expected.txt lists no case";
}

}  // namespace
}  // namespace zephyra
