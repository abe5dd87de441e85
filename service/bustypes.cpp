#include "service/bustypes.h"

#include <QDBusMetaType>

QDBusArgument& operator<<(QDBusArgument& arg, const BusProfile& p)
{
    arg.beginStructure();
    arg << p.slot << p.name;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, BusProfile& p)
{
    arg.beginStructure();
    arg >> p.slot >> p.name;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const BusChange& c)
{
    arg.beginStructure();
    arg << c.kind << c.name << c.action;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, BusChange& c)
{
    arg.beginStructure();
    arg >> c.kind >> c.name >> c.action;
    arg.endStructure();
    return arg;
}

void registerBusTypes()
{
    qDBusRegisterMetaType<BusProfile>();
    qDBusRegisterMetaType<BusProfiles>();
    qDBusRegisterMetaType<BusChange>();
    qDBusRegisterMetaType<BusChanges>();
}
