#include "autoprofile/autoprofileswitcher.h"

#include <QTimer>

namespace {

class QtSettleTimer : public SettleTimer {
public:
    QtSettleTimer()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (fired_)
                fired_();
        });
    }
    void start(int ms, std::function<void()> fired) override
    {
        fired_ = std::move(fired);
        timer_.start(ms);
    }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
    std::function<void()> fired_;
};

} // namespace

std::unique_ptr<SettleTimer> makeQtSettleTimer()
{
    return std::make_unique<QtSettleTimer>();
}

AutoProfileSwitcher::AutoProfileSwitcher(AutoProfileHost& host, SettleTimer& timer)
    : host_(host), timer_(timer)
{}

AutoProfileSwitcher::~AutoProfileSwitcher()
{
    *alive_ = false;
    timer_.stop();
}

void AutoProfileSwitcher::setRules(const AutoProfileRules& rules)
{
    const bool turnedOn = rules.enabled && !rules_.enabled;
    rules_ = rules;
    if (turnedOn)
        follow();
}

void AutoProfileSwitcher::focusChanged(const FocusedApplication& focus)
{
    latest_ = focus;
    if (focus.ownWindow) {
        // The user is at the program's window: whatever was about to switch does not.
        timer_.stop();
        return;
    }
    latestApp_ = focus;
    timer_.start(kSettleMs, [this] { settled(); });
}

void AutoProfileSwitcher::settled()
{
    lasting_ = latest_;
    if (hold_ && !(*hold_ == *lasting_))
        hold_.reset();
    follow();
}

void AutoProfileSwitcher::profileChangedElsewhere()
{
    if (switching_)
        return; // our own switch
    // Held while the application that had the focus last keeps it (or gets it, if it is still
    // settling).
    hold_ = latestApp_.value_or(FocusedApplication{});
}

void AutoProfileSwitcher::mouseConnected()
{
    follow();
}

void AutoProfileSwitcher::follow()
{
    if (!rules_.enabled || hold_ || !lasting_ || lasting_->ids.isEmpty() || latest_.ownWindow)
        return;
    if (!host_.mouseConnected())
        return;
    if (host_.linkBusy() || switching_) {
        // One wait at a time; when it ends the focus of that moment decides.
        if (!waitingForLink_) {
            waitingForLink_ = true;
            host_.whenLinkFree([this, alive = alive_] {
                if (!*alive)
                    return;
                waitingForLink_ = false;
                follow();
            });
        }
        return;
    }
    const int target = rules_.targetFor(lasting_->ids);
    if (target < 0 || target == host_.profileInUse())
        return;
    switching_ = true;
    const bool switched = host_.switchProfile(target);
    switching_ = false;
    if (switched)
        host_.announceSwitch(target);
}
