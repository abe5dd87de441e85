#include "pointersettings.h"

#include "kdepointersettings.h"
#include "libinputpointersettings.h"
#include "lxqtpointersettings.h"
#include "x11pointerdevices.h"
#include "xfcepointersettings.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStandardPaths>

#include <array>

namespace {

// No desktop settings to reach: every call fails, and says so through its caller.
class UnavailablePointerSettings : public PointerSettings {
public:
    bool setMouseSpeed(int) override { return false; }
    bool setDoubleClickTime(int) override { return false; }
    bool setWheelScrollLines(unsigned) override { return false; }
    PointerApplies applies(PointerSetting) override { return PointerApplies::Never; }
};

// XDG_CURRENT_DESKTOP's names of each desktop (compared without case).
struct DesktopName {
    const char* name;
    PointerDesktop desktop;
};
constexpr std::array kDesktopNames{
    DesktopName{"GNOME", PointerDesktop::Gnome},
    DesktopName{"GNOME-Classic", PointerDesktop::Gnome},
    DesktopName{"GNOME-Flashback", PointerDesktop::Gnome},
    DesktopName{"Unity", PointerDesktop::Gnome},
    DesktopName{"Pantheon", PointerDesktop::Gnome},
    DesktopName{"Budgie", PointerDesktop::Gnome},
    DesktopName{"KDE", PointerDesktop::Kde},
    DesktopName{"MATE", PointerDesktop::Mate},
    DesktopName{"X-Cinnamon", PointerDesktop::Cinnamon},
    DesktopName{"Cinnamon", PointerDesktop::Cinnamon},
    DesktopName{"XFCE", PointerDesktop::Xfce},
    DesktopName{"LXQt", PointerDesktop::Lxqt},
};

std::unique_ptr<PointerSettings> gsettingsPointerSettings(PointerDesktop desktop)
{
    // GIO lives in a module of its own beside the program, loaded here at the first use: most
    // sessions never change the desktop's pointer settings and need not carry the library.
    QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/meridax-gsettings"));
    using Create = PointerSettings* (*)(int);
    if (auto create =
            reinterpret_cast<Create>(module.resolve("meridax_create_gsettings_pointer_settings"))) {
        if (PointerSettings* settings = create(int(desktop)))
            return std::unique_ptr<PointerSettings>(settings);
    }
    qInfo("Pointer settings: %s, so they are not applied on this desktop",
          qPrintable(module.errorString()));
    return std::make_unique<UnavailablePointerSettings>();
}

QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

} // namespace

PointerDesktop pointerDesktop(const QString& currentDesktop)
{
    for (const QString& name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString desktop = name.trimmed();
        for (const DesktopName& known : kDesktopNames) {
            if (desktop.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
                return known.desktop;
        }
    }
    return PointerDesktop::Other;
}

std::unique_ptr<PointerSettings> createPointerSettings()
{
    return createPointerSettings(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

std::unique_ptr<PointerSettings> createPointerSettings(const QString& currentDesktop)
{
    const PointerDesktop desktop = pointerDesktop(currentDesktop);
    switch (desktop) {
    case PointerDesktop::Gnome:
    case PointerDesktop::Mate:
    case PointerDesktop::Cinnamon:
        return gsettingsPointerSettings(desktop);
    case PointerDesktop::Kde:
        return std::make_unique<KdePointerSettings>(configHome(), QDBusConnection::sessionBus());
    case PointerDesktop::Xfce:
        return std::make_unique<XfcePointerSettings>(QDBusConnection::sessionBus(),
                                                     std::make_unique<X11PointerDevices>());
    case PointerDesktop::Lxqt:
        return std::make_unique<LxqtPointerSettings>(configHome(),
                                                     qEnvironmentVariable("LXQT_SESSION_CONFIG"),
                                                     std::make_unique<X11PointerDevices>());
    case PointerDesktop::Other:
        break;
    }
    auto devices = std::make_unique<X11PointerDevices>();
    if (devices->isConnected()) {
        qInfo("Pointer settings: the desktop \"%s\" keeps none this program knows; the pointer "
              "speed goes to the X server's mice, double-click time and wheel lines are kept with "
              "the profile but not applied",
              qPrintable(currentDesktop.isEmpty() ? QStringLiteral("(none)") : currentDesktop));
        return std::make_unique<LibinputPointerSettings>(std::move(devices));
    }
    qInfo("Pointer settings: the desktop \"%s\" is not one whose pointer settings this program "
          "knows (GNOME, KDE Plasma, MATE, Cinnamon, Xfce, LXQt) and there is no X server; "
          "pointer speed, double-click time and wheel lines are kept with the profile but not "
          "applied",
          qPrintable(currentDesktop.isEmpty() ? QStringLiteral("(none)") : currentDesktop));
    return std::make_unique<UnavailablePointerSettings>();
}
