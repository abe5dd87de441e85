#include "lxqtpointersettings.h"

#include "store/inifiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

namespace {

// LXQt's own files are a few KiB; anything far larger is not one of them.
constexpr qint64 kMaxConfigBytes = 1 << 20;

const QString kQtFile = QStringLiteral("lxqt.conf");

} // namespace

QString lxqtDeviceGroup(const QString& deviceName)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(deviceName, {}, "/\\"));
}

LxqtPointerSettings::LxqtPointerSettings(const QString& configHome, const QString& sessionName,
                                         std::unique_ptr<PointerDevices> devices)
    : configDir_(configHome.isEmpty() ? QString() : configHome + QStringLiteral("/lxqt")),
      // The session file's name comes from the environment: a plain file name only.
      sessionFile_((sessionName.isEmpty() || sessionName.contains(u'/') || sessionName == u'.' ||
                    sessionName == QLatin1String(".."))
                       ? QStringLiteral("session.conf")
                       : sessionName + QStringLiteral(".conf")),
      devices_(std::move(devices))
{
    QObject::connect(devices_.get(), &PointerDevices::plugged, devices_.get(), [this] {
        if (acceleration_)
            applyAcceleration();
    });
}

bool LxqtPointerSettings::setMouseSpeed(int speed)
{
    const std::optional<double> acceleration = pointerAcceleration(speed);
    if (!acceleration)
        return false;
    acceleration_ = acceleration;
    return applyAcceleration();
}

bool LxqtPointerSettings::setDoubleClickTime(int ms)
{
    if (ms <= 0)
        return false;
    return writeEntries(kQtFile, {{QStringLiteral("Qt/doubleClickInterval"), ms}});
}

bool LxqtPointerSettings::setWheelScrollLines(unsigned lines)
{
    if (lines == 0)
        return false;
    return writeEntries(kQtFile, {{QStringLiteral("Qt/wheelScrollLines"), lines}});
}

PointerApplies LxqtPointerSettings::applies(PointerSetting setting)
{
    if (configDir_.isEmpty())
        return PointerApplies::Never;
    if (setting == PointerSetting::Speed && devices_->mice().isEmpty())
        return PointerApplies::Never;
    return PointerApplies::Now;
}

bool LxqtPointerSettings::applyAcceleration()
{
    QList<QPair<QString, QVariant>> entries;
    bool applied = false;
    for (const PointerDevices::Mouse& mouse : devices_->mice()) {
        applied = devices_->setAcceleration(mouse.id, *acceleration_) || applied;
        entries.append({QStringLiteral("Touchpad/") + lxqtDeviceGroup(mouse.name) +
                            QStringLiteral("/accelSpeed"),
                        *acceleration_});
    }
    // Kept for the next login even when the server refused it now.
    const bool kept = !entries.isEmpty() && writeEntries(sessionFile_, entries);
    return applied || kept;
}

bool LxqtPointerSettings::writeEntries(const QString& file,
                                       const QList<QPair<QString, QVariant>>& entries)
{
    if (configDir_.isEmpty() || !QDir().mkpath(configDir_))
        return false;
    const QString path = configDir_ + u'/' + file;
    // QSettings would wait on a FIFO and read a file of any size: only a regular file of a sane
    // size is opened.
    const IniFiles::UserFile checked = IniFiles::readUserFile(path, kMaxConfigBytes);
    if (checked.refusal != IniFiles::UserFile::Refusal::None &&
        checked.refusal != IniFiles::UserFile::Refusal::Missing)
        return false;
    // A file QSettings cannot parse would be replaced by what it understood of it.
    if (checked.refusal == IniFiles::UserFile::Refusal::None) {
        QSettings current(path, QSettings::IniFormat);
        if (current.status() != QSettings::NoError)
            return false;
    }
    QSettings settings(path, QSettings::IniFormat);
    for (const auto& [key, value] : entries)
        settings.setValue(key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
