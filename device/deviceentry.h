#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <cstdint>

class HidBackend;
class QSettings;
struct HidHandle;

// One configured device: how to find its two vendor interfaces and how to talk to them.
struct DeviceEntry {
    int type = -1;
    uint16_t vid = 0;
    uint16_t pid = 0;
    uint16_t usagePage = 0; // command interface
    uint16_t usage = 0;
    uint16_t usagePage2 = 0; // report interface
    uint16_t usage2 = 0;
    int reportLength = 32; // data bytes per output/input report, report id not counted
    bool isEncode = false;
    QString sCode = QStringLiteral("413827");
    QByteArray commandPath; // empty when not found
    QByteArray reportPath;
};

using DeviceTable = QList<DeviceEntry>;

// More devices than any table needs; keeps a garbled count from building a huge table.
inline constexpr int kMaxDeviceEntries = 64;

// Reads "common/deviceCount" and the numbered groups of the global settings file. The count is
// bounded by what is there: the groups 0, 1, … up to the first that is missing, and at most
// kMaxDeviceEntries (a count that was cut is logged once per value).
DeviceTable readDeviceTable(QSettings& settings);
DeviceTable readDeviceTable(const QString& iniPath);

// Fills in the system paths of each entry's two interfaces by enumeration.
void completeDeviceTable(DeviceTable& table, HidBackend& backend);

// The two vendor interfaces of a device: commands and data blocks, and spontaneous reports.
enum class Interface { Command, Report };

// The device table in use, shared by the commands on the GUI thread and the report listener on its
// pool thread: every access is locked. An interface that fails to open is forgotten here, so the
// entry counts as absent until the next device check finds it again.
class LinkTable {
public:
    DeviceTable table() const;
    void setTable(const DeviceTable& table);
    // A copy of entry index; false when index names none.
    bool entry(int index, DeviceEntry& out) const;
    void clearPath(int index, Interface which);

    // Opens the interface of entry index by its path and puts it into blocking mode. nullptr when
    // the entry or its path is missing, or the open fails; a path that failed is emptied (unless
    // the table was replaced meanwhile) and the backend's reason, if asked for, goes to *error
    // (never empty after an open that failed).
    HidHandle* open(HidBackend& backend, int index, Interface which, QString* error = nullptr);

private:
    static QByteArray DeviceEntry::*member(Interface which);

    mutable QMutex mutex_;
    DeviceTable table_;
};
