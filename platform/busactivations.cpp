/*
 * Turns activation calls on a D-Bus service into FocusedWindow reports at a limited rate. The
 * constructor follows the service's owner through a watcher and asks the bus once for the current
 * one. take accepts a call only from that owner while accepting, keeps only the newest call, and
 * either delivers it at once or arms the single-shot timer for the rest of kIntervalMs. deliver
 * builds the window, restarts the interval clock, records the application and emits activated.
 */
#include "busactivations.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

BusActivations::BusActivations(const QDBusConnection& bus, const QString& service,
                               const QString& prefix, QObject* parent)
    : QObject(parent), bus_(bus), service_(service), prefix_(prefix)
{
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, &BusActivations::deliver);
    // With no connection no owner is ever learnt, so take refuses every call.
    if (!bus_.isConnected())
        return;
    watcher_ =
        new QDBusServiceWatcher(service_, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                // An empty owner, as when the service leaves the bus, clears owner_ and so blocks
                // take.
                if (owner == owner_)
                    return;
                owner_ = owner;
                emit ownerChanged(owner_);
            });
    // The owner now, taken silently (only changes are told); a change seen meanwhile by the
    // watcher is newer and wins.
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    ask << service_;
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QString> reply = *call;
        // A non-empty owner_ means the watcher has already reported a newer owner, so this reply
        // is dropped.
        if (reply.isError() || !owner_.isEmpty() || reply.value().isEmpty())
            return;
        owner_ = reply.value();
    });
}

void BusActivations::setAccepting(bool on)
{
    accepting_ = on;
    if (!on) {
        pending_.stop();
        // Switching off drops a call still waiting for its interval, so nothing is emitted
        // afterwards.
        waiting_.reset();
    }
}

bool BusActivations::take(const QString& sender, const QString& id, const QString& pid)
{
    if (!accepting_ || owner_.isEmpty() || sender != owner_)
        return false;
    // Only what the call says is kept (bounded): the window is read when it is told.
    waiting_ = Call{id.size() <= kMaxIdLength ? id : QString(kMaxIdLength + 1, u'?'),
                    pid.size() <= kMaxPidLength ? pid : QString()};
    if (pending_.isActive())
        return true; // delivered when the interval ends, as the latest
    // For instance, with a 100 ms interval and a delivery 30 ms ago, the timer fires after 70 ms.
    if (!sinceLast_.isValid() || sinceLast_.elapsed() >= kIntervalMs)
        deliver();
    else
        pending_.start(int(kIntervalMs - sinceLast_.elapsed()));
    return true;
}

FocusedWindow BusActivations::window(const QString& prefix, const QString& id, const QString& pid)
{
    FocusedWindow w;
    bool ok = false;
    // Only a positive number is kept as the pid; anything else gives 0.
    const qint64 number = pid.size() <= kMaxPidLength ? pid.toLongLong(&ok) : 0;
    w.pid = ok && number > 0 ? number : 0;
    // An id beyond reason names no application: a window without one.
    if (id.size() <= kMaxIdLength) {
        w.windowClass = id;
        w.executable = executableOfProcess(w.pid);
    }
    w.window = QStringLiteral("%1:%2:%3").arg(prefix, w.windowClass).arg(w.pid);
    return w;
}

void BusActivations::deliver()
{
    if (!waiting_)
        return;
    const Call call = *std::exchange(waiting_, std::nullopt);
    const FocusedWindow w = window(prefix_, call.id, call.pid);
    sinceLast_.start();
    remember(w);
    emit activated(w);
}

void BusActivations::remember(const FocusedWindow& w)
{
    if (w.windowClass.isEmpty() || w.pid == QCoreApplication::applicationPid())
        return;
    // seen_ runs most recent first: a class already present, compared without case, moves to the
    // front; a new one is prepended and the oldest entry is dropped beyond kMaxApplications.
    for (qsizetype i = 0; i < seen_.size(); ++i) {
        if (seen_[i].id.compare(w.windowClass, Qt::CaseInsensitive) == 0) {
            seen_.move(i, 0);
            return;
        }
    }
    seen_.prepend(OpenApplication{w.windowClass, w.windowClass, {}});
    if (seen_.size() > kMaxApplications)
        seen_.removeLast();
}
