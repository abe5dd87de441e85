#include "jobresult.h"

#include "hidbackend.h"
#include "logging.h"
#include "transport.h"

#include <algorithm>
#include <cerrno>

QString describe(JobResult::Reason reason)
{
    switch (reason) {
    case JobResult::Reason::None:
        return QStringLiteral("done");
    case JobResult::Reason::NoAnswer:
        return QStringLiteral("no answer");
    case JobResult::Reason::BadChecksum:
        return QStringLiteral("bad checksum");
    case JobResult::Reason::Unplugged:
        return QStringLiteral("unplugged");
    case JobResult::Reason::Refused:
        return QStringLiteral("refused");
    case JobResult::Reason::ShutDown:
        return QStringLiteral("shut down");
    }
    return {};
}

JobResult resultOf(const CommandOutcome& o, int step, const QString& stepName, HidBackend& backend)
{
    using Kind = CommandOutcome::Kind;
    using Reason = JobResult::Reason;
    if (o.kind == Kind::Done)
        return {};
    JobResult r;
    r.step = step;
    r.stepName = stepName;
    r.detail = o.failure.reason;

    // A mouse that is no longer enumerated went away, whatever the call said.
    const auto present = [&] {
        if (o.failure.path.isEmpty())
            return false;
        const QList<HidInterfaceInfo> all = backend.enumerate(0, 0);
        return std::any_of(all.begin(), all.end(),
                           [&](const HidInterfaceInfo& i) { return i.path == o.failure.path; });
    };
    // The system's words for the two errors that say what happened; hidapi words them the same
    // way, prefixed by the call.
    const auto says = [&](int error) { return o.failure.reason.contains(qt_error_string(error)); };

    switch (o.kind) {
    case Kind::Done:
        break;
    case Kind::NotStarted:
        r.reason = Reason::Refused;
        break;
    case Kind::NoDevice:
        r.reason = Reason::Unplugged;
        break;
    case Kind::BadChecksum:
        r.reason = Reason::BadChecksum;
        break;
    case Kind::Open:
    case Kind::Exchange:
        if (says(ENODEV) || !present()) {
            r.reason = Reason::Unplugged;
            // A read that got nothing from a mouse gone meanwhile: it went during this step,
            // which noMouse() must not take for a mouse that was never there.
            if (r.detail.isEmpty())
                r.detail = qt_error_string(ENODEV);
        } else if (o.failure.nothingCame || says(ETIMEDOUT))
            r.reason = Reason::NoAnswer;
        else
            r.reason = Reason::Refused;
        break;
    }
    qCDebug(lcLink).noquote() << "job step" << step << r.stepName << "failed:" << describe(r.reason)
                              << r.detail;
    return r;
}
