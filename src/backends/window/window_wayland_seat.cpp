// SPDX-License-Identifier: GPL-2.0-or-later
// One round trip: the compositor lists its globals in answer to the registry's
// request, and the seats are among them from the start.
#include "backends/window/window_wayland_seat.h"

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <string_view>

namespace zephyra {

namespace {

struct DisplayClose {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};
struct RegistryDestroy {
    void operator()(wl_registry* registry) const { wl_registry_destroy(registry); }
};

void note_global(void* data, wl_registry* /*registry*/, std::uint32_t /*name*/,
                 const char* interface, std::uint32_t /*version*/) {
    if (std::string_view(interface) == wl_seat_interface.name) {
        *static_cast<bool*>(data) = true;
    }
}

void ignore_removal(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

constexpr wl_registry_listener LISTENER = {note_global, ignore_removal};

}  // namespace

WaylandAnswer ask_wayland_compositor() {
    const std::unique_ptr<wl_display, DisplayClose> display(wl_display_connect(nullptr));
    if (!display) {
        return WaylandAnswer::none;
    }
    const std::unique_ptr<wl_registry, RegistryDestroy> registry(
        wl_display_get_registry(display.get()));
    bool seat = false;
    if (!registry || wl_registry_add_listener(registry.get(), &LISTENER, &seat) != 0 ||
        wl_display_roundtrip(display.get()) < 0) {
        return WaylandAnswer::none;
    }
    return seat ? WaylandAnswer::seat : WaylandAnswer::no_seat;
}

}  // namespace zephyra
