// SPDX-License-Identifier: GPL-2.0-or-later
// The raster primitives against the pixel sets their definitions declare.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/adapter_memory.h"
#include "raster/frame_buffer.h"
#include "raster/line.h"
#include "raster/scroll.h"
#include "raster/shapes.h"
#include "shared/program_state.h"
#include "test_support.h"

namespace zephyra {
namespace {

using test::Pixel;
using test::PixelSet;

// Fixture for every raster test: SetUp calls test::reset_world() first.
// RectangleCornersDependOnMode makes its first draw, labelled "or mode", without setting
// state.draw_mode, so it relies on the state this reset leaves.
class Raster : public ::testing::Test {
protected:
    void SetUp() override { test::reset_world(); }
};

// The general case in closed form: pixel k lies at major start + sign * k, minor
// start + sign * floor((floor(M / 2) + k * m) / M); the end point is left out.
PixelSet declared_line(int x0, int y0, int x1, int y1) {
    // Pixels come back as a set, so a pixel that the formula hits twice is counted once. Only
    // pixels inside the 640 by 200 picture are kept.
    PixelSet pixels;
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    // A zero-length line declares no pixels, not even its single point.
    if (dx == 0 && dy == 0) {
        return pixels;
    }
    // Horizontal and vertical lines are the exception to the closed form: they include both end
    // points. For example, (5, 0)-(5, 3) gives four pixels, and each pixel is clipped on its own.
    if (dy == 0 || dx == 0) {
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
            for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
                if (x >= 0 && x < 640 && y >= 0 && y < 200) {
                    pixels.insert({x, y});
                }
            }
        }
        return pixels;
    }
    // A tie (|dx| == |dy|) counts as y-major. For (0, 0)-(3, 3), major = minor = 3 and step = (1 +
    // 3k) / 3 gives 0, 1, 2. That yields (0,0), (1,1) and (2,2), leaving out the end point (3,3).
    const bool x_major = std::abs(dx) > std::abs(dy);
    // The ends are 16-bit, so major can reach 65535 in the clipped cases below.
    const long major = x_major ? std::abs(dx) : std::abs(dy);
    const long minor = x_major ? std::abs(dy) : std::abs(dx);
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    for (long k = 0; k < major; ++k) {
        // Rounded minor offset. For (0, 0)-(4, 1): major = 4, minor = 1, and step = (2 + k) / 4 is
        // 0, 0, 1, 1 for k = 0..3. That gives (0,0), (1,0), (2,1), (3,1).
        const long step = (major / 2 + k * minor) / major;
        const long x = x0 + sx * (x_major ? k : step);
        const long y = y0 + sy * (x_major ? step : k);
        // Clipping drops single pixels rather than shortening the line, so a line that crosses the
        // picture keeps exactly its visible pixels.
        if (x >= 0 && x < 640 && y >= 0 && y < 200) {
            pixels.insert({static_cast<int>(x), static_cast<int>(y)});
        }
    }
    return pixels;
}

// Even rows lie in the bank at 0, odd rows in the bank at 0x2000, and each row pair is 80 bytes
// further on. For example, y = 199 is odd row 99 and lies at 0x2000 + 99 * 80.
TEST_F(Raster, RowOffsetInterleavesTheBanks) {
    const std::array<std::pair<int, int>, 5> cases = {
        {{0, 0}, {1, 0x2000}, {2, 80}, {198, 99 * 80}, {199, 0x2000 + 99 * 80}}};
    for (const auto& [y, offset] : cases) {
        EXPECT_EQ(row_offset(static_cast<std::int16_t>(y)), offset) << "y = " << y;
    }
}

// The leftmost pixel of a byte is bit 7. For x = 639 the byte is 639 >> 3 = 79 and the mask is
// 0x80 >> 7 = 0x01.
TEST_F(Raster, PlotSetsOneBitAndClips) {
    struct Case {
        int x, y, offset;
        std::uint8_t mask;
    };
    const std::array<Case, 3> cases = {
        {{0, 0, 0, 0x80}, {1, 1, 0x2000, 0x40}, {639, 199, 0x2000 + 99 * 80 + 79, 0x01}}};
    for (const Case& c : cases) {
        test::reset_world();
        plot(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
        EXPECT_EQ(adapter_byte(c.offset), c.mask) << c.x << "," << c.y;
        EXPECT_EQ(test::lit_pixels().size(), 1u);
    }
    test::reset_world();
    // These points lie just outside each edge and at both int16 extremes; none may set any bit.
    for (const auto& [x, y] : std::array<Pixel, 6>{
             {{-1, 5}, {640, 5}, {5, -1}, {5, 200}, {-32768, -32768}, {32767, 32767}}}) {
        plot(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    }
    EXPECT_TRUE(test::lit_pixels().empty());
}

TEST_F(Raster, PlotModes) {
    // The byte starts with pixels 4 to 7 set. x = 4 maps to mask 0x80 >> 4 = 0x08, so exclusive-or
    // gives 0x0F ^ 0x08 = 0x07.
    adapter_byte(0) = 0x0F;
    state.draw_mode = DRAW_MODE_XOR;
    plot(4, 0);
    EXPECT_EQ(adapter_byte(0), 0x07) << "exclusive-or inverts only its own bit";
    plot(4, 0);
    EXPECT_EQ(adapter_byte(0), 0x0F);
    state.draw_mode = DRAW_MODE_OR;
    plot(4, 0);
    plot(4, 0);
    EXPECT_EQ(adapter_byte(0), 0x0F) << "or keeps a set pixel set";
    plot(0, 0);
    EXPECT_EQ(adapter_byte(0), 0x8F);
}

TEST_F(Raster, HorizontalRunSplitsIntoHeadBytesAndTail) {
    struct Case {
        int x, n, head, bytes, tail;
    };
    // Whole bytes are taken only while more than eight pixels remain, so a remainder of exactly
    // eight goes to the tail. For example, (-20, 41): the head is 4 pixels, -20..-17, up to the
    // boundary at -16. Then 37 → 29 → 21 → 13 → 5 gives four whole bytes and a tail of 5.
    const std::array<Case, 9> cases = {{
        {0, 8, 0, 0, 8},   // exactly 8 remaining pixels go to the tail
        {0, 9, 0, 1, 1},   // (0,0)-(8,0): byte 0 whole, pixel 8 singly
        {0, 16, 0, 1, 8},  // (0,0)-(15,0): byte 0 whole, then 8 singly
        {0, 17, 0, 2, 1},
        {3, 18, 5, 1, 5},  // (3,5)-(20,5): 3..7 singly, 8..15 whole, 16..20 singly
        {5, 2, 2, 0, 0},   // short run: all head
        {8, 7, 7, 0, 0},   // on a boundary but shorter than a byte
        {-20, 41, 4, 4, 5},
        {7, 1, 1, 0, 0},
    }};
    for (const Case& c : cases) {
        const HorizontalSplit split = split_horizontal_run(c.x, c.n);
        EXPECT_EQ(split.head, c.head) << "x=" << c.x << " n=" << c.n;
        EXPECT_EQ(split.whole_bytes, c.bytes) << "x=" << c.x << " n=" << c.n;
        EXPECT_EQ(split.tail, c.tail) << "x=" << c.x << " n=" << c.n;
    }
}

TEST_F(Raster, LinesDrawTheirDeclaredPixels) {
    struct Case {
        int x0, y0, x1, y1;
        std::vector<Pixel> pixels;  // empty: compare with the closed form only
    };
    const std::vector<Case> cases = {
        {10, 10, 10, 10, {}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}}},
        {0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {0,
         0,
         3,
         10,
         {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {3, 9}}},
        {5, 0, 5, 3, {{5, 0}, {5, 1}, {5, 2}, {5, 3}}},
        // The eight octants around (320, 100), both axes leading.
        {320, 100, 400, 130, {}},
        {320, 100, 350, 180, {}},
        {320, 100, 290, 180, {}},
        {320, 100, 240, 130, {}},
        {320, 100, 240, 70, {}},
        {320, 100, 290, 20, {}},
        {320, 100, 350, 20, {}},
        {320, 100, 400, 70, {}},
        {320, 100, 380, 160, {}},
        // Clipped at every edge and far outside.
        {-20, 50, 20, 50, {}},
        {600, 10, 700, 10, {}},
        {-50, -50, 50, 50, {}},
        {600, 190, 700, 250, {}},
        {10, -7, 10, 3, {}},
        {10, -8, 10, 3, {}},
        {10, 195, 10, 400, {}},
        {640, 0, 640, 199, {}},
        {-1, 0, -1, 199, {}},
        {0, 200, 639, 200, {}},
        {0, -1, 639, -1, {}},
        {-32768, 100, 32767, 100, {}},
        {100, -32768, 100, 32767, {}},
        {-30000, -100, 600, 150, {}},
    };
    // Every case is checked against declared_line. Where the case lists pixels by hand, those
    // pixels also check the closed form itself.
    for (const Case& c : cases) {
        test::reset_world();
        // The coordinates are narrowed to int16. The far cases sit at -32768 and 32767, where
        // differences like x1 - x0 exceed the int16 range.
        draw_line(static_cast<std::int16_t>(c.x0), static_cast<std::int16_t>(c.y0),
                  static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1));
        const PixelSet expected = declared_line(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(test::lit_pixels(), expected)
            << "draw_line(" << c.x0 << ", " << c.y0 << ", " << c.x1 << ", " << c.y1 << ")";
        if (!c.pixels.empty()) {
            EXPECT_EQ(expected, PixelSet(c.pixels.begin(), c.pixels.end()))
                << "the hand-worked pixels of (" << c.x0 << ", " << c.y0 << ")";
        }
    }
}

TEST_F(Raster, ExclusiveOrLinesUndoThemselves) {
    test::fill_frame_with_noise(7);
    const FrameImage before = frame_image();
    state.draw_mode = DRAW_MODE_XOR;
    const std::array<std::array<std::int16_t, 4>, 5> lines = {{{3, 5, 620, 5},
                                                               {7, 3, 7, 190},
                                                               {0, 0, 639, 199},
                                                               {639, 0, 0, 100},
                                                               {-100, 300, 700, -50}}};
    // Each line drawn twice in exclusive-or mode toggles every one of its pixels twice. This
    // includes the line running mostly outside the picture.
    for (const auto& l : lines) {
        draw_line(l[0], l[1], l[2], l[3]);
        draw_line(l[0], l[1], l[2], l[3]);
    }
    EXPECT_EQ(frame_image(), before);
    // Straight lines include both ends, so one draw each way also restores them;
    // a general line does not (each direction draws its own start point).
    draw_line(3, 5, 620, 5);
    draw_line(620, 5, 3, 5);
    draw_line(7, 3, 7, 190);
    draw_line(7, 190, 7, 3);
    EXPECT_EQ(frame_image(), before);
    // Drawn forward, the line lights (0, 0) but not (30, 10); drawn backward, the reverse holds.
    // So at least those two pixels stay toggled.
    draw_line(0, 0, 30, 10);
    draw_line(30, 10, 0, 0);
    EXPECT_NE(frame_image(), before);
}

TEST_F(Raster, RectangleCornersDependOnMode) {
    // The outline from (10,10) to (20,15) has 11 + 11 + 4 + 4 = 30 pixels.
    draw_rect(10, 10, 20, 15);
    EXPECT_EQ(test::lit_pixels().size(), 30u) << "or mode";
    test::reset_world();
    state.draw_mode = DRAW_MODE_XOR;
    draw_rect(20, 15, 10, 10);
    const PixelSet lit = test::lit_pixels();
    // Each corner is shared by two edges, so exclusive-or toggles it twice. That leaves 30 - 4 =
    // 26 pixels, with the corners dark.
    EXPECT_EQ(lit.size(), 26u) << "exclusive-or mode";
    for (const Pixel& corner : {Pixel{10, 10}, Pixel{20, 10}, Pixel{20, 15}, Pixel{10, 15}}) {
        EXPECT_FALSE(lit.contains(corner));
    }
    EXPECT_TRUE(lit.contains({15, 10}));
    EXPECT_TRUE(lit.contains({10, 12}));

    test::reset_world();
    state.draw_mode = DRAW_MODE_XOR;
    // A one-column rectangle draws the same vertical edge twice, so exclusive-or leaves nothing.
    // In or mode the same call lights the 11 pixels of rows 10 to 20.
    draw_rect(10, 10, 10, 20);
    draw_rect(10, 10, 10, 10);
    EXPECT_TRUE(test::lit_pixels().empty()) << "degenerate rectangles cancel in exclusive-or";
    state.draw_mode = DRAW_MODE_OR;
    draw_rect(10, 10, 10, 20);
    EXPECT_EQ(test::lit_pixels().size(), 11u);
}

TEST_F(Raster, CirclePixels) {
    struct Case {
        int cx, cy, px, py;
        std::uint8_t mode;
        PixelSet expected;
    };
    // In the exclusive-or cases with small radii, every pixel the figure touches is drawn an even
    // number of times, so nothing stays lit.
    const std::vector<Case> cases = {
        {100, 100, 99, 100, DRAW_MODE_OR, {{100, 100}, {101, 100}}},
        {100, 100, 99, 100, DRAW_MODE_XOR, {}},
        {100,
         100,
         101,
         100,
         DRAW_MODE_OR,
         {{98, 100},
          {99, 100},
          {102, 100},
          {103, 100},
          {100, 99},
          {101, 99},
          {100, 101},
          {101, 101}}},
        {100, 100, 101, 100, DRAW_MODE_XOR, {}},
        {100,
         100,
         106,
         100,
         DRAW_MODE_XOR,
         {{94, 99},
          {95, 99},
          {106, 99},
          {107, 99},
          {94, 101},
          {95, 101},
          {106, 101},
          {107, 101},
          {98, 97},
          {99, 97},
          {102, 97},
          {103, 97},
          {98, 103},
          {99, 103},
          {102, 103},
          {103, 103}}},
    };
    for (const Case& c : cases) {
        test::reset_world();
        state.draw_mode = c.mode;
        draw_circle(static_cast<std::int16_t>(c.cx), static_cast<std::int16_t>(c.cy),
                    static_cast<std::int16_t>(c.px), static_cast<std::int16_t>(c.py));
        EXPECT_EQ(test::lit_pixels(), c.expected) << "circle to (" << c.px << ", " << c.py << ")";
    }
    test::reset_world();
    draw_circle(100, 100, 106, 100);
    // In or mode the radius-6 figure lights 32 pixels. The exclusive-or case above keeps only the
    // 16 pixels drawn an odd number of times.
    EXPECT_EQ(test::lit_pixels().size(), 32u);

    // a = 10, b = 10: r = 14, so the figure spans rows 86 to 114 and x 72 to 129.
    test::reset_world();
    draw_circle(100, 100, 120, 110);
    const PixelSet lit = test::lit_pixels();
    // This relies on PixelSet ordering pixels by x first, so begin() and rbegin() give the least
    // and greatest x.
    EXPECT_EQ(lit.begin()->first, 72);
    EXPECT_EQ(lit.rbegin()->first, 129);
    EXPECT_TRUE(lit.contains({100, 86}));
    EXPECT_TRUE(lit.contains({100, 114}));
    EXPECT_FALSE(lit.contains({100, 85}));
}

TEST_F(Raster, CirclesUndoThemselvesAndStayInBounds) {
    test::fill_frame_with_noise(3);
    const FrameImage before = frame_image();
    state.draw_mode = DRAW_MODE_XOR;
    // Each circle is drawn twice, so exclusive-or must restore the noise frame exactly. This
    // includes a figure reaching past the picture edges.
    draw_circle(320, 100, 500, 20);
    draw_circle(320, 100, 500, 20);
    draw_circle(5, 5, 200, 190);
    draw_circle(5, 5, 200, 190);
    EXPECT_EQ(frame_image(), before);
    // Far beyond 16-bit terms: must end and touch nothing outside the picture.
    test::reset_world();
    draw_circle(32767, -32768, -32768, 32767);
    // Each bank holds 100 rows of 80 bytes, which is 8000 bytes. Bytes 8000 to 8191 of each bank
    // hold no scan line, so no clipped drawing may touch them.
    for (int bank = 0; bank < 2; ++bank) {
        for (int i = 8000; i < 8192; ++i) {
            EXPECT_EQ(adapter_byte(bank * 0x2000 + i), 0) << "hidden byte " << i;
        }
    }
}

// The picture after a scroll, by scan line, as the effects declare it.
std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> expected_scroll(
    const std::array<std::uint8_t, ADAPTER_MEMORY_BYTES>& old, bool converge, int n) {
    // The result starts as a copy of the old frame, and only the 80 bytes of each scan line are
    // rewritten. The hidden bytes keep their old values.
    auto result = old;
    const auto line = [](const std::array<std::uint8_t, ADAPTER_MEMORY_BYTES>& frame, int s) {
        return frame.data() + row_offset(s);
    };
    for (int s = 0; s < 200; ++s) {
        std::uint8_t* to = result.data() + row_offset(s);
        int from = -1;
        if (!converge) {
            from = s < 200 - 2 * n ? s + 2 * n : -1;
        } else if (n == 50) {
            from = (s == 100 || s == 101) ? s - 100 : -1;
        } else if (s >= 2 * n && s <= 101) {
            from = s - 2 * n;
        } else if (s >= 102 && s <= 199 - 2 * n) {
            from = s + 2 * n;
        }
        if (from < 0) {
            // A vacated line is filled from blank_row; blank_row.size() bytes are copied.
            std::memcpy(to, blank_row.data(), blank_row.size());
        } else {
            std::memcpy(to, line(old, from), 80);
        }
    }
    return result;
}

TEST_F(Raster, ScrollEffectsMoveWholeRows) {
    struct Case {
        bool converge;
        int count;
        int acts_as;
    };
    // The acts_as column records the clamp: scroll_up treats counts as 0 to 100 and
    // scroll_converge as 0 to 50, and negative counts act as 0.
    const std::array<Case, 16> cases = {{
        {false, 0, 0},
        {false, 1, 1},
        {false, 8, 8},
        {false, 99, 99},
        {false, 100, 100},
        {false, 101, 100},
        {false, 32767, 100},
        {false, -1, 0},
        {true, 0, 0},
        {true, 1, 1},
        {true, 8, 8},
        {true, 30, 30},
        {true, 49, 49},
        {true, 50, 50},
        {true, 51, 50},
        {true, -32768, 0},
    }};
    for (const Case& c : cases) {
        // The seed varies with the count, so each case scrolls different noise.
        test::fill_frame_with_noise(static_cast<std::uint32_t>(c.count + 1000));
        const FrameImage old = frame_image();
        if (c.converge) {
            scroll_converge(static_cast<std::int16_t>(c.count));
        } else {
            scroll_up(static_cast<std::int16_t>(c.count));
        }
        const auto expected = expected_scroll(old, c.converge, c.acts_as);
        EXPECT_EQ(frame_image(), expected)
            << (c.converge ? "scroll_converge(" : "scroll_up(") << c.count << ")";
    }
}

// Both banks' rows, read through the table, lie in each of their bank's 100 row
// slots once; the table's two copies agree.
bool table_holds_every_slot_once() {
    // Rows of one bank are rows 2 * row + bank. After any scrolls, their places must still be a
    // permutation of that bank's 100 slots, each 80 bytes apart.
    for (int bank = 0; bank < 2; ++bank) {
        std::array<int, 100> places{};
        for (int row = 0; row < 100; ++row) {
            places[static_cast<std::size_t>(row)] = line_place(2 * row + bank);
        }
        std::sort(places.begin(), places.end());
        for (int slot = 0; slot < 100; ++slot) {
            if (places[static_cast<std::size_t>(slot)] != bank * 0x2000 + slot * 80) {
                return false;
            }
        }
    }
    const auto& table = platform.adapter.line_places;
    // The table holds two 200-entry copies, and the first must equal the second.
    return std::equal(table.begin(), table.begin() + 200, table.begin() + 200);
}

// Scrolls of either kind and any count, one after another, with pixels drawn
// between them into whatever slots the rows then have: the picture stays the one
// that moving the rows themselves gives, the hidden bytes included.
TEST_F(Raster, ScrollsInSequenceMatchMovedRows) {
    test::fill_frame_with_noise(99);
    FrameImage model = frame_image();
    state.draw_mode = DRAW_MODE_OR;
    std::uint32_t s = 2024;
    // This is a fixed-seed linear congruential generator, so every run replays the same 300 steps.
    // The low 8 bits of the state are dropped before the modulo.
    const auto next = [&s](std::uint32_t below) {
        s = s * 1664525u + 1013904223u;
        return (s >> 8) % below;
    };
    for (int step = 0; step < 300; ++step) {
        const bool converge = next(2) == 1;
        // Counts run from -10 to 119, so negative counts and counts beyond either clamp both
        // occur.
        const int count = static_cast<int>(next(130)) - 10;
        if (converge) {
            scroll_converge(static_cast<std::int16_t>(count));
        } else {
            scroll_up(static_cast<std::int16_t>(count));
        }
        // The model is advanced with the same clamp that ScrollEffectsMoveWholeRows shows for each
        // kind of scroll.
        model = expected_scroll(model, converge, std::clamp(count, 0, converge ? 50 : 100));
        for (int i = 0; i < 40; ++i) {
            const auto x = static_cast<int>(next(640));
            const auto y = static_cast<int>(next(200));
            plot(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
            // This mirrors an or-mode plot in the model's own layout. For example, x = 13 sets
            // mask 0x80 >> 5 = 0x04 in byte 1 of line y.
            model[row_offset(y) + static_cast<std::size_t>(x >> 3)] |=
                static_cast<std::uint8_t>(0x80 >> (x & 7));
        }
        // ASSERT stops at the first step that differs, since the model would differ at every step
        // after it.
        ASSERT_EQ(frame_image(), model)
            << "step " << step << ": " << (converge ? "scroll_converge(" : "scroll_up(") << count
            << ")";
    }
    // After 300 mixed scrolls, the line-place table must still map each bank's rows onto distinct
    // slots of that bank.
    EXPECT_TRUE(table_holds_every_slot_once());
}

}  // namespace
}  // namespace zephyra
