// The cost of showing the window from the tray inside one process, with nothing else in the way:
// the main window on a virtual mouse, initialised, is hidden until its scene has gone and shown
// again, and each show is timed up to its first frame (the frame that the paint after the show
// puts on the screen), in wall-clock and in the GUI thread's CPU time. Also the memory the
// process keeps while the scene is gone. Run it under perf to see where a rebuild goes:
//   xvfb-run -a -s '-screen 0 1280x800x24' build/bin/bench_rebuild [shows]
//   xvfb-run -a ... perf record -g build/bin/bench_rebuild 40
#include "procfigures.h"
#include "shell/firstframe.h"
#include "tests/shell/programfixture.h"

#include "model/session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTest>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

double cpuMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int shows = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTextStream out(stdout);

    VirtualHidBackend backend;
    backend.addMouse({});
    ProgramFixture p(backend);
    p.configure = [](Widget::Options& o) { o.sceneReleaseMs = 10; };
    RecordingWidget& w = p.start();
    w.show();
    w.checkDevice();
    if (!QTest::qWaitFor([&w] { return w.view()->session().ready() && w.view()->isEnabled(); },
                         30000))
        qFatal("the window never set itself up");
    QTest::qWait(1500);

    std::vector<double> toBuiltMs, toFrameMs, guiCpuMs, allCpuMs, dirtyMiB;
    for (int i = 0; i < shows; ++i) {
        w.hide();
        if (!QTest::qWaitFor([&w] { return !w.sceneBuilt(); }, 10000))
            qFatal("the scene never went");
        QTest::qWait(200);
        dirtyMiB.push_back(double(procfigures::kib(QCoreApplication::applicationPid(),
                                                   "smaps_rollup", "Private_Dirty:")) /
                           1024.0);

        bool drawn = false;
        double drawnAt = 0;
        double guiCpu = 0;
        double allCpu = 0;
        QElapsedTimer timer;
        const double gui0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double all0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        timer.start();
        w.show();
        toBuiltMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        afterFirstFrame(w.view(), [&] {
            drawn = true;
            drawnAt = double(timer.nsecsElapsed()) / 1e6;
            guiCpu = cpuMs(CLOCK_THREAD_CPUTIME_ID) - gui0;
            allCpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - all0;
        });
        if (!QTest::qWaitFor([&drawn] { return drawn; }, 10000))
            qFatal("the window never drew");
        toFrameMs.push_back(drawnAt);
        guiCpuMs.push_back(guiCpu);
        allCpuMs.push_back(allCpu);
        QTest::qWait(300);
    }

    out << "| Show from the tray, in the process (median of " << shows << ") | |\n"
        << "|---|---|\n"
        << "| show() returned, the scene built | " << QString::number(median(toBuiltMs), 'f', 1)
        << " ms |\n"
        << "| first frame on the screen | " << QString::number(median(toFrameMs), 'f', 1)
        << " ms |\n"
        << "| CPU until then, GUI thread | " << QString::number(median(guiCpuMs), 'f', 1)
        << " ms |\n"
        << "| CPU until then, all threads | " << QString::number(median(allCpuMs), 'f', 1)
        << " ms |\n"
        << "| private dirty memory, scene gone | " << QString::number(median(dirtyMiB), 'f', 1)
        << " MiB |\n";
    return 0;
}
