#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

// A private X server for one test: started on a free display number, killed at the end.
class Xvfb {
public:
    ~Xvfb() { stop(); }

    // screen: width x height x depth.
    bool start(const QString& screen = QStringLiteral("1280x800x24"))
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (exe.isEmpty())
            return false;
        process_.setProgram(exe);
        // -displayfd picks a free display and writes its number once the server is ready.
        // -noreset: by default the server resets whenever its last client leaves, and a client
        // that connects during the reset is refused or cut off.
        process_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-screen"),
                               QStringLiteral("0"), screen});
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start();
        if (!process_.waitForStarted(10000))
            return false;
        QByteArray out;
        while (!out.contains('\n')) {
            if (!process_.waitForReadyRead(30000))
                return false;
            out += process_.readAllStandardOutput();
        }
        display_ = ':' + out.trimmed();
        return true;
    }

    void kill()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(10000);
    }

    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000))
            kill();
    }

    QByteArray display() const { return display_; }

    // Runs xdotool against this server; true when it succeeded.
    bool xdotool(const QStringList& arguments) const
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (exe.isEmpty())
            return false;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
        p.setProcessEnvironment(env);
        p.start(exe, arguments);
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    }

private:
    QProcess process_;
    QByteArray display_;
};
