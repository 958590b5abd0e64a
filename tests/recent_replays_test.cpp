// SPDX-License-Identifier: GPL-2.0-or-later
// The replays played lately, as the start screen lists them: the latest first,
// each once, at most six, kept in the user's state folder and read back without
// the files that have gone since.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "app/recent_replays.h"
#include "outputs/state_files.h"
#include "test_support.h"

namespace zephyra {
namespace {

using List = std::vector<std::string>;

TEST(RecentReplays, TheLatestComesFirstOnceAndTheListStaysShort) {
    struct Case {
        const char* name;
        List before;
        std::string played;
        List after;
    };
    const std::vector<Case> cases = {
        {"the first", {}, "/a.rep", {"/a.rep"}},
        {"a new one", {"/a.rep", "/b.rep"}, "/c.rep", {"/c.rep", "/a.rep", "/b.rep"}},
        {"one played again",
         {"/a.rep", "/b.rep", "/c.rep"},
         "/c.rep",
         {"/c.rep", "/a.rep", "/b.rep"}},
        {"the oldest goes",
         {"/1", "/2", "/3", "/4", "/5", "/6"},
         "/7",
         {"/7", "/1", "/2", "/3", "/4", "/5"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recent_after(c.before, c.played), c.after) << c.name;
    }
}

TEST(RecentReplays, AreKeptInTheStateFolderAndReadBackWhileTheyExist) {
    const std::filesystem::path folder = test::fresh_folder("recent");
    const std::string first = test::write_temp_file("recent/first.rep", "F%");
    const std::string second = test::write_temp_file("recent/second.rep", "F%");
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    EXPECT_EQ(recent_replays_file(), folder / "state" / "zephyra" / "recent");
    remember_replay(first);
    remember_replay(second);
    remember_replay(first);
    EXPECT_EQ(read_recent_replays(), (List{first, second}));
    std::filesystem::remove(second);
    EXPECT_EQ(read_recent_replays(), List{first}) << "a file gone is left out";

    const char* state = std::getenv("XDG_STATE_HOME");
    const std::string kept_state = state != nullptr ? state : "";
    unsetenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    const std::string kept = home != nullptr ? home : "";
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(recent_replays_file(), "/home/someone/.local/state/zephyra/recent");
    setenv("HOME", kept.c_str(), 1);
    setenv("XDG_STATE_HOME", kept_state.c_str(), 1);
}

// Each replay keeps the pass it was left at, through other replays played; an
// older list of paths alone reads as replays with nothing to go on from, and a
// line that only looks like a pass is a path.
TEST(RecentReplays, KeepThePassEachWasLeftAt) {
    const std::filesystem::path folder = test::fresh_folder("recent-left");
    const std::string first = test::write_temp_file("recent-left/first.rep", "F%");
    const std::string second = test::write_temp_file("recent-left/1234\tsecond.rep", "F%");
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    ASSERT_TRUE(write_state_file("recent", first + "\n"));
    EXPECT_EQ(read_recent_entries(), (std::vector<RecentReplay>{{first, 0}}));
    remember_replay(first, 1234);
    remember_replay(second, 99);
    EXPECT_EQ(read_recent_entries(), (std::vector<RecentReplay>{{second, 99}, {first, 1234}}));
    remember_replay(second);
    EXPECT_EQ(read_recent_entries(), (std::vector<RecentReplay>{{second, 0}, {first, 1234}}))
        << "played to its end";
    ASSERT_TRUE(write_state_file("recent", "12x\t" + first + "\n"));
    EXPECT_TRUE(read_recent_entries().empty()) << "no such file";
    unsetenv("XDG_STATE_HOME");
}

// Only a file can be played again from the list: a pipe, standard input, a
// device or a folder that was played is not remembered, and one that stands in
// the list (written by another program, or an older one) is left out.
TEST(RecentReplays, OnlyRegularFilesAreRemembered) {
    const std::filesystem::path folder = test::fresh_folder("recent-kinds");
    const std::string replay = test::write_temp_file("recent-kinds/a.rep", "F%");
    const std::string fifo = (folder / "replay.fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    remember_replay(replay);
    for (const std::string& played : {fifo, std::string("/dev/stdin"), std::string("/dev/null"),
                                      folder.string(), (folder / "gone.rep").string()}) {
        remember_replay(played);
        EXPECT_EQ(read_recent_replays(), List{replay}) << played << " is not remembered";
    }
    test::file_in((folder / "state" / "zephyra").string(), "recent",
                  fifo + "\n/dev/zero\n" + folder.string() + "\n" + replay + "\n");
    EXPECT_EQ(read_recent_replays(), List{replay});
    setenv("XDG_STATE_HOME", (std::filesystem::path(test::home_dir()) / ".local/state").c_str(), 1);
}

// The same file reached by two paths (a link to it, a path through "..") is one
// entry, also in a list written before paths were resolved.
TEST(RecentReplays, OneFileReachedByTwoPathsIsListedOnce) {
    const std::filesystem::path folder = test::fresh_folder("recent-paths");
    const std::string replay = test::write_temp_file("recent-paths/a.rep", "F%");
    const std::filesystem::path link = folder / "link.rep";
    std::filesystem::create_symlink(replay, link);
    setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    remember_replay(replay);
    remember_replay(link.string());
    remember_replay((folder / "state" / ".." / "a.rep").string());
    EXPECT_EQ(read_recent_replays(), List{std::filesystem::canonical(replay).string()});
    test::file_in((folder / "state" / "zephyra").string(), "recent",
                  link.string() + "\n" + replay + "\n");
    EXPECT_EQ(read_recent_replays(), List{link.string()}) << "an older list's second path";
    setenv("XDG_STATE_HOME", (std::filesystem::path(test::home_dir()) / ".local/state").c_str(), 1);
}

}  // namespace
}  // namespace zephyra
