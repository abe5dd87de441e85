#pragma once

#include "deviceworker.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class Hid_Thread;

// Where the feature operations send their device effects: each effect is a named step of a job
// (JobStep), a closure that holds its bytes by value and runs on a Hid_Thread. The sink decides
// where and when the steps run. Whatever a read brings back reaches the caller through a
// continuation that the sink runs on the caller's thread, never from the step itself.
class LinkSink {
public:
    virtual ~LinkSink();

    // Adds one step to the job under way.
    virtual void add(JobStep step) = 0;
    // Runs f on the caller's thread once every step added before it has run, or its job has
    // ended without it. Always runs, at most once.
    virtual void then(std::function<void()> f) = 0;
    // Sends what has been added so far and returns once it has run and every continuation added
    // so far has run. For the callers that still want a read's answer at once.
    virtual void finish() = 0;

    // A step that reads: get runs on the link and its answer goes to deliver, on the caller's
    // thread. ran is false when the step never ran (its job failed or ended before it); value is
    // then T{}.
    template<typename T>
    void read(const QString& name, std::function<T(Hid_Thread&)> get,
              std::function<void(const T& value, bool ran)> deliver)
    {
        struct Answer {
            T value{};
            bool ran = false;
        };
        auto answer = std::make_shared<Answer>();
        add({name, [answer, get = std::move(get)](Hid_Thread& link) {
                 answer->value = get(link);
                 answer->ran = true;
             }});
        then([answer, deliver = std::move(deliver)] { deliver(answer->value, answer->ran); });
    }
};

// Runs each step at once on the calling thread, on a link of that thread: what the program does
// today, and what the feature tests use. A step after a failed one still runs, as every command
// slot does on its own.
class ImmediateSink final : public LinkSink {
public:
    explicit ImmediateSink(Hid_Thread& link) : link_(link) {}

    Hid_Thread& link() const { return link_; }

    void add(JobStep step) override;
    void then(std::function<void()> f) override { f(); }
    void finish() override {}

private:
    Hid_Thread& link_;
};

// Sends the steps to a DeviceWorker. The steps added in one turn of the caller's event loop (one
// user action: everything one slot or request handler adds) form one job, submitted when control
// returns to the event loop, or earlier by submit() or finish(). The job's answer runs the
// continuations of its steps, in order, on the caller's thread, then emits finished.
//
// The sink and the worker live on the caller's (GUI) thread. Destroying the sink drops the
// continuations of jobs still unanswered; their steps still run.
class WorkerSink final : public QObject, public LinkSink {
    Q_OBJECT

public:
    explicit WorkerSink(DeviceWorker& worker, QObject* parent = nullptr);
    ~WorkerSink() override;

    void add(JobStep step) override;
    void then(std::function<void()> f) override;
    // Submits the open job and waits for its answer on this thread (no event loop runs). A job
    // that cannot run (the worker has shut down) is answered at once.
    void finish() override;

    // Submits the open job now; its id, or 0 when none was open.
    DeviceWorker::JobId submit();
    // Jobs submitted and not yet answered.
    int pending() const { return int(waiting_.size()); }

signals:
    // A job of this sink was answered; its continuations have run.
    void finished(quint64 id, const JobResult& result);

private:
    struct Open {
        Job job;
        std::vector<std::function<void()>> then;
    };
    void openJob();
    void answered(quint64 id, const JobResult& result);

    DeviceWorker& worker_;
    std::unique_ptr<Open> open_;
    bool submitPosted_ = false;
    std::map<DeviceWorker::JobId, std::vector<std::function<void()>>> waiting_;
};
