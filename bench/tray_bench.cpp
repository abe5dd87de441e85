// The program against the floor of its stack (bench_floor: a frameless 1024 × 640 QQuickWidget
// with the software scene graph showing one text), both from the same Qt, in one run, under the
// X display in $DISPLAY:
//   start → window mapped (median of 3), peak resident memory, private dirty memory after 20 s
//   hidden in the tray, CPU while idle in the tray over 30 s.
// The program runs on the virtual mouse with a copy of the shipped modules. A tray is started
// (trayer) when the display has none, since the window hides only where there is one.
//   xvfb-run -a build/bin/bench_tray
#include "procfigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

using procfigures::copyTree;
using procfigures::cpuTicks;
using procfigures::kib;

constexpr int kRuns = 3;
constexpr int kHiddenSeconds = 20;
constexpr int kIdleSeconds = 30;

struct Mapped {
    double ms = -1;
    Window window = 0;
};

// Waits for a 1024 × 640 top-level window to be mapped.
Mapped waitForMap(Display* d, const QElapsedTimer& timer, int timeoutMs)
{
    while (timer.elapsed() < timeoutMs) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify)
                continue;
            XWindowAttributes a;
            if (XGetWindowAttributes(d, e.xmap.window, &a) && a.width == 1024 && a.height == 640)
                return {double(timer.nsecsElapsed()) / 1e6, e.xmap.window};
        }
        QThread::usleep(200);
    }
    return {};
}

bool waitForUnmap(Display* d, Window window, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == UnmapNotify && e.xunmap.window == window)
                return true;
        }
        QThread::usleep(1000);
    }
    return false;
}

double cpuPercent(qint64 pid, int seconds)
{
    const long before = cpuTicks(pid);
    QThread::sleep(unsigned(seconds));
    const long after = cpuTicks(pid);
    return 100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / seconds;
}

struct Figures {
    double mappedMs = -1; // median
    double peakMiB = -1;  // largest VmHWM of the runs
    double dirtyMiB = -1; // private dirty memory, hidden (the floor: shown) for 20 s
    double idleCpu = -1;  // percent over 30 s, hidden (the floor: shown)
    bool hidden = false;  // the window went to the tray
    QString error;
};

// Starts `program` kRuns times; in the last run measures memory and CPU. `hide` takes the window
// off the screen the way a user does (nothing for the floor).
Figures measure(Display* display, const QString& program, const QStringList& args,
                const QProcessEnvironment& env, const std::function<void(Window)>& hide)
{
    Figures out;
    std::vector<double> mapped;
    for (int run = 0; run < kRuns; ++run) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        p.start(program, args);
        const Mapped m = waitForMap(display, timer, 20000);
        if (m.ms < 0) {
            out.error = program + QStringLiteral(": the window never appeared");
            return out;
        }
        mapped.push_back(m.ms);
        // Connected, initialised, past the start-up busy period.
        QThread::sleep(3);
        if (run == kRuns - 1) {
            if (hide) {
                hide(m.window);
                out.hidden = waitForUnmap(display, m.window, 5000);
            }
            QThread::sleep(kHiddenSeconds);
            out.dirtyMiB = double(kib(p.processId(), "smaps_rollup", "Private_Dirty:")) / 1024.0;
            out.idleCpu = cpuPercent(p.processId(), kIdleSeconds);
        }
        out.peakMiB =
            std::max(out.peakMiB, double(kib(p.processId(), "status", "VmHWM:")) / 1024.0);
        p.terminate();
        p.waitForFinished(5000);
    }
    std::sort(mapped.begin(), mapped.end());
    out.mappedMs = mapped[mapped.size() / 2];
    return out;
}

// Windows that come and go (tool-tips, the tray's own) may be gone before they are asked about.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

bool hasTray(Display* d)
{
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(d));
    return XGetSelectionOwner(d, XInternAtom(d, name.constData(), False)) != None;
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        out << "no X display: run under xvfb-run -a\n";
        return 1;
    }
    XSetErrorHandler(ignoreXErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    QProcess tray;
    if (!hasTray(display)) {
        tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("bottom")});
        for (int i = 0; i < 50 && !hasTray(display); ++i)
            QThread::msleep(100);
    }

    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath();
    const QString folder = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(folder + QStringLiteral("/modules/macro"));
    QFile::copy(bin + QStringLiteral("/meridax-mouse"), folder + QStringLiteral("/meridax-mouse"));
    copyTree(bin + QStringLiteral("/modules"), folder + QStringLiteral("/modules"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    QDir().mkpath(dir.filePath(QStringLiteral("run")));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The title bar's close button, as a click of the user.
    const auto closeToTray = [](Window window) {
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("--window"),
                           QString::number(window), QStringLiteral("993"), QStringLiteral("26"),
                           QStringLiteral("click"), QStringLiteral("1")});
    };
    const Figures program = measure(display, folder + QStringLiteral("/meridax-mouse"),
                                    {QStringLiteral("--virtual-mouse")}, env, closeToTray);
    const Figures floor = measure(display, bin + QStringLiteral("/bench_floor"), {}, env, {});
    if (tray.state() != QProcess::NotRunning) {
        tray.terminate();
        tray.waitForFinished(3000);
    }
    XCloseDisplay(display);
    for (const Figures* f : {&program, &floor}) {
        if (!f->error.isEmpty()) {
            out << f->error << "\n";
            return 1;
        }
    }

    out << "| Figure | Program | Floor | Program / floor |\n|---|---|---|---|\n";
    out << "| start -> window mapped (median of " << kRuns << ") | " << number(program.mappedMs, 0)
        << " ms | " << number(floor.mappedMs, 0) << " ms | "
        << number(program.mappedMs / floor.mappedMs, 2) << "x |\n";
    out << "| peak resident memory | " << number(program.peakMiB, 1) << " MiB | "
        << number(floor.peakMiB, 1) << " MiB | +" << number(program.peakMiB - floor.peakMiB, 1)
        << " MiB |\n";
    out << "| private dirty memory, " << kHiddenSeconds << " s in the tray (floor: shown) | "
        << number(program.dirtyMiB, 1) << " MiB | " << number(floor.dirtyMiB, 1) << " MiB | "
        << number(program.dirtyMiB / floor.dirtyMiB, 2) << "x |\n";
    out << "| idle CPU in the tray over " << kIdleSeconds << " s (floor: shown) | "
        << number(program.idleCpu, 3) << " % | " << number(floor.idleCpu, 3) << " % | "
        << number(program.idleCpu - floor.idleCpu, 3) << " points |\n";
    if (!program.hidden)
        out << "the program's window did not go to the tray: its figures are for a shown window\n";
    return 0;
}
