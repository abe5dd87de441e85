/*
 * Keeps the pending-send mark as one file in the data folder. set writes the name of what set it,
 * atomically and synced; clear removes the file; isSet and what read it back.
 */
#include "store/sendmarker.h"

#include "store/inifiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace SendMarker {

QString path(const QString& dataDir)
{
    return dataDir + QStringLiteral("/profile-send-pending");
}

bool set(const QString& dataDir, const QString& what)
{
    QDir().mkpath(dataDir);
    return IniFiles::writeFileAtomically(what.toUtf8() + '\n', path(dataDir), true);
}

void clear(const QString& dataDir)
{
    if (QFile::remove(path(dataDir)))
        IniFiles::syncFolderOf(path(dataDir));
}

bool isSet(const QString& dataDir)
{
    const QFileInfo info(path(dataDir));
    // A dangling symlink still counts as set, because exists follows the link.
    return info.exists() || info.isSymLink();
}

QString what(const QString& dataDir)
{
    const IniFiles::UserFile file = IniFiles::readUserFile(path(dataDir), 256);
    return QString::fromUtf8(file.bytes).trimmed();
}

} // namespace SendMarker
