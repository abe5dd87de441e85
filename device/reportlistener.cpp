/*
 * Runs a loop on a pool thread that reopens the report interface for each read, turns a four-byte
 * DPI report into a stage signal, and stops when the interface no longer opens. start() ends any
 * earlier loop before launching a new one under a fresh generation number. deliver() queues every
 * signal to this object's thread, where it is dropped if a newer generation has started in the
 * meantime.
 */
#include "reportlistener.h"

#include "deviceentry.h"
#include "hidbackend.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <climits>

namespace {

// Report interface: kind 0x06, DPI stage change 0x07, one byte unused, the new stage.
constexpr int kReportLength = 4;
constexpr uint8_t kKind = 0x06;
constexpr uint8_t kDpiChange = 0x07;

} // namespace

ReportListener::ReportListener(HidBackend& backend, LinkTable& table, QObject* parent)
    : QObject(parent), backend_(backend), table_(table)
{}

ReportListener::~ReportListener()
{
    // Cleared before waiting, so the loop ends after its current read of at most
    // kReportReadTimeoutMs.
    listening_.store(false);
    wait();
}

void ReportListener::wait()
{
    future_.waitForFinished();
}

void ReportListener::start(unsigned index)
{
    // The earlier task saw listening cleared and ends within one read.
    listening_.store(false);
    wait();
    // The generation is bumped before the new task starts, so reports of the replaced task that
    // are still queued fail the check in deliver and are dropped.
    const int generation = ++generation_;
    listening_.store(true);
    future_ = QtConcurrent::run(QThreadPool::globalInstance(),
                                [this, index, generation] { listen(index, generation); });
}

template<typename Effect> void ReportListener::deliver(int generation, Effect effect)
{
    // Queued to this object's thread, in the order queued.
    QMetaObject::invokeMethod(
        this,
        [this, generation, effect] {
            if (generation == generation_.load())
                effect();
        },
        Qt::QueuedConnection);
}

void ReportListener::listen(unsigned index, int generation)
{
    DeviceEntry entry;
    // An index that does not fit an int, a missing entry or an empty report path ends the task at
    // once and leaves listening as it is.
    if (index > unsigned(INT_MAX) || !table_.entry(int(index), entry) || entry.reportPath.isEmpty())
        return;
    while (listening_.load()) {
        HidHandle* h = table_.open(backend_, int(index), Interface::Report);
        if (!h) {
            qDebug("Device removed");
            table_.clearPath(int(index), Interface::Report);
            listening_.store(false);
            deliver(generation, [this, index] { emit removed(index); });
            return;
        }
        uint8_t report[kReportLength] = {};
        const int n = backend_.readTimeout(h, report, sizeof report, kReportReadTimeoutMs);
        if (n == kReportLength && report[0] == kKind && report[1] == kDpiChange) {
            const int stage = report[3];
            deliver(generation, [this, stage] { emit dpiStageReported(stage); });
        }
        backend_.close(h);
    }
}
