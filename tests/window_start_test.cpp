// SPDX-License-Identifier: GPL-2.0-or-later
// The start screen's menu without the host: its rows, and the selection as the
// keys and the pointer move it (only ever onto a choice, round the ends).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/window/menu_lines.h"
#include "backends/window/window_start.h"

namespace zephyra {
namespace {

// Reads the selection as the screen shows it: the text of the first row flagged selected, or ""
// when no row is.
std::string selected_text(const StartMenu& menu) {
    for (const MenuRow& row : start_menu_rows(menu)) {
        if (row.selected) {
            return row.text;
        }
    }
    return "";
}

TEST(WindowStart, TheMenuOffersItsChoicesAndMovesOnlyOverThem) {
    // HOME is set only while start_menu builds the menu, and the texts read after it is restored
    // still show "~/drawings". So the shortened folder is fixed when the menu is built.
    const char* home = std::getenv("HOME");
    const std::string kept = home != nullptr ? home : "";
    setenv("HOME", "/home/someone", 1);
    // In order: the example paths, the recently played paths each paired with a pass to go on
    // from, and a message that appears as a row of its own.
    const StartScreen screen{
        {"/usr/share/zephyra/examples/demo.rep", "/usr/share/zephyra/examples/ribbon.rep"},
        {{"/home/someone/drawings/cat.rep", 0}, {"/home/someone/drawings/dog.rep", 1234}},
        "Cannot open 'x.rep': No such file or directory"};
    StartMenu menu = start_menu(screen);
    setenv("HOME", kept.c_str(), 1);
    std::vector<std::string> texts;
    for (const MenuRow& row : start_menu_rows(menu)) {
        texts.push_back(row.text);
    }
    for (const char* expected :
         {"Open a replay...", "Draw a new replay...", "Examples", "demo.rep", "ribbon.rep",
          "Played lately", "cat.rep  ~/drawings", "dog.rep  ~/drawings", "  go on from pass 1,234",
          "Cannot open 'x.rep': No such file or directory"}) {
        // This only checks that each row is present; their order is tested by the steps below.
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
    struct Step {
        const char* name;
        int move;  // 0: none
        const char* selected;
    };
    // Moving skips the two headings and the message. A recent replay left at pass 0 gets no extra
    // row, while the one left at 1234 gets a "go on" choice below it, with the pass written with a
    // thousands separator. Moving wraps past both ends.
    const std::vector<Step> steps = {
        {"at first", 0, "Open a replay..."},
        {"down", 1, "Draw a new replay..."},
        {"down past the heading", 1, "demo.rep"},
        {"down", 1, "ribbon.rep"},
        {"down past the heading", 1, "cat.rep  ~/drawings"},
        {"down: left at its start, nothing to go on from", 1, "dog.rep  ~/drawings"},
        {"down: where it was left", 1, "  go on from pass 1,234"},
        {"down round the end", 1, "Open a replay..."},
        {"up round the start", -1, "  go on from pass 1,234"},
    };
    for (const Step& step : steps) {
        if (step.move != 0) {
            start_menu_move(menu, step.move);
        }
        EXPECT_EQ(selected_text(menu), step.selected) << step.name;
    }
    // start_menu_select takes an index into the same row list start_menu_rows returns, so
    // positions found in texts can be passed straight to it.
    const auto heading =
        static_cast<std::size_t>(std::find(texts.begin(), texts.end(), "Examples") - texts.begin());
    EXPECT_FALSE(start_menu_select(menu, heading)) << "a heading is no choice";
    EXPECT_TRUE(start_menu_select(menu, heading + 1));
    EXPECT_EQ(selected_text(menu), "demo.rep");
    // The chosen entry carries both the path to open and the pass to start at.
    EXPECT_EQ(menu.entries[menu.selected].path, "/usr/share/zephyra/examples/demo.rep");
    EXPECT_EQ(menu.entries[menu.selected].start_at, 0U) << "an example plays from its start";
    const auto go_on = static_cast<std::size_t>(
        std::find(texts.begin(), texts.end(), "  go on from pass 1,234") - texts.begin());
    // The "go on" row is an entry of its own: the same path as dog.rep, but with start_at 1234.
    ASSERT_TRUE(start_menu_select(menu, go_on));
    EXPECT_EQ(menu.entries[menu.selected].path, "/home/someone/drawings/dog.rep");
    EXPECT_EQ(menu.entries[menu.selected].start_at, 1234U);
}

// Lines as the screen shows them: a message wraps at its spaces and keeps all
// it says; a choice keeps its start (a replay's name) and its end, "..."
// between; every line knows its row, for the mouse.
TEST(WindowStart, MessagesWrapAndChoicesShortenInTheirMiddle) {
    using Kind = MenuRow::Kind;
    const std::vector<MenuRow> rows = {
        {Kind::choice, "freehand.rep  ~/build/release/src/examples", false},
        {Kind::note, "Cannot open '/home/someone/x.rep': No such file or directory", false},
        {Kind::text, "", false},
        {Kind::note, "averyveryverylongwordwithnospace", false},
    };
    // menu_lines splits the rows into lines of at most 24 characters, each tagged with the index
    // of its row.
    const std::vector<MenuLine> lines = menu_lines(rows, 24);
    // The 42-character choice keeps its first 11 and last 10 characters, with "..." between them,
    // 24 in all. The note wraps at spaces and never goes past 24 characters ("No such file or
    // directory" would be 25). A word with no spaces is cut at 24, and an empty row still gives
    // one empty line.
    const std::vector<MenuLine> expected = {
        {0, "freehand.re...c/examples"}, {1, "Cannot open"}, {1, "'/home/someone/x.rep':"},
        {1, "No such file or"},          {1, "directory"},   {2, ""},
        {3, "averyveryverylongwordwit"}, {3, "hnospace"},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].row, expected[i].row) << expected[i].text;
        EXPECT_EQ(lines[i].text, expected[i].text);
    }
    EXPECT_EQ(shortened_in_middle("short", 24), "short");
}

// A typed path reads "~" as the shell does: the home folder, only at its start.
TEST(WindowStart, ATypedPathTakesTildeForHome) {
    // typed_path replaces "~" with HOME only when it stands alone or starts the path as "~/". A
    // "~user" form, a "~" in the middle and an absolute path are all left as typed. HOME is set
    // for the cases and put back afterwards.
    const char* home = std::getenv("HOME");
    const std::string kept = home != nullptr ? home : "";
    setenv("HOME", "/home/someone", 1);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"~/drawings/cat.rep", "/home/someone/drawings/cat.rep"},
        {"~", "/home/someone"},
        {"~other/cat.rep", "~other/cat.rep"},
        {"drawings/~/cat.rep", "drawings/~/cat.rep"},
        {"/tmp/cat.rep", "/tmp/cat.rep"},
    };
    for (const auto& [typed, path] : cases) {
        EXPECT_EQ(typed_path(typed), path) << typed;
    }
    setenv("HOME", kept.c_str(), 1);
}

}  // namespace
}  // namespace zephyra
