#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRasterWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <pwd.h>
#include <unistd.h>

// A private, headless Sway for one test, in a runtime folder of its own: a wlroots compositor
// that lists its toplevels through zwlr_foreign_toplevel_manager_v1. Sway refuses to run as root,
// so under root it runs as "nobody", which then owns the runtime folder; root reaches its sockets
// all the same.
class Sway {
public:
    ~Sway() { stop(); }

    // False, with why(), when Sway is missing or does not come up.
    bool start()
    {
        const QString sway = QStandardPaths::findExecutable(QStringLiteral("sway"));
        if (sway.isEmpty())
            return fail(QStringLiteral("sway is not installed"));
        dir_ = std::make_unique<QTemporaryDir>();
        if (!dir_->isValid())
            return fail(QStringLiteral("no temporary folder"));
        const QString config = dir_->filePath(QStringLiteral("config"));
        {
            QFile f(config);
            if (!f.open(QIODevice::WriteOnly))
                return fail(QStringLiteral("cannot write the configuration"));
            // Nothing of X11: the windows of the tests are Wayland ones.
            f.write("xwayland disable\n");
        }
        QString program = sway;
        QStringList arguments{QStringLiteral("-c"), config};
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (!nobody || setpriv.isEmpty())
                return fail(QStringLiteral("running as root without setpriv or a user nobody"));
            for (const QString& path : {dir_->path(), config}) {
                if (::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) !=
                    0)
                    return fail(QStringLiteral("cannot hand the runtime folder to nobody"));
            }
            arguments.prepend(sway);
            arguments = QStringList{QStringLiteral("--reuid=%1").arg(nobody->pw_uid),
                                    QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                                    QStringLiteral("--clear-groups")} +
                        arguments;
            program = setpriv;
        }
        QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), dir_->path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_->path());
        env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
        env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
        env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program, arguments);
        if (!process_.waitForStarted(10000))
            return fail(QStringLiteral("sway does not start"));

        // Both sockets, the clients' and the IPC one, exist once Sway is ready.
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (process_.state() == QProcess::NotRunning)
                return fail(QStringLiteral("sway ended: ") +
                            QString::fromLocal8Bit(process_.readAll().right(400)));
            const QDir d(dir_->path());
            QStringList wayland = d.entryList({QStringLiteral("wayland-*")}, QDir::System);
            wayland.removeIf([](const QString& name) { return name.endsWith(u".lock"); });
            const QStringList ipc = d.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            if (!wayland.isEmpty() && !ipc.isEmpty()) {
                ipc_ = d.filePath(ipc.first());
                socket_ = d.filePath(wayland.first());
                return true;
            }
            QTest::qWait(50);
        }
        return fail(QStringLiteral("sway opened no socket"));
    }

    // Asks Sway to quit, as its user would; true once it has. (swaymsg reports a failure: Sway
    // goes before it answers.)
    bool exit()
    {
        message({QStringLiteral("exit")});
        return process_.waitForFinished(20000);
    }

    void stop()
    {
        for (const std::unique_ptr<QProcess>& w : windows_) {
            w->kill();
            w->waitForFinished(5000);
        }
        windows_.clear();
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(10000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
    }

    bool isRunning() const { return process_.state() != QProcess::NotRunning; }

    // The clients' socket, as a full path.
    QByteArray socket() const { return QFile::encodeName(socket_); }
    QString why() const { return why_; }

    // A swaymsg command; true when Sway accepted it.
    bool message(const QStringList& command)
    {
        QProcess p;
        p.start(QStringLiteral("swaymsg"), QStringList{QStringLiteral("-s"), ipc_} + command);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

    // Focuses the window with that app_id.
    bool focus(const QString& appId)
    {
        return message({QStringLiteral("[app_id=\"^%1$\"]").arg(appId), QStringLiteral("focus")});
    }

    // A test program's child mode: one Wayland window with the app_id given, until killed. Its
    // main() hands over when started with the arguments windowArguments(appId).
    static QStringList windowArguments(const QString& appId)
    {
        return {QStringLiteral("--sway-window"), appId};
    }
    static bool isWindowMode(int argc, char** argv)
    {
        return argc == 3 && qstrcmp(argv[1], "--sway-window") == 0;
    }
    static int windowMain(int argc, char** argv)
    {
        // Enough for the compositor to map it.
        class FilledWindow : public QRasterWindow {
        protected:
            void paintEvent(QPaintEvent*) override
            {
                QPainter(this).fillRect(QRect(QPoint(), size()), Qt::darkCyan);
            }
        };
        QGuiApplication app(argc, argv);
        QGuiApplication::setDesktopFileName(QString::fromLocal8Bit(argv[2]));
        FilledWindow window;
        window.setTitle(QStringLiteral("Window of ") + QString::fromLocal8Bit(argv[2]));
        window.resize(200, 150);
        window.show();
        return QGuiApplication::exec();
    }
    // Opens such a window of this test program.
    QProcess* openWindow(const QString& appId)
    {
        return startClient(QCoreApplication::applicationFilePath(), windowArguments(appId));
    }

    // Starts a Wayland client on this Sway with the environment it needs; it is ended at stop().
    QProcess* startClient(const QString& program, const QStringList& arguments,
                          QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
    {
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_->path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.remove(QStringLiteral("DISPLAY"));
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, arguments);
        windows_.push_back(std::move(p));
        return windows_.back().get();
    }

private:
    bool fail(const QString& why)
    {
        why_ = why;
        stop();
        return false;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QProcess process_;
    QString socket_;
    QString ipc_;
    QString why_;
    std::vector<std::unique_ptr<QProcess>> windows_;
};
