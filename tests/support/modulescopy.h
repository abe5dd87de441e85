#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariantMap>

// A private copy of the shipped modules folder (images left out) in a temporary folder, so tests
// never touch the files of the source tree.
class ModulesCopy {
public:
    explicit ModulesCopy(const QString& from = QStringLiteral(MOUSE_DATA_DIR))
    {
        ok_ = tmp_.isValid() && copyTree(from, dir());
    }

    bool isValid() const { return ok_; }
    QString dir() const { return tmp_.path() + QStringLiteral("/modules"); }
    QString file(const QString& relative) const { return dir() + u'/' + relative; }

    QByteArray read(const QString& relative) const
    {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(file(relative)).absolutePath());
        QFile f(file(relative));
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    // Stores settings before a model reads them: "p2.bin/mouse/reportRate" → value is the key
    // mouse/reportRate of setting/p2.bin.
    void setSettings(const QVariantMap& values) const
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const qsizetype slash = it.key().indexOf(u'/');
            QSettings s(file(QStringLiteral("setting/") + it.key().left(slash)),
                        QSettings::IniFormat);
            s.setValue(it.key().mid(slash + 1), it.value());
        }
    }

    // Every file below the folder (relative path → bytes), to show that nothing changed. What is
    // not a regular file (a FIFO would block the reader) is noted, not read; a file beyond 1 MiB
    // is noted by its size and digest.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> all;
        QDirIterator it(tmp_.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(tmp_.path()).relativeFilePath(path);
            const QFileInfo info(path);
            if (!info.isFile() || info.isSymLink()) {
                all.insert(relative, "<not a regular file>");
                continue;
            }
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                all.insert(relative, "<unreadable>");
            } else if (info.size() > (1 << 20)) {
                QCryptographicHash hash(QCryptographicHash::Sha256);
                hash.addData(&f);
                all.insert(relative, QByteArray::number(info.size()) + ' ' + hash.result().toHex());
            } else {
                all.insert(relative, f.readAll());
            }
        }
        return all;
    }

    static bool copyTree(const QString& from, const QString& to)
    {
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        if (!QDir().mkpath(to))
            return false;
        while (it.hasNext()) {
            const QString source = it.next();
            const QString relative = QDir(from).relativeFilePath(source);
            if (relative.startsWith(QLatin1String("img/")))
                continue;
            const QString target = to + u'/' + relative;
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!QFile::copy(source, target))
                return false;
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        }
        return true;
    }

private:
    QTemporaryDir tmp_;
    bool ok_ = false;
};

// A value as a fresh reader parses it from disk. Qt serves a settings file it has seen before from
// memory, so read a copy under a new name.
inline QVariant valueOnDisk(const QString& path, const QString& key)
{
    const QString copy =
        path + QStringLiteral(".%1.probe").arg(QUuid::createUuid().toString(QUuid::Id128));
    if (!QFile::copy(path, copy))
        return {};
    QVariant v;
    {
        const QSettings s(copy, QSettings::IniFormat);
        v = s.value(key);
    }
    QFile::remove(copy);
    return v;
}
