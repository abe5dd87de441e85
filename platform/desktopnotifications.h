#pragma once

#include <QDBusConnection>
#include <QString>

// Messages for the user through the desktop's notification service (org.freedesktop.Notifications
// on the session bus): where there is no tray to show a balloon, they still reach the user.
class DesktopNotifications {
public:
    // icon: the program's icon name (its desktop id).
    explicit DesktopNotifications(const QString& icon,
                                  const QDBusConnection& bus = QDBusConnection::sessionBus());

    // Sends one notification without waiting for an answer; msecs is how long it stays. False
    // when there is no session bus, or no notification service on it.
    bool notify(const QString& title, const QString& text, int msecs);

private:
    QString icon_;
    QDBusConnection bus_;
};
