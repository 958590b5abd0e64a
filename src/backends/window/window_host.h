// SPDX-License-Identifier: GPL-2.0-or-later
// The window back end: a desktop window with sound, through SDL. It lives in its
// own library, which only the executable and the window's tests link.
#pragma once

#include "host/host.h"

namespace zephyra {

const Host& window_host();

}  // namespace zephyra
