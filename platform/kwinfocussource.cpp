/*
 * Tracks the focused application on Plasma's Wayland session by writing a KWin script into a fresh
 * temporary folder, loading it through KWin's Scripting object and starting it. The script's
 * WindowActivated calls reach this object through activations_. start() writes the file and calls
 * load(); load() unloads any earlier copy and loads the script, and on success runScript() starts
 * it and arms proof_. The first call accepted by activationFromBus() sets running_ and stops that
 * timer. generation_ is bumped by each load, by stop() and when KWin leaves the bus, and each
 * asynchronous reply drops itself when its generation is no longer current.
 */
#include "kwinfocussource.h"

#include "platform/busactivations.h"
#include "platform/logging.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString kScriptInterface = QStringLiteral("org.kde.kwin.Script");

// Builds a call to KWin's /Scripting object; the caller appends the arguments and chooses how to
// send it.
QDBusMessage scriptingCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kKWin, kScripting, kScriptingInterface, method);
}

} // namespace

KWinFocusSource::KWinFocusSource(const QDBusConnection& bus, QObject* parent)
    : FocusSource(parent), bus_(bus)
{
    // ownerChanged drives reloading when KWin leaves or takes its name; activated carries each
    // window report that activations_ accepted.
    activations_ = new BusActivations(bus_, kKWin, QStringLiteral("kwin"), this);
    connect(activations_, &BusActivations::ownerChanged, this, &KWinFocusSource::kwinOwnerChanged);
    connect(activations_, &BusActivations::activated, this, [this](const FocusedWindow& w) {
        // KWin 5 reports "no window" before each activation.
        if (w.ids().isEmpty())
            qCDebug(lcPlatform) << "The focused window has no resource class and no process";
        emit focusChanged(w);
    });
    // Armed by runScript() and stopped by the first report, by an owner change or by stop(); it
    // fires at most once per arming.
    proof_.setSingleShot(true);
    proof_.setInterval(kProofMs);
    connect(&proof_, &QTimer::timeout, this, &KWinFocusSource::notProven);
}

KWinFocusSource::~KWinFocusSource()
{
    stop();
}

QString KWinFocusSource::scriptText()
{
    // The four placeholders become kService, kPath, kInterface and kMethod, so the script calls
    // this program's own service; with no active window it sends an empty class and the pid "0".
    return QStringLiteral(R"js(// Tells Meridax mouse configuration which application has the focus.
(function () {
    function tell(window) {
        var resourceClass = "";
        var pid = "0";
        if (window) {
            resourceClass = String(window.resourceClass || "");
            pid = String(window.pid || 0);
        }
        callDBus("%1", "%2", "%3", "%4", resourceClass, pid);
    }
    if (workspace.windowActivated) {
        // KWin 6
        workspace.windowActivated.connect(tell);
        tell(workspace.activeWindow);
    } else {
        // KWin 5
        workspace.clientActivated.connect(tell);
        tell(workspace.activeClient);
    }
})();
)js")
        .arg(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
             QLatin1String(kMethod));
}

bool KWinFocusSource::start()
{
    // A repeated start first tears down the earlier one, so only one copy is loaded under
    // kPluginName.
    stop();
    if (!bus_.isConnected()) {
        qCInfo(lcPlatform) << "No session bus: KWin cannot tell which application has the focus";
        return false;
    }
    // A new folder for each start; resetting dir_ deletes it together with the script.
    dir_ = std::make_unique<QTemporaryDir>();
    QFile script(dir_->filePath(QStringLiteral("focus.js")));
    if (!dir_->isValid() || !script.open(QIODevice::WriteOnly) ||
        script.write(scriptText().toUtf8()) < 0) {
        qCWarning(lcPlatform) << "The KWin script could not be written:" << script.errorString();
        dir_.reset();
        return false;
    }
    script.close();
    started_ = true;
    // Accepting starts before the load, so the script's first call, made as soon as it runs, is
    // not dropped.
    activations_->setAccepting(true);
    // No retries on the first load; only a load after KWin takes its name again retries.
    load(0);
    return true;
}

void KWinFocusSource::load(int retriesLeft)
{
    // This attempt's generation; any later load, a stop or KWin leaving the bus makes its replies
    // stale.
    const int generation = ++generation_;
    // A script of ours left loaded by a program that did not end cleanly, or by this one before
    // KWin restarted, goes first.
    QDBusMessage unload = scriptingCall(QStringLiteral("unloadScript"));
    unload << QLatin1String(kPluginName);
    QDBusMessage call = scriptingCall(QStringLiteral("loadScript"));
    call << dir_->filePath(QStringLiteral("focus.js")) << QLatin1String(kPluginName);
    // The unload goes out before the load on the same connection, and its reply is ignored.
    bus_.asyncCall(unload);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation, retriesLeft](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<int> reply = *w;
                // Checked after the reply is read, so the watcher is freed even for a stale reply.
                if (!started_ || generation != generation_)
                    return;
                if (reply.isError()) {
                    const QDBusError::ErrorType type = reply.error().type();
                    // KWin does not own its name; the next ownerChanged with an owner calls load
                    // again.
                    if (type == QDBusError::ServiceUnknown) {
                        qCInfo(lcPlatform) << "KWin is not on the session bus: the focus script "
                                              "is loaded when it comes";
                    } else if ((type == QDBusError::UnknownObject ||
                                type == QDBusError::UnknownMethod) &&
                               retriesLeft > 0) {
                        // Retries after kRetryMs with one fewer left: from kRetries = 10 that is
                        // at most ten more tries over about five seconds, each dropped if the
                        // generation moved meanwhile.
                        QTimer::singleShot(kRetryMs, this, [this, generation, retriesLeft] {
                            if (started_ && generation == generation_)
                                load(retriesLeft - 1);
                        });
                    } else {
                        qCWarning(lcPlatform).noquote()
                            << QStringLiteral("KWin did not load the focus script: ") +
                                   reply.error().message() +
                                   QStringLiteral(": profiles do not follow applications");
                    }
                    return;
                }
                // loadScript answers with a script id, and a negative id means KWin did not take
                // the script.
                if (reply.value() < 0) {
                    qCWarning(lcPlatform) << "KWin refused the focus script: profiles do not "
                                             "follow applications";
                    return;
                }
                runScript();
            });
}

void KWinFocusSource::runScript()
{
    // Not incremented: the start belongs to the load that has just succeeded.
    const int generation = generation_;
    startError_.clear();
    // The timer starts before the call, so kProofMs counts from here whether or not
    // Scripting.start answers.
    proof_.start();
    // Runs the scripts loaded and not yet running: ours, whatever id KWin gave it.
    auto* watcher =
        new QDBusPendingCallWatcher(bus_.asyncCall(scriptingCall(QStringLiteral("start"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, generation](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<> reply = *w;
                // Only an error is kept, for notProven() to report if the script never calls.
                if (started_ && generation == generation_ && reply.isError())
                    startError_ = reply.error().message();
            });
}

void KWinFocusSource::notProven()
{
    // A report in time, or a stop, keeps the timeout silent.
    if (!started_ || running_)
        return;
    QString why;
    // Reasons are tried in order: a start error, then a blocking query of whether this connection
    // owns kService (the script's calls go to that owner), and only then a script that loaded but
    // stays silent.
    if (!startError_.isEmpty())
        why = QStringLiteral("KWin did not start it: ") + startError_;
    else if (bus_.interface()->serviceOwner(QLatin1String(kService)).value() != bus_.baseService())
        why = QStringLiteral("its calls cannot reach this program, which does not own %1 on the "
                             "session bus")
                  .arg(QLatin1String(kService));
    else
        why = QStringLiteral("KWin loaded it but it has not run");
    qCWarning(lcPlatform).noquote()
        << QStringLiteral("The KWin focus script has not reported within %1 s (%2): profiles do "
                          "not follow applications")
               .arg(kProofMs / 1000)
               .arg(why);
}

void KWinFocusSource::setRunning(bool running)
{
    // runningChanged is emitted only on a real change.
    if (running == running_)
        return;
    running_ = running;
    if (running) {
        proof_.stop();
        qCInfo(lcPlatform) << "KWin runs the focus script";
    }
    emit runningChanged(running);
}

void KWinFocusSource::kwinOwnerChanged(const QString& owner)
{
    if (!started_)
        return;
    // Any owner change, including one owner replacing another, marks the script not running until
    // it reports again.
    setRunning(false);
    proof_.stop();
    if (owner.isEmpty()) {
        // Makes any load under way and any pending retry stale.
        ++generation_;
        qCInfo(lcPlatform) << "KWin left the session bus: the focus script is loaded again when it "
                              "comes back";
        return;
    }
    // A new owner gets a fresh load with kRetries retries, because its scripting object may appear
    // a moment after its name.
    load(kRetries);
}

void KWinFocusSource::stop()
{
    // Done before the started_ check, so a source that never started, or failed to start, also
    // stops accepting calls.
    proof_.stop();
    activations_->setAccepting(false);
    if (!started_)
        return;
    started_ = false;
    // Makes every pending load, retry and start reply stale.
    ++generation_;
    QDBusMessage unload = scriptingCall(QStringLiteral("unloadScript"));
    unload << QLatin1String(kPluginName);
    // Bounded: the program is ending, and KWin may be gone.
    if (!activations_->owner().isEmpty())
        bus_.call(unload, QDBus::Block, kUnloadTimeoutMs);
    // The script file is removed only after the unload call has returned or timed out.
    dir_.reset();
    setRunning(false);
}

void KWinFocusSource::activationFromBus(const QString& sender, const QString& id,
                                        const QString& pid)
{
    // Only a call that activations_->take() accepts marks the script as running.
    if (activations_->take(sender, id, pid))
        setRunning(true);
}

QList<OpenApplication> KWinFocusSource::openApplications()
{
    return activations_->applications();
}
