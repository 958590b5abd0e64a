// SPDX-License-Identifier: GPL-2.0-or-later
// The back end without window and sound: the one the command line's headless
// runs use, and the one the engine's own side runs use (the length of a replay
// reckoned ahead, a picture computed from a checkpoint), which show, sound and
// take nothing.
#pragma once

#include "host/host.h"

namespace zephyra {

const Host& headless_host();

}  // namespace zephyra
