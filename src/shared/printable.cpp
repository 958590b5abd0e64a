// SPDX-License-Identifier: GPL-2.0-or-later
#include "shared/printable.h"

#include <array>
#include <cstdint>

namespace zephyra {

namespace {

// The length of the well-formed UTF-8 sequence of a printable character that
// starts `text`, or 0. Overlong forms, surrogates and C1 controls are not
// printable characters.
std::size_t printable_sequence(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F) {
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;  // the range of the second byte
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        low = lead == 0xC2 ? 0xA0 : 0x80;  // U+0080 to U+009F are the C1 controls
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

enum class Escapes : std::uint8_t {
    hex,    // every byte to escape as \xHH
    shell,  // inside $'...': the common controls by letter, the backslash and quote too
};

constexpr std::array<char, 16> HEX = {'0', '1', '2', '3', '4', '5', '6', '7',
                                      '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

void append_escape(std::string& shown, std::uint8_t byte, Escapes escapes) {
    if (escapes == Escapes::shell) {
        switch (byte) {
            case '\n': shown += "\\n"; return;
            case '\t': shown += "\\t"; return;
            case '\r': shown += "\\r"; return;
            default: break;
        }
    }
    shown += "\\x";
    shown += HEX[byte >> 4];
    shown += HEX[byte & 0x0F];
}

std::string escaped(std::string_view text, Escapes escapes) {
    std::string shown;
    while (!text.empty()) {
        const std::size_t length = printable_sequence(text);
        if (length == 0) {
            append_escape(shown, static_cast<std::uint8_t>(text[0]), escapes);
            text.remove_prefix(1);
            continue;
        }
        if (escapes == Escapes::shell && (text[0] == '\\' || text[0] == '\'')) {
            shown += '\\';
        }
        shown += text.substr(0, length);
        text.remove_prefix(length);
    }
    return shown;
}

bool all_printable(std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = printable_sequence(text);
        if (length == 0) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

}  // namespace

std::string printable(std::string_view text) { return escaped(text, Escapes::hex); }

std::string quoted_name(std::string_view name) {
    if (all_printable(name)) {
        return "'" + std::string(name) + "'";
    }
    return "$'" + escaped(name, Escapes::shell) + "'";
}

std::string shown_name(std::string_view name) {
    return all_printable(name) ? std::string(name) : quoted_name(name);
}

}  // namespace zephyra
