#pragma once

#include "devicestatus.h"
#include "jobresult.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

class HidBackend;
class Hid_Thread;
class Sleeper;

// One step of a job: usually one command slot of the link, named for whoever tells the user.
struct JobStep {
    QString name;                         // "key matrix 3"
    std::function<void(Hid_Thread&)> run; // runs on the worker's thread
};

// The command rows and waits of one user action, in order.
using Job = std::vector<JobStep>;

// The device link on a thread of its own. It owns a Hid_Thread (transport, report listener and
// the protocol's waits, which block that thread and never the caller's). The caller submits jobs;
// they run one at a time in submission order, and each is answered by jobFinished, queued to the
// thread the worker lives in. A step that fails ends its job: the later steps are not sent.
//
// Everything public is for the thread the worker lives in (the GUI thread); only the steps touch
// the link, and only on the worker's thread.
class DeviceWorker : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    using JobId = quint64;

    // backend and sleeper as for Hid_Thread: nullptr is production (hidapi, real waits). Borrowed.
    explicit DeviceWorker(HidBackend* backend = nullptr, Sleeper* sleeper = nullptr,
                          QObject* parent = nullptr);
    // Shuts down and waits for the step under way.
    ~DeviceWorker() override;

    // Queues job; its answer carries the returned id (ids start at 1). After shutDown, the job is
    // answered ShutDown at once (through the event loop) and nothing is sent.
    JobId submit(Job job);
    // True from the submission of a job until the answer of the last one submitted.
    bool busy() const { return unanswered_ > 0; }
    // Blocks the caller until job id has an answer, then delivers every answer that is ready
    // (jobFinished, on the caller's thread, before this returns). At once when id has been
    // answered already or was never submitted. For callers that cannot yet take the answer later.
    void waitAnswered(JobId id);

    // Ending the program: the step under way finishes (a block is never cut short), the rest of
    // its job and every job still queued are answered ShutDown, then the thread ends and stopped
    // is emitted. Returns at once.
    void shutDown();
    // Shuts down and waits until the thread has ended: the GUI thread only does this at exit.
    void waitStopped();
    bool isShuttingDown() const { return stopping_.load(); }

signals:
    void jobFinished(quint64 id, const JobResult& result);
    void busyChanged(bool busy);
    // The worker's thread has ended; every job has been answered.
    void stopped();
    // What the link finds by itself, forwarded from the worker's thread.
    void statusChanged(const DeviceStatus& status);
    void dpiStageReported(int stage);
    void deviceRemoved();

private:
    class Owner;
    struct Queued {
        JobId id;
        Job job;
    };
    struct Answer {
        JobId id = 0;
        JobResult result;
    };

    // On the worker's thread.
    void runNext();
    JobResult run(const Job& job);
    void answer(JobId id, const JobResult& result);
    void finishThread();
    // On the worker's own thread: hands the answers over.
    void deliverAnswers();

    QThread thread_;
    QObject* context_; // lives on thread_: what runs there is invoked on it
    std::unique_ptr<Owner> owner_;
    std::unique_ptr<Hid_Thread> link_; // used on thread_ only
    std::atomic<bool> stopping_{false};

    std::mutex mutex_;                 // guards the two queues
    std::condition_variable answered_; // an answer was queued
    std::deque<Queued> queue_;
    std::deque<Answer> answers_;

    JobId lastId_ = 0;
    int unanswered_ = 0;
    std::unordered_set<JobId> outstanding_; // submitted, jobFinished not yet emitted
};
