// SPDX-License-Identifier: GPL-2.0-or-later
// The modelled PC does all of its arithmetic in 16-bit registers, and replay
// files can push values past the 16-bit range (a count prefix of 40000, a recorded
// position of 65535). These helpers give that wrap-around in one place, so that
// the rest of the code can say what it computes without casts.
#pragma once

#include <cstdint>

namespace zephyra {

// The low 16 bits of v, read as a signed number.
constexpr std::int16_t wrap16(std::int32_t v) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

constexpr std::int16_t add16(std::int16_t a, std::int16_t b) { return wrap16(a + b); }
constexpr std::int16_t sub16(std::int16_t a, std::int16_t b) { return wrap16(a - b); }
constexpr std::int16_t mul16(std::int16_t a, std::int16_t b) { return wrap16(a * b); }
constexpr std::int16_t neg16(std::int16_t a) { return wrap16(-a); }

// |a| in 16 bits: |-32768| stays -32768, as the machine's NEG left it.
constexpr std::int16_t abs16(std::int16_t a) { return a < 0 ? neg16(a) : a; }

// Arithmetic shift right by one, keeping the sign (SAR).
constexpr std::int16_t half16(std::int16_t a) { return static_cast<std::int16_t>(a >> 1); }

// Unsigned 16-bit product: only the low 16 bits count.
constexpr std::uint16_t mul16u(std::uint16_t a, std::uint16_t b) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(a) * b);
}

}  // namespace zephyra
