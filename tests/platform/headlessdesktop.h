/*
 * Runs one headless compositor process and the Wayland clients started on it, all confined to a
 * private temporary folder. The first start() creates that folder and prepares it once, through
 * prepare(). Every later start() reuses it, so a restarted desktop keeps its home, config and
 * data. Each start() picks a fresh socket name and log file, launches the compositor with an
 * environment scrubbed of the test's own display and session, then waits for its D-Bus name, its
 * socket and an answer from one of its objects. stop() ends the clients before the compositor,
 * then waits for the name to leave the bus. startClient() and log() rely on state set by start(),
 * so start() must run first.
 */
#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// A real desktop's compositor, headless, on a given private session bus, in folders of its own:
// KWin (Debian's kwin-wayland: `kwin_wayland --virtual`) or GNOME Shell (`gnome-shell --headless`,
// without XWayland). It can stop and start again, as a desktop that restarts. Its Wayland clients
// are started with the socket and the runtime folder they need, and ended with it.
class HeadlessDesktop {
public:
    enum Kind { KWin, GnomeShell };
    // Each of the two waits in start() may take this long, so a slow start can last about two
    // minutes on top of the 10 s launch wait.
    static constexpr int kStartMs = 60000;

    HeadlessDesktop(Kind kind, const QString& busAddress) : kind_(kind), bus_(busAddress) {}
    // Stopping first lets stop() still use the named connection while it waits for the name to
    // leave, before that connection is dropped.
    ~HeadlessDesktop()
    {
        stop();
        QDBusConnection::disconnectFromBus(connectionName());
        if (systemBus_.state() != QProcess::NotRunning) {
            systemBus_.kill();
            systemBus_.waitForFinished(5000);
        }
    }

    // GNOME Shell: user extensions to install before it starts (folders named by their uuid).
    QStringList extensions;

    // False, with why(), when the compositor is missing or does not come up.
    bool start()
    {
        // The folder and prepare() are set up on the first start only; later starts skip both.
        if (!dir_) {
            dir_ = std::make_unique<QTemporaryDir>();
            if (!dir_->isValid() || !prepare())
                return false;
        }
        // The counter gives each start its own socket and log, e.g. the first start uses
        // wayland-test-1 and output-1.log, and a restart uses wayland-test-2 and output-2.log.
        socket_ = QStringLiteral("wayland-test-%1").arg(++starts_);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these removals the compositor could attach to the test's own display or session
        // instead of running on its own.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                 "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "SESSION_MANAGER"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_);
        // The socket is created inside this folder, which the readiness wait below checks for.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("HOME"), dir_->filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_->filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir_->filePath(QStringLiteral("cache")));
        QStringList arguments;
        QString program = program_;
        if (kind_ == KWin) {
            arguments = {QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"),
                         QStringLiteral("--socket"), socket_};
        } else {
            // No logind to ask (its absence is tried on a bus of our own), no settings on disk.
            env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBusAddress_);
            env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
            arguments = {QStringLiteral("--headless"),
                         QStringLiteral("--virtual-monitor"),
                         QStringLiteral("1280x800"),
                         QStringLiteral("--wayland"),
                         QStringLiteral("--no-x11"),
                         QStringLiteral("--wayland-display"),
                         socket_};
        }
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        // A new file per start, so log() always reads the output of the latest run.
        process_.setStandardOutputFile(
            dir_->filePath(QStringLiteral("output-%1.log").arg(starts_)));
        process_.start(program, arguments);
        if (!process_.waitForStarted(10000))
            return fail(QStringLiteral("%1 did not start").arg(program));
        const QString name =
            kind_ == KWin ? QStringLiteral("org.kde.KWin") : QStringLiteral("org.gnome.Shell");
        QDBusConnection bus = connection();
        // qWaitFor keeps processing events while it polls. All three must hold at once: the
        // process has not exited, its name is on the bus, and its socket file is in the runtime
        // folder.
        const bool up = QTest::qWaitFor(
            [&] {
                return process_.state() == QProcess::Running &&
                       bus.interface()->isServiceRegistered(name).value() &&
                       QFile::exists(runtime() + u'/' + socket_);
            },
            kStartMs);
        if (!up) {
            stop();
            // Only the last 2000 bytes of the log go into why(), enough to show the compositor's
            // final complaint.
            return fail(QStringLiteral("%1 did not come up on the bus:\n%2")
                            .arg(program, QString::fromUtf8(log().right(2000))));
        }
        // Its D-Bus name comes before the objects a test needs: KWin's scripting, GNOME Shell's
        // extensions.
        QDBusMessage ready =
            kind_ == KWin
                ? QDBusMessage::createMethodCall(name, QStringLiteral("/Scripting"),
                                                 QStringLiteral("org.kde.kwin.Scripting"),
                                                 QStringLiteral("isScriptLoaded"))
                : QDBusMessage::createMethodCall(name, QStringLiteral("/org/gnome/Shell"),
                                                 QStringLiteral("org.gnome.Shell.Extensions"),
                                                 QStringLiteral("ListExtensions"));
        // isScriptLoaded takes a script name. Any reply, true or false, proves the scripting
        // object exists, because the wait only looks at the reply type.
        if (kind_ == KWin)
            ready << QStringLiteral("nothing");
        // An error reply means the object is not there yet, so the call is repeated until a real
        // reply or the timeout.
        if (!QTest::qWaitFor([&] { return bus.call(ready).type() == QDBusMessage::ReplyMessage; },
                             kStartMs))
            return fail(QStringLiteral("%1 does not answer on the bus").arg(name));
        return true;
    }

    void stop()
    {
        // Each client gets 3 s to end on terminate before it is killed.
        for (auto& w : windows_) {
            w->terminate();
            if (!w->waitForFinished(3000))
                w->kill();
            w->waitForFinished(3000);
        }
        windows_.clear();
        // Returning early here makes stop() after a failed or earlier stop a no-op for the
        // compositor.
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
        // The bus sees the name go before the next start.
        const QString name =
            kind_ == KWin ? QStringLiteral("org.kde.KWin") : QStringLiteral("org.gnome.Shell");
        // The result is ignored. Up to 10 s is spent so the next start() does not see the old name
        // still registered.
        QDBusConnection bus = connection();
        (void)QTest::qWaitFor([&] { return !bus.interface()->isServiceRegistered(name).value(); },
                              10000);
    }

    QString why() const { return why_; }
    // Reads the log of the current start count; dir_ exists only after start() has been called.
    QByteArray log() const
    {
        QFile f(dir_->filePath(QStringLiteral("output-%1.log").arg(starts_)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A Wayland client of this compositor; ended when the compositor stops.
    QProcess* startClient(const QString& program, const QStringList& arguments)
    {
        // The socket name is the one from the latest start(), so clients started before a restart
        // point at the old socket.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.remove(QStringLiteral("DISPLAY"));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, arguments);
        // The result is not checked: a client that failed to launch is still kept and returned.
        p->waitForStarted(10000);
        windows_.push_back(std::move(p));
        // The pointer stays owned by windows_ and is valid until stop() clears it.
        return windows_.back().get();
    }

    // The test's own connection to the bus.
    QDBusConnection connection() const
    {
        // Asking again under the same name returns the connection already made, so every caller
        // shares one.
        return QDBusConnection::connectToBus(bus_, connectionName());
    }

private:
    // One per desktop: a connection of an earlier test's bus must not be taken for this one's.
    QString connectionName() const
    {
        // The object's address makes the name differ between desktops alive at once in one
        // process.
        return QStringLiteral("headless-desktop-%1").arg(quintptr(this));
    }
    QString runtime() const { return dir_->filePath(QStringLiteral("runtime")); }

    bool prepare()
    {
        for (const char* sub : {"runtime", "home", "config", "data", "cache"})
            QDir().mkpath(dir_->filePath(QLatin1String(sub)));
        // The runtime folder is limited to its owner, as Wayland compositors expect of
        // XDG_RUNTIME_DIR.
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (kind_ == KWin) {
            // The installed binary carries a file capability, which containers refuse to run; a
            // copy has none.
            const QString kwin = QStandardPaths::findExecutable(QStringLiteral("kwin_wayland"));
            if (kwin.isEmpty())
                return fail(QStringLiteral("kwin_wayland is not installed (kwin-wayland)"));
            // program_ becomes the copy, and every later start() runs it.
            program_ = dir_->filePath(QStringLiteral("kwin_wayland"));
            if (!QFile::copy(kwin, program_))
                return fail(QStringLiteral("kwin_wayland could not be copied"));
            return true;
        }
        program_ = QStandardPaths::findExecutable(QStringLiteral("gnome-shell"));
        if (program_.isEmpty())
            return fail(QStringLiteral("gnome-shell is not installed"));
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // --print-address=1 makes the daemon write its address as one line on its standard output.
        systemBus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                  QStringLiteral("--print-address=1")});
        if (!systemBus_.waitForStarted(5000))
            return fail(QStringLiteral("no second dbus-daemon"));
        // Waits until a whole line is buffered, or until no output arrives for 5 s.
        while (!systemBus_.canReadLine() && systemBus_.waitForReadyRead(5000)) {
        }
        systemBusAddress_ = QString::fromUtf8(systemBus_.readLine()).trimmed();
        // Only the plain files at the top of each extension folder are copied, into
        // data/gnome-shell/extensions under the folder's own name.
        for (const QString& from : extensions) {
            const QString to = dir_->filePath(QStringLiteral("data/gnome-shell/extensions/") +
                                              QDir(from).dirName());
            QDir().mkpath(to);
            for (const QString& file : QDir(from).entryList(QDir::Files)) {
                if (!QFile::copy(from + u'/' + file, to + u'/' + file))
                    return fail(QStringLiteral("the extension could not be installed"));
            }
        }
        return true;
    }

    // Returning false lets each caller report and fail in one statement.
    bool fail(const QString& why)
    {
        why_ = why;
        return false;
    }

    Kind kind_;
    QString bus_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString program_;
    QString socket_;
    QString why_;
    int starts_ = 0;
    QProcess process_;
    QProcess systemBus_;
    QString systemBusAddress_;
    // Clients from startClient(), ended in order by stop().
    std::vector<std::unique_ptr<QProcess>> windows_;
};
