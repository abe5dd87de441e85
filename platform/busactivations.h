#pragma once

#include "focussource.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QDBusServiceWatcher;

// Window activations told over the session bus by a helper the program loaded into the desktop
// (KWin's script, GNOME Shell's extension), which calls the program's method WindowActivated.
//
// Any client on the bus could call that method, so only calls from the unique name that owns the
// desktop's service (org.kde.KWin, org.gnome.Shell) count, and none while the program uses no such
// helper. A flood costs little: the calls are coalesced to at most one focus change per
// kIntervalMs (the last one always arrives), ids are cut at kMaxIdLength, and the applications
// kept for the "Open windows" list are the last kMaxApplications distinct ones.
class BusActivations : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 100;
    static constexpr int kMaxIdLength = 256;
    static constexpr int kMaxPidLength = 20;
    static constexpr int kMaxApplications = 32;

    // Follows the owner of service on bus; prefix names the windows it tells of ("kwin", …).
    BusActivations(const QDBusConnection& bus, const QString& service, const QString& prefix,
                   QObject* parent = nullptr);

    // The unique name that owns the desktop's service now; empty while nobody does.
    QString owner() const { return owner_; }
    // Whether calls are taken at all (the helper is in use).
    void setAccepting(bool on);
    bool isAccepting() const { return accepting_; }

    // A call of WindowActivated from sender. False (and nothing happens) when it is not the
    // desktop's, or the helper is not in use.
    bool take(const QString& sender, const QString& id, const QString& pid);

    // The applications seen, newest first, without the program's own.
    QList<OpenApplication> applications() const { return seen_; }

    // What a call tells: the window, with ids cut to length.
    static FocusedWindow window(const QString& prefix, const QString& id, const QString& pid);

signals:
    // A focus change, at most one per kIntervalMs.
    void activated(const FocusedWindow& window);
    // The owner of the desktop's service changed (empty: it left the bus).
    void ownerChanged(const QString& owner);

private:
    void deliver();
    void remember(const FocusedWindow& w);

    QDBusConnection bus_;
    QString service_;
    QString prefix_;
    QString owner_;
    bool accepting_ = false;
    QDBusServiceWatcher* watcher_ = nullptr;
    QElapsedTimer sinceLast_;
    QTimer pending_;
    struct Call {
        QString id;
        QString pid;
    };
    std::optional<Call> waiting_; // the latest call not yet told
    QList<OpenApplication> seen_;
};
