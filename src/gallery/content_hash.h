// SPDX-License-Identifier: GPL-2.0-or-later
// Names made from content: the SHA-256 (nettle's) of a list of parts, each
// framed by its length so that no two lists give the same bytes, as the first
// 32 hexadecimal digits (128 bits: no two renders of a site meet by chance).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zephyra {

std::string content_hash(std::span<const std::string_view> parts);

}  // namespace zephyra
