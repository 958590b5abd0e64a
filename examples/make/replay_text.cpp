// SPDX-License-Identifier: GPL-2.0-or-later
#include "replay_text.h"

#include <cstdint>

#include "input/event_codes.h"
#include "input/replay.h"
#include "shared/key_codes.h"

namespace zephyra::examples {

namespace {

std::string extended(std::uint8_t scan_code) {
    return {static_cast<char>(REPLAY_EXTENDED), static_cast<char>(scan_code)};
}

}  // namespace

std::string enter() { return extended('x'); }

std::string next_colour() { return extended(SCAN_F2); }
std::string rubber_band() { return extended(SCAN_F7); }
std::string scroll_up() { return extended(SCAN_SHIFT_F1); }
std::string scroll_converge() { return extended(SCAN_SHIFT_F2); }

std::string count(int step) { return std::to_string(step); }

std::string repeated(const std::string& code, int n) {
    std::string codes;
    for (int i = 0; i < n; ++i) {
        codes += code;
    }
    return codes;
}

std::string at(int x, int y) {
    return position_code(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
}

// Bhaskara's formula for the half turn from 0 to 180 degrees,
// 4x(180 - x) / (40500 - x(180 - x)), and its mirror image for the other half.
int sine_milli(int degrees) {
    int angle = ((degrees % 360) + 360) % 360;
    const int sign = angle < 180 ? 1 : -1;
    angle %= 180;
    const int product = angle * (180 - angle);
    return sign * 4000 * product / (40500 - product);
}

int cosine_milli(int degrees) { return sine_milli(degrees + 90); }

std::string arc(int x, int y, int rx, int ry, int from, int to, int by) {
    std::string replay;
    const int steps = (to - from) / by;
    for (int i = 0; i <= steps; ++i) {
        const int angle = from + i * by;
        replay += at(x + scaled(rx, cosine_milli(angle)), y - scaled(ry, sine_milli(angle)));
    }
    return replay;
}

int scaled(int length, int milli) { return length * milli / 1000; }

}  // namespace zephyra::examples
