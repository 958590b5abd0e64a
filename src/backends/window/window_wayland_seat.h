// SPDX-License-Identifier: GPL-2.0-or-later
// Whether a Wayland compositor has a seat (a keyboard and pointer's group) to
// give the window. The host library of Debian 12 (SDL 2.26) dereferences a
// missing seat while it starts its Wayland driver and the process dies of a
// segmentation fault; compositors without input (a headless one, a kiosk's
// output before its devices come) are asked first, on a short connection of
// their own, and passed over like a display that does not answer.
#pragma once

namespace zephyra {

enum class WaylandAnswer { none, no_seat, seat };

// What the compositor that WAYLAND_DISPLAY names answers: nothing, or its
// globals with or without a seat.
WaylandAnswer ask_wayland_compositor();

}  // namespace zephyra
