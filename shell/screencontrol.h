#pragma once

#include "service/mousecontrol.h"

#include <QMetaObject>
#include <QObject>
#include <QVariantMap>

#include <functional>

class Widget;

// The screen as the session-bus service sees it. Every request runs the scene's own steps through
// a root function of the scene (main.qml): switchProfile, setDpiStage, setReportRate and, after a
// restore, reloadAfterRestore. They and the root property mouseState are named here and nowhere
// else on the native side.
//
// The state is the scene's (mouseState) and the device link's: a mouse counts as connected once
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
    bool switchProfile(int slot) override;
    void setDpiStage(int stage) override;
    void setReportRate(int rateIndex) override;
    BackupMade backup() override;
    RestoreDone restore(const QByteArray& data, bool dryRun) override;

private slots:
    void stateMayHaveChanged();
    // After a restore the pages read the files again and the mouse gets the profile in use: now,
    // or at the next connection when no mouse is connected.
    void followRestore();
    void statusChanged();

private:
    void watchScene();
    QVariantMap sceneState() const;

    Widget& window_;
    std::function<void()> onChange_;
    QMetaObject::Connection sceneWatch_;
    bool changePending_ = false;
    bool reloadPending_ = false;
};
