// SPDX-License-Identifier: GPL-2.0-or-later
// Console text on the graphics screen and the one-character line input.
#include <gtest/gtest.h>

#include <optional>

#include "host/program_end.h"
#include "platform/adapter_memory.h"
#include "platform/console.h"
#include "platform/console_font.h"
#include "platform/keyboard.h"
#include "test_support.h"

namespace zephyra {
namespace {

class Console : public ::testing::Test {
protected:
    void SetUp() override { test::reset_world(); }
};

// The 8 bytes of the character cell at (column, row), top scan line first.
std::array<std::uint8_t, 8> cell(int column, int row) {
    std::array<std::uint8_t, 8> bytes{};
    for (int i = 0; i < 8; ++i) {
        const int y = row * 8 + i;
        bytes[static_cast<std::size_t>(i)] = adapter_byte(row_offset(y) + column);
    }
    return bytes;
}

TEST_F(Console, CharactersReplaceTheirCellsWhole) {
    test::fill_frame_with_noise(5);
    set_text_cursor(1, 22);
    console_write("S ");
    EXPECT_EQ(cell(1, 22), glyph_for('S'));
    EXPECT_EQ(cell(2, 22), glyph_for(' ')) << "a space erases its cell";
    EXPECT_EQ(text_cursor().column, 3);
}

TEST_F(Console, ControlCharactersOnlyMoveTheCursor) {
    test::fill_frame_with_noise(6);
    const FrameImage before = frame_image();
    set_text_cursor(10, 5);
    console_write("\a\b\n\r");
    EXPECT_EQ(frame_image(), before);
    EXPECT_EQ(text_cursor().column, 0);
    EXPECT_EQ(text_cursor().row, 6);
}

TEST_F(Console, WrapsAtTheRightEdgeAndScrollsPastTheLastRow) {
    set_text_cursor(0, 0);
    console_write("T");
    set_text_cursor(79, 24);
    console_write("ab");
    EXPECT_EQ(cell(79, 23), glyph_for('a')) << "the window moved up one row";
    EXPECT_EQ(cell(0, 24), glyph_for('b'));
    EXPECT_EQ(text_cursor().row, 24);
    EXPECT_EQ(text_cursor().column, 1);
    const std::array<std::uint8_t, 8> blank{};
    EXPECT_EQ(cell(0, 0), blank) << "the top row scrolled away";
}

TEST_F(Console, LineInputCtrlCEnds130) {
    push_key({'y', 0});
    push_key({3, 0});
    try {
        read_line_one_char();
        FAIL() << "Ctrl-C must end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.exit_status, EXIT_INTERRUPTED);
    }
}

}  // namespace
}  // namespace zephyra
