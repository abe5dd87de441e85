#include "store/inifiles.h"

#include "store/logging.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <atomic>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace IniFiles {

QString text(const QVariant& value, QStringView sep)
{
    switch (value.typeId()) {
    case QMetaType::QStringList:
        return value.toStringList().join(sep);
    case QMetaType::QVariantList: {
        QStringList parts;
        for (const QVariant& v : value.toList())
            parts.append(v.toString());
        return parts.join(sep);
    }
    default:
        return value.toString();
    }
}

QVariantList list(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QStringList: {
        QVariantList out;
        for (const QString& s : value.toStringList())
            out.append(s);
        return out;
    }
    case QMetaType::QVariantList:
        return value.toList();
    default:
        return {};
    }
}

bool isPlainFileName(const QString& name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

bool replaceFileAtomically(const QString& source, const QString& target)
{
    const QFileInfo src(source);
    const QFileInfo dst(target);
    if (!src.isFile())
        return false;
    if (dst.exists() && src.canonicalFilePath() == dst.canonicalFilePath())
        return true;

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target); // refuses a target that is not writable
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (;;) {
        const QByteArray chunk = in.read(64 * 1024);
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError) {
                out.cancelWriting();
                return false;
            }
            break;
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit())
        return false;
    // The file's bytes reached the disk before the rename; the rename itself lives in the folder.
    if (!syncFolderOf(target))
        qCWarning(lcStore).noquote()
            << "The replacement of" << target << "may not survive a power cut";
    return true;
}

bool syncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void forgetCachedSettings(const QString& path)
{
    if (QFileInfo::exists(path))
        return;
    // Opening settings on a missing file makes Qt re-read it as empty; an empty file is not kept.
    QSettings probe(path, QSettings::IniFormat);
}

void keepApartFromCache(const QString& path, qint64 oldSize, const QDateTime& oldTime)
{
    if (oldSize < 0)
        return; // there was no file, so nothing of it is remembered
    for (int seconds = 1; seconds <= 2; ++seconds) {
        const QFileInfo now(path);
        if (now.size() != oldSize || now.lastModified() != oldTime)
            return;
        QFile f(path);
        if (!f.open(QIODevice::ReadWrite))
            return;
        // Whole seconds: some file systems keep no finer times.
        f.setFileTime(oldTime.addSecs(seconds), QFileDevice::FileModificationTime);
    }
}

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

UserFile readUserFile(const QString& path, qint64 maxBytes)
{
    return readUserFile(QFile::encodeName(path), maxBytes);
}

QString userFileReason(const UserFile& file, qint64 maxBytes)
{
    switch (file.refusal) {
    case UserFile::Refusal::None:
        return {};
    case UserFile::Refusal::NotARegularFile:
        return QStringLiteral("it is not a regular file");
    case UserFile::Refusal::TooLarge:
        return QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
    case UserFile::Refusal::Missing:
    case UserFile::Refusal::Unreadable:
        break;
    }
    return file.reason;
}

UserFile readUserFile(const QByteArray& native, qint64 maxBytes)
{
    UserFile out;
    // O_NONBLOCK: opening a FIFO waits for a writer otherwise; it makes no difference to a regular
    // file, which is all that is read here.
    const Fd fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        out.refusal = error == ENOENT || error == ENOTDIR ? UserFile::Refusal::Missing
                                                          : UserFile::Refusal::Unreadable;
        out.reason = systemReason(error);
        return out;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        out.refusal = UserFile::Refusal::Unreadable;
        out.reason = systemReason(errno);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.refusal = UserFile::Refusal::NotARegularFile;
        return out;
    }
    if (st.st_size > maxBytes) {
        out.refusal = UserFile::Refusal::TooLarge;
        return out;
    }
    // Sized for the file as it stands, plus one byte that tells a file that grew meanwhile; such a
    // file is read on, up to one byte more than allowed. The bytes are kept (a settings file's
    // last good state), so the buffer must not be the limit's size.
    const qsizetype limit = qsizetype(maxBytes) + 1;
    QByteArray bytes(std::min(limit, qsizetype(st.st_size) + 1), Qt::Uninitialized);
    qsizetype have = 0;
    while (have < limit) {
        if (have == bytes.size())
            bytes.resize(std::min(limit, 2 * have + 4096));
        const ssize_t n = ::read(fd.get(), bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.refusal = UserFile::Refusal::Unreadable;
            out.reason = systemReason(errno);
            return out;
        }
        if (n == 0)
            break;
        have += n;
    }
    if (have > maxBytes) {
        out.refusal = UserFile::Refusal::TooLarge;
        return out;
    }
    bytes.truncate(have);
    bytes.squeeze();
    out.bytes = bytes;
    return out;
}

bool writeFileAtomically(const QByteArray& bytes, const QString& target, bool mayReplace)
{
    const QFileInfo info(target);
    if (!mayReplace && (info.exists() || info.isSymLink()))
        return false;
    QTemporaryFile tmp(info.absolutePath() + u'/' + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!tmp.open() || tmp.write(bytes) != bytes.size() || !tmp.flush() ||
        ::fsync(tmp.handle()) != 0)
        return false;
    const QByteArray from = QFile::encodeName(tmp.fileName());
    const QByteArray to = QFile::encodeName(info.absoluteFilePath());
    const QDateTime oldTime = info.lastModified();
    const qint64 oldSize = info.exists() ? info.size() : -1;
    if (mayReplace) {
        if (::rename(from.constData(), to.constData()) != 0)
            return false;
        tmp.setAutoRemove(false); // it is the target now
    } else {
        // A hard link is made only where no file of that name exists: nothing is ever replaced,
        // even by a file that appeared since the check above.
        forgetCachedSettings(target);
        if (::link(from.constData(), to.constData()) != 0)
            return false;
    }
    // The old file's settings content must not be served for the new one.
    keepApartFromCache(target, oldSize, oldTime);
    if (!syncFolderOf(target))
        qCWarning(lcStore).noquote()
            << "The replacement of" << target << "may not survive a power cut";
    return true;
}

QString writeFailureReason(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir())
        return systemReason(ENOENT);
    const QByteArray probe =
        QFile::encodeName(folder + QStringLiteral("/.write-probe-%1").arg(::getpid()));
    const Fd fd(::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        return systemReason(errno);
    QString reason;
    const QByteArray fill(qsizetype(std::max<qint64>(info.size(), 0) + 4096), ' ');
    qsizetype written = 0;
    while (reason.isEmpty() && written < fill.size()) {
        const ssize_t n =
            ::write(fd.get(), fill.constData() + written, size_t(fill.size() - written));
        if (n < 0 && errno != EINTR)
            reason = systemReason(errno);
        else if (n > 0)
            written += n;
    }
    if (reason.isEmpty() && ::fsync(fd.get()) != 0)
        reason = systemReason(errno);
    ::unlink(probe.constData());
    if (!reason.isEmpty())
        return reason;
    if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return systemReason(errno);
    return QStringLiteral("the write did not complete");
}

QString unusableSettingsFile(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a regular file");
    if (st.st_size > kMaxSettingsFile)
        return QStringLiteral("it is larger than %1 bytes").arg(kMaxSettingsFile);
    return {};
}

QString freeNameBeside(const QString& path, const QString& suffix)
{
    QString name = path + suffix;
    for (int n = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = path + suffix + u'.' + QString::number(n);
    return name;
}

std::optional<ParsedSettings> parseSettings(const QByteArray& bytes)
{
    const Fd fd(::memfd_create("meridax-settings", MFD_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        done += n;
    }
    // Qt serves a settings file it parsed before from memory while its path, size and time are
    // the same; memory files reuse descriptor numbers, so each gets a time of its own.
    static std::atomic<qint64> stamp{1'000'000'000};
    const qint64 seconds = stamp.fetch_add(1);
    const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
    if (::futimens(fd.get(), times) != 0)
        return std::nullopt;
    const QSettings parsed(QStringLiteral("/proc/self/fd/%1").arg(fd.get()), QSettings::IniFormat);
    ParsedSettings out;
    out.status = parsed.status();
    for (const QString& key : parsed.allKeys())
        out.values.insert(key, parsed.value(key));
    return out;
}

std::optional<QByteArray> currentBytes(const QString& path)
{
    UserFile file = readUserFile(path, kMaxSettingsFile);
    if (file.refusal != UserFile::Refusal::None)
        return std::nullopt;
    return file.bytes;
}

QString checkWritten(const QSettings& settings, const std::optional<QByteArray>& lastGood)
{
    const QString path = settings.fileName();
    if (path.isEmpty())
        return settings.status() == QSettings::NoError ? QString() : systemReason(ENOENT);
    QString reason;
    {
        // A settings object keeps the first error it met for good, so its status cannot tell
        // whether this write failed. A second object on the file shares its pending changes: its
        // sync retries them, and its status is this attempt's.
        QSettings probe(path, QSettings::IniFormat);
        probe.sync();
        if (probe.status() == QSettings::AccessError)
            reason = writeFailureReason(path);
    }
    if (reason.isEmpty()) {
        const QStringList keys = settings.allKeys();
        const std::optional<QByteArray> now = currentBytes(path);
        if (!now) {
            if (keys.isEmpty())
                return {};
            reason = writeFailureReason(path);
        } else {
            const std::optional<ParsedSettings> disk = parseSettings(*now);
            if (!disk)
                return {}; // cannot tell; Qt said it was written
            bool holds = disk->values.size() == keys.size();
            for (qsizetype i = 0; holds && i < keys.size(); ++i) {
                const auto found = disk->values.constFind(keys[i]);
                holds =
                    found != disk->values.cend() && text(*found) == text(settings.value(keys[i]));
            }
            if (holds)
                return {};
            reason = writeFailureReason(path);
        }
    }
    // Never left half-written: what was there before comes back.
    if (lastGood && currentBytes(path) != lastGood)
        writeFileAtomically(*lastGood, path, true);
    return reason;
}

bool isPlainKey(const QString& key)
{
    if (key.isEmpty())
        return false;
    for (const QChar c : key) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::ReplacementCharacter ||
            c.isNonCharacter() || c.isSurrogate())
            return false;
    }
    return true;
}

} // namespace IniFiles
