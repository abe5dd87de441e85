#include "deviceentry.h"

#include "hidbackend.h"
#include "logging.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

#include <atomic>

namespace {

QString text(QSettings& s, const QString& key)
{
    return s.value(key).toString().trimmed();
}

// Hexadecimal text, with or without a "0x" prefix; anything else reads as 0.
qulonglong hexValue(QString t)
{
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, 16);
    return ok ? v : 0;
}

uint16_t hex16(QSettings& s, const QString& key)
{
    return static_cast<uint16_t>(hexValue(text(s, key)) & 0xFFFF);
}

} // namespace

namespace {

constexpr qint64 kMaxSettingsBytes = 1 << 20;

// The number of entries to read: the stored count, cut to the groups that exist.
int entryCount(QSettings& s)
{
    const qlonglong stored = s.value(QStringLiteral("common/deviceCount"), 0).toLongLong();
    if (stored <= 0)
        return 0;
    const QStringList groups = s.childGroups();
    const qlonglong limit = std::min<qlonglong>(stored, kMaxDeviceEntries);
    int count = 0;
    while (count < limit && groups.contains(QString::number(count)))
        ++count;
    // The table is read at every device check: one line per count that was cut, not per check.
    static std::atomic<qlonglong> lastReported{-1};
    if (count < stored && lastReported.exchange(stored) != stored)
        qCWarning(lcLink).noquote()
            << QStringLiteral("%1: the device count is %2, but %3 device groups follow without a "
                              "gap (at most %4): %3 are read")
                   .arg(s.fileName())
                   .arg(stored)
                   .arg(count)
                   .arg(kMaxDeviceEntries);
    return count;
}

} // namespace

DeviceTable readDeviceTable(QSettings& s)
{
    DeviceTable table;
    const int count = entryCount(s);
    for (int i = 0; i < count; ++i) {
        s.beginGroup(QString::number(i));
        DeviceEntry e;
        if (s.contains(QStringLiteral("type")))
            e.type = static_cast<int>(hexValue(text(s, QStringLiteral("type"))));
        e.vid = hex16(s, QStringLiteral("vid"));
        e.pid = hex16(s, QStringLiteral("pid"));
        e.usagePage = hex16(s, QStringLiteral("usagePage"));
        e.usage = hex16(s, QStringLiteral("usage"));
        e.usagePage2 = hex16(s, QStringLiteral("usagePage2"));
        e.usage2 = hex16(s, QStringLiteral("usage2"));
        if (s.contains(QStringLiteral("reportLength")))
            e.reportLength = text(s, QStringLiteral("reportLength")).toInt();
        const QString encode = text(s, QStringLiteral("isEncode"));
        e.isEncode = encode.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                     encode == QLatin1String("1");
        if (s.contains(QStringLiteral("sCode")))
            e.sCode = s.value(QStringLiteral("sCode")).toString();
        s.endGroup();
        table.append(e);
    }
    return table;
}

DeviceTable readDeviceTable(const QString& iniPath)
{
    // Opening a FIFO would block the device check for good, and a huge file would hold it for
    // long: neither is a settings file.
    const QFileInfo file(iniPath);
    if (file.exists() && (!file.isFile() || file.size() > kMaxSettingsBytes)) {
        qCWarning(lcLink).noquote() << iniPath << "is no settings file: no device table";
        return {};
    }
    QSettings s(iniPath, QSettings::IniFormat);
    return readDeviceTable(s);
}

void completeDeviceTable(DeviceTable& table, HidBackend& backend)
{
    for (DeviceEntry& e : table) {
        e.commandPath.clear();
        e.reportPath.clear();
        // A later match overwrites an earlier one; both pairs may name the same interface.
        for (const HidInterfaceInfo& i : backend.enumerate(e.vid, e.pid)) {
            if (i.usagePage == e.usagePage && i.usage == e.usage)
                e.commandPath = i.path;
            if (i.usagePage == e.usagePage2 && i.usage == e.usage2)
                e.reportPath = i.path;
        }
    }
}

// ---- The table in use ---------------------------------------------------------------------------

QByteArray DeviceEntry::*LinkTable::member(Interface which)
{
    return which == Interface::Command ? &DeviceEntry::commandPath : &DeviceEntry::reportPath;
}

DeviceTable LinkTable::table() const
{
    QMutexLocker lock(&mutex_);
    return table_;
}

void LinkTable::setTable(const DeviceTable& table)
{
    QMutexLocker lock(&mutex_);
    table_ = table;
}

bool LinkTable::entry(int index, DeviceEntry& out) const
{
    QMutexLocker lock(&mutex_);
    if (index < 0 || index >= table_.size())
        return false;
    out = table_[index];
    return true;
}

void LinkTable::clearPath(int index, Interface which)
{
    QMutexLocker lock(&mutex_);
    if (index >= 0 && index < table_.size())
        (table_[index].*member(which)).clear();
}

HidHandle* LinkTable::open(HidBackend& backend, int index, Interface which, QString* error)
{
    QByteArray path;
    {
        QMutexLocker lock(&mutex_);
        if (index < 0 || index >= table_.size())
            return nullptr;
        path = table_[index].*member(which);
    }
    if (path.isEmpty())
        return nullptr;
    HidHandle* h = backend.openPath(path);
    if (!h) {
        if (error) {
            *error = backend.error(nullptr);
            if (error->isEmpty())
                *error = QStringLiteral("cannot open");
        }
        // Only if the table still names what failed: a device check may have replaced it.
        QMutexLocker lock(&mutex_);
        if (index < table_.size() && table_[index].*member(which) == path)
            (table_[index].*member(which)).clear();
        return nullptr;
    }
    backend.setNonblocking(h, 0);
    return h;
}
