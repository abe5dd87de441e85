#pragma once

#include <QByteArray>

// What a Wayland compositor offers, asked over a short connection of our own before Qt connects.
struct WaylandCompositor {
    bool reachable = false;
    bool hasSeat = false; // a wl_seat: some keyboard or pointer can reach the program
    // The list of toplevels that wlroots compositors give task bars (kForeignToplevelManager).
    bool hasForeignToplevels = false;
};

inline constexpr const char* kForeignToplevelManager = "zwlr_foreign_toplevel_manager_v1";

// socket: empty for $WAYLAND_DISPLAY (or "wayland-0"), as Qt does.
WaylandCompositor probeWaylandCompositor(const QByteArray& socket = {});
