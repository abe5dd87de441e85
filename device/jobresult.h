#pragma once

#include <QMetaType>
#include <QString>

class HidBackend;
struct CommandOutcome;

// What became of a job: done, or the step that failed and why.
struct JobResult {
    enum class Reason {
        None,        // done: every step went through
        NoAnswer,    // the mouse stopped answering
        BadChecksum, // an answer came damaged
        Unplugged,   // the mouse is gone (or was never there)
        Refused,     // the mouse or the system refused a report, or the link was busy
        ShutDown,    // the program is ending: this step and the rest were never sent
    };
    Reason reason = Reason::None;
    int step = -1;    // index of the failed step; -1 when done
    QString stepName; // its name
    QString detail;   // the system's words, where it gave any

    bool done() const { return reason == Reason::None; }
    // Unplugged without a word from the system: there was no mouse to send to (none connected, or
    // its removal known already), which the device notice tells by itself.
    bool noMouse() const { return reason == Reason::Unplugged && detail.isEmpty(); }
    bool operator==(const JobResult&) const = default;
};
Q_DECLARE_METATYPE(JobResult)

// English name of a reason, for logs and tests ("no answer").
QString describe(JobResult::Reason reason);

// What the transport's outcome of a step means for whoever tells the user: done when it is Done,
// else the step (its index and name) with the reason. A transfer that failed counts as unplugged
// when the system says so or backend no longer lists the interface concerned.
JobResult resultOf(const CommandOutcome& outcome, int step, const QString& stepName,
                   HidBackend& backend);
