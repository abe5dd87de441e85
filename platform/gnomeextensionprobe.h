#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

// Whether the program's GNOME Shell extension (which tells the focused window on GNOME on
// Wayland) is active, as GNOME Shell's org.gnome.Shell.Extensions tells, followed as it changes
// and when GNOME Shell comes back.
class GnomeExtensionProbe : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kUuid = "meridax-mouse-focus@meridax.com";

    explicit GnomeExtensionProbe(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);

    // Asks GNOME Shell now and follows the changes (the answer comes later, as changed()).
    void start();
    bool isActive() const { return active_; }

    // The state GNOME Shell gives an active extension (ENABLED before GNOME 45, ACTIVE since).
    static constexpr int kActiveState = 1;
    // An extension's description as GNOME Shell serialises it: active or not.
    static bool isActiveInfo(const QVariantMap& info);

signals:
    void changed(bool active);

private slots:
    void stateChanged(const QString& uuid, const QVariantMap& info);

private:
    void ask();
    void set(bool active);

    QDBusConnection bus_;
    bool active_ = false;
    bool started_ = false;
};
