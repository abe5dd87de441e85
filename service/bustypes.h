#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>

// The structured values of the session-bus interface.

// A profile shown on the screen: its slot (0 … 9, "p<slot + 1>.bin") and its name. D-Bus (is).
struct BusProfile {
    int slot = -1;
    QString name;
    friend bool operator==(const BusProfile&, const BusProfile&) = default;
};

// One line of a restore's preview: what ("file" or "key"), its name, and "add", "replace" or
// "keep". D-Bus (sss).
struct BusChange {
    QString kind;
    QString name;
    QString action;
    friend bool operator==(const BusChange&, const BusChange&) = default;
};

using BusProfiles = QList<BusProfile>;
using BusChanges = QList<BusChange>;

Q_DECLARE_METATYPE(BusProfile)
Q_DECLARE_METATYPE(BusChange)

QDBusArgument& operator<<(QDBusArgument& arg, const BusProfile& p);
const QDBusArgument& operator>>(const QDBusArgument& arg, BusProfile& p);
QDBusArgument& operator<<(QDBusArgument& arg, const BusChange& c);
const QDBusArgument& operator>>(const QDBusArgument& arg, BusChange& c);

// Makes the types above known to Qt D-Bus; call before the first use (repeated calls are harmless).
void registerBusTypes();
