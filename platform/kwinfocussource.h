#pragma once

#include "focussource.h"

#include <QDBusConnection>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

class BusActivations;

// The focused application on KDE Plasma's Wayland session, where no program may watch another's
// windows: a small KWin script, loaded through KWin's scripting interface on the session bus,
// tells this program of every window activation by calling a method of the program's own bus
// service (kScriptCall), which hands it to activationFromBus(). Only calls from KWin's own
// connection count. The script is unloaded at stop().
//
// The script is started by Scripting.start(), which runs only scripts not yet running: KWin hands
// out script ids that other scripts may still hold, so an object path by id could reach another
// script. Its first call (the window active at once) proves that it runs; without one within
// kProofMs a warning says why. When KWin appears on the bus or comes back after a restart, the
// script is loaded again.
//
// Everything on the bus is asynchronous: a KWin that is absent, refuses the script or goes away
// costs one log line and no wait of the GUI thread (stop() waits at most kUnloadTimeoutMs).
class KWinFocusSource : public FocusSource {
    Q_OBJECT
public:
    static constexpr const char* kPluginName = "meridax-mouse-focus";
    static constexpr int kUnloadTimeoutMs = 500;
    static constexpr int kProofMs = 5000;
    // KWin may own its name a moment before its scripting object is there.
    static constexpr int kRetryMs = 500;
    static constexpr int kRetries = 10;
    // What the script calls: service, object, interface, method (resource class, pid as text).
    static constexpr const char* kService = "com.meridax.Mouse";
    static constexpr const char* kPath = "/com/meridax/Mouse";
    static constexpr const char* kInterface = "com.meridax.Mouse1";
    static constexpr const char* kMethod = "WindowActivated";

    explicit KWinFocusSource(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);
    ~KWinFocusSource() override;

    QString name() const override { return QStringLiteral("KWin"); }
    bool start() override;
    void stop() override;
    // The applications activated lately: KWin tells no more.
    QList<OpenApplication> openApplications() override;
    void activationFromBus(const QString& sender, const QString& id, const QString& pid) override;

    // The script KWin runs (JavaScript, for KWin 5 and 6).
    static QString scriptText();

    // True once the script has reported from KWin.
    bool isRunning() const { return running_; }

signals:
    void runningChanged(bool running);

private:
    void load(int retriesLeft);
    void runScript();
    void notProven();
    void setRunning(bool running);
    void kwinOwnerChanged(const QString& owner);

    QDBusConnection bus_;
    BusActivations* activations_ = nullptr;
    std::unique_ptr<QTemporaryDir> dir_;
    bool started_ = false;
    bool running_ = false;
    int generation_ = 0; // a load under way from an earlier KWin or start is stale
    QString startError_;
    QTimer proof_;
};
