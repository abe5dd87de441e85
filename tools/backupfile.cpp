/*
 * Writes a settings backup to a path the user names, for the command-line tool, and formats byte
 * paths for display. writeBackupFile checks the path in steps: a file name, an existing folder, a
 * folder outside the program's own folders, and nothing there but a regular file that is a backup
 * of ours unless forced. It then writes the data to a temporary file beside the target, syncs it
 * and puts it in place. Each refusal returns an empty path and a message naming the path through
 * shownPath.
 */
#include "tools/backupfile.h"

#include "store/backup.h"
#include "store/inifiles.h"
#include "tools/ctlcommand.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ctl {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A refusal: an empty path and the message "cannot write <path>: <why>", with the path escaped.
BackupTarget refused(const QByteArray& path, const QString& why)
{
    return {{}, QStringLiteral("cannot write %1: %2").arg(shownPath(path), why)};
}

// Uses lstat, so a dangling symbolic link still counts as present.
bool exists(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// The program's settings folder (or its data folder) that holds folder, if any.
QByteArray programFolderHolding(const QByteArray& folder, const QByteArray& dataFolder)
{
    // Walks up one component at a time, e.g. /a/b/c, /a/b, /a, /; the first folder holding
    // setting/apConfig.bin, or equal to dataFolder, is returned. Paths are compared as bytes;
    // writeBackupFile passes both already resolved.
    for (QByteArray d = folder; !d.isEmpty();) {
        if (exists(d + "/setting/apConfig.bin"))
            return d;
        if (!dataFolder.isEmpty() && d == dataFolder)
            return d;
        if (d == "/")
            break;
        const qsizetype slash = d.lastIndexOf('/');
        // Both "/a" and a name with no slash step to "/".
        d = slash <= 0 ? QByteArray("/") : d.left(slash);
    }
    return {};
}

// Follows links, "." and ".."; empty on failure, leaving errno as realpath set it for the caller
// to report.
QByteArray canonical(const QByteArray& path)
{
    char resolved[PATH_MAX];
    return ::realpath(path.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

// Any refusal by readUserFile under Backup::kMaxFileSize, or JSON whose top-level "format" differs
// from Backup::kFormat, means the file is not a backup of ours.
bool isOurBackup(const QByteArray& path)
{
    const IniFiles::UserFile file = IniFiles::readUserFile(path, Backup::kMaxFileSize);
    if (file.refusal != IniFiles::UserFile::Refusal::None)
        return false;
    const QJsonObject root = QJsonDocument::fromJson(file.bytes).object();
    return root.value(QLatin1String("format")).toString() == QLatin1String(Backup::kFormat);
}

// Loops until every byte is out, retrying when interrupted; a write of zero bytes or an error
// fails. fsync then puts the bytes on disk before the file is moved into place.
bool writeAll(int fd, const QByteArray& data)
{
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}

} // namespace

// A lead byte's high bits give the sequence length, and the piece is decoded alone; a clean decode
// is passed through ctl::shown, otherwise the lead byte alone becomes \xNN and decoding resumes at
// the next byte. For example, "x\xff.json" shows as x\xff.json and "caf\xc3\xa9" as café.
QString shownPath(const QByteArray& path)
{
    QString out;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (qsizetype i = 0; i < path.size();) {
        // The longest valid UTF-8 sequence from i, one character at a time.
        qsizetype n = 1;
        const uchar lead = uchar(path[i]);
        if (lead >= 0xF0)
            n = 4;
        else if (lead >= 0xE0)
            n = 3;
        else if (lead >= 0xC0)
            n = 2;
        const QByteArray piece = path.mid(i, n);
        const QString text = utf8.decode(piece);
        // Bytes below 0x80 always count as text, and shown escapes any controls among them. A
        // piece cut short at the end of the path, or one that decodes to nothing, falls back to
        // hex.
        if (lead < 0x80 || (piece.size() == n && !utf8.hasError() && !text.isEmpty())) {
            out += ctl::shown(text);
            i += n;
        } else {
            out += QStringLiteral("\\x%1").arg(uint(lead), 2, 16, QLatin1Char('0'));
            i += 1;
        }
        // Resetting keeps an error in one piece from carrying into the next.
        utf8.resetState();
    }
    return out;
}

BackupTarget writeBackupFile(const QByteArray& path, const QByteArray& data, bool force,
                             const QByteArray& dataFolder)
{
    if (path.isEmpty() || path.endsWith('/'))
        return refused(path, QStringLiteral("it names a folder"));
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray base = slash < 0 ? path : path.mid(slash + 1);
    // No slash means the current folder; a slash only at the start means the root.
    const QByteArray folderGiven = slash < 0    ? QByteArray(".")
                                   : slash == 0 ? "/"
                                                : path.left(slash);
    if (base == "." || base == "..")
        return refused(path, QStringLiteral("it names a folder"));
    // The folder is resolved, so links and ".." in it are followed before the checks; only the
    // last name is kept as given and examined with lstat below.
    const QByteArray folder = canonical(folderGiven);
    struct stat fst {};
    if (folder.isEmpty())
        return refused(path, systemReason(errno));
    // realpath also succeeds on a regular file, as in "notes.txt/b.json", so the folder must be
    // checked to be a directory.
    if (::stat(folder.constData(), &fst) != 0 || !S_ISDIR(fst.st_mode))
        return refused(path, systemReason(ENOTDIR));
    const QByteArray canonicalData = dataFolder.isEmpty() ? QByteArray() : canonical(dataFolder);
    // Test case: for root/modules/setting/p2.bin the walk reaches root/modules, where
    // setting/apConfig.bin exists, so the write is refused.
    if (const QByteArray own = programFolderHolding(folder, canonicalData); !own.isEmpty())
        return refused(
            path, QStringLiteral("it is inside the program's own folder %1").arg(shownPath(own)));
    // Avoids a doubled slash when the folder is the root.
    const QByteArray target = (folder == "/" ? QByteArray() : folder) + '/' + base;

    struct stat st {};
    const bool isNew = ::lstat(target.constData(), &st) != 0;
    // Only "no such file" means the name is free; any other lstat failure, such as a denied
    // permission, refuses.
    if (isNew && errno != ENOENT)
        return refused(path, systemReason(errno));
    mode_t mode = 0666;
    if (!isNew) {
        if (S_ISLNK(st.st_mode))
            return refused(path, QStringLiteral("it is a symbolic link"));
        if (S_ISDIR(st.st_mode))
            return refused(path, QStringLiteral("it is a folder"));
        if (!S_ISREG(st.st_mode))
            return refused(path, QStringLiteral("it is not a regular file"));
        // --force lifts only this check; the kind checks above hold even when forced.
        if (!force && !isOurBackup(target))
            return refused(path, QStringLiteral("it is not a backup of this program (--force "
                                                "writes over it)"));
        mode = st.st_mode & 07777;
    } else {
        // The umask can only be read by setting it, so it is put back at once; a new file gets
        // 0666 less the umask, while an existing file keeps its permission bits.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    // The temporary sits in the same folder, so link and rename stay on one file system. mkstemp
    // creates it with mode 0600, hence the fchmod that follows.
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return refused(path, systemReason(errno));
    const bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, data);
    // errno is kept before close can change it.
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.constData());
        return refused(path, systemReason(writeError));
    }
    // A new file is linked in place, so that a file that appeared meanwhile is never replaced.
    const bool placed = isNew ? ::link(temporary.constData(), target.constData()) == 0
                              : ::rename(temporary.constData(), target.constData()) == 0;
    const int placeError = errno;
    // After a link the temporary is a second name to drop, and after a failed rename it is the
    // only copy; a successful rename has already taken it.
    if (isNew || !placed)
        ::unlink(temporary.constData());
    if (!placed)
        return refused(path, systemReason(placeError));
    // Syncing the folder puts the new name itself on disk; the outcome of this step does not
    // change the result.
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    // The returned path is the resolved target, which can differ from the path given when the
    // folder holds links.
    return {target, {}};
}

} // namespace ctl
