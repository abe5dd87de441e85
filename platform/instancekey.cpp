/*
 * Builds this program's per-user identity key and finds a runtime folder that only this user can
 * reach. instanceKey() hashes the canonical executable path together with the real user id.
 * userRuntimeDirectory() tries XDG_RUNTIME_DIR, then a folder of its own in the cache folder; both
 * go through checkFolder(). That check refuses links with lstat, opens the path with O_NOFOLLOW
 * and O_DIRECTORY, and has problemOf() test the open descriptor for type, owner and mode.
 * warnOnce() keeps repeated problems to one log line each.
 */
#include "instancekey.h"
#include "logging.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kPrivateMode = 0700;

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Checks an open folder; makes it 0700 first when this process has just created it.
QString problemOf(int fd, bool justCreated)
{
    // Checked through the descriptor, so the tests apply to the folder actually opened, not
    // whatever the path names later.
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return errnoText(errno);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("not a folder");
    // Compared with the effective user id; a folder owned by anyone else is refused.
    if (st.st_uid != geteuid())
        return QStringLiteral("owned by user %1").arg(st.st_uid);
    // Only a folder this call created is changed to exactly 0700, since umask may have cut bits
    // (umask 0277 gives 0500); existing folders are never altered, and a failed fchmod falls
    // through to the check below.
    if (justCreated && (st.st_mode & 07777) != kPrivateMode && fchmod(fd, kPrivateMode) == 0)
        st.st_mode = (st.st_mode & ~mode_t(07777)) | kPrivateMode;
    // Exactly 0700 is required: 0750, 0711 or 0700 plus a sticky bit (01700) are all refused.
    if ((st.st_mode & 07777) != kPrivateMode)
        return QStringLiteral("mode %1 instead of 0700")
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

// Opens path as a folder without following a link at its end.
QString checkFolder(const QString& path, bool justCreated)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QStringLiteral("not an absolute path");
    const QByteArray native = QFile::encodeName(path);
    struct stat link {};
    // lstat() first gives a clear "symbolic link" message; O_NOFOLLOW below still refuses a link
    // put in place after this check.
    if (lstat(native.constData(), &link) != 0)
        return errnoText(errno);
    if (S_ISLNK(link.st_mode))
        return QStringLiteral("a symbolic link");
    const int fd = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errnoText(errno);
    const QString problem = problemOf(fd, justCreated);
    close(fd);
    return problem;
}

// Each problem is reported once, not at every use of the folder.
void warnOnce(const QString& text)
{
    // Function-local statics shared by all threads under the mutex; the list keeps every distinct
    // text for the process's life.
    static QMutex mutex;
    static QStringList said;
    const QMutexLocker lock(&mutex);
    if (said.contains(text))
        return;
    said << text;
    qCWarning(lcPlatform).noquote() << text;
}

} // namespace

QString instanceKey()
{
    return instanceKey(QCoreApplication::applicationFilePath());
}

QString instanceKey(QString path)
{
    // Links are resolved so one executable reached by different paths gets one key; an
    // unresolvable path (e.g. a missing file) is hashed as given.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        path = canonical;
    // The key joins a fixed prefix, the real user id and the first 16 hex digits (64 bits) of the
    // SHA-1 of the path's UTF-8 bytes.
    const QByteArray digest = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("meridax-mouse-%1-%2")
        .arg(uint(getuid()))
        .arg(QString::fromLatin1(digest.toHex().left(16)));
}

QString privateFolderProblem(const QString& path)
{
    return checkFolder(path, false);
}

QString userRuntimeDirectory()
{
    const QString xdg = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!xdg.isEmpty()) {
        // XDG_RUNTIME_DIR gets no special trust: it must pass the same check, or a warning is
        // logged and the own folder is used.
        const QString problem = privateFolderProblem(xdg);
        if (problem.isEmpty())
            return xdg;
        warnOnce(QStringLiteral("XDG_RUNTIME_DIR %1 is not private (%2); using a folder of our own")
                     .arg(xdg, problem));
    }

    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // mkpath() creates the cache folder when missing; an empty location or failure gives no
    // folder.
    if (cache.isEmpty() || !QDir().mkpath(cache)) {
        warnOnce(QStringLiteral("No private runtime folder: the cache folder %1 cannot be made")
                     .arg(cache));
        return {};
    }
    const QString own = QDir(cache).absoluteFilePath(QStringLiteral("meridax-mouse-runtime"));
    // mkdir fails when the folder already exists, so created is true only for this call's own
    // folder, which is then the only one problemOf() may change.
    const bool created = mkdir(QFile::encodeName(own).constData(), kPrivateMode) == 0;
    const QString problem = checkFolder(own, created);
    // Callers get an empty string here and must cope without a runtime folder.
    if (!problem.isEmpty()) {
        warnOnce(
            QStringLiteral("No private runtime folder: %1 is unusable (%2)").arg(own, problem));
        return {};
    }
    return own;
}
