// SPDX-License-Identifier: GPL-2.0-or-later
// JSON lines for scripts: one object a line, its members in the order given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zephyra {

struct JsonMember {
    std::string_view name;
    std::variant<std::int64_t, double, std::string_view> value;
};

// The object as one line of JSON, without its newline; strings are written in
// ASCII, anything else escaped.
std::string json_object_line(std::span<const JsonMember> members);

}  // namespace zephyra
