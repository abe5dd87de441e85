#pragma once

#include <QByteArray>
#include <QString>

// Where meridax-mousectl writes a backup. Paths are the system's bytes, as given on the command
// line: a name need not be UTF-8.
namespace ctl {

// The folders a backup is never written into: any folder holding the program's settings (a
// "modules" folder, known by its setting/apConfig.bin) and the program's own data folder.
// settingsRoots: further folders to refuse (tests; the program's data folder in the tool).
struct BackupTarget {
    QByteArray path; // the file actually written, absolute; empty when refused
    QString refusal; // why nothing was written
};

// Writes data as the backup file at path: a new regular file, or one that is already a backup of
// this program; with force any other regular file too. Never a FIFO, a device, a folder, a
// symbolic link, or a file in the program's own folders. The data goes to a temporary file beside
// it, synced, then renamed into place, so that path is its old self or the whole backup.
BackupTarget writeBackupFile(const QByteArray& path, const QByteArray& data, bool force,
                             const QByteArray& dataFolder = {});

// A path's bytes for a message: what is not UTF-8 text shown as \xNN, control characters escaped.
QString shownPath(const QByteArray& path);

} // namespace ctl
