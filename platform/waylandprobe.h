#pragma once

#include <QByteArray>

// What a Wayland compositor offers, asked over a short connection of our own before Qt connects.
struct WaylandCompositor {
    bool reachable = false;
    bool hasSeat = false; // a wl_seat: some keyboard or pointer can reach the program
};

// socket: empty for $WAYLAND_DISPLAY (or "wayland-0"), as Qt does.
WaylandCompositor probeWaylandCompositor(const QByteArray& socket = {});
