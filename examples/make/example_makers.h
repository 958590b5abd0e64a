// SPDX-License-Identifier: GPL-2.0-or-later
// The makers of the example replays, one a file of this folder.
#pragma once

#include <string>

namespace zephyra::examples {

std::string make_circles();
std::string make_fans();
std::string make_tunnel();
std::string make_fireworks();
std::string make_kaleidoscope();
std::string make_waves();
std::string make_flower();

}  // namespace zephyra::examples
