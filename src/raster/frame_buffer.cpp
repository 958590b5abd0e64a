// SPDX-License-Identifier: GPL-2.0-or-later
#include "raster/frame_buffer.h"

#include "raster/pixel_access.h"

namespace zephyra {

void plot(std::int16_t x, std::int16_t y) { plot_wide(x, y); }

}  // namespace zephyra
