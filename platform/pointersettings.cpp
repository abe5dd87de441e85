#include "pointersettings.h"

#include "kdepointersettings.h"
#include "logging.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStandardPaths>

namespace {

// No desktop settings to reach: every call fails, and says so through its caller.
class UnavailablePointerSettings : public PointerSettings {
public:
    bool setMouseSpeed(int) override { return false; }
    bool setDoubleClickTime(int) override { return false; }
    bool setWheelScrollLines(unsigned) override { return false; }
};

std::unique_ptr<PointerSettings> gnomePointerSettings()
{
    // GIO lives in a module of its own beside the program, loaded here at the first use: most
    // sessions never change the desktop's pointer settings and need not carry the library.
    QLibrary module(QCoreApplication::applicationDirPath() + QStringLiteral("/meridax-gsettings"));
    using Create = PointerSettings* (*)();
    if (auto create = reinterpret_cast<Create>(module.resolve("meridax_create_pointer_settings")))
        return std::unique_ptr<PointerSettings>(create());
    qCInfo(lcPlatform, "Pointer settings: %s, so they are not applied on this desktop",
           qPrintable(module.errorString()));
    return std::make_unique<UnavailablePointerSettings>();
}

} // namespace

PointerDesktop pointerDesktop(const QString& currentDesktop)
{
    static const QStringList gnomeLike = {
        QStringLiteral("GNOME"), QStringLiteral("GNOME-Classic"), QStringLiteral("GNOME-Flashback"),
        QStringLiteral("Unity"), QStringLiteral("Pantheon"),      QStringLiteral("Budgie"),
    };
    for (const QString& name : currentDesktop.split(u':', Qt::SkipEmptyParts)) {
        const QString desktop = name.trimmed();
        if (desktop.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return PointerDesktop::Kde;
        if (gnomeLike.contains(desktop, Qt::CaseInsensitive))
            return PointerDesktop::Gnome;
    }
    return PointerDesktop::Other;
}

std::unique_ptr<PointerSettings> createPointerSettings()
{
    return createPointerSettings(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
}

std::unique_ptr<PointerSettings> createPointerSettings(const QString& currentDesktop)
{
    switch (pointerDesktop(currentDesktop)) {
    case PointerDesktop::Gnome:
        return gnomePointerSettings();
    case PointerDesktop::Kde:
        return std::make_unique<KdePointerSettings>(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
            QDBusConnection::sessionBus());
    case PointerDesktop::Other:
        break;
    }
    qCInfo(lcPlatform,
           "Pointer settings: the desktop \"%s\" is not one whose pointer settings this program "
           "knows (GNOME, KDE Plasma); pointer speed, double-click time and wheel lines are kept "
           "with the profile but not applied",
           qPrintable(currentDesktop.isEmpty() ? QStringLiteral("(none)") : currentDesktop));
    return std::make_unique<UnavailablePointerSettings>();
}
