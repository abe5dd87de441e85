#include "devicestatus.h"

QString describe(const DeviceStatus& status)
{
    const QString why = status.reason.isEmpty() ? QString() : QStringLiteral(": ") + status.reason;
    switch (status.state) {
    case DeviceStatus::State::NoMouse:
        return QStringLiteral("no supported mouse found");
    case DeviceStatus::State::NotOpenable:
        return QStringLiteral("a supported mouse at %1 cannot be opened%2").arg(status.path, why);
    case DeviceStatus::State::NoAnswer:
        return QStringLiteral("the mouse at %1 does not answer the handshake%2")
            .arg(status.path, why);
    case DeviceStatus::State::Connected:
        return QStringLiteral("mouse connected at %1").arg(status.path);
    case DeviceStatus::State::Removed:
        return QStringLiteral("the mouse at %1 went away").arg(status.path);
    }
    return {};
}
