#pragma once

#include <QDBusConnection>
#include <QString>

#include <optional>

// Messages for the user through the desktop's notification service (org.freedesktop.Notifications
// on the session bus): where there is no tray to show a balloon, they still reach the user.
class DesktopNotifications {
public:
    // icon: the program's icon name (its desktop id). Without a bus, the session bus, connected
    // at the first notification (a desktop with a tray never needs it).
    explicit DesktopNotifications(const QString& icon,
                                  std::optional<QDBusConnection> bus = std::nullopt);

    // Sends one notification without waiting for an answer; msecs is how long it stays. False
    // when there is no session bus, or no notification service on it.
    bool notify(const QString& title, const QString& text, int msecs);

private:
    QString icon_;
    std::optional<QDBusConnection> bus_;
};
