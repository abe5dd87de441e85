/*
 * Sets Plasma's pointer settings in one of two ways: through KWin's input-device objects on the
 * session bus, or by editing a configuration file under configDir_ and announcing the edit.
 * setMouseSpeed tries KWin first and falls back to kcminputrc only when kwinDevices() finds no
 * device manager, logging that fallback once per object. The file path reads the current text
 * within a size bound, splices in one entry with kdeconfig::withEntry and replaces the file with
 * QSaveFile. It then emits KConfig's ConfigChanged and, for kdeglobals, KGlobalSettings'
 * notifyChange. Every blocking bus call waits at most kCallTimeoutMs.
 */
#include "kdepointersettings.h"

#include "kdeconfig.h"
#include "logging.h"
#include "store/inifiles.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QtDebug>

namespace {

const QString kGlobals = QStringLiteral("kdeglobals");
const QString kInput = QStringLiteral("kcminputrc");

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kDeviceManagerPath = QStringLiteral("/org/kde/KWin/InputDevice");
const QString kDeviceManager = QStringLiteral("org.kde.KWin.InputDeviceManager");
const QString kDevice = QStringLiteral("org.kde.KWin.InputDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// KGlobalSettings: ChangeType SettingsChanged, SettingsCategory SETTINGS_MOUSE.
constexpr int kSettingsChanged = 3;
constexpr int kSettingsMouse = 0;

// A bus that does not answer must not hold up the page for long.
constexpr int kCallTimeoutMs = 2000;
// KDE's own files are a few KiB; anything far larger is not one of them.
constexpr qint64 kMaxConfigBytes = 1 << 20;

using ChangedKeys = QHash<QString, QByteArrayList>;

// Builds, without sending, a call to KWin's org.freedesktop.DBus.Properties interface at path;
// method is Get, GetAll or Set here, and args are that method's arguments in order.
QDBusMessage propertyCall(const QString& path, const QString& method, const QVariantList& args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kKWin, path, kProperties, method);
    call.setArguments(args);
    return call;
}

} // namespace

KdePointerSettings::KdePointerSettings(const QString& configDir, const QDBusConnection& bus)
    : configDir_(configDir), bus_(bus)
{
    // Registered so that the ConfigChanged argument can be marshalled as a map of group name to a
    // list of key byte arrays; without it QVariant::fromValue of ChangedKeys could not be sent.
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<ChangedKeys>();
}

bool KdePointerSettings::setMouseSpeed(int speed)
{
    // pointerAcceleration() decides which speeds are valid; a speed it rejects changes nothing on
    // the bus or on disk.
    const std::optional<double> acceleration = pointerAcceleration(speed);
    if (!acceleration)
        return false;
    // On Wayland the result is whether KWin took the value on at least one mouse, and kcminputrc
    // is not written, so a false here does not fall back to the file.
    if (const std::optional<bool> applied = setKWinAcceleration(*acceleration))
        return *applied;
    // Keeps the log to one line per object, however often the speed is set.
    if (!x11Noted_) {
        x11Noted_ = true;
        qCInfo(lcPlatform,
               "Pointer speed: KWin offers no input devices (Plasma on X11); the speed is kept in "
               "kcminputrc and Plasma applies it at the next login");
    }
    return writeEntry(kInput, QStringLiteral("Mouse"), QStringLiteral("XLbInptPointerAcceleration"),
                      QString::number(*acceleration));
}

bool KdePointerSettings::setDoubleClickTime(int ms)
{
    if (ms <= 0)
        return false;
    return writeEntry(kGlobals, QStringLiteral("KDE"), QStringLiteral("DoubleClickInterval"),
                      QString::number(ms));
}

bool KdePointerSettings::setWheelScrollLines(unsigned lines)
{
    if (lines == 0)
        return false;
    return writeEntry(kGlobals, QStringLiteral("KDE"), QStringLiteral("WheelScrollLines"),
                      QString::number(lines));
}

bool KdePointerSettings::writeEntry(const QString& file, const QString& group, const QString& key,
                                    const QString& value)
{
    // An empty configDir_ means no configuration folder is known; mkpath also creates missing
    // parent folders and fails when it cannot.
    if (configDir_.isEmpty() || !QDir().mkpath(configDir_))
        return false;
    const QString path = configDir_ + u'/' + file;
    // Read without blocking and within bounds: a FIFO or a huge file there is refused, not waited
    // on.
    const IniFiles::UserFile current = IniFiles::readUserFile(path, kMaxConfigBytes);
    // A missing file gives empty text, so withEntry adds the group and key; any other refusal
    // leaves the file untouched.
    if (current.refusal != IniFiles::UserFile::Refusal::None &&
        current.refusal != IniFiles::UserFile::Refusal::Missing)
        return false;
    const QByteArray& text = current.bytes;
    const std::optional<QByteArray> changed = kdeconfig::withEntry(text, group, key, value);
    if (!changed)
        return false;
    // QSaveFile writes to a temporary file and renames it over the target on commit, so a short
    // write or a failed commit leaves the old file whole; commit is reached only when every byte
    // was written.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(*changed) != changed->size() || !out.commit())
        return false;

    // What KDE's own configuration writer announces, and what the Qt platform theme waits for.
    QDBusMessage configChanged = QDBusMessage::createSignal(
        u'/' + file, QStringLiteral("org.kde.kconfig.notify"), QStringLiteral("ConfigChanged"));
    // Only the changed key is announced, e.g. {"KDE": ["WheelScrollLines"]} for wheel lines, on
    // the path "/kdeglobals".
    configChanged << QVariant::fromValue(ChangedKeys{{group, {key.toUtf8()}}});
    // Signals are sent without waiting, and their delivery does not change the result: the file is
    // already committed.
    bus_.send(configChanged);
    // kcminputrc gets only ConfigChanged.
    if (file == kGlobals) {
        QDBusMessage notify = QDBusMessage::createSignal(QStringLiteral("/KGlobalSettings"),
                                                         QStringLiteral("org.kde.KGlobalSettings"),
                                                         QStringLiteral("notifyChange"));
        notify << kSettingsChanged << kSettingsMouse;
        bus_.send(notify);
    }
    return true;
}

PointerApplies KdePointerSettings::applies(PointerSetting setting)
{
    if (configDir_.isEmpty())
        return PointerApplies::Never;
    // kwinDevices() blocks for up to kCallTimeoutMs; only its absence (no bus, or no answer from
    // KWin's device manager) means Later, while an empty device list still counts as Now.
    if (setting == PointerSetting::Speed && !kwinDevices())
        return PointerApplies::Later;
    return PointerApplies::Now;
}

std::optional<QStringList> KdePointerSettings::kwinDevices() const
{
    if (!bus_.isConnected())
        return std::nullopt;
    const QDBusMessage names =
        bus_.call(propertyCall(kDeviceManagerPath, QStringLiteral("Get"),
                               {kDeviceManager, QStringLiteral("devicesSysNames")}),
                  QDBus::Block, kCallTimeoutMs);
    // An error reply, a timeout or a reply without arguments all mean no device manager.
    if (names.type() != QDBusMessage::ReplyMessage || names.arguments().isEmpty())
        return std::nullopt;
    // A value that is not a string list becomes an empty list, which still counts as KWin being
    // present.
    return names.arguments().constFirst().value<QDBusVariant>().variant().toStringList();
}

std::optional<bool> KdePointerSettings::setKWinAcceleration(double acceleration)
{
    const std::optional<QStringList> devices = kwinDevices();
    if (!devices)
        return std::nullopt;

    // True once at least one Set was answered with a reply; an error or timeout on one device only
    // skips that device.
    bool applied = false;
    for (const QString& device : *devices) {
        // Each device's object lies under the manager's path, named by its entry in
        // devicesSysNames.
        const QString path = kDeviceManagerPath + u'/' + device;
        const QDBusMessage reply = bus_.call(
            propertyCall(path, QStringLiteral("GetAll"), {kDevice}), QDBus::Block, kCallTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        // GetAll's map arrives as a QDBusArgument and must be demarshalled before its values can
        // be read.
        const QVariantMap properties =
            qdbus_cast<QVariantMap>(reply.arguments().constFirst().value<QDBusArgument>());
        // Mice only: touchpads have a speed of their own in Plasma.
        if (!properties.value(QStringLiteral("pointer")).toBool() ||
            properties.value(QStringLiteral("touchpad")).toBool() ||
            !properties.value(QStringLiteral("supportsPointerAcceleration")).toBool())
            continue;
        // The value is wrapped in QDBusVariant because Properties.Set takes its value as a
        // variant.
        const QDBusMessage set =
            bus_.call(propertyCall(path, QStringLiteral("Set"),
                                   {kDevice, QStringLiteral("pointerAcceleration"),
                                    QVariant::fromValue(QDBusVariant(acceleration))}),
                      QDBus::Block, kCallTimeoutMs);
        // The Set call is made before the ||, so an earlier success does not skip later mice.
        applied = applied || set.type() == QDBusMessage::ReplyMessage;
    }
    // A list with no suitable mouse yields false rather than nothing, so setMouseSpeed does not
    // write kcminputrc.
    return applied;
}
