#pragma once

#include "pointerdevices.h"
#include "pointersettings.h"

#include <QString>

#include <memory>
#include <optional>

// Pointer settings of LXQt, written where LXQt's own input settings write them (with QSettings,
// as LXQt does, so that the files stay in its dialect). LXQt's programs watch these files and
// reload them when they change; nothing is announced on a bus.
// - double-click time and wheel lines: "doubleClickInterval" and "wheelScrollLines" of group [Qt]
//   in lxqt.conf, which LXQt's Qt platform theme applies to running programs at once;
// - pointer speed: the libinput acceleration of every mouse, kept in the session file
//   (session.conf, or the one LXQT_SESSION_CONFIG names) as [Touchpad] <device>/accelSpeed,
//   which the session applies at login and whenever an input device is plugged in; it is also
//   set on the X server at once, and again on a mouse plugged in later.
class LxqtPointerSettings : public PointerSettings {
public:
    // configHome: the user's configuration folder (XDG_CONFIG_HOME); sessionName: the session
    // file's name without ".conf".
    LxqtPointerSettings(const QString& configHome, const QString& sessionName,
                        std::unique_ptr<PointerDevices> devices);

    bool setMouseSpeed(int speed) override;
    bool setDoubleClickTime(int ms) override;
    bool setWheelScrollLines(unsigned lines) override;
    PointerApplies applies(PointerSetting setting) override;

private:
    bool applyAcceleration();
    bool writeEntries(const QString& file, const QList<QPair<QString, QVariant>>& entries);

    QString configDir_;
    QString sessionFile_;
    std::unique_ptr<PointerDevices> devices_;
    std::optional<double> acceleration_;
};

// A device's name as a group of LXQt's session file: percent-encoded, "/" and "\" included.
QString lxqtDeviceGroup(const QString& deviceName);
