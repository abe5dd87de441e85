#include "store/settingsstore.h"

#include "store/inifiles.h"
#include "store/logging.h"
#include "store/profilevalues.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include <sys/stat.h>

namespace {

// Holds back the write a settings object would make by itself at the next turn of the event loop:
// the store writes its files in flush(), where what reached the disk is checked. A write Qt made
// on its own could be cut short by a full disk, and the next read would take the cut file for the
// truth.
class WriteGate : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return event->type() == QEvent::UpdateRequest || QObject::eventFilter(watched, event);
    }
};

} // namespace

SettingsStore::SettingsStore(const QString& modulesDir)
    : modulesDir_(modulesDir), flushContext_(std::make_unique<WriteGate>())
{
    // Before anything reads it: a global file without a usable device table finds no mouse.
    globalCheck_ = GlobalFile::checkAndRepair(globalPath(), factoryGlobalPath());
    global_ = openSettings(globalPath());
    factory_ = openSettings(factoryProfilePath());
    for (int slot = 0; slot < ProfileCount; ++slot)
        profiles_[size_t(slot)] = openSettings(profilePath(slot));
    current_ = 0;

    isColorful_ = getGlobalData(QStringLiteral("mouse/isColorful")).toBool();
    isGun_ = getGlobalData(QStringLiteral("mouse/isGun")).toBool();
    icType_ = getGlobalData(QStringLiteral("mouse/icType")).toString();
}

SettingsStore::~SettingsStore()
{
    // What was buffered is written now, and checked; a file that could not take it is left as it
    // was last seen whole rather than cut short by a full disk. Nobody is told any more.
    onWriteFailure_ = nullptr;
    flush(*global_, globalPath(), false);
    for (int slot = 0; slot < ProfileCount; ++slot)
        flush(*profiles_[size_t(slot)], profilePath(slot), false);
}

std::unique_ptr<QSettings> SettingsStore::openSettings(const QString& path)
{
    const QString unusable = IniFiles::unusableSettingsFile(path);
    if (!unusable.isEmpty()) {
        // Opening it would block (a FIFO) or hold the program for long (a huge file). Renaming
        // keeps whatever it is, and the slot starts empty.
        const QString aside = IniFiles::freeNameBeside(path, QStringLiteral(".unusable"));
        if (!QFile::rename(path, aside)) {
            qCWarning(lcStore).noquote() << path << "is not used:" << unusable
                                         << "- and it cannot be moved aside; its changes are lost";
            // No file at all: reads are empty, and every write fails and is reported.
            return std::make_unique<QSettings>(QString(), QSettings::IniFormat);
        }
        qCWarning(lcStore).noquote()
            << path << "is not used:" << unusable << "- moved aside to" << aside;
    }
    rememberLastGood(path);
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->installEventFilter(flushContext_.get());
    return settings;
}

SettingsStore::FileStamp SettingsStore::FileStamp::of(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true,       quint64(st.st_dev),        quint64(st.st_ino),
            st.st_size, qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec)};
}

void SettingsStore::rememberLastGood(const QString& path)
{
    // The stamp before the bytes: a file changed in between looks changed at the next flush.
    lastGoodStamp_[path] = FileStamp::of(path);
    lastGood_[path] = IniFiles::currentBytes(path);
}

QString SettingsStore::path(const QString& relative) const
{
    return modulesDir_ + u'/' + relative;
}

QString SettingsStore::profilePath(int slot) const
{
    return path(QStringLiteral("setting/p%1.bin").arg(slot + 1));
}

QString SettingsStore::factoryProfilePath() const
{
    return path(QLatin1String(kFactoryProfileFile));
}

QString SettingsStore::globalPath() const
{
    return path(QLatin1String(kGlobalFile));
}

QString SettingsStore::factoryGlobalPath() const
{
    return path(QLatin1String(kFactoryGlobalFile));
}

QVariant SettingsStore::profileValue(const QString& key) const
{
    const QVariant stored = profiles_[size_t(current_)]->value(key);
    const ProfileValues::Rule* rule = ProfileValues::ruleOf(key);
    if (!rule || ProfileValues::fits(*rule, stored) ||
        (!stored.isValid() && !rule->missingTakesFactory))
        return stored;
    const QVariant factory = factory_->value(key);
    const bool usable = ProfileValues::fits(*rule, factory);
    QSet<QString>& reported = reported_[size_t(current_)];
    if (!reported.contains(key)) {
        reported.insert(key);
        const QString shown = stored.isValid() ? u'"' + IniFiles::text(stored).left(40) + u'"'
                                               : QStringLiteral("missing");
        if (usable)
            qCWarning(lcStore).noquote()
                << QStringLiteral("%1: %2 is %3, the factory value %4 is used")
                       .arg(profilePath(current_), key, shown, IniFiles::text(factory));
        else
            qCWarning(lcStore).noquote()
                << QStringLiteral("%1: %2 is %3, and the factory profile has no usable value")
                       .arg(profilePath(current_), key, shown);
    }
    return usable ? factory : stored;
}

QVariant SettingsStore::getData(const QString& key, bool isRecovery) const
{
    return isRecovery ? factory_->value(key) : profileValue(key);
}

QVariant SettingsStore::getGlobalData(const QString& key) const
{
    return global_->value(key);
}

QVariantList SettingsStore::getDataList(const QString& key, bool isRecovery) const
{
    return IniFiles::list(getData(key, isRecovery));
}

void SettingsStore::setData(const QString& key, const QVariant& data)
{
    currentProfileSettings().setValue(key, data);
}

void SettingsStore::setGlobalData(const QString& key, const QVariant& tmpdata)
{
    globalSettings().setValue(key, tmpdata);
}

void SettingsStore::setDataList(const QString& key, const QVariantList& datalist)
{
    currentProfileSettings().setValue(key, datalist);
}

void SettingsStore::setCurrentProfile(int profile)
{
    if (isValidSlot(profile))
        current_ = profile;
}

void SettingsStore::resetApconfig()
{
    replaceGlobalFile(factoryGlobalPath());
}

QSettings& SettingsStore::globalSettings()
{
    scheduleFlush(); // what the caller writes is checked once it has reached the disk
    return *global_;
}

QSettings& SettingsStore::currentProfileSettings()
{
    scheduleFlush();
    return *profiles_[size_t(current_)];
}

QSettings* SettingsStore::profileSettings(int slot)
{
    if (!isValidSlot(slot))
        return nullptr;
    scheduleFlush();
    return profiles_[size_t(slot)].get();
}

namespace {

std::function<bool(const QString&)> copyOf(const QString& source)
{
    return
        [source](const QString& target) { return IniFiles::replaceFileAtomically(source, target); };
}

} // namespace

bool SettingsStore::replaceProfileFile(int slot, const QString& source)
{
    if (!isValidSlot(slot))
        return false;
    return replaceOpenFile(profiles_[size_t(slot)], profilePath(slot), copyOf(source), source,
                           slot);
}

bool SettingsStore::replaceProfileContent(int slot, const QByteArray& bytes)
{
    if (!isValidSlot(slot))
        return false;
    const auto write = [&bytes](const QString& target) {
        return IniFiles::writeFileAtomically(bytes, target, true);
    };
    return replaceOpenFile(profiles_[size_t(slot)], profilePath(slot), write,
                           QStringLiteral("an import"), slot);
}

bool SettingsStore::replaceGlobalFile(const QString& source)
{
    return replaceOpenFile(global_, globalPath(), copyOf(source), source, -1);
}

bool SettingsStore::replaceOpenFile(std::unique_ptr<QSettings>& settings, const QString& target,
                                    const std::function<bool(const QString&)>& write,
                                    const QString& from, int slot)
{
    // Flush first: the old file then holds every edit (kept when the copy fails), and the old
    // object has nothing left that it could write over the replacement when it goes. A source that
    // is one of our own files gets its buffered edits onto the disk before it is copied.
    syncAll();
    const QFileInfo before(target);
    const qint64 oldSize = before.exists() ? before.size() : -1;
    const QDateTime oldTime = before.lastModified();

    if (!write(target)) {
        qCWarning(lcStore).noquote()
            << "not replaced, the copy failed:" << target << "from" << from;
        return false;
    }
    IniFiles::keepApartFromCache(target, oldSize, oldTime);
    // Released at once rather than later: a live old object would share its state with the new one.
    settings.reset();
    settings = openSettings(target);
    if (slot >= 0)
        reported_[size_t(slot)].clear(); // a new file: its values are new to the log
    return true;
}

bool SettingsStore::replaceFile(const QString& target, const QString& source)
{
    const auto same = [](const QString& a, const QString& b) {
        return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    };
    if (same(target, global_->fileName()))
        return replaceOpenFile(global_, globalPath(), copyOf(source), source, -1);
    for (int slot = 0; slot < ProfileCount; ++slot) {
        if (same(target, profiles_[size_t(slot)]->fileName()))
            return replaceOpenFile(profiles_[size_t(slot)], profilePath(slot), copyOf(source),
                                   source, slot);
    }
    const QFileInfo before(target);
    const qint64 oldSize = before.exists() ? before.size() : -1;
    const QDateTime oldTime = before.lastModified();
    if (!IniFiles::replaceFileAtomically(source, target)) {
        qCWarning(lcStore).noquote()
            << "not replaced, the copy failed:" << target << "from" << source;
        return false;
    }
    IniFiles::keepApartFromCache(target, oldSize, oldTime);
    return true;
}

bool SettingsStore::isOpenSettingsFile(const QString& path) const
{
    auto identity = [](const QString& p) {
        const QFileInfo fi(p);
        const QString canonical = fi.canonicalFilePath();
        return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
    };
    const QString wanted = identity(path);
    if (identity(globalPath()) == wanted || identity(factoryProfilePath()) == wanted)
        return true;
    for (int slot = 0; slot < ProfileCount; ++slot) {
        if (identity(profilePath(slot)) == wanted)
            return true;
    }
    return false;
}

std::optional<SettingsStore::WriteFailure> SettingsStore::flush(QSettings& s, const QString& path,
                                                                bool retryLater)
{
    s.sync();
    // Nothing was written (no change was buffered, no write failed) and the file is the one last
    // seen whole: nothing to check, and nothing to read again.
    if (s.status() == QSettings::NoError && !failing_.contains(path) &&
        lastGoodStamp_.contains(path) && FileStamp::of(path) == lastGoodStamp_.value(path))
        return std::nullopt;
    const QString reason = IniFiles::checkWritten(s, lastGood_.value(path));
    if (reason.isEmpty()) {
        rememberLastGood(path);
        if (failing_.remove(path))
            qCInfo(lcStore).noquote() << path << "is written again";
        return std::nullopt;
    }
    if (!failing_.contains(path)) {
        failing_.insert(path);
        qCWarning(lcStore).noquote() << path << "cannot be written:" << reason;
    }
    // The file is its last good self again; the changes stay in memory, to be written at a later
    // sync. Set once more, they are pending; the file as it is now is read under them.
    if (retryLater) {
        for (const QString& key : s.allKeys())
            s.setValue(key, s.value(key));
    }
    return WriteFailure{path, reason};
}

QList<SettingsStore::WriteFailure> SettingsStore::syncAll()
{
    QList<WriteFailure> failures;
    if (auto f = flush(*global_, globalPath(), true))
        failures.append(*f);
    for (int slot = 0; slot < ProfileCount; ++slot) {
        if (auto f = flush(*profiles_[size_t(slot)], profilePath(slot), true))
            failures.append(*f);
    }
    if (!failures.isEmpty() && onWriteFailure_)
        onWriteFailure_(failures.first());
    return failures;
}

void SettingsStore::setWriteFailureHandler(std::function<void(const WriteFailure&)> handler)
{
    onWriteFailure_ = std::move(handler);
}

void SettingsStore::scheduleFlush()
{
    // After QSettings' own write at the next turn of the event loop: a failure there would
    // otherwise go unseen.
    if (flushPending_ || !QCoreApplication::instance())
        return;
    flushPending_ = true;
    QMetaObject::invokeMethod(
        flushContext_.get(),
        [this] {
            flushPending_ = false;
            syncAll();
        },
        Qt::QueuedConnection);
}
