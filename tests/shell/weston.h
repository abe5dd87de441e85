#pragma once

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A private Weston compositor for one test, in a runtime folder of its own: headless (no input
// devices at all), or nested in an X server, where it has a seat whose keyboard and pointer the
// X server's events drive (xdotool on that X server types into Wayland clients). Optionally with
// XWayland. Screenshots through weston-screenshooter.
class Weston {
public:
    struct Options {
        QByteArray nestedOn; // an X display for the x11 backend; empty: headless
        bool xwayland = false;
        int width = 1280;
        int height = 800;
    };

    ~Weston() { stop(); }

    static bool isInstalled()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty();
    }
    static bool hasXWayland()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty();
    }

    bool start(const Options& options)
    {
        if (!dir_.isValid() || !isInstalled())
            return false;
        QFile ini(dir_.filePath(QStringLiteral("weston.ini")));
        // No panel over the windows, no on-screen keyboard client, no locking when idle.
        if (!ini.open(QIODevice::WriteOnly) ||
            ini.write("[core]\nidle-time=0\n[shell]\npanel-position=none\n"
                      "background-color=0xff202020\n[input-method]\npath=\n") < 0)
            return false;
        ini.close();

        QStringList args{QStringLiteral("--socket=") + kSocket, QStringLiteral("--use-pixman"),
                         QStringLiteral("--width=%1").arg(options.width),
                         QStringLiteral("--height=%1").arg(options.height),
                         QStringLiteral("--config=") + ini.fileName(),
                         QStringLiteral("--log=") + logFile(),
                         // lets weston-screenshooter in
                         QStringLiteral("--debug")};
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        if (options.nestedOn.isEmpty()) {
            args << QStringLiteral("--backend=headless-backend.so");
        } else {
            args << QStringLiteral("--backend=x11-backend.so");
            env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(options.nestedOn));
        }
        if (options.xwayland)
            args << QStringLiteral("--xwayland");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardOutputFile(dir_.filePath(QStringLiteral("weston.out")));
        process_.start(QStandardPaths::findExecutable(QStringLiteral("weston")), args);
        if (!process_.waitForStarted(10000))
            return false;
        // The socket is made once the backend and the shell are up; XWayland's display is
        // announced in the log (the server itself starts at the first X client).
        return QTest::qWaitFor(
            [&] {
                return process_.state() == QProcess::Running && QFile::exists(socket()) &&
                       (!options.xwayland || !xwaylandDisplay().isEmpty());
            },
            20000);
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    bool isRunning() const { return process_.state() == QProcess::Running; }
    // For WAYLAND_DISPLAY: a full path reaches the socket whatever XDG_RUNTIME_DIR says.
    QString socket() const { return dir_.filePath(kSocket); }
    QString logFile() const { return dir_.filePath(QStringLiteral("weston.log")); }

    // ":N" once XWayland listens; empty before, or without it.
    QByteArray xwaylandDisplay() const
    {
        QFile log(logFile());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        const auto m = QRegularExpression(QStringLiteral("xserver listening on display (:\\d+)"))
                           .match(QString::fromUtf8(log.readAll()));
        return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
    }

    // What the compositor shows now; a null image when it could not be taken.
    QImage screenshot()
    {
        QTemporaryDir into;
        QProcess shooter;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket());
        shooter.setProcessEnvironment(env);
        shooter.setWorkingDirectory(into.path());
        shooter.start(QStandardPaths::findExecutable(QStringLiteral("weston-screenshooter")), {});
        if (!shooter.waitForFinished(10000) || shooter.exitCode() != 0)
            return {};
        const QStringList files = QDir(into.path()).entryList({QStringLiteral("*.png")});
        return files.isEmpty() ? QImage() : QImage(into.filePath(files.first()));
    }

private:
    static inline const QString kSocket = QStringLiteral("wayland-test");
    QTemporaryDir dir_;
    QProcess process_;
};
