// SPDX-License-Identifier: GPL-2.0-or-later
// Names for files the window makes from a replay (a screenshot, a clip): the
// replay's stem with what the file holds, "demo-pass-1234.png", then
// "demo-pass-1234-2.png", ... A name is claimed by creating the file
// exclusively before anything is written, so that neither an existing file nor
// one made meanwhile by another program is ever replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zephyra {

// The replay's file name without its extension, or "zephyra" without one.
std::string replay_stem(std::string_view replay_path);

// `name` + "." + `extension` for the first attempt, `name`-N.`extension` for
// attempt N after it.
std::string numbered_name(std::string name, std::uint32_t attempt, std::string_view extension);

// Claims the first free name in `folder` of `name_for(1)` to `name_for(most)`,
// creating it empty; false with errno's reason when the folder takes none
// (EEXIST when every name is taken).
bool claim_free_name(const std::filesystem::path& folder,
                     const std::function<std::string(std::uint32_t attempt)>& name_for,
                     std::uint32_t most, std::string& path);

}  // namespace zephyra
