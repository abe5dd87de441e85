#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <deque>

class QMessageBox;
class QWidget;

// Shows the warning boxes other programs ask for, one at a time and without a nested event loop:
// the box is application-modal but shown, not executed, so the caller returns at once and the
// program's timers and sockets keep running while it is open. Texts that arrive meanwhile wait and
// are shown after it in order; a text already open or waiting is not queued again. At most
// kMaxWaiting texts wait: beyond that the newest arrival takes the last place, so the latest text
// is always shown, and each text pushed out is counted and reported in the log.
class WarningQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxWaiting = 16;

    // The boxes carry window's title as it is when each is shown.
    explicit WarningQueue(QWidget* window, QObject* parent = nullptr);
    ~WarningQueue() override;

    void post(const QString& text);

    // The open box, or null.
    QMessageBox* currentBox() const;
    int waitingCount() const { return int(waiting_.size()); }
    // Texts pushed out of the full backlog since the queue was made.
    qint64 droppedCount() const { return dropped_; }

signals:
    // A box has just been shown (tests close it through this).
    void boxShown(QMessageBox* box);

private:
    void showNext();
    void boxFinished();
    void reportDropped();

    QPointer<QWidget> window_;
    QPointer<QMessageBox> box_;
    QString shownText_;
    std::deque<QString> waiting_;
    QSet<QString> waitingSet_;
    qint64 dropped_ = 0;
    qint64 reported_ = 0;
    bool nextQueued_ = false;
};
