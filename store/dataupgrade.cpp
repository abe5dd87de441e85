/*
 * Brings a per-user modules folder in line with the installed one. refreshCopy walks every
 * installed file and copies any file the copy lacks. When isNewer finds the installed stamp ahead,
 * it also replaces or merges the files that already exist, by the first matching entry of kRules.
 * The installed stamp is copied last, and only after every other step succeeded, so a failed pass
 * keeps the old stamp and is tried again at the next start. mergeGlobalFile swaps in the installed
 * device table and keeps the user's other keys.
 */
#include "dataupgrade.h"

#include "logging.h"
#include "settingsstore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>

namespace {

// How a file that already exists in the copy is handled during an upgrade; a file the copy lacks
// is copied whatever its treatment.
enum class Treatment {
    Keep,        // the user's: copied only when missing
    Replace,     // shipped, never written by the program
    MergeGlobal, // the device table is shipped, the rest is the user's
};

struct Rule {
    const char* path; // a file, or a folder when it ends in '/'
    Treatment treatment;
};

// Checked in order, and the first match wins; a relative path not listed here falls to Keep.
constexpr Rule kRules[] = {
    {SettingsStore::kGlobalFile, Treatment::MergeGlobal},
    {SettingsStore::kFactoryGlobalFile, Treatment::Replace},
    {SettingsStore::kFactoryProfileFile, Treatment::Replace},
    {"i18n/", Treatment::Replace},
    {"img/", Treatment::Replace},
};

Treatment treatmentOf(const QString& relative)
{
    for (const Rule& rule : kRules) {
        const QLatin1String path(rule.path);
        // A folder rule matches by prefix, so "img/a/b.png" is Replace; a file rule matches only
        // the exact relative path.
        if (path.endsWith(u'/') ? relative.startsWith(path) : relative == path)
            return rule.treatment;
    }
    return Treatment::Keep;
}

// The device table in the global file: the count and the sections named by an index.
bool isDeviceKey(const QString& key)
{
    if (key == QLatin1String("common/deviceCount"))
        return true;
    // The group is the part before the first slash, so "3/vid" is a device key while
    // "common/language", "12a/x", a key without a slash and a key with a leading slash are not.
    const qsizetype slash = key.indexOf(u'/');
    if (slash <= 0)
        return false;
    const QStringView group = QStringView(key).left(slash);
    return std::all_of(group.begin(), group.end(), [](QChar c) { return c.isDigit(); });
}

QByteArray readAll(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    // The failure is logged here, so callers only pass false on.
    if (!*ok)
        qCWarning(lcStore, "%s cannot be read: %s", qPrintable(path),
                  qPrintable(file.errorString()));
    return *ok ? file.readAll() : QByteArray();
}

bool copyMissing(const QString& source, const QString& target)
{
    // The parent folders are made first because the installed tree may hold subfolders the copy
    // lacks; QFile::copy does not overwrite, which fits because it is only used for missing
    // targets.
    if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target)) {
        qCWarning(lcStore, "%s cannot be copied to %s", qPrintable(source), qPrintable(target));
        return false;
    }
    // The installed files may be read-only; the copy is the user's to write.
    return QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
}

// Replaces target by source as one step; a target with the same bytes is left alone.
bool replace(const QString& source, const QString& target)
{
    bool ok = false;
    const QByteArray bytes = readAll(source, &ok);
    if (!ok)
        return false;
    QFile existing(target);
    // An identical target is left untouched, so an unchanged shipped file is not rewritten.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return true;
    // Closed before QSaveFile commits its temporary file over target, so a failed write leaves the
    // old file whole.
    existing.close();
    QSaveFile file(target);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    qCWarning(lcStore, "%s cannot be replaced: %s", qPrintable(target),
              qPrintable(file.errorString()));
    return false;
}

} // namespace

DataUpgrade::Stamp DataUpgrade::readStamp(const QString& path)
{
    Stamp stamp;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return stamp;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Lines are trimmed, so CRLF endings are accepted, and a later line overrides an earlier
        // one; "version=2.1" gives 2.1, and a version that cannot be parsed stays null, like no
        // stamp.
        const QByteArray line = raw.trimmed();
        if (line.startsWith("version="))
            stamp.version = QVersionNumber::fromString(QString::fromLatin1(line.mid(8)));
        else if (line.startsWith("digest="))
            stamp.digest = line.mid(7);
    }
    return stamp;
}

bool DataUpgrade::isNewer(const Stamp& installed, const Stamp& copy)
{
    if (installed.version.isNull())
        return false;
    if (copy.version.isNull())
        return true;
    // Installed 2.1 against copy 2.0 gives true; 2.1 against 2.1 gives true only when the digests
    // differ; an installed null version gives false even against a null copy.
    const int order = QVersionNumber::compare(installed.version, copy.version);
    return order > 0 || (order == 0 && installed.digest != copy.digest);
}

bool DataUpgrade::mergeGlobalFile(const QString& installedPath, const QString& copyPath)
{
    const QSettings from(installedPath, QSettings::IniFormat);
    QSettings to(copyPath, QSettings::IniFormat);
    // The installed file's existence is checked on its own, because QSettings reports no error for
    // a missing file; a missing copy simply starts empty.
    if (!QFileInfo::exists(installedPath) || from.status() != QSettings::NoError ||
        to.status() != QSettings::NoError) {
        qCWarning(lcStore, "%s and %s cannot be merged: one of them cannot be read",
                  qPrintable(installedPath), qPrintable(copyPath));
        return false;
    }
    // The copy's device keys go first, so a device section the install dropped does not linger.
    for (const QString& key : to.allKeys())
        if (isDeviceKey(key))
            to.remove(key);
    // Installed device keys always win, while any other installed key is only added when missing,
    // so the copy's common/language stays and a new installed key appears.
    for (const QString& key : from.allKeys())
        if (isDeviceKey(key) || !to.contains(key))
            to.setValue(key, from.value(key));
    to.sync();
    // The status after sync tells whether the write reached the file.
    if (to.status() != QSettings::NoError) {
        qCWarning(lcStore, "%s cannot be written", qPrintable(copyPath));
        return false;
    }
    return true;
}

bool DataUpgrade::refreshCopy(const QString& installed, const QString& copy)
{
    const QString stampName = QLatin1String(kStampFile);
    const Stamp installedStamp = readStamp(installed + u'/' + stampName);
    const Stamp copyStamp = readStamp(copy + u'/' + stampName);
    const bool upgrade = isNewer(installedStamp, copyStamp);
    // A copy stamped later than the install (a downgrade, or a stamp from the future) takes no
    // installed data until an install is newer still; say so, or upgrades stop without a word.
    if (!installedStamp.version.isNull() && isNewer(copyStamp, installedStamp))
        qCWarning(lcStore,
                  "%s holds data of version %s, newer than the installed %s: the installed "
                  "data is not taken",
                  qPrintable(copy), qPrintable(copyStamp.version.toString()),
                  qPrintable(installedStamp.version.toString()));

    // The macro folder is made even when the install ships none; a failure here makes the result
    // false but the walk goes on.
    bool ok = QDir().mkpath(copy + QStringLiteral("/macro"));
    const QDir source(installed);
    QDirIterator it(installed, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = source.relativeFilePath(file);
        if (relative == stampName)
            continue; // written last, once everything else is in place
        const QString target = copy + u'/' + relative;
        if (!QFileInfo::exists(target)) {
            // ok is combined after the call, so one failure does not stop the remaining files from
            // being handled.
            ok = copyMissing(file, target) && ok;
            continue;
        }
        // Without a newer install, existing files stay as they are whatever their treatment.
        if (!upgrade)
            continue;
        switch (treatmentOf(relative)) {
        case Treatment::Keep:
            break;
        case Treatment::Replace:
            ok = replace(file, target) && ok;
            break;
        case Treatment::MergeGlobal:
            ok = mergeGlobalFile(file, target) && ok;
            break;
        }
    }
    if (upgrade && ok) {
        // Copied byte for byte, so the next isNewer sees the same version and digest and returns
        // false.
        ok = replace(installed + u'/' + stampName, copy + u'/' + stampName);
        if (ok)
            qCInfo(lcStore, "%s took the shipped data of version %s", qPrintable(copy),
                   qPrintable(installedStamp.version.toString()));
    }
    return ok;
}
