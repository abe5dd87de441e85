/*
 * Sends desktop notifications as one-way Notify calls to the notification service, taking the
 * session bus on the first call unless a bus was given. Each call first checks that the service is
 * registered or activatable; otherwise it logs the message and returns false.
 */
#include "desktopnotifications.h"

#include "logging.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
} // namespace

DesktopNotifications::DesktopNotifications(const QString& icon, std::optional<QDBusConnection> bus)
    : icon_(icon), bus_(std::move(bus))
{}

bool DesktopNotifications::notify(const QString& title, const QString& text, int msecs)
{
    // The bus is fetched once and kept, so later calls reuse it.
    if (!bus_)
        bus_ = QDBusConnection::sessionBus();
    // Activatable services count: a notification daemon is often started on demand.
    QDBusConnectionInterface* names = bus_->isConnected() ? bus_->interface() : nullptr;
    if (!names || !(names->isServiceRegistered(kService).value() ||
                    names->activatableServiceNames().value().contains(kService))) {
        qCInfo(lcPlatform).noquote() << "no tray and no notification service:" << title << text;
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/Notifications"),
                                       kService, QStringLiteral("Notify"));
    // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout
    call << QCoreApplication::applicationName() << 0u << icon_ << title << text << QStringList()
         << QVariantMap() << msecs;
    // send does not wait for the reply, so true only means the call was queued; the returned id is
    // never read.
    return bus_->send(call);
}
