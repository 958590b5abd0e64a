// SPDX-License-Identifier: GPL-2.0-or-later
#include "shared/markup_text.h"

namespace zephyra {

std::string markup_escaped(std::string_view text) {
    std::string escaped;
    // Bytes at or above 0x80 never match a case, so UTF-8 sequences are copied byte for byte
    // unchanged.
    for (const char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            default: escaped += c; break;
        }
    }
    return escaped;
}

}  // namespace zephyra
