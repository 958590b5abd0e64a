// SPDX-License-Identifier: GPL-2.0-or-later
// The raster primitives against their floor: a plain 16,000-byte memmove inside a
// 16,384-byte buffer, the bulk of what a scroll has to move.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "platform/adapter_memory.h"
#include "raster/frame_buffer.h"
#include "raster/line.h"
#include "raster/scroll.h"
#include "raster/shapes.h"
#include "shared/program_state.h"

namespace zephyra {
namespace {

void fill_frame() {
    // Byte i holds i × 131 truncated to 8 bits (i = 2 gives 6), so the scrolls move varied data.
    for (std::size_t i = 0; i < platform.adapter.stored.size(); ++i) {
        platform.adapter.stored[i] = static_cast<std::uint8_t>(i * 131u);
    }
}

void BM_MemmoveFloor(benchmark::State& bench) {
    // Static and 64-byte aligned, so every run uses the same cache-line-aligned buffer.
    alignas(64) static std::array<std::uint8_t, ADAPTER_MEMORY_BYTES> buffer{};
    for (auto _ : bench) {
        // An overlapping move of 16,000 bytes down by 160; ClobberMemory keeps the write from
        // being optimised away.
        std::memmove(buffer.data(), buffer.data() + 160, 16000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemmoveFloor);

void BM_ScrollUp8(benchmark::State& bench) {
    // Filled once; every iteration scrolls the data the previous one left.
    fill_frame();
    for (auto _ : bench) {
        scroll_up(8);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScrollUp8);

void BM_ScrollConverge8(benchmark::State& bench) {
    fill_frame();
    for (auto _ : bench) {
        scroll_converge(8);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScrollConverge8);

void BM_HorizontalLineFullWidth(benchmark::State& bench) {
    // With XOR, each repeat toggles the same pixels back.
    state.draw_mode = DRAW_MODE_XOR;
    for (auto _ : bench) {
        // A full-width row of 640 pixels, from x = 0 to x = 639.
        draw_line(0, 100, 639, 100);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HorizontalLineFullWidth);

void BM_DiagonalLineLong(benchmark::State& bench) {
    state.draw_mode = DRAW_MODE_XOR;
    for (auto _ : bench) {
        // Corner to corner across 640 × 200.
        draw_line(0, 0, 639, 199);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DiagonalLineLong);

void BM_CircleRadius90(benchmark::State& bench) {
    state.draw_mode = DRAW_MODE_XOR;
    for (auto _ : bench) {
        // The second point lies 90 rows below the first, matching the benchmark's name.
        draw_circle(320, 100, 320, 190);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CircleRadius90);

}  // namespace
}  // namespace zephyra
