#pragma once

// The real program as a process: one installation in a folder of its own, run on a given X
// display with a private runtime, data and configuration folder.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace programprocess {

// In a child about to run the program as root: root's power over file permissions goes, for the
// program and all it starts, so that it meets read-only files as an ordinary user does.
inline void dropRootFilePowers()
{
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        ::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    ::syscall(SYS_capset, &header, data);
}

inline QString exe(const char* name)
{
    return QStringLiteral(MOUSE_BIN_DIR "/") + QLatin1String(name);
}

inline bool copyTree(const QString& from, const QString& to)
{
    const QDir source(from);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(file);
        ok = QDir().mkpath(QFileInfo(target).path()) && QFile::copy(file, target) && ok;
    }
    return ok;
}

// The display variables of an X11 session on display.
inline QProcessEnvironment x11Session(const QByteArray& display)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

// One installation of the program in a folder of its own, run in a given session (the display
// variables it sees; nothing of the test's own display leaks in).
class Program {
public:
    explicit Program(const QByteArray& display) : Program(x11Session(display)) {}
    explicit Program(const QProcessEnvironment& session) : session_(session)
    {
        folder_ = dir_.filePath(QStringLiteral("program"));
        runtime_ = dir_.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime_);
        QFile::setPermissions(runtime_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(folder_ + QStringLiteral("/modules/macro"));
        ok_ = QFile::copy(exe("meridax-mouse"), path()) &&
              copyTree(QStringLiteral(MOUSE_DATA_DIR), folder_ + QStringLiteral("/modules"));
    }
    ~Program() { stop(); }

    bool ok() const { return ok_; }
    QString path() const { return folder_ + QStringLiteral("/meridax-mouse"); }
    // A file of the installation's modules folder.
    QString file(const QString& relative) const
    {
        return folder_ + QStringLiteral("/modules/") + relative;
    }

    // A file of the user's data folder (XDG_DATA_HOME/meridax-mouse).
    QString dataFile(const QString& name) const
    {
        return dir_.filePath(QStringLiteral("data/meridax-mouse/") + name);
    }
    // The user's data folder itself, and the folder that holds it (XDG_DATA_HOME).
    QString dataFolder() const { return dir_.filePath(QStringLiteral("data/meridax-mouse")); }
    QString dataHome() const { return dir_.filePath(QStringLiteral("data")); }

    // Runs the program as an ordinary user would: without root's power over file permissions
    // (a test run by root), so that a read-only folder is read-only to it.
    bool ordinaryUser = false;

    void setGlobal(const QString& key, const QVariant& value)
    {
        QSettings s(folder_ + QStringLiteral("/modules/setting/apConfig.bin"),
                    QSettings::IniFormat);
        s.setValue(key, value);
    }

    // The session bus the program is to use (a private one); without, it has none.
    void setSessionBus(const QString& address) { bus_ = address; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                                 "QT_QPA_PLATFORM", "QT_IM_MODULE", "DBUS_SESSION_BUS_ADDRESS"})
            env.remove(QLatin1String(name));
        env.insert(session_);
        if (!bus_.isEmpty())
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_);
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_LOGGING_RULES"),
                   QStringLiteral("mouse.scene.debug=true;mouse.wire.debug=true;"
                                  "mouse.platform.debug=true;mouse.service.debug=true"));
        return env;
    }

    bool start(const QStringList& args = {QStringLiteral("--virtual-mouse")})
    {
        process_.setProcessEnvironment(environment());
        process_.setProcessChannelMode(QProcess::MergedChannels);
        if (ordinaryUser && ::geteuid() == 0)
            process_.setChildProcessModifier(dropRootFilePowers);
        process_.start(path(), args);
        return process_.waitForStarted(10000);
    }

    // Output lines so far.
    QStringList lines()
    {
        // What the program has written by now, also while no event loop ran since.
        while (process_.waitForReadyRead(0)) {
        }
        output_ += QString::fromUtf8(process_.readAll());
        return output_.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool saw(const QString& line) { return lines().contains(line); }
    int countOf(const QString& line) { return int(lines().count(line)); }

    // The same installation started a second time; its exit status.
    int secondStart(const QStringList& args = {QStringLiteral("--virtual-mouse")})
    {
        QProcess second;
        second.setProcessEnvironment(environment());
        second.start(path(), args);
        if (!second.waitForFinished(20000))
            return -1;
        return second.exitCode();
    }

    bool send(const QString& text)
    {
        QProcess tool;
        tool.setProcessEnvironment(environment());
        tool.start(exe("meridax-mouse-send"),
                   {QStringLiteral("--program"), path(), QStringLiteral("--virtual"), text});
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }

    QProcess& process() { return process_; }
    bool isRunning() const { return process_.state() == QProcess::Running; }

    // Where the reported presses (isDown true) or releases of the left button were.
    QList<QPoint> leftButton(bool isDown)
    {
        static const QRegularExpression re(
            QStringLiteral("^mouse.scene: detectMouse\\((true|false), 240, (-?\\d+), (-?\\d+)\\)"));
        QList<QPoint> at;
        for (const QString& l : lines()) {
            const auto m = re.match(l);
            if (m.hasMatch() && (m.captured(1) == QLatin1String("true")) == isDown)
                at << QPoint(m.captured(2).toInt(), m.captured(3).toInt());
        }
        return at;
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

private:
    QTemporaryDir dir_;
    QString folder_, runtime_, bus_;
    QProcessEnvironment session_;
    QProcess process_;
    QString output_;
    bool ok_ = false;
};

inline QString run(const QByteArray& display, const QString& program, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace programprocess
