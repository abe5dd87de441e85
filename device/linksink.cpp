#include "linksink.h"

#include "hid_thread.h"

LinkSink::~LinkSink() = default;

void ImmediateSink::add(JobStep step)
{
    if (step.run)
        step.run(link_);
}

WorkerSink::WorkerSink(DeviceWorker& worker, QObject* parent) : QObject(parent), worker_(worker)
{
    connect(&worker_, &DeviceWorker::jobFinished, this, &WorkerSink::answered);
}

WorkerSink::~WorkerSink()
{
    // What was added in this turn still goes out: the user's action is not lost with the sink.
    if (open_ && !open_->job.empty())
        worker_.submit(std::move(open_->job));
}

void WorkerSink::openJob()
{
    if (open_)
        return;
    open_ = std::make_unique<Open>();
    if (!submitPosted_) {
        submitPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                submitPosted_ = false;
                submit();
            },
            Qt::QueuedConnection);
    }
}

void WorkerSink::add(JobStep step)
{
    openJob();
    open_->job.push_back(std::move(step));
}

void WorkerSink::then(std::function<void()> f)
{
    // With no step open, an empty job keeps f behind every job submitted before it.
    openJob();
    open_->then.push_back(std::move(f));
}

DeviceWorker::JobId WorkerSink::submit()
{
    if (!open_)
        return 0;
    const std::unique_ptr<Open> open = std::move(open_);
    const DeviceWorker::JobId id = worker_.submit(std::move(open->job));
    waiting_.emplace(id, std::move(open->then));
    return id;
}

void WorkerSink::finish()
{
    submit();
    std::vector<DeviceWorker::JobId> ids;
    for (const auto& w : waiting_)
        ids.push_back(w.first);
    // Each wait delivers whatever is ready; answers that came earlier return at once.
    for (const DeviceWorker::JobId id : ids)
        worker_.waitAnswered(id);
}

void WorkerSink::answered(quint64 id, const JobResult& result)
{
    const auto it = waiting_.find(id);
    if (it == waiting_.end())
        return; // another submitter's job
    const std::vector<std::function<void()>> continuations = std::move(it->second);
    waiting_.erase(it);
    for (const auto& f : continuations)
        f();
    emit finished(id, result);
}
