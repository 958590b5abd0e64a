// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/json_line.h"

#include <nlohmann/json.hpp>

namespace zephyra {

std::string json_object_line(std::span<const JsonMember> members) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const JsonMember& member : members) {
        const std::string name(member.name);
        if (const auto* number = std::get_if<std::int64_t>(&member.value)) {
            object[name] = *number;
        } else if (const auto* real = std::get_if<double>(&member.value)) {
            object[name] = *real;
        } else {
            object[name] = std::string(std::get<std::string_view>(member.value));
        }
    }
    return object.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace zephyra
