/*
 * Stores the four name lists as keys of one INI file, mapping a type number to its key through a
 * fixed table. Each call opens the file afresh with QSettings. Writes pad a one-name list with the
 * sentinel, set aside an unusable file first and check the result against the earlier bytes. Reads
 * refuse an unusable file, and names() strips the padding again.
 */
#include "store/namelists.h"

#include "store/inifiles.h"
#include "store/logging.h"

#include <QFile>
#include <QSettings>

#include <array>

namespace {
// The index in this table is the type number, so the order must stay as it is; type 3 maps to
// gun/selectGun.
constexpr std::array<QLatin1StringView, 4> Keys{
    QLatin1StringView("macro/macroName"),
    QLatin1StringView("gun/gunName"),
    QLatin1StringView("profile/profileName"),
    QLatin1StringView("gun/selectGun"),
};
} // namespace

NameLists::NameLists(const QString& modulesDir)
    : file_(modulesDir + QStringLiteral("/setting/name.bin"))
{}

QString NameLists::keyOf(uint type)
{
    // Type 4 or above gives an empty key, and every caller then stops.
    if (type >= Keys.size())
        return {};
    return Keys[type];
}

void NameLists::updataNameList(uint type, const QStringList& nameList)
{
    const QString key = keyOf(type);
    if (key.isEmpty())
        return;
    QStringList names = nameList;
    // ["a"] is stored as ["a", Sentinel]. Empty lists and lists of two or more names are stored as
    // given.
    if (names.size() == 1)
        names.append(Sentinel);
    if (const QString unusable = IniFiles::unusableSettingsFile(file_); !unusable.isEmpty()) {
        // Reading it first would block (a FIFO) or take long (a huge file); renamed, it is kept.
        const QString aside = IniFiles::freeNameBeside(file_, QStringLiteral(".unusable"));
        if (!QFile::rename(file_, aside)) {
            qCWarning(lcStore).noquote() << file_ << "is not written:" << unusable;
            return;
        }
        qCWarning(lcStore).noquote()
            << file_ << "is not used:" << unusable << "- moved aside to" << aside;
    }
    const std::optional<QByteArray> before = IniFiles::currentBytes(file_);
    QSettings file(file_, QSettings::IniFormat);
    // Removing the key, rather than storing an empty list, leaves no value behind for getNameList
    // to read.
    if (names.isEmpty())
        file.remove(key);
    else
        file.setValue(key, names);
    file.sync();
    // The list stays as it was rather than cut short by a full disk; the change is lost, and said.
    if (const QString reason = IniFiles::checkWritten(file, before); !reason.isEmpty())
        qCWarning(lcStore).noquote() << file_ << "cannot be written:" << reason;
}

QStringList NameLists::getNameList(uint type) const
{
    const QString key = keyOf(type);
    if (key.isEmpty())
        return {};
    if (const QString unusable = IniFiles::unusableSettingsFile(file_); !unusable.isEmpty()) {
        qCWarning(lcStore).noquote() << file_ << "is not read:" << unusable;
        return {};
    }
    const QSettings file(file_, QSettings::IniFormat);
    QStringList names;
    for (const QVariant& v : IniFiles::list(file.value(key)))
        names.append(v.toString());
    return names;
}

QStringList NameLists::names(uint type) const
{
    QStringList list = getNameList(type);
    // The sentinel is dropped only from an exact two-item list whose second item is the sentinel.
    if (list.size() == 2 && list[1] == Sentinel)
        list.removeLast();
    return list;
}
