#pragma once

// What the fuzz targets share: a private copy of the shipped data to read inputs from, a way to
// put an input in place so that Qt's memory of an earlier file of that name does not stand in for
// it, and a check that aborts (which the fuzzer reports with the input) when a promise is broken.
#include "tests/support/modulescopy.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>

namespace fuzz {

inline ModulesCopy& scratch()
{
    static ModulesCopy copy;
    if (!copy.isValid() || !QDir().mkpath(copy.file(QStringLiteral("macro")))) {
        std::fputs("no copy of the shipped data\n", stderr);
        std::abort();
    }
    return copy;
}

// Writes bytes as the file at path (relative to the modules folder), with a modification time of
// its own: Qt serves a settings file it has seen with the same size and time from memory.
inline QString put(const QString& relative, const QByteArray& bytes)
{
    const QString path = scratch().file(relative);
    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    f.close();
    static std::atomic<long> stamp{1'000'000'000};
    const long seconds = stamp.fetch_add(1);
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
    return path;
}

inline QByteArray input(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace fuzz

// A promise the program makes about any input: broken, the run stops here with the reason.
#define FUZZ_CHECK(condition, what)                                                                \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "broken: %s (%s:%d)\n", what, __FILE__, __LINE__);                \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
