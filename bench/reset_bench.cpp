// How the window fares while the mouse is written: a factory reset of the active profile, run
// through the real scene on the virtual mouse with real waits, on a 553 mouse and on a 560 gun
// mouse. A 5 ms timer on the GUI thread tells how long the thread went without serving events.
//   xvfb-run -a build/bin/bench_reset [repetitions]
#include "tests/scene/scenefixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

// A gap longer than a frame counts as time the window stood still.
constexpr qint64 kFrameNs = 16'000'000;

struct Figures {
    double mandatedMs = 0;
    double durationMs = 0;
    double longestGapMs = 0;
    double stalledMs = 0;
};

Figures resetOnce(const SceneModel& model)
{
    SceneFixture f(model);
    if (!f.start() || !f.finishStartup())
        qFatal("the scene did not start");
    f.backend.setRealTime(true);

    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> ticks;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks.push_back(clock.nsecsElapsed()); });
    timer.start();
    QTest::qWait(100);

    f.click(QStringLiteral("resetButton"));
    QTest::qWait(50);
    f.clearTrace();
    const qint64 begin = clock.nsecsElapsed();
    ticks.push_back(begin);
    f.click(QStringLiteral("resetOk"));
    const qint64 end = clock.nsecsElapsed();
    ticks.push_back(end);
    QTest::qWait(50);
    timer.stop();

    Figures out;
    for (const WireTrace::Entry& e : f.backend.trace().entries(WireTrace::Wait))
        out.mandatedMs += e.ms;
    out.durationMs = double(end - begin) / 1e6;
    std::sort(ticks.begin(), ticks.end());
    for (size_t i = 1; i < ticks.size(); ++i) {
        if (ticks[i] < begin || ticks[i - 1] > end)
            continue;
        const qint64 gap = ticks[i] - ticks[i - 1];
        out.longestGapMs = std::max(out.longestGapMs, double(gap) / 1e6);
        if (gap > kFrameNs)
            out.stalledMs += double(gap) / 1e6;
    }
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTextStream out(stdout);
    out << "factory reset     mandated waits   duration (median)   over    longest gap   stalled\n";
    const std::pair<const char*, SceneModel> models[] = {
        {"553", SceneModel{}},
        {"560 with gun", SceneModel{.is560 = true}},
    };
    for (const auto& [name, model] : models) {
        std::vector<Figures> runs;
        for (int i = 0; i < reps; ++i)
            runs.push_back(resetOnce(model));
        std::sort(runs.begin(), runs.end(),
                  [](const Figures& a, const Figures& b) { return a.durationMs < b.durationMs; });
        const Figures& median = runs[runs.size() / 2];
        double longest = 0, stalled = 0;
        for (const Figures& r : runs) {
            longest = std::max(longest, r.longestGapMs);
            stalled = std::max(stalled, r.stalledMs);
        }
        out << QString::asprintf("%-16s %10.0f ms %15.1f ms %6.2f %% %10.1f ms %9.1f ms\n", name,
                                 median.mandatedMs, median.durationMs,
                                 100.0 * (median.durationMs / median.mandatedMs - 1), longest,
                                 stalled);
        out.flush();
    }
    out << "(longest gap and stalled: the worst of " << reps
        << " runs; stalled sums the gaps over 16 ms)\n";
    return 0;
}
