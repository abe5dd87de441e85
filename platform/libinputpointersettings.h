#pragma once

#include "pointerdevices.h"
#include "pointersettings.h"

#include <memory>
#include <optional>

// Pointer settings of an X11 session whose desktop keeps none the program knows: the pointer speed
// becomes the libinput acceleration of every mouse, set on the X server and set again on each
// pointer device plugged in later. It lasts as long as the X session. Such a session has no common
// double-click time or wheel lines to set: those calls fail.
class LibinputPointerSettings : public PointerSettings {
public:
    explicit LibinputPointerSettings(std::unique_ptr<PointerDevices> devices);

    bool setMouseSpeed(int speed) override;
    bool setDoubleClickTime(int ms) override;
    bool setWheelScrollLines(unsigned lines) override;
    // The speed applies now while the server has a mouse it can be set on.
    PointerApplies applies(PointerSetting setting) override;

private:
    bool applyToAll();

    std::unique_ptr<PointerDevices> devices_;
    std::optional<double> acceleration_;
};
