// SPDX-License-Identifier: GPL-2.0-or-later
// The start screen's menu without the host: its rows, and the selection as the
// keys and the pointer move it (only ever onto a choice, round the ends).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "backends/window/window_start.h"

namespace zephyra {
namespace {

std::string selected_text(const StartMenu& menu) {
    for (const MenuRow& row : start_menu_rows(menu)) {
        if (row.selected) {
            return row.text;
        }
    }
    return "";
}

TEST(WindowStart, TheMenuOffersItsChoicesAndMovesOnlyOverThem) {
    const char* home = std::getenv("HOME");
    const std::string kept = home != nullptr ? home : "";
    setenv("HOME", "/home/someone", 1);
    const StartScreen screen{
        {"/usr/share/zephyra/examples/demo.rep", "/usr/share/zephyra/examples/ribbon.rep"},
        {"/home/someone/drawings/cat.rep"},
        "Cannot open 'x.rep': No such file or directory"};
    StartMenu menu = start_menu(screen);
    setenv("HOME", kept.c_str(), 1);
    std::vector<std::string> texts;
    for (const MenuRow& row : start_menu_rows(menu)) {
        texts.push_back(row.text);
    }
    for (const char* expected : {"Open a replay...", "Draw a new replay...", "Examples", "demo.rep",
                                 "ribbon.rep", "Played lately", "~/drawings/cat.rep",
                                 "Cannot open 'x.rep': No such file or directory"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
    struct Step {
        const char* name;
        int move;  // 0: none
        const char* selected;
    };
    const std::vector<Step> steps = {
        {"at first", 0, "Open a replay..."},
        {"down", 1, "Draw a new replay..."},
        {"down past the heading", 1, "demo.rep"},
        {"down", 1, "ribbon.rep"},
        {"down past the heading", 1, "~/drawings/cat.rep"},
        {"down round the end", 1, "Open a replay..."},
        {"up round the start", -1, "~/drawings/cat.rep"},
    };
    for (const Step& step : steps) {
        if (step.move != 0) {
            start_menu_move(menu, step.move);
        }
        EXPECT_EQ(selected_text(menu), step.selected) << step.name;
    }
    const auto heading =
        static_cast<std::size_t>(std::find(texts.begin(), texts.end(), "Examples") - texts.begin());
    EXPECT_FALSE(start_menu_select(menu, heading)) << "a heading is no choice";
    EXPECT_TRUE(start_menu_select(menu, heading + 1));
    EXPECT_EQ(selected_text(menu), "demo.rep");
    EXPECT_EQ(menu.entries[menu.selected].path, "/usr/share/zephyra/examples/demo.rep");
}

}  // namespace
}  // namespace zephyra
