#pragma once

#include "focussource.h"

#include <QDBusConnection>
#include <QTemporaryDir>

#include <memory>

// The focused application on KDE Plasma's Wayland session, where no program may watch another's
// windows: a small KWin script, loaded through KWin's scripting interface on the session bus,
// tells this program of every window activation by calling a method of the program's own bus
// service (kScriptCall), which hands it to windowActivated(). The script is unloaded at stop().
//
// Everything on the bus is asynchronous: a KWin that is absent, refuses the script or goes away
// costs one log line and no wait of the GUI thread (stop() waits at most kUnloadTimeoutMs).
class KWinFocusSource : public FocusSource {
    Q_OBJECT
public:
    static constexpr const char* kPluginName = "meridax-mouse-focus";
    static constexpr int kUnloadTimeoutMs = 500;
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
    // The applications activated since the start: KWin tells no more.
    QList<OpenApplication> openApplications() override;

    // The script KWin runs (JavaScript, for KWin 5 and 6).
    static QString scriptText();

    // Called (through the bus service) by the script on every activation. An empty class is a
    // window without one, or none at all.
    void windowActivated(const QString& resourceClass, const QString& pid);

    // True once KWin runs the script.
    bool isRunning() const { return running_; }

signals:
    void runningChanged(bool running);

private:
    void load();
    void runScript(int id, bool oldPath);
    void refused(const QString& why);

    QDBusConnection bus_;
    std::unique_ptr<QTemporaryDir> dir_;
    bool started_ = false;
    bool running_ = false;
    QList<OpenApplication> seen_;
};
