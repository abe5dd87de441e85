#include "waylandprobe.h"

#include <wayland-client.h>

#include <cstring>

namespace {

void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0)
        static_cast<WaylandCompositor*>(data)->hasSeat = true;
    else if (std::strcmp(interface, kForeignToplevelManager) == 0)
        static_cast<WaylandCompositor*>(data)->hasForeignToplevels = true;
}

void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener{onGlobal, onGlobalRemove};

} // namespace

WaylandCompositor probeWaylandCompositor(const QByteArray& socket)
{
    wl_display* display = wl_display_connect(socket.isEmpty() ? nullptr : socket.constData());
    if (!display)
        return {};
    WaylandCompositor compositor;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &compositor);
    // One round trip: the compositor announces all its globals in answer to the registry request.
    compositor.reachable = wl_display_roundtrip(display) >= 0;
    if (!compositor.reachable)
        compositor = WaylandCompositor{};
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return compositor;
}
