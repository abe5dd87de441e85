/*
 * Implements both sleepers; the responsive one serves events until a short exact tail is left.
 */
#include "sleeper.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>

void RealSleeper::sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

void ResponsiveSleeper::sleep(int ms)
{
    using Clock = std::chrono::steady_clock;
    if (ms <= 0)
        return;
    // The deadline is fixed first, so time spent serving events counts toward the wait. For ms =
    // 100, events are served for about 90 ms, and sleep_until covers whatever remains.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
    const QCoreApplication* app = QCoreApplication::instance();
    if (ms > kExactTailMs && app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        QTimer::singleShot(ms - kExactTailMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    std::this_thread::sleep_until(deadline);
}
