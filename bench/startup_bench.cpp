// Start-up figures of the real program on the virtual mouse, under the X display in $DISPLAY:
// time from process start until the main window is mapped, peak resident memory, and CPU use
// while idle in the tray with the report listener running.
//   xvfb-run -a build/bin/bench_startup [runs] [idle seconds, default 60]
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
#include <unistd.h>
#include <vector>

namespace {

using procfigures::copyTree;
using procfigures::cpuTicks;

// Waits for a 1024 × 640 top-level window to be mapped; milliseconds since timer started, or -1.
double waitForMainWindow(Display* d, const QElapsedTimer& timer, int timeoutMs)
{
    // The timeout counts from the timer passed in, which main starts just before the process, so
    // the 20 s limit covers the whole start-up and not just this call.
    while (timer.elapsed() < timeoutMs) {
        // XPending lets the loop take every queued event without blocking; these are root-window
        // events, selected in main through SubstructureNotifyMask.
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify) {
                XWindowAttributes a;
                // A window is recognised only by its size: mapped windows of other sizes are
                // passed over, and the first 1024 × 640 one counts.
                if (XGetWindowAttributes(d, e.xmap.window, &a) && a.width == 1024 &&
                    a.height == 640)
                    return double(timer.nsecsElapsed()) / 1e6;
            }
        }
        // Between polls the thread sleeps 200 µs, which bounds how late a map is noticed.
        QThread::usleep(200);
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A count that is not a number or is below 1 becomes 1, so mapped and peakKiB always have at
    // least one entry for the median below.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int idleSeconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;
    QTextStream out(stdout);

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        out << "no X display: run under xvfb-run -a\n";
        return 1;
    }
    // Without SubstructureNotifyMask on the root window, the MapNotify events of another client's
    // top-level windows would not reach this display.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(folder + QStringLiteral("/modules/macro"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/meridax-mouse"),
                folder + QStringLiteral("/meridax-mouse"));
    copyTree(QCoreApplication::applicationDirPath() + QStringLiteral("/modules"),
             folder + QStringLiteral("/modules"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both XDG directories point into the temporary directory, so every run starts from the same
    // empty state.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    QDir().mkpath(dir.filePath(QStringLiteral("run")));
    // The runtime directory is made owner-only (0700).
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    std::vector<double> mapped;
    std::vector<long> peakKiB;
    double idlePercent = -1;
    for (int run = 0; run < runs; ++run) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        p.start(folder + QStringLiteral("/meridax-mouse"), {QStringLiteral("--virtual-mouse")});
        const double ms = waitForMainWindow(display, timer, 20000);
        if (ms < 0) {
            out << "the window never appeared\n";
            return 1;
        }
        mapped.push_back(ms);
        // Connected, initialised, listening: then idle.
        QThread::sleep(3);
        // Idle CPU is measured in the first run only, so the figure comes from a single process.
        if (run == 0) {
            // Past the start-up busy period and the tray balloon: idle in the tray.
            QThread::sleep(12);
            const long before = cpuTicks(p.processId());
            QThread::sleep(unsigned(idleSeconds));
            const long after = cpuTicks(p.processId());
            // Ticks over seconds: for example, 30 ticks in 60 s at 100 ticks per second gives 100
            // × 30 / 100 / 60 = 0.5 %.
            idlePercent =
                100.0 * double(after - before) / double(sysconf(_SC_CLK_TCK)) / idleSeconds;
        }
        // The peak is read before terminate, while the process still exists.
        peakKiB.push_back(procfigures::kib(p.processId(), "status", "VmHWM:"));
        p.terminate();
        p.waitForFinished(5000);
    }
    std::sort(mapped.begin(), mapped.end());
    std::sort(peakKiB.begin(), peakKiB.end());
    out << "runs: " << runs << "\n";
    // With 5 runs the median is index 2; with an even count, size / 2 picks the upper of the two
    // middle values.
    out << "window mapped after (ms): median " << QString::number(mapped[mapped.size() / 2], 'f', 1)
        << ", min " << QString::number(mapped.front(), 'f', 1) << ", max "
        << QString::number(mapped.back(), 'f', 1) << "\n";
    out << "peak resident memory (MiB): median "
        << QString::number(double(peakKiB[peakKiB.size() / 2]) / 1024.0, 'f', 1) << "\n";
    out << "CPU while idle in the tray, listener running (" << idleSeconds
        << " s): " << QString::number(idlePercent, 'f', 3) << " %\n";
    XCloseDisplay(display);
    return 0;
}
