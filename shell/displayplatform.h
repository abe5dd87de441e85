#pragma once

#include <QByteArray>
#include <QStringView>

#include <memory>

class InputSource;

// The windowing system the program runs on, and where its key capture comes from.
//
// On a Wayland session the program prefers XWayland when there is one: there the X server's
// capture hears the keys typed into any X program, this one included, and the program places its
// window itself, as on X11. Natively on Wayland (no XWayland, or asked for) keys are heard through
// the program's own windows and a drag is handed to the compositor. A platform that cannot start
// falls back to the next the session offers, so a Wayland session never ends the program before
// it starts.

// What the choice is made from: the environment, read before the application object exists.
struct DisplayEnvironment {
    QByteArray qpaPlatform;          // QT_QPA_PLATFORM: the user's choice, a list "a;b" allowed
    bool platformArgument = false;   // -platform on the command line, which Qt takes over all else
    QByteArray sessionType;          // XDG_SESSION_TYPE
    QByteArray waylandDisplay;       // WAYLAND_DISPLAY
    QByteArray display;              // DISPLAY: an X server (XWayland on a Wayland session)
    QByteArray inputMethod;          // QT_IM_MODULE
    bool seatlessCompositor = false; // the Wayland compositor answered and offers no wl_seat
};

struct DisplayChoice {
    QByteArray platform;    // for QT_QPA_PLATFORM; empty: leave it as it is
    QByteArray inputMethod; // for QT_IM_MODULE; empty: leave it as it is
    bool operator==(const DisplayChoice&) const = default;
};

DisplayChoice chooseDisplay(const DisplayEnvironment& environment);

enum class InputSourceKind {
    XServer,    // the X server's global capture (XInput 2 raw events on the root window)
    OwnWindows, // keys and buttons that reach the program's own windows
};

// By the platform Qt started (QGuiApplication::platformName()).
InputSourceKind inputSourceFor(QStringView platformName);
// True where the compositor alone places windows (Wayland): a drag must be handed to it.
bool compositorPlacesWindows(QStringView platformName);

// Before the application object: reads the environment (asking the Wayland compositor what it
// offers when that matters) and sets QT_QPA_PLATFORM and QT_IM_MODULE for Qt's start.
// QT_QPA_PLATFORM is put back once the application object exists, so programs started from this
// one see the user's own.
void chooseDisplayPlatform(int argc, char** argv);

// After: the input source for the platform Qt started.
std::unique_ptr<InputSource> createInputSource();
