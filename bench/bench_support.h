// SPDX-License-Identifier: GPL-2.0-or-later
// Replays the benchmarks share: the bundled demo, and files written for a run.
#pragma once

#include <string>

namespace zephyra {

// The bundled demo's path.
const std::string& demo_path();

// A replay file `name` in the temporary folder holding `content`; returns its path.
std::string write_replay(const std::string& name, const std::string& content);

// The demo's recording (every tool in both scroll modes, recorded mouse positions
// and keys) repeated to 32,000 bytes, without its closing auto-draw.
std::string long_replay();

}  // namespace zephyra
