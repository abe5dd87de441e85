#pragma once

#include "pointerdevices.h"
#include "pointersettings.h"

#include <QDBusConnection>
#include <QString>

#include <memory>
#include <optional>

// Pointer settings of Xfce, in xfconf (xfconfd on the session bus), where Xfce's settings daemon
// picks them up at once:
// - pointer speed: channel "pointers", "/<device>/Acceleration" for every mouse, which the daemon
//   applies to the device now and whenever it is plugged in again; a mouse plugged in later gets
//   its entry then;
// - double-click time: channel "xsettings", "/Net/DoubleClickTime", which the daemon hands to
//   every running program.
// Xfce keeps no wheel lines.
class XfcePointerSettings : public PointerSettings {
public:
    XfcePointerSettings(const QDBusConnection& bus, std::unique_ptr<PointerDevices> devices);

    bool setMouseSpeed(int speed) override;
    bool setDoubleClickTime(int ms) override;
    bool setWheelScrollLines(unsigned lines) override;
    PointerApplies applies(PointerSetting setting) override;

private:
    bool writeAcceleration();
    bool setProperty(const QString& channel, const QString& property, const QVariant& value);

    QDBusConnection bus_;
    std::unique_ptr<PointerDevices> devices_;
    std::optional<double> acceleration_;
};

// Xfce's mouse dialog: acceleration 0 … 10 per device, which the settings daemon turns into
// libinput's −1 … 1 as acceleration / 5 − 1, so a libinput acceleration a is stored as 5 (a + 1);
// double-click time 100 … 2000 ms, clamped to that; nothing for a time of 0 or less.
double xfceAcceleration(double libinputAcceleration);
std::optional<int> xfceDoubleClickTime(int ms);

// A device's name as an xfconf property name, as Xfce makes it: letters, digits, "_" and "-"
// kept, spaces turned into "_", everything else dropped.
QString xfceDeviceName(const QString& deviceName);
