/*
 * Applies the pointer speed as a libinput acceleration on every mouse that PointerDevices lists,
 * and keeps the last value so that a plugged signal applies it again; double-click time and wheel
 * lines always fail.
 */
#include "libinputpointersettings.h"

LibinputPointerSettings::LibinputPointerSettings(std::unique_ptr<PointerDevices> devices)
    : devices_(std::move(devices))
{
    // A mouse plugged in later starts with the server's default speed.
    QObject::connect(devices_.get(), &PointerDevices::plugged, devices_.get(), [this] {
        // Before any speed has been set, a new device keeps its own acceleration.
        if (acceleration_)
            applyToAll();
    });
}

bool LibinputPointerSettings::setMouseSpeed(int speed)
{
    const std::optional<double> acceleration = pointerAcceleration(speed);
    if (!acceleration)
        return false;
    // Stored before applying, so a mouse plugged in later gets it even if no mouse took it now.
    acceleration_ = acceleration;
    return applyToAll();
}

bool LibinputPointerSettings::setDoubleClickTime(int)
{
    return false;
}

bool LibinputPointerSettings::setWheelScrollLines(unsigned)
{
    return false;
}

PointerApplies LibinputPointerSettings::applies(PointerSetting setting)
{
    if (setting == PointerSetting::Speed && !devices_->mice().isEmpty())
        return PointerApplies::Now;
    return PointerApplies::Never;
}

bool LibinputPointerSettings::applyToAll()
{
    bool applied = false;
    for (const PointerDevices::Mouse& mouse : devices_->mice())
        applied = devices_->setAcceleration(mouse.id, *acceleration_) || applied;
    return applied;
}
