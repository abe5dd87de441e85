#pragma once

#include "pointersettings.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <optional>

// Pointer settings of KDE Plasma, written where Plasma keeps them and announced so that running
// programs take them at once:
// - double-click time and wheel lines: "DoubleClickInterval" and "WheelScrollLines" of group [KDE]
//   in kdeglobals, announced with KGlobalSettings' notifyChange (which Plasma's Qt platform theme
//   follows) and KConfig's ConfigChanged;
// - pointer speed: on Wayland through KWin's input devices on the session bus (KWin applies and
//   keeps it per device); on X11, where KWin has no such service, as "XLbInptPointerAcceleration"
//   of group [Mouse] in kcminputrc, which Plasma applies when the session starts.
class KdePointerSettings : public PointerSettings {
public:
    // configDir: the folder of the user's configuration files (XDG_CONFIG_HOME).
    KdePointerSettings(const QString& configDir, const QDBusConnection& bus);

    bool setMouseSpeed(int speed) override;
    bool setDoubleClickTime(int ms) override;
    bool setWheelScrollLines(unsigned lines) override;
    // The speed applies now on Wayland, at the next login on X11.
    PointerApplies applies(PointerSetting setting) override;

private:
    // Sets key=value in a configuration file of the folder and announces the change.
    bool writeEntry(const QString& file, const QString& group, const QString& key,
                    const QString& value);
    // KWin's input devices; nothing when KWin offers none on the bus (X11).
    std::optional<QStringList> kwinDevices() const;
    // The acceleration set on KWin's mice; nothing when KWin offers no input devices (X11).
    std::optional<bool> setKWinAcceleration(double acceleration);

    QString configDir_;
    QDBusConnection bus_;
    bool x11Noted_ = false;
};
