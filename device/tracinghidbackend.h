#pragma once

#include "hidbackend.h"
#include "sleeper.h"
#include "wiretrace.h"

#include <QHash>
#include <QMutex>

#include <functional>

// The host's side of the wire of any backend, in the lines of the virtual mouse's trace: every
// report sent and received, every open and close, read time-outs on the command interface, and
// each failed call as a note with its reason. Reads on a report interface show as "report<", all
// others as "in<"; isReportInterface tells them apart by path.
class TracingHidBackend : public ForwardingHidBackend {
public:
    using PathTest = std::function<bool(const QByteArray& path)>;

    TracingHidBackend(HidBackend& inner, WireTrace& trace, PathTest isReportInterface = {});

    HidHandle* openPath(const QByteArray& path) override;
    int sendFeatureReport(HidHandle* h, const uint8_t* data, size_t length) override;
    int getFeatureReport(HidHandle* h, uint8_t* data, size_t length) override;
    int write(HidHandle* h, const uint8_t* data, size_t length) override;
    int read(HidHandle* h, uint8_t* data, size_t length) override;
    int readTimeout(HidHandle* h, uint8_t* data, size_t length, int ms) override;
    void close(HidHandle* h) override;

private:
    bool isReport(HidHandle* h) const;
    void record(WireTrace::Kind kind, const uint8_t* data, size_t length);
    void note(HidHandle* h, const char* what);
    int traceRead(HidHandle* h, uint8_t* data, int n, int ms);

    WireTrace& trace_;
    PathTest isReportInterface_;
    mutable QMutex mutex_;
    QHash<HidHandle*, bool> report_; // open handles: true on a report interface
};

// Records each wait in the trace, then waits.
class TracingSleeper : public Sleeper {
public:
    TracingSleeper(Sleeper& inner, WireTrace& trace) : inner_(inner), trace_(trace) {}
    void sleep(int ms) override;

private:
    Sleeper& inner_;
    WireTrace& trace_;
};

// A backend and a sleeper whose wire goes to the log, category mouse.wire at debug level, in the
// lines the virtual mouse's trace shows. Nothing is kept in memory.
class WireLog {
public:
    WireLog(HidBackend& backend, Sleeper& sleeper, TracingHidBackend::PathTest isReportInterface);

    HidBackend& backend() { return backend_; }
    Sleeper& sleeper() { return sleeper_; }

private:
    WireTrace trace_;
    TracingHidBackend backend_;
    TracingSleeper sleeper_;
};
