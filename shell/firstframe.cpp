#include "firstframe.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// Watches the widget's paint events; owned by the widget, gone once it has run `then`.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget* widget, std::function<void()> then, int deadlineMs)
        : QObject(widget), widget_(widget), then_(std::move(then))
    {
        widget->installEventFilter(this);
        QTimer::singleShot(deadlineMs, this, [this] { run(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The paint is flushed to the screen when the repaint it belongs to ends: `then` is
        // queued behind it.
        if (watched == widget_ && event->type() == QEvent::Paint && !queued_) {
            queued_ = true;
            widget_->removeEventFilter(this);
            QMetaObject::invokeMethod(
                this, [this] { run(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void run()
    {
        if (!then_)
            return;
        widget_->removeEventFilter(this);
        const std::function<void()> then = std::exchange(then_, nullptr);
        deleteLater();
        then();
    }

    QWidget* widget_;
    std::function<void()> then_;
    bool queued_ = false;
};

} // namespace

void afterFirstFrame(QWidget* widget, std::function<void()> then, int deadlineMs)
{
    if (!widget || !then)
        return;
    if (!widget->isVisible()) {
        then();
        return;
    }
    new FirstFrameWatch(widget, std::move(then), deadlineMs);
}
