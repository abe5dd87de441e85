/*
 * Decides whether the global file's device table can be used and rebuilds the file from the
 * factory copy when it cannot. damage first runs IniFiles' file-level checks and then parses the
 * file for a device count and section "0". checkAndRepair writes the factory bytes to a temporary
 * file beside the target and copies in each readable key of "common" and "mouse" except the count.
 * It then syncs that file, keeps the old file under a free ".damaged" name and renames the
 * repaired copy into place. Each failure on the way returns Damaged.
 */
#include "store/globalfile.h"

#include "store/inifiles.h"
#include "store/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>

#include <unistd.h>

namespace GlobalFile {

namespace {

const QString kCount = QStringLiteral("common/deviceCount");

// The user's own keys: the groups the global file holds besides the device table.
bool isUserKey(const QString& key)
{
    // "mouse/selectGun" passes; "common/deviceCount" and "3/vid" do not, and isPlainKey also
    // rejects empty keys and keys with control or replacement characters.
    return (key.startsWith(QLatin1String("common/")) || key.startsWith(QLatin1String("mouse/"))) &&
           key != kCount && IniFiles::isPlainKey(key);
}

QString whyUnusable(QSettings& s)
{
    if (s.status() != QSettings::NoError)
        return QStringLiteral("it cannot be parsed");
    const QVariant count = s.value(kCount);
    if (!count.isValid())
        return QStringLiteral("it has no device count");
    bool ok = false;
    const QString text = IniFiles::text(count).trimmed();
    // The count is read as trimmed text, so " 2 " is accepted while "two" or "-1" is refused, and
    // the quoted text is cut to 32 characters.
    const qlonglong n = text.toLongLong(&ok);
    if (!ok || n < 0)
        return QStringLiteral("its device count \"%1\" is not a count").arg(text.left(32));
    // Only section "0" is required for a positive count: a count of 3 with sections 0 and 1
    // passes.
    if (n > 0 && !s.childGroups().contains(QStringLiteral("0")))
        return QStringLiteral("its device count is %1, but it holds no device").arg(n);
    return {};
}

Check damaged(const QString& path, const QString& reason, const QString& why)
{
    Check c;
    c.state = Check::State::Damaged;
    c.file = path;
    c.reason = reason;
    qCWarning(lcStore).noquote() << path << "cannot be used:" << reason << "- and" << why
                                 << "- no mouse can be found until it is mended";
    return c;
}

} // namespace

QString damage(const QString& path)
{
    // A missing file counts as usable; folders, non-regular files and oversize files are refused
    // from stat before QSettings parses anything.
    if (!QFileInfo::exists(path))
        return {};
    const QString unusable = IniFiles::unusableSettingsFile(path);
    if (!unusable.isEmpty())
        return unusable;
    QSettings s(path, QSettings::IniFormat);
    return whyUnusable(s);
}

Check checkAndRepair(const QString& path, const QString& factoryPath)
{
    Check check;
    check.file = path;
    const QString reason = damage(path);
    if (reason.isEmpty())
        return check;
    // The factory copy must pass the same checks, else the repair would only swap one unusable
    // table for another.
    if (!QFileInfo::exists(factoryPath) || !damage(factoryPath).isEmpty())
        return damaged(path, reason, QStringLiteral("the factory copy cannot restore it"));

    const QFileInfo before(path);
    // Size and time before the repair let keepApartFromCache give the new file a different time,
    // so QSettings does not serve the damaged file's cached content; -1 marks a path that is no
    // regular file.
    const qint64 oldSize = before.isFile() ? before.size() : -1;
    const QDateTime oldTime = before.lastModified();

    // The factory copy with what can still be read of the user's own keys.
    const IniFiles::UserFile factory =
        IniFiles::readUserFile(factoryPath, IniFiles::kMaxSettingsFile);
    if (factory.refusal != IniFiles::UserFile::Refusal::None)
        return damaged(path, reason, QStringLiteral("the factory copy cannot be read"));
    // Made in the same folder, so the final rename stays within one file system.
    QTemporaryFile fresh(path + QStringLiteral(".XXXXXX"));
    if (!fresh.open() || fresh.write(factory.bytes) != factory.bytes.size() || !fresh.flush())
        return damaged(path, reason, QStringLiteral("no repaired copy could be written"));
    fresh.close();
    int kept = 0;
    {
        QSettings merged(fresh.fileName(), QSettings::IniFormat);
        // Old keys are read only when the damaged file passes the stat checks; a folder or an
        // oversize file contributes none.
        if (IniFiles::unusableSettingsFile(path).isEmpty()) {
            const QSettings old(path, QSettings::IniFormat);
            for (const QString& key : old.allKeys()) {
                if (isUserKey(key)) {
                    merged.setValue(key, old.value(key));
                    ++kept;
                }
            }
        }
        merged.sync();
        if (merged.status() != QSettings::NoError)
            return damaged(path, reason, QStringLiteral("no repaired copy could be written"));
    }
    {
        QFile f(fresh.fileName());
        // The repaired bytes must be on disk before the rename makes them the global file.
        if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0)
            return damaged(path, reason, QStringLiteral("no repaired copy could be written"));
    }

    // The damaged file stays beside it, whatever it is: a link to it where one can be made (the
    // file itself then stays in place until the replacement is complete), else it is renamed.
    const QString aside = IniFiles::freeNameBeside(path, QStringLiteral(".damaged"));
    const QByteArray from = QFile::encodeName(path);
    const QByteArray keep = QFile::encodeName(aside);
    if (::link(from.constData(), keep.constData()) != 0 &&
        ::rename(from.constData(), keep.constData()) != 0)
        return damaged(path, reason, QStringLiteral("it cannot be moved aside"));
    // When the link succeeded, the original still sits at path, so a failed rename moves nothing
    // back and the ".damaged" link stays beside it.
    if (::rename(QFile::encodeName(fresh.fileName()).constData(), from.constData()) != 0) {
        // Put back what was moved, so that nothing is lost.
        if (!QFileInfo::exists(path))
            ::rename(keep.constData(), from.constData());
        return damaged(path, reason, QStringLiteral("the repaired copy cannot take its place"));
    }
    // The temporary name now belongs to the global file.
    fresh.setAutoRemove(false);
    IniFiles::keepApartFromCache(path, oldSize, oldTime);
    // Syncs the folder so that the rename itself survives a power cut.
    IniFiles::syncFolderOf(path);

    check.state = Check::State::Repaired;
    check.reason = reason;
    check.kept = aside;
    qCWarning(lcStore).noquote() << path << "could not be used:" << reason
                                 << "- it was restored from" << factoryPath << "with" << kept
                                 << "of its own keys; the damaged file is kept as" << aside;
    return check;
}

} // namespace GlobalFile
