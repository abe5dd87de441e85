// How long the GUI thread goes without serving events while the mouse is written: the same
// commands (a 560 gun mouse's five profile blocks and its report rate) run on the GUI thread
// through the link, whose waits serve the event loop, as one job of the device worker, and as the
// feature operations send them: one named step per command, added to the worker's sink in one
// turn of the event loop. The virtual mouse waits for real. A 5 ms timer on the GUI thread marks
// each turn of its loop.
//   bench_worker [repetitions]
#include "device/deviceworker.h"
#include "device/hid_thread.h"
#include "device/linkowner.h"
#include "device/linksink.h"
#include "emulator/virtualmouse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

class QuietOwner : public LinkOwner {
public:
    void dpiStageReported(int) override {}
    void deviceRemoved() override {}
};

struct Figures {
    double mandatedMs = 0;
    double durationMs = 0;
    double longestGapMs = 0;
};

void attach(Hid_Thread& link, HidBackend& backend, const VirtualMouse& mouse)
{
    DeviceTable table{mouse.tableEntry()};
    completeDeviceTable(table, backend);
    link.setDeviceTable(table);
    link.setCurrentDevice(0);
    link.setModel(Family::F560, true);
}

// What is written: the five profile blocks, then the report rate on every on-board profile.
void writeAll(Hid_Thread& link)
{
    for (uchar n = 0; n <= 4; ++n) {
        uchar block[128];
        std::fill(std::begin(block), std::end(block), uchar(n * 17));
        link.hid560_0CH_setProfile(block, n);
    }
    link.hid560_03H_SetReportRate(2);
}

// Runs work while the timer ticks; work returns once the writing has ended (it may serve the
// event loop meanwhile).
Figures measure(VirtualHidBackend& backend, const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> ticks;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks.push_back(clock.nsecsElapsed()); });
    timer.start();
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();

    backend.trace().clear();
    const qint64 begin = clock.nsecsElapsed();
    ticks.push_back(begin);
    work();
    const qint64 end = clock.nsecsElapsed();
    ticks.push_back(end);
    timer.stop();

    Figures out;
    for (const WireTrace::Entry& e : backend.trace().entries(WireTrace::Wait))
        out.mandatedMs += e.ms;
    out.durationMs = double(end - begin) / 1e6;
    std::sort(ticks.begin(), ticks.end());
    for (size_t i = 1; i < ticks.size(); ++i) {
        if (ticks[i] < begin || ticks[i - 1] > end)
            continue;
        out.longestGapMs = std::max(out.longestGapMs, double(ticks[i] - ticks[i - 1]) / 1e6);
    }
    return out;
}

Figures onGuiThread()
{
    VirtualHidBackend backend;
    VirtualMouse::Config config;
    config.family = Family::F560;
    VirtualMouse& mouse = backend.addMouse(config);
    backend.setRealTime(true);
    QuietOwner owner;
    Hid_Thread link(&backend, &backend.sleeper());
    link.setOwner(&owner);
    attach(link, backend, mouse);
    return measure(backend, [&] { writeAll(link); });
}

Figures onWorker()
{
    VirtualHidBackend backend;
    VirtualMouse::Config config;
    config.family = Family::F560;
    VirtualMouse& mouse = backend.addMouse(config);
    backend.setRealTime(true);
    DeviceWorker worker(&backend, &backend.sleeper());
    QEventLoop loop;
    QObject::connect(&worker, &DeviceWorker::jobFinished, &loop, &QEventLoop::quit);
    VirtualMouse* m = &mouse;
    VirtualHidBackend* b = &backend;
    worker.submit({{QStringLiteral("attach"), [m, b](Hid_Thread& l) { attach(l, *b, *m); }}});
    loop.exec();
    return measure(backend, [&] {
        worker.submit({{QStringLiteral("write"), writeAll}});
        loop.exec();
    });
}

Figures throughWorkerSink()
{
    VirtualHidBackend backend;
    VirtualMouse::Config config;
    config.family = Family::F560;
    VirtualMouse& mouse = backend.addMouse(config);
    backend.setRealTime(true);
    DeviceWorker worker(&backend, &backend.sleeper());
    WorkerSink sink(worker);
    QEventLoop loop;
    QObject::connect(&sink, &WorkerSink::finished, &loop, &QEventLoop::quit);
    VirtualMouse* m = &mouse;
    VirtualHidBackend* b = &backend;
    sink.add({QStringLiteral("attach"), [m, b](Hid_Thread& l) { attach(l, *b, *m); }});
    sink.finish();
    return measure(backend, [&] {
        for (uchar n = 0; n <= 4; ++n) {
            std::array<uchar, 128> block{};
            block.fill(uchar(n * 17));
            sink.add({QStringLiteral("profile block %1").arg(n), [block, n](Hid_Thread& l) mutable {
                          l.hid560_0CH_setProfile(block.data(), n);
                      }});
        }
        sink.add(
            {QStringLiteral("report rate"), [](Hid_Thread& l) { l.hid560_03H_SetReportRate(2); }});
        loop.exec(); // the job goes out once this loop runs
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTextStream out(stdout);
    out << "560 write          mandated waits   duration (median)   over    longest gap\n";
    const std::pair<const char*, Figures (*)()> ways[] = {
        {"on the GUI thread", onGuiThread},
        {"device worker", onWorker},
        {"worker sink", throughWorkerSink},
    };
    for (const auto& [name, run] : ways) {
        std::vector<Figures> runs;
        for (int i = 0; i < reps; ++i)
            runs.push_back(run());
        std::sort(runs.begin(), runs.end(),
                  [](const Figures& a, const Figures& b) { return a.durationMs < b.durationMs; });
        const Figures& median = runs[runs.size() / 2];
        double longest = 0;
        for (const Figures& r : runs)
            longest = std::max(longest, r.longestGapMs);
        out << QString::asprintf("%-18s %10.0f ms %15.1f ms %6.2f %% %10.1f ms\n", name,
                                 median.mandatedMs, median.durationMs,
                                 100.0 * (median.durationMs / median.mandatedMs - 1), longest);
        out.flush();
    }
    out << "(longest gap: the worst of " << reps << " runs)\n";
    return 0;
}
