/*
 * Wraps each backend call: it forwards the call to the inner backend and writes a matching trace
 * entry. Successful transfers are recorded with their bytes, failures as a note with the backend's
 * error text, and opens and closes as lines labelled report or cmd. The label comes from a
 * per-handle flag set at open time and guarded by a mutex, so handles opened and closed on
 * different threads can share one map. WireLog builds a trace that keeps nothing and passes chosen
 * kinds of line to the mouse.wire debug log.
 */
#include "tracinghidbackend.h"

#include "logging.h"

#include <QMutexLocker>

#include <algorithm>

TracingHidBackend::TracingHidBackend(HidBackend& inner, WireTrace& trace,
                                     PathTest isReportInterface)
    : ForwardingHidBackend(inner), trace_(trace), isReportInterface_(std::move(isReportInterface))
{}

bool TracingHidBackend::isReport(HidHandle* h) const
{
    QMutexLocker lock(&mutex_);
    // A handle that was not opened through this backend counts as a command handle.
    return report_.value(h, false);
}

void TracingHidBackend::record(WireTrace::Kind kind, const uint8_t* data, size_t length)
{
    trace_.record(
        {kind, QByteArray(reinterpret_cast<const char*>(data), qsizetype(length)), 0, {}});
}

void TracingHidBackend::note(HidHandle* h, const char* what)
{
    const QString reason = inner().error(h);
    trace_.record({WireTrace::Note,
                   {},
                   0,
                   QLatin1String(what) + QStringLiteral(" failed") +
                       (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason)});
}

HidHandle* TracingHidBackend::openPath(const QByteArray& path)
{
    HidHandle* h = inner().openPath(path);
    if (!h) {
        // No handle exists yet, so the error text is asked for with a null handle.
        const QString reason = inner().error(nullptr);
        trace_.record({WireTrace::Note,
                       {},
                       0,
                       QStringLiteral("open failed ") + QString::fromLatin1(path) +
                           (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason)});
        return nullptr;
    }
    // Without a path test, every handle is labelled as the command interface.
    const bool report = isReportInterface_ && isReportInterface_(path);
    {
        QMutexLocker lock(&mutex_);
        report_.insert(h, report);
    }
    trace_.record({WireTrace::Open,
                   {},
                   0,
                   report ? QStringLiteral("open report") : QStringLiteral("open cmd")});
    return h;
}

int TracingHidBackend::sendFeatureReport(HidHandle* h, const uint8_t* data, size_t length)
{
    const int n = inner().sendFeatureReport(h, data, length);
    if (n < 0)
        note(h, "feature report");
    else
        record(WireTrace::FeatureOut, data, length);
    return n;
}

int TracingHidBackend::getFeatureReport(HidHandle* h, uint8_t* data, size_t length)
{
    const int n = inner().getFeatureReport(h, data, length);
    if (n < 0)
        note(h, "feature read");
    else
        record(WireTrace::FeatureIn, data, std::min(size_t(n), length));
    return n;
}

int TracingHidBackend::write(HidHandle* h, const uint8_t* data, size_t length)
{
    const int n = inner().write(h, data, length);
    if (n < 0)
        note(h, "output report");
    else
        record(WireTrace::Output, data, length);
    return n;
}

int TracingHidBackend::traceRead(HidHandle* h, uint8_t* data, int n, int ms)
{
    const bool report = isReport(h);
    // A negative count becomes a failure note and a positive one the bytes read. Zero is a
    // time-out line only on the command side with ms not 0, so a plain read that returns nothing
    // records nothing.
    if (n < 0) {
        note(h, "read");
    } else if (n > 0) {
        record(report ? WireTrace::Report : WireTrace::Input, data, size_t(n));
    } else if (!report && ms != 0) {
        // The listener's idle time-outs would flood the trace; only the command side's count.
        trace_.record({WireTrace::Timeout, {}, ms, {}});
    }
    return n;
}

int TracingHidBackend::read(HidHandle* h, uint8_t* data, size_t length)
{
    return traceRead(h, data, inner().read(h, data, length), 0);
}

int TracingHidBackend::readTimeout(HidHandle* h, uint8_t* data, size_t length, int ms)
{
    return traceRead(h, data, inner().readTimeout(h, data, length, ms), ms);
}

void TracingHidBackend::close(HidHandle* h)
{
    bool report = false;
    {
        QMutexLocker lock(&mutex_);
        // take removes the flag, so the map holds only open handles; an unknown handle gives false
        // and closes as cmd.
        report = report_.take(h);
    }
    inner().close(h);
    trace_.record({WireTrace::Close,
                   {},
                   0,
                   report ? QStringLiteral("close report") : QStringLiteral("close cmd")});
}

void TracingSleeper::sleep(int ms)
{
    trace_.record({WireTrace::Wait, {}, ms, {}});
    inner_.sleep(ms);
}

// trace_ is declared before backend_ and sleeper_, so it is constructed before they take a
// reference to it.
WireLog::WireLog(HidBackend& backend, Sleeper& sleeper,
                 TracingHidBackend::PathTest isReportInterface)
    : backend_(backend, trace_, std::move(isReportInterface)), sleeper_(sleeper, trace_)
{
    trace_.setKeeping(false);
    // The observer receives the default kinds plus report reads and failure notes, each written as
    // one debug line of mouse.wire.
    trace_.setObserver([](const QString& line) { qCDebug(lcWire).noquote() << line; },
                       WireTrace::kDefault | WireTrace::Report | WireTrace::Note);
}
