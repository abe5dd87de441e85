#include "kwinfocussource.h"

#include "platform/logging.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>

namespace {

const QString kKWin = QStringLiteral("org.kde.KWin");
const QString kScripting = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString kScriptInterface = QStringLiteral("org.kde.kwin.Script");

constexpr int kMaxClassLength = 256;

QDBusMessage scriptingCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kKWin, kScripting, kScriptingInterface, method);
}

} // namespace

KWinFocusSource::KWinFocusSource(const QDBusConnection& bus, QObject* parent)
    : FocusSource(parent), bus_(bus)
{}

KWinFocusSource::~KWinFocusSource()
{
    stop();
}

QString KWinFocusSource::scriptText()
{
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
    stop();
    if (!bus_.isConnected()) {
        qCInfo(lcPlatform) << "No session bus: KWin cannot tell which application has the focus";
        return false;
    }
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

    // A script of ours left loaded by a program that did not end cleanly goes first.
    QDBusMessage unload = scriptingCall(QStringLiteral("unloadScript"));
    unload << QLatin1String(kPluginName);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(unload), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (started_)
            load();
    });
    return true;
}

void KWinFocusSource::load()
{
    QDBusMessage call = scriptingCall(QStringLiteral("loadScript"));
    call << dir_->filePath(QStringLiteral("focus.js")) << QLatin1String(kPluginName);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<int> reply = *w;
        if (!started_)
            return;
        if (reply.isError()) {
            refused(
                reply.error().name() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
                    ? QStringLiteral("KWin is not on the session bus")
                    : QStringLiteral("KWin did not load the script: ") + reply.error().message());
            return;
        }
        if (reply.value() < 0) {
            refused(QStringLiteral("KWin refused the script"));
            return;
        }
        runScript(reply.value(), false);
    });
}

void KWinFocusSource::runScript(int id, bool oldPath)
{
    // KWin 5.21 and later put a loaded script at /Scripting/Script<id>, earlier ones at /<id>.
    const QString path =
        oldPath ? QStringLiteral("/%1").arg(id) : QStringLiteral("/Scripting/Script%1").arg(id);
    const QDBusMessage run =
        QDBusMessage::createMethodCall(kKWin, path, kScriptInterface, QStringLiteral("run"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(run), this);
    connect(
        watcher, &QDBusPendingCallWatcher::finished, this,
        [this, id, oldPath](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<> reply = *w;
            if (!started_)
                return;
            if (reply.isError() && !oldPath && reply.error().type() == QDBusError::UnknownObject) {
                runScript(id, true);
                return;
            }
            if (reply.isError()) {
                refused(QStringLiteral("KWin did not run the script: ") + reply.error().message());
                return;
            }
            running_ = true;
            qCInfo(lcPlatform) << "KWin runs the focus script";
            emit runningChanged(true);
        });
}

void KWinFocusSource::refused(const QString& why)
{
    qCWarning(lcPlatform).noquote()
        << why + QStringLiteral(": profiles do not follow applications");
    started_ = false;
    dir_.reset();
}

void KWinFocusSource::stop()
{
    if (!started_)
        return;
    started_ = false;
    const bool wasRunning = running_;
    running_ = false;
    QDBusMessage unload = scriptingCall(QStringLiteral("unloadScript"));
    unload << QLatin1String(kPluginName);
    // Bounded: the program is ending, and KWin may be gone.
    bus_.call(unload, QDBus::Block, kUnloadTimeoutMs);
    dir_.reset();
    if (wasRunning)
        emit runningChanged(false);
}

void KWinFocusSource::windowActivated(const QString& resourceClass, const QString& pid)
{
    FocusedWindow w;
    bool ok = false;
    const qint64 number = pid.toLongLong(&ok);
    w.pid = ok && number > 0 ? number : 0;
    if (resourceClass.size() <= kMaxClassLength) {
        w.windowClass = resourceClass;
        w.executable = executableOfProcess(w.pid);
    }
    w.window = QStringLiteral("kwin:%1:%2").arg(w.windowClass).arg(w.pid);
    if (w.ids().isEmpty())
        qCInfo(lcPlatform) << "The focused window has no resource class and no process";
    else if (!w.windowClass.isEmpty()) {
        bool known = false;
        for (const OpenApplication& a : seen_)
            known = known || a.id.compare(w.windowClass, Qt::CaseInsensitive) == 0;
        if (!known && w.pid != QCoreApplication::applicationPid())
            seen_ << OpenApplication{w.windowClass, w.windowClass, {}};
    }
    emit focusChanged(w);
}

QList<OpenApplication> KWinFocusSource::openApplications()
{
    return seen_;
}
