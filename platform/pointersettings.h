#pragma once

#include <QString>

#include <cmath>
#include <memory>
#include <optional>

// The three settings of the system settings page, and when the desktop takes each of them: at
// once, at the next login, or not at all (the value then only stays with the profile).
enum class PointerSetting { Speed, DoubleClick, WheelLines };
// Numbered as the system settings page reads them.
enum class PointerApplies { Now = 0, Later = 1, Never = 2 };

// The desktop's pointer settings, in the terms the system settings page uses. Each call applies
// the value to the user's desktop and stores it; false when the desktop refuses it or has no such
// setting.
class PointerSettings {
public:
    virtual ~PointerSettings() = default;
    // Pointer speed 1 … 20 (10 the middle); values outside are refused.
    virtual bool setMouseSpeed(int speed) = 0;
    // Longest time between the two clicks of a double click, in milliseconds.
    virtual bool setDoubleClickTime(int ms) = 0;
    // Lines that one wheel notch scrolls.
    virtual bool setWheelScrollLines(unsigned lines) = 0;
    // When this desktop takes the setting. A layer that says nothing applies everything at once.
    virtual PointerApplies applies(PointerSetting) { return PointerApplies::Now; }
};

// The desktops whose pointer settings the program knows how to set; Other is any other session,
// where an X11 server's pointer devices may still be reached.
enum class PointerDesktop { Gnome, Kde, Mate, Cinnamon, Xfce, Lxqt, Other };

// The desktop named by XDG_CURRENT_DESKTOP (a colon-separated list, the first known name counts):
// GNOME and the desktops built on its settings (Unity, Pantheon, Budgie), KDE Plasma, MATE,
// Cinnamon, Xfce, LXQt, or another.
PointerDesktop pointerDesktop(const QString& currentDesktop);

// The implementation for the running desktop, chosen by XDG_CURRENT_DESKTOP. Any other desktop
// gets the pointer speed through the X server's libinput devices when there is an X server;
// without one it writes one line saying so, and every call fails: the page still stores the
// values.
std::unique_ptr<PointerSettings> createPointerSettings();
std::unique_ptr<PointerSettings> createPointerSettings(const QString& currentDesktop);

// The libinput pointer acceleration (−1 … 1) that the desktops keep, for a pointer speed 1 … 20:
// the page's step (speed / 2, step 0 for speed 1) spread linearly, to three decimals (so that a
// file says 0.2, not 0.19999999999999996). Nothing for other speeds.
inline std::optional<double> pointerAcceleration(int speed)
{
    if (speed < 1 || speed > 20)
        return std::nullopt;
    const double step = speed < 2 ? 0.0 : speed / 2.0;
    return std::round((step / 5.0 - 1.0) * 1000.0) / 1000.0;
}
