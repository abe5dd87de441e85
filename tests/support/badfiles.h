#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

// What an unlucky or hostile user can put where the program reads a file.
enum class BadFile {
    Garbage,   // 4 KiB of noise
    Empty,     // zero bytes
    Huge,      // 50 MB (sparse: made at once, read at length)
    Fifo,      // a named pipe nobody writes: opening it for reading blocks
    Directory, // a folder of that name
    Vanished,  // nothing there (chosen, then removed)
};
Q_DECLARE_METATYPE(BadFile)

// Noise that is the same at every run.
inline QByteArray noise(int size, quint32 seed = 12345)
{
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes.append(char(seed >> 24));
    }
    return bytes;
}

// Puts a file of that kind at path, replacing nothing: false when path exists or it cannot be made.
inline bool makeBadFile(const QString& path, BadFile kind)
{
    if (QFileInfo::exists(path))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    switch (kind) {
    case BadFile::Garbage:
    case BadFile::Empty: {
        QFile f(path);
        const QByteArray bytes = kind == BadFile::Garbage ? noise(4096) : QByteArray();
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    case BadFile::Huge: {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(50 * 1000 * 1000);
    }
    case BadFile::Fifo:
        return ::mkfifo(native.constData(), 0600) == 0;
    case BadFile::Directory:
        return QDir().mkpath(path);
    case BadFile::Vanished:
        return true;
    }
    return false;
}

inline const char* badFileName(BadFile kind)
{
    switch (kind) {
    case BadFile::Garbage:
        return "garbage";
    case BadFile::Empty:
        return "empty";
    case BadFile::Huge:
        return "huge";
    case BadFile::Fifo:
        return "FIFO";
    case BadFile::Directory:
        return "directory";
    case BadFile::Vanished:
        return "vanished";
    }
    return "?";
}
