/*
 * Follows whether the focus extension is active in GNOME Shell. start() subscribes to
 * ExtensionStateChanged, watches who owns the Shell's bus name, and asks GetExtensionInfo once;
 * every answer, error or signal goes through set(), which logs real changes and always emits
 * changed(). The object must be started before anything is heard, and only the first start on a
 * connected bus takes effect. isActive() starts false and stays so until an answer arrives.
 */
#include "gnomeextensionprobe.h"

#include "platform/logging.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

namespace {
const QString kShell = QStringLiteral("org.gnome.Shell");
const QString kPath = QStringLiteral("/org/gnome/Shell");
const QString kInterface = QStringLiteral("org.gnome.Shell.Extensions");
} // namespace

GnomeExtensionProbe::GnomeExtensionProbe(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus)
{}

void GnomeExtensionProbe::start()
{
    // Repeated calls return here, so the subscription, the watcher and the first question are
    // never doubled.
    if (started_ || !bus_.isConnected())
        return;
    started_ = true;
    bus_.connect(kShell, kPath, kInterface, QStringLiteral("ExtensionStateChanged"), this,
                 SLOT(stateChanged(QString, QVariantMap)));
    auto* watcher =
        new QDBusServiceWatcher(kShell, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) {
                // An empty new owner means the Shell left the bus, so the extension counts as
                // inactive; a new owner is a restarted Shell whose state is unknown until asked.
                if (owner.isEmpty())
                    set(false);
                else
                    ask();
            });
    // The signal only reports later changes, so the current state must be asked for once.
    ask();
}

bool GnomeExtensionProbe::isActiveInfo(const QVariantMap& info)
{
    bool ok = false;
    const double state = info.value(QStringLiteral("state")).toDouble(&ok);
    return ok && int(state) == kActiveState;
}

void GnomeExtensionProbe::ask()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kShell, kPath, kInterface,
                                                       QStringLiteral("GetExtensionInfo"));
    call << QLatin1String(kUuid);
    auto* w = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(w, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* c) {
        // The watcher is parented to this object; deleteLater() keeps one per question from piling
        // up.
        c->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *c;
        // Any error, such as no Shell on the bus, is reported as inactive so waiters still get an
        // answer.
        if (reply.isError()) {
            qCDebug(lcPlatform).noquote()
                << "GNOME Shell did not tell about its extensions:" << reply.error().message();
            set(false);
            return;
        }
        set(isActiveInfo(reply.value()));
    });
}

void GnomeExtensionProbe::stateChanged(const QString& uuid, const QVariantMap& info)
{
    // The signal carries every extension's changes; only this extension's count.
    if (uuid == QLatin1String(kUuid))
        set(isActiveInfo(info));
}

void GnomeExtensionProbe::set(bool active)
{
    // Only a real change is logged.
    const bool changedNow = active != active_;
    active_ = active;
    if (changedNow)
        qCInfo(lcPlatform) << "The GNOME Shell focus extension is"
                           << (active ? "active" : "not active");
    // Told also when nothing changed: the first answer is news to whoever waits for it.
    emit changed(active);
}
