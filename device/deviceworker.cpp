#include "deviceworker.h"

#include "hid_thread.h"
#include "hidbackend.h"
#include "linkowner.h"
#include "logging.h"

// What the link finds by itself (the report listener's findings) comes out as the worker's
// signals; it is called on the worker's thread, the receivers get them queued.
class DeviceWorker::Owner : public LinkOwner {
public:
    explicit Owner(DeviceWorker& worker) : worker_(worker) {}
    void dpiStageReported(int stage) override { emit worker_.dpiStageReported(stage); }
    void deviceRemoved() override { emit worker_.deviceRemoved(); }

private:
    DeviceWorker& worker_;
};

DeviceWorker::DeviceWorker(HidBackend* backend, Sleeper* sleeper, QObject* parent)
    : QObject(parent), context_(new QObject), owner_(std::make_unique<Owner>(*this)),
      link_(std::make_unique<Hid_Thread>(backend, sleeper))
{
    thread_.setObjectName(QStringLiteral("device worker"));
    link_->setOwner(owner_.get());
    connect(link_.get(), &Hid_Thread::statusChanged, context_,
            [this](const DeviceStatus& status) { emit statusChanged(status); });
    connect(&thread_, &QThread::finished, this, [this] { emit stopped(); });
    // The link and its listener deliver to their own thread: the worker's.
    context_->moveToThread(&thread_);
    link_->moveToThread(&thread_);
    link_->listener().moveToThread(&thread_);
    thread_.start();
}

DeviceWorker::~DeviceWorker()
{
    waitStopped();
    delete context_;
}

DeviceWorker::JobId DeviceWorker::submit(Job job)
{
    const JobId id = ++lastId_;
    outstanding_.insert(id);
    if (++unanswered_ == 1)
        emit busyChanged(true);
    if (stopping_.load()) {
        // The worker's thread is ending or gone: answered here, delivered through the event loop
        // (or by waitAnswered).
        JobResult r;
        r.reason = JobResult::Reason::ShutDown;
        r.step = 0;
        r.stepName = job.empty() ? QString() : job.front().name;
        {
            const std::lock_guard lock(mutex_);
            answers_.push_back({id, r});
        }
        QMetaObject::invokeMethod(
            this, [this] { deliverAnswers(); }, Qt::QueuedConnection);
        return id;
    }
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back({id, std::move(job)});
    }
    QMetaObject::invokeMethod(
        context_, [this] { runNext(); }, Qt::QueuedConnection);
    return id;
}

void DeviceWorker::waitAnswered(JobId id)
{
    if (!outstanding_.contains(id))
        return;
    {
        std::unique_lock lock(mutex_);
        answered_.wait(lock, [&] {
            return std::any_of(answers_.begin(), answers_.end(),
                               [id](const Answer& a) { return a.id == id; });
        });
    }
    deliverAnswers();
}

void DeviceWorker::shutDown()
{
    if (stopping_.exchange(true))
        return;
    // Behind every job already queued: each of them is answered first.
    QMetaObject::invokeMethod(
        context_, [this] { finishThread(); }, Qt::QueuedConnection);
}

void DeviceWorker::waitStopped()
{
    shutDown();
    thread_.wait();
    // Pairs with the end of finishThread, so that what the thread did is seen here.
    const std::lock_guard lock(mutex_);
}

// ---- On the worker's thread ---------------------------------------------------------------------

void DeviceWorker::runNext()
{
    Queued next;
    {
        const std::lock_guard lock(mutex_);
        if (queue_.empty())
            return;
        next = std::move(queue_.front());
        queue_.pop_front();
    }
    answer(next.id, run(next.job));
}

JobResult DeviceWorker::run(const Job& job)
{
    Transport& transport = link_->transport();
    for (int i = 0; i < int(job.size()); ++i) {
        if (stopping_.load()) {
            JobResult r;
            r.reason = JobResult::Reason::ShutDown;
            r.step = i;
            r.stepName = job[size_t(i)].name;
            return r;
        }
        transport.clearOutcome();
        if (job[size_t(i)].run)
            job[size_t(i)].run(*link_);
        if (transport.outcome().kind != CommandOutcome::Kind::Done)
            return resultOf(transport.outcome(), i, job[size_t(i)].name, link_->backend());
    }
    return {};
}

void DeviceWorker::answer(JobId id, const JobResult& result)
{
    {
        const std::lock_guard lock(mutex_);
        answers_.push_back({id, result});
    }
    answered_.notify_all();
    QMetaObject::invokeMethod(
        this, [this] { deliverAnswers(); }, Qt::QueuedConnection);
}

void DeviceWorker::finishThread()
{
    // Every job queued before the shutdown has had its runNext by now; any submitted since was
    // answered by submit itself.
    std::deque<Queued> left;
    {
        const std::lock_guard lock(mutex_);
        left.swap(queue_);
    }
    for (const Queued& q : left) {
        JobResult r;
        r.reason = JobResult::Reason::ShutDown;
        r.step = 0;
        r.stepName = q.job.empty() ? QString() : q.job.front().name;
        answer(q.id, r);
    }
    link_.reset(); // stops the listener; the link lives on this thread
    // Taken last, so that waitStopped, taking it after, sees all of the above.
    {
        const std::lock_guard lock(mutex_);
    }
    thread_.quit();
}

// ---- Back on the caller's thread ----------------------------------------------------------------

void DeviceWorker::deliverAnswers()
{
    // One at a time: a receiver that waits for a later job (waitAnswered) delivers the answers
    // before it first, so that they still come in order.
    for (;;) {
        Answer a;
        {
            const std::lock_guard lock(mutex_);
            if (answers_.empty())
                return;
            a = std::move(answers_.front());
            answers_.pop_front();
        }
        outstanding_.erase(a.id);
        --unanswered_;
        emit jobFinished(a.id, a.result);
        if (unanswered_ == 0)
            emit busyChanged(false);
    }
}
