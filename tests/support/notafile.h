#pragma once
// What may stand where a program expects one of its small text files: a FIFO (which would block an
// ordinary open), a file far too large, a folder. Each is made at path for a test to meet.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#include <sys/stat.h>

namespace notafile {

inline void addRows()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("file of 2 MiB") << QStringLiteral("huge");
    QTest::newRow("folder") << QStringLiteral("folder");
}

// True when made.
inline bool make(const QString& kind, const QString& path)
{
    if (kind == QLatin1String("fifo"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkpath(path);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(2 << 20);
}

// What is at path is still what make() put there.
inline bool unchanged(const QString& kind, const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    if (kind == QLatin1String("fifo"))
        return S_ISFIFO(st.st_mode);
    if (kind == QLatin1String("folder"))
        return S_ISDIR(st.st_mode);
    return S_ISREG(st.st_mode) && st.st_size == (2 << 20);
}

} // namespace notafile
