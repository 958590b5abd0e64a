// SPDX-License-Identifier: GPL-2.0-or-later
// The list of keys shown over the picture: every hotkey of the window in it with
// what it does, the key that shows it among them, and nothing of it lost where
// the start screen's layout wraps it to a narrow window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "backends/window/menu_lines.h"
#include "backends/window/window_help.h"
#include "backends/window/window_keys.h"
#include "face/hotkeys.h"

namespace zephyra {
namespace {

std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

TEST(WindowHelp, ListsEveryHotkeyOfTheWindowWithItsEffect) {
    const std::vector<MenuRow> rows = help_rows();
    for (const HotkeyRow& hotkey : hotkey_table()) {
        const std::string keys(hotkey.keys);
        bool listed = false;
        for (const MenuRow& row : rows) {
            if (row.text.starts_with(keys + "  ")) {
                listed = true;
                EXPECT_TRUE(row.text.ends_with(hotkey.effect)) << row.text;
                EXPECT_EQ(row.kind, MenuRow::Kind::text) << row.text;
            }
        }
        EXPECT_TRUE(listed) << keys << " is not in the list";
    }
}

TEST(WindowHelp, ItsKeyIsOneTheProgramNeverSees) {
    const std::string keys(first_hotkey_for(PlayerAction::help, FaceKind::window));
    const WindowKey key{SDL_GetKeyFromName(keys.c_str()), 0};
    ASSERT_NE(key.key_code, SDLK_UNKNOWN) << keys;
    EXPECT_EQ(window_hotkey_for(key), PlayerAction::help);
    EXPECT_FALSE(window_bios_key_for(key).has_value()) << keys << " reaches the program";
}

TEST(WindowHelp, NarrowWindowsWrapTheListWithoutLosingAWord) {
    const std::vector<MenuRow> rows = help_rows();
    for (const std::size_t columns : {30U, 76U, 160U}) {
        std::vector<std::string> laid_out(rows.size());
        for (const MenuLine& line : menu_lines(rows, columns)) {
            EXPECT_LE(line.text.size(), columns) << line.text;
            laid_out[line.row] += " " + line.text;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(words_of(laid_out[i]), words_of(rows[i].text))
                << columns << " columns: " << rows[i].text;
        }
    }
}

}  // namespace
}  // namespace zephyra
