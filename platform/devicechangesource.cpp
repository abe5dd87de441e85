/*
 * Turns udev monitor events into added and removed signals for one subsystem. The constructor
 * opens a netlink monitor filtered to that subsystem and watches its descriptor with a socket
 * notifier. readEvents drains every queued device into a UdevEvent, and handleEvent lets
 * deviceChangeOf filter it before deviceChanged is emitted. Any setup failure leaves notifier_
 * null, which is what isAvailable reports.
 */
#include "devicechangesource.h"

#include "platform/logging.h"

#include <QDebug>
#include <QSocketNotifier>

#include <libudev.h>

namespace {

QByteArray text(const char* s)
{
    // udev getters may return null; those become empty arrays, so a missing devnode is emitted as
    // an empty string.
    return s ? QByteArray(s) : QByteArray();
}

} // namespace

std::optional<DeviceChange> deviceChangeOf(const UdevEvent& event, const QByteArray& subsystem)
{
    if (event.subsystem != subsystem)
        return std::nullopt;
    // Example: "change" on hidraw gives nothing, as does "add" on any other subsystem.
    if (event.action == "add")
        return DeviceChange::Added;
    if (event.action == "remove")
        return DeviceChange::Removed;
    return std::nullopt;
}

DeviceChangeSource::DeviceChangeSource(QObject* parent)
    : DeviceChangeSource("udev", QByteArrayLiteral("hidraw"), parent)
{}

DeviceChangeSource::DeviceChangeSource(const char* netlinkName, const QByteArray& subsystem,
                                       QObject* parent)
    : QObject(parent), subsystem_(subsystem)
{
    udev_ = udev_new();
    if (udev_)
        monitor_ = udev_monitor_new_from_netlink(udev_, netlinkName);
    // Evaluation stops at the first failing step; a null monitor skips the filter and enable
    // calls.
    if (!monitor_ ||
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, subsystem_.constData(), nullptr) <
            0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        qCWarning(lcPlatform) << "No device monitor: plugged devices are found only at start";
        return;
    }
    const int fd = udev_monitor_get_fd(monitor_);
    if (fd < 0)
        return;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &DeviceChangeSource::readEvents);
}

DeviceChangeSource::~DeviceChangeSource()
{
    // The notifier goes before the monitor that owns its descriptor is released.
    delete notifier_;
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
}

void DeviceChangeSource::readEvents()
{
    // The monitor's socket does not block: read until it is empty.
    while (udev_device* device = udev_monitor_receive_device(monitor_)) {
        handleEvent({text(udev_device_get_action(device)), text(udev_device_get_subsystem(device)),
                     text(udev_device_get_devnode(device))});
        // Each device is released right after its fields are copied into the event.
        udev_device_unref(device);
    }
}

void DeviceChangeSource::handleEvent(const UdevEvent& event)
{
    if (const std::optional<DeviceChange> change = deviceChangeOf(event, subsystem_))
        emit deviceChanged(*change, QString::fromLocal8Bit(event.devNode));
}
