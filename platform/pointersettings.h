#pragma once

#include <QString>

#include <memory>
#include <optional>

// The desktop's pointer settings, in the terms the system settings page uses. Each call applies
// the value to the user's desktop at once and stores it; false when the desktop refuses it or has
// no such setting.
class PointerSettings {
public:
    virtual ~PointerSettings() = default;
    // Pointer speed 1 … 20 (10 the middle); values outside are refused.
    virtual bool setMouseSpeed(int speed) = 0;
    // Longest time between the two clicks of a double click, in milliseconds.
    virtual bool setDoubleClickTime(int ms) = 0;
    // Lines that one wheel notch scrolls.
    virtual bool setWheelScrollLines(unsigned lines) = 0;
};

// The desktops whose pointer settings the program knows how to set.
enum class PointerDesktop { Gnome, Kde, Other };

// The desktop named by XDG_CURRENT_DESKTOP (a colon-separated list, the first known name counts):
// GNOME and the desktops built on its settings (Unity, Pantheon, Budgie), KDE Plasma, or another.
PointerDesktop pointerDesktop(const QString& currentDesktop);

// The implementation for the running desktop, chosen by XDG_CURRENT_DESKTOP. On a desktop it does
// not know it writes one line saying so, and every call fails: the page still stores the values.
std::unique_ptr<PointerSettings> createPointerSettings();
std::unique_ptr<PointerSettings> createPointerSettings(const QString& currentDesktop);

// The libinput pointer acceleration (−1 … 1) that GNOME and KDE keep, for a pointer speed 1 … 20:
// the page's step (speed / 2, step 0 for speed 1) spread linearly. Nothing for other speeds.
inline std::optional<double> pointerAcceleration(int speed)
{
    if (speed < 1 || speed > 20)
        return std::nullopt;
    const double step = speed < 2 ? 0.0 : speed / 2.0;
    return step / 5.0 - 1.0;
}
