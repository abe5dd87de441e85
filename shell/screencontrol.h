#pragma once

#include "service/mousecontrol.h"

#include <QObject>

#include <functional>

class Widget;

// The screen as the session-bus service sees it. Every request runs the screen's own steps,
// asked for through the session (model/session.h): switchProfile, chooseDpiStage,
// chooseReportRate and, after a restore, reloadAfterRestore.
//
// A sequence of the screen that sends blocks (the window disabled until it ends) while a mouse is
// in use sets the send mark (store/sendmarker.h) when it starts and removes it when it has ended
// with the mouse still there; a mark found when a connection is ready (at start, or a mouse
// plugged in) has the profile in use sent whole, as after a restore.
//
// The state is the session's and the device link's: a mouse counts as connected once
// the device check found it and the screen has been set up for it. Any change of either is
// announced through the change handler, once the command under way has ended, several changes in
// a row as one.
class ScreenControl : public QObject, public MouseControl {
    Q_OBJECT
public:
    explicit ScreenControl(Widget& window, QObject* parent = nullptr);
    ~ScreenControl() override;

    // Called after the state may have changed (at most once per turn of the event loop).
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

    MouseState state() const override;
    void whenIdle(std::function<void()> f) override;
    bool switchProfile(int slot, Sent sent = {}) override;
    void setDpiStage(int stage, Sent sent = {}) override;
    void setReportRate(int rateIndex, Sent sent = {}) override;
    BackupMade backup() override;
    RestoreDone restore(const QByteArray& data, bool dryRun) override;
    bool cutShort() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void stateMayHaveChanged();
    // After a restore the pages read the files again and the mouse gets the profile in use: now,
    // or at the next connection when no mouse is connected.
    void followRestore();
    void statusChanged();

private:
    // After a restore: the restored rules and language are in force at once.
    void takeRestoredSettings();
    // Called once the state may have changed: a connection that is ready while the mark says the
    // mouse may not hold the profile in use whole gets it sent whole.
    void sendWholeIfMarked();
    // The pages read the files again and the profile in use goes to the mouse whole.
    void sendWhole();

    Widget& window_;
    std::function<void()> onChange_;
    bool changePending_ = false;
    bool reloadPending_ = false; // a restore while no mouse was there
    bool reloadQueued_ = false;  // its reload is queued for the connection now made
    bool wasConnected_ = false;
    // A sequence that set the send mark runs: the window's next enabling ends it.
    bool sequenceMarked_ = false;
    QString dataDir_;
    QString languageInForce_; // the language the window speaks
};
