#include "warningqueue.h"

#include "logging.h"

#include <QDebug>
#include <QMessageBox>
#include <QWidget>

WarningQueue::WarningQueue(QWidget* window, QObject* parent) : QObject(parent), window_(window) {}

WarningQueue::~WarningQueue()
{
    reportDropped();
    delete box_.data();
}

QMessageBox* WarningQueue::currentBox() const
{
    return box_;
}

void WarningQueue::post(const QString& text)
{
    if ((box_ && text == shownText_) || waitingSet_.contains(text))
        return;
    if (int(waiting_.size()) >= kMaxWaiting) {
        waitingSet_.remove(waiting_.back());
        waiting_.pop_back();
        ++dropped_;
    }
    waiting_.push_back(text);
    waitingSet_.insert(text);
    if (!box_ && !nextQueued_) {
        // Shown from the event loop, so a caller in the middle of socket handling returns first.
        nextQueued_ = true;
        QMetaObject::invokeMethod(this, &WarningQueue::showNext, Qt::QueuedConnection);
    }
}

void WarningQueue::showNext()
{
    nextQueued_ = false;
    reportDropped();
    if (box_ || waiting_.empty())
        return;
    shownText_ = waiting_.front();
    waitingSet_.remove(shownText_);
    waiting_.pop_front();

    auto* box = new QMessageBox(QMessageBox::Warning, window_ ? window_->windowTitle() : QString(),
                                shownText_, QMessageBox::Ok);
    box->setWindowModality(Qt::ApplicationModal);
    connect(box, &QDialog::finished, this, &WarningQueue::boxFinished);
    box_ = box;
    box->show();
    emit boxShown(box);
}

void WarningQueue::boxFinished()
{
    if (box_)
        box_->deleteLater();
    box_ = nullptr;
    shownText_.clear();
    if (!waiting_.empty() && !nextQueued_) {
        nextQueued_ = true;
        QMetaObject::invokeMethod(this, &WarningQueue::showNext, Qt::QueuedConnection);
    }
}

void WarningQueue::reportDropped()
{
    if (dropped_ == reported_)
        return;
    qCWarning(lcShell, "Copy-data warnings: %lld text(s) dropped while the backlog was full",
              dropped_ - reported_);
    reported_ = dropped_;
}
