/*
 * Serves the backend's calls from virtual mice. Opening a path finds the mouse whose command or
 * report path matches and hands out a heap Handle, cast to HidHandle, that records the mouse, the
 * interface and the generation at open. Each report call finds the handle in handles_ under
 * mutex_, copies it and calls the mouse's side without the backend lock. A negative result then
 * leaves a per-handle reason behind. Opens, closes and calls on unknown handles go into the shared
 * trace.
 */
#include "virtualmouse_p.h"

#include "device/tracinghidbackend.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cerrno>

namespace {

QByteArray commandPath(const VirtualMouse::Config& c)
{
    return "virtual:" + c.name + ":cmd";
}

QByteArray reportPath(const VirtualMouse::Config& c)
{
    return "virtual:" + c.name + ":report";
}

} // namespace

struct VirtualHidBackend::Handle {
    VirtualMouse* mouse = nullptr;
    bool command = true; // the command interface, else the report interface
    quint64 generation = 0;
    bool nonblocking = false;
    QString error; // of the last call that failed
};

// The host's clock. In real time a wait passes as in the program, with the GUI thread serving its
// events (ResponsiveSleeper). Otherwise no time passes, but the events are served once all the
// same, so that tests see what may run during a wait. The tracing sleeper over it records every
// wait first.
class VirtualHidBackend::Clock : public Sleeper {
public:
    explicit Clock(const std::atomic<bool>& realTime) : realTime_(realTime) {}
    void sleep(int ms) override
    {
        // The hook sees every wait, in real time or not, before any time passes.
        if (hook_)
            hook_(ms);
        if (realTime_) {
            real_.sleep(ms);
            return;
        }
        const QCoreApplication* app = QCoreApplication::instance();
        if (ms > ResponsiveSleeper::kExactTailMs && app &&
            QThread::currentThread() == app->thread())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    std::function<void(int)> hook_;

private:
    // Refers to the backend's own flag, so setRealTime takes effect on the next wait.
    const std::atomic<bool>& realTime_;
    ResponsiveSleeper real_;
};

VirtualHidBackend::VirtualHidBackend()
    : clock_(std::make_unique<Clock>(realTime_)),
      sleeper_(std::make_unique<TracingSleeper>(*clock_, trace_))
{}

VirtualHidBackend::~VirtualHidBackend()
{
    // Handles their callers never closed are freed here without a Close entry in the trace.
    for (Handle* h : handles_)
        delete h;
}

VirtualMouse& VirtualHidBackend::addMouse(const VirtualMouse::Config& config)
{
    auto mouse = std::make_unique<VirtualMouse>(config);
    // Set before the mouse is listed, so the mouse's side and the host's side land in the one
    // ordered trace.
    mouse->d->trace = &trace_;
    QMutexLocker lock(&mutex_);
    mice_.push_back(std::move(mouse));
    // The reference stays valid as the list grows, since the list holds pointers and moving them
    // leaves each mouse where it is.
    return *mice_.back();
}

QList<VirtualMouse*> VirtualHidBackend::mice() const
{
    QMutexLocker lock(&mutex_);
    QList<VirtualMouse*> out;
    for (const auto& m : mice_)
        out.append(m.get());
    return out;
}

Sleeper& VirtualHidBackend::sleeper()
{
    return *sleeper_;
}

void VirtualHidBackend::setRealTime(bool on)
{
    realTime_ = on;
}

void VirtualHidBackend::setWaitHook(std::function<void(int ms)> hook)
{
    clock_->hook_ = std::move(hook);
}

QList<HidInterfaceInfo> VirtualHidBackend::enumerate(uint16_t vid, uint16_t pid)
{
    QMutexLocker lock(&mutex_);
    QList<HidInterfaceInfo> out;
    for (const auto& m : mice_) {
        const VirtualMouse::Config& c = m->config();
        // A zero vid or pid matches any; unplugged mice are left out. Each listed mouse gives two
        // entries, its command interface first.
        if ((vid != 0 && vid != c.vid) || (pid != 0 && pid != c.pid) || !m->d->isPlugged())
            continue;
        out.append({commandPath(c), c.vid, c.pid, c.usagePage, c.usage});
        out.append({reportPath(c), c.vid, c.pid, c.usagePage2, c.usage2});
    }
    return out;
}

HidHandle* VirtualHidBackend::openPath(const QByteArray& path)
{
    QMutexLocker lock(&mutex_);
    // The reason when no mouse has this path.
    QString why = qt_error_string(ENOENT);
    for (const auto& m : mice_) {
        const bool command = path == commandPath(m->config());
        if (!command && path != reportPath(m->config()))
            continue;
        quint64 generation = 0;
        if (!m->d->open(&generation, &why)) {
            // A plugged mouse that refuses fails here with its own reason. An unplugged one leaves
            // the loop for the common failure below, whose trace line carries no reason.
            if (m->plugged()) {
                // Refused: present, but not to be opened.
                openErrors_[QThread::currentThreadId()] = why;
                trace_.record(
                    {WireTrace::Open,
                     {},
                     0,
                     QStringLiteral("open failed %1: %2").arg(QString::fromLatin1(path), why)});
                return nullptr;
            }
            break;
        }
        // The generation goes back to the mouse on every later call. keepError turns a failure
        // into ENODEV once the mouse no longer counts that generation alive.
        auto* h = new Handle{m.get(), command, generation, false, {}};
        handles_.push_back(h);
        trace_.record({WireTrace::Open,
                       {},
                       0,
                       command ? QStringLiteral("open cmd") : QStringLiteral("open report")});
        return reinterpret_cast<HidHandle*>(h);
    }
    openErrors_[QThread::currentThreadId()] = why;
    trace_.record(
        {WireTrace::Open, {}, 0, QStringLiteral("open failed ") + QString::fromLatin1(path)});
    return nullptr;
}

int VirtualHidBackend::keepError(HidHandle* h, const Handle& handle, int result)
{
    if (result >= 0)
        return result;
    // Picks the reason in order: a dead generation gives ENODEV, a mute mouse ETIMEDOUT, anything
    // else EPIPE. A handle closed meanwhile is no longer found, and the reason is dropped.
    const QString why = qt_error_string(!handle.mouse->d->isAlive(handle.generation) ? ENODEV
                                        : handle.mouse->d->isMute()                  ? ETIMEDOUT
                                                                                     : EPIPE);
    QMutexLocker lock(&mutex_);
    const auto it = std::find(handles_.begin(), handles_.end(), reinterpret_cast<Handle*>(h));
    if (it != handles_.end())
        (*it)->error = why;
    return result;
}

QString VirtualHidBackend::error(HidHandle* h)
{
    QMutexLocker lock(&mutex_);
    // A null handle asks for the last open failure. A handle that is not found gives an empty
    // string.
    if (!h)
        return openErrors_.value(QThread::currentThreadId());
    const auto it = std::find(handles_.begin(), handles_.end(), reinterpret_cast<Handle*>(h));
    return it != handles_.end() ? (*it)->error : QString();
}

bool VirtualHidBackend::lookup(HidHandle* h, const char* operation, Handle* out)
{
    QMutexLocker lock(&mutex_);
    const auto it = std::find(handles_.begin(), handles_.end(), reinterpret_cast<Handle*>(h));
    if (it == handles_.end()) {
        trace_.record({WireTrace::Error,
                       {},
                       0,
                       QLatin1String(operation) + QStringLiteral(" on an unknown handle")});
        return false;
    }
    *out = **it;
    return true;
}

int VirtualHidBackend::setNonblocking(HidHandle* h, int nonblock)
{
    Handle handle;
    if (!lookup(h, "set nonblocking", &handle))
        return -1;
    {
        // Liveness is checked under the mouse's mutex, which is released before the backend's is
        // taken, so the two are not held together.
        std::unique_lock lock(handle.mouse->d->mutex);
        if (!handle.mouse->d->alive(handle.generation))
            return -1;
    }
    QMutexLocker lock(&mutex_);
    reinterpret_cast<Handle*>(h)->nonblocking = nonblock != 0;
    return 0;
}

int VirtualHidBackend::sendFeatureReport(HidHandle* h, const uint8_t* data, size_t length)
{
    Handle handle;
    if (!lookup(h, "feature report", &handle))
        return -1;
    return keepError(h, handle,
                     handle.mouse->d->sendFeature(handle.generation, handle.command, data, length));
}

int VirtualHidBackend::getFeatureReport(HidHandle* h, uint8_t* data, size_t length)
{
    Handle handle;
    if (!lookup(h, "feature read", &handle))
        return -1;
    return keepError(h, handle,
                     handle.mouse->d->getFeature(handle.generation, handle.command, data, length));
}

int VirtualHidBackend::write(HidHandle* h, const uint8_t* data, size_t length)
{
    Handle handle;
    if (!lookup(h, "output report", &handle))
        return -1;
    return keepError(h, handle,
                     handle.mouse->d->writeOutput(handle.generation, handle.command, data, length));
}

int VirtualHidBackend::read(HidHandle* h, uint8_t* data, size_t length)
{
    Handle handle;
    if (!lookup(h, "read", &handle))
        return -1;
    // A blocking read waits with no limit (-1), a nonblocking one not at all (0). Both pass the
    // real-time flag so the mouse knows whether to wait in real time.
    return keepError(h, handle,
                     handle.mouse->d->readInput(handle.generation, handle.command, data, length,
                                                handle.nonblocking ? 0 : -1, realTime_));
}

int VirtualHidBackend::readTimeout(HidHandle* h, uint8_t* data, size_t length, int ms)
{
    Handle handle;
    if (!lookup(h, "read", &handle))
        return -1;
    return keepError(
        h, handle,
        handle.mouse->d->readInput(handle.generation, handle.command, data, length, ms, realTime_));
}

void VirtualHidBackend::close(HidHandle* h)
{
    QMutexLocker lock(&mutex_);
    const auto it = std::find(handles_.begin(), handles_.end(), reinterpret_cast<Handle*>(h));
    if (it == handles_.end()) {
        trace_.record({WireTrace::Error, {}, 0, QStringLiteral("close of an unknown handle")});
        return;
    }
    Handle* handle = *it;
    // Once out of the list, later calls with this pointer are traced as on an unknown handle.
    handles_.erase(it);
    trace_.record({WireTrace::Close,
                   {},
                   0,
                   handle->command ? QStringLiteral("close cmd") : QStringLiteral("close report")});
    delete handle;
}

// Counts the handles opened and not yet closed, over all mice and both interfaces.
int VirtualHidBackend::openHandles() const
{
    QMutexLocker lock(&mutex_);
    return int(handles_.size());
}
