// The program against the floor of its stack (bench_floor: a frameless 1024 × 640 QQuickWidget
// with the software scene graph showing one text), both from the same Qt, in one run, under the
// X display in $DISPLAY, each the median of five starts:
//   start → window mapped; start → the first frame drawn whole; peak resident memory; private dirty
//   memory after 20 s hidden in the tray; showing from the tray (a second start of the program asks
//   the first to show) → the first frame drawn whole, against the floor's start → mapped; CPU while
//   idle in the tray.
// The program runs on the virtual mouse with a copy of the shipped modules. A tray is started
// (trayer) when the display has none, since the window hides only where there is one, and a
// session bus when there is none. The screen must hold the whole window, so that it can be read
// back:
//   xvfb-run -a -s '-screen 0 1280x800x24' build/bin/bench_tray
#include "procfigures.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <functional>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using procfigures::copyTree;
using procfigures::cpuTicks;
using procfigures::kib;

constexpr int kRuns = 5;
constexpr int kWidth = 1024;
constexpr int kHeight = 640;
// Past the start-up busy period (connection, initialisation, the tray balloon).
constexpr int kSettleSeconds = 3;
constexpr int kHiddenSeconds = 20;
// The last part of the hidden time, over which idle CPU is counted.
constexpr int kIdleSeconds = 10;
// The window's picture has stayed the same this long: it is drawn whole.
constexpr int kStillMs = 1500;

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
            if (XGetWindowAttributes(d, e.xmap.window, &a) && a.width == kWidth &&
                a.height == kHeight)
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

// A digest of what the window shows now; empty when it cannot be read.
QByteArray picture(Display* d, Window window)
{
    XImage* image = XGetImage(d, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image)
        return {};
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(image->data, qsizetype(image->bytes_per_line) * image->height),
        QCryptographicHash::Md5);
    XDestroyImage(image);
    return digest;
}

// Milliseconds since timer started until the window first showed what it shows once it has stayed
// still for kStillMs: the first frame drawn whole. -1 when it never stood still.
double firstWholeFrame(Display* d, Window window, const QElapsedTimer& timer, int timeoutMs)
{
    std::vector<std::pair<double, QByteArray>> seen;
    QElapsedTimer still;
    still.start();
    while (timer.elapsed() < timeoutMs) {
        const double at = double(timer.nsecsElapsed()) / 1e6;
        QByteArray now = picture(d, window);
        if (!now.isEmpty() && (seen.empty() || seen.back().second != now)) {
            seen.emplace_back(at, std::move(now));
            still.restart();
        } else if (!seen.empty() && still.elapsed() >= kStillMs) {
            const QByteArray& last = seen.back().second;
            for (const auto& [ms, digest] : seen) {
                if (digest == last)
                    return ms;
            }
        }
        QThread::usleep(2000);
    }
    return -1;
}

double cpuPercent(long ticks, int seconds)
{
    return 100.0 * double(ticks) / double(sysconf(_SC_CLK_TCK)) / seconds;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures {
    std::vector<double> mappedMs;
    std::vector<double> wholeMs; // start → first frame drawn whole
    std::vector<double> peakMiB;
    std::vector<double> dirtyMiB; // hidden (the floor: shown) for kHiddenSeconds
    std::vector<double> showMs;   // show from the tray → first frame drawn whole
    long idleTicks = 0;           // over kRuns × kIdleSeconds
    bool hidden = true;           // the window went to the tray every time
    QString error;
};

struct Program {
    QString path;
    QStringList args;
    // Takes the window off the screen the way a user does; empty for the floor.
    std::function<void(Window)> hide;
};

Figures measure(Display* display, const Program& program, const QProcessEnvironment& env)
{
    Figures out;
    for (int run = 0; run < kRuns; ++run) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        p.start(program.path, program.args);
        const Mapped m = waitForMap(display, timer, 20000);
        if (m.ms < 0) {
            out.error = program.path + QStringLiteral(": the window never appeared");
            return out;
        }
        out.mappedMs.push_back(m.ms);
        // Read back only once mapped: the reading costs the X server time the start would miss.
        const double whole = firstWholeFrame(display, m.window, timer, 20000);
        if (whole < 0) {
            out.error = program.path + QStringLiteral(": the window never stood still");
            return out;
        }
        out.wholeMs.push_back(whole);
        QThread::sleep(kSettleSeconds);
        if (program.hide) {
            program.hide(m.window);
            out.hidden = waitForUnmap(display, m.window, 5000) && out.hidden;
        }
        QThread::sleep(kHiddenSeconds - kIdleSeconds);
        const long before = cpuTicks(p.processId());
        QThread::sleep(kIdleSeconds);
        out.idleTicks += cpuTicks(p.processId()) - before;
        out.dirtyMiB.push_back(double(kib(p.processId(), "smaps_rollup", "Private_Dirty:")) /
                               1024.0);
        if (program.hide) {
            // Started again, the program asks the running one to show its window and ends.
            QProcess second;
            second.setProcessEnvironment(env);
            second.setStandardOutputFile(QProcess::nullDevice());
            second.setStandardErrorFile(QProcess::nullDevice());
            QElapsedTimer shown;
            shown.start();
            second.start(program.path, program.args);
            const Mapped again = waitForMap(display, shown, 20000);
            const double back =
                again.ms < 0 ? -1 : firstWholeFrame(display, again.window, shown, 20000);
            second.waitForFinished(5000);
            if (back < 0) {
                out.error = program.path + QStringLiteral(": the window never came back whole");
                return out;
            }
            out.showMs.push_back(back);
        }
        out.peakMiB.push_back(double(kib(p.processId(), "status", "VmHWM:")) / 1024.0);
        p.terminate();
        p.waitForFinished(5000);
    }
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
        out << "no X display: run under xvfb-run -a -s '-screen 0 1280x800x24'\n";
        return 1;
    }
    if (DisplayWidth(display, DefaultScreen(display)) < kWidth ||
        DisplayHeight(display, DefaultScreen(display)) < kHeight) {
        out << "the screen is smaller than the window: run under xvfb-run -a -s '-screen 0 "
               "1280x800x24'\n";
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

    // A desktop session has a bus; without one, each start would try to launch one.
    QProcess bus;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).isEmpty()) {
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
        if (bus.waitForReadyRead(5000))
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QString::fromLocal8Bit(bus.readLine()).trimmed());
    }

    QTemporaryDir dir;
    const QString bin = QCoreApplication::applicationDirPath();
    const QString folder = dir.filePath(QStringLiteral("program"));
    QDir().mkpath(folder + QStringLiteral("/modules/macro"));
    QFile::copy(bin + QStringLiteral("/meridax-mouse"), folder + QStringLiteral("/meridax-mouse"));
    copyTree(bin + QStringLiteral("/modules"), folder + QStringLiteral("/modules"));
    // Written back now: pages of a file just written count as the private dirty memory of the
    // process that maps them (the program's own code) until the system writes them back.
    ::sync();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    QDir().mkpath(dir.filePath(QStringLiteral("run")));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The title bar's close button, as a click of the user; then the pointer leaves the window, so
    // that the window comes back with nothing under the pointer.
    const auto closeToTray = [](Window window) {
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("--window"),
                           QString::number(window), QStringLiteral("993"), QStringLiteral("26"),
                           QStringLiteral("click"), QStringLiteral("1"),
                           QStringLiteral("mousemove"), QString::number(kWidth + 100),
                           QString::number(kHeight + 100)});
    };
    const Figures program = measure(display,
                                    {folder + QStringLiteral("/meridax-mouse"),
                                     {QStringLiteral("--virtual-mouse")},
                                     closeToTray},
                                    env);
    const Figures floor = measure(display, {bin + QStringLiteral("/bench_floor"), {}, {}}, env);
    for (QProcess* helper : {&tray, &bus}) {
        if (helper->state() != QProcess::NotRunning) {
            helper->terminate();
            helper->waitForFinished(3000);
        }
    }
    XCloseDisplay(display);
    for (const Figures* f : {&program, &floor}) {
        if (!f->error.isEmpty()) {
            out << f->error << "\n";
            return 1;
        }
    }

    const double mapped = median(program.mappedMs);
    const double floorMapped = median(floor.mappedMs);
    const double peak = median(program.peakMiB);
    const double floorPeak = median(floor.peakMiB);
    const double dirty = median(program.dirtyMiB);
    const double floorDirty = median(floor.dirtyMiB);
    const double show = median(program.showMs);
    const double idle = cpuPercent(program.idleTicks, kRuns * kIdleSeconds);
    const double floorIdle = cpuPercent(floor.idleTicks, kRuns * kIdleSeconds);
    out << "| Figure (median of " << kRuns << ") | Program | Floor | Program / floor |\n"
        << "|---|---|---|---|\n";
    out << "| start -> window mapped | " << number(mapped, 0) << " ms | " << number(floorMapped, 0)
        << " ms | " << number(mapped / floorMapped, 2) << "x |\n";
    out << "| start -> first whole frame | " << number(median(program.wholeMs), 0) << " ms | "
        << number(median(floor.wholeMs), 0) << " ms | "
        << number(median(program.wholeMs) / median(floor.wholeMs), 2) << "x |\n";
    out << "| peak resident memory | " << number(peak, 1) << " MiB | " << number(floorPeak, 1)
        << " MiB | +" << number(peak - floorPeak, 1) << " MiB |\n";
    out << "| private dirty memory, " << kHiddenSeconds << " s in the tray (floor: shown) | "
        << number(dirty, 1) << " MiB | " << number(floorDirty, 1) << " MiB | "
        << number(dirty / floorDirty, 2) << "x |\n";
    out << "| show from the tray -> first whole frame (floor: start -> mapped) | "
        << number(show, 0) << " ms | " << number(floorMapped, 0) << " ms | "
        << number(show / floorMapped, 2) << "x |\n";
    out << "| idle CPU in the tray, " << kRuns << " x " << kIdleSeconds << " s (floor: shown) | "
        << number(idle, 3) << " % | " << number(floorIdle, 3) << " % | "
        << number(idle - floorIdle, 3) << " points |\n";
    if (!program.hidden)
        out << "the program's window did not always go to the tray: its figures are partly for a "
               "shown window\n";
    return 0;
}
