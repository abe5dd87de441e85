#pragma once

#include "workingfolder.h"

#include "device/hid_thread.h"
#include "device/linkowner.h"
#include "model/mousemodel.h"
#include "platform/focussource.h"
#include "scene/myqquickview.h"

#include <QEvent>
#include <QProcessEnvironment>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AutoProfiles;
class DataNotice;
class DesktopNotifications;
class FocusSource;
class SettleTimer;
class DeviceNotice;
class QMenu;
class QtFileDialogs;
class Sleeper;
class Ui_Controler;
class WarningQueue;
struct CopyDataRecord;

// Posted by the window to itself at the end of a connection; handling it runs the scene's run().
class UserEvent : public QEvent {
public:
    static constexpr int kType = QEvent::User; // 1000
    static constexpr int kPayload = 2177;
    explicit UserEvent(int payload = kPayload) : QEvent(Type(kType)), payload_(payload) {}
    int payload() const { return payload_; }

private:
    int payload_;
};

// The main window: hosts the scene, owns the model, the device link, the window controller, the
// tray icon and the poll timer of the device watch.
class Widget : public QWidget, public LinkOwner {
    Q_OBJECT
public:
    struct Options {
        HidBackend* backend = nullptr; // null: the system's hidapi
        Sleeper* sleeper = nullptr;    // null: real waits
        // Null dialogs: the desktop's, over the scene.
        MouseModel::Seams seams;
        // Whether the desktop shows tray icons now; null: ask Qt.
        std::function<bool()> trayAvailable;
        // Where messages go when there is no tray; null: the session bus's notification service.
        DesktopNotifications* notifications = nullptr;
        // What the start found about the data folder (enterWorkingFolder), said in the window.
        WorkingFolderReport startReport;
        // The locale variables the language follows while the user has chosen none; null: the
        // process's own.
        std::optional<QProcessEnvironment> localeEnvironment;
        // Automatic profiles: which application has the focus (borrowed; null: never known), what
        // the session lets the program see, the settle timer (null: a QTimer) and the switch
        // (null: the session's switchProfile).
        FocusSource* focusSource = nullptr;
        FocusNote focusNote = FocusNote::AllWindows;
        SettleTimer* settleTimer = nullptr;
        std::function<bool(int slot)> switchProfile;
        // How long the scene stays after the window hides: a quick hide and show keeps it.
        int sceneReleaseMs = 2000;
    };

    // The texts of the tray menu and the balloons, in the language group "tray" in this order.
    enum TrayText {
        ShowWindowText,
        QuitText,
        StartAtLoginText,
        BalloonTitle, // the title of every balloon that is not about the device check
        DeviceDetectedText,
        DemoDpiButtonText, // the virtual mouse's own entries
        DemoPluggedText,
        TrayTextCount
    };
    static constexpr const char* kTrayGroup = "tray";
    static QStringList englishTrayTexts();
    QString trayText(TrayText text) const { return trayTexts_.value(text); }

    explicit Widget(QWidget* parent = nullptr);
    Widget(const Options& options, QWidget* parent = nullptr);
    ~Widget() override;

    Hid_Thread& hid() { return hid_; }
    MouseModel& model() { return *model_; }
    myQQuickView* view() const;
    Ui_Controler* controller() const { return controller_; }
    QSystemTrayIcon* trayIcon() const { return tray_; }
    QMenu* trayMenu() const { return trayMenu_; }
    const QTimer& pollTimer() const { return pollTimer_; }
    // True from a handshake that passed until a device check finds no mouse.
    bool deviceConnected() const { return deviceConnected_; }
    // What the last device check found, or that the mouse went away since (statusChanged of the
    // device link tells of each change).
    const DeviceStatus& deviceStatus() const { return hid_.status(); }
    // Tray balloon with the information icon, or a desktop notification where there is no tray.
    virtual void showBalloon(const QString& title, const QString& text, int msecs);
    bool trayAvailable() const;
    // What the window says while no mouse can be used (hidden while one is).
    DeviceNotice* notice() const { return notice_; }
    // What the window says once about the data folder (hidden when there is nothing to say).
    DataNotice* dataNotice() const { return dataNotice_; }
    // Closing the window (its × or the notice's button): to the tray, or, without one, the end of
    // the program, since nothing could bring a hidden window back.
    void closeWindow();

    // What arrived as window messages on the system the program was first made for.
    // A device was plugged in or out (the device watch restarts its timer while no listener runs).
    void deviceChangeMessage();
    // The window is to be shown again (posted by a tray click, "Show window" or a second start).
    void restoreMessage();
    // Another program of this user asks for a warning box (shown one at a time, see WarningQueue),
    // or, a second start of the program, for the window.
    void onCopyData(const CopyDataRecord& record);
    WarningQueue* warnings() const { return warnings_; }
    // The scene exists while the window is shown, and a short time after it hides (or while a
    // request of the session needs it); the session, the device link and the tray stay.
    bool sceneBuilt() const;
    // Lets the scene go now, when the window is hidden and nothing of the scene is under way.
    void releaseScene();
    AutoProfiles* autoProfiles() const { return autoProfiles_; }

    // LinkOwner
    void dpiStageReported(int stage) override;
    void deviceRemoved() override;

public slots:
    void trayIconActivated(QSystemTrayIcon::ActivationReason reason);
    void checkDevice();
    void exitSYS();

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void createTray(const Options& options);
    void connectDevice();
    void statusChanged(const DeviceStatus& status);
    void loadNoticeTexts();
    void showDataNotices(const WorkingFolderReport& report);
    // The texts of the native side in the language in use: device notice, tray menu, balloons.
    void loadLanguageTexts();
    void retitleTrayMenu();
    void showToolTip(const DeviceStatus& status);
    // Tells the scene whether the window is on the screen; its animations run only then.
    void setSceneShown(bool shown);
    // Builds the scene for a request of the session that finds none, the window being hidden;
    // whether there is a scene then.
    bool buildSceneFor(const QMetaMethod& request);

    QTimer pollTimer_;
    QTimer sceneRelease_;
    Ui_Controler* controller_ = nullptr;
    Hid_Thread hid_;
    std::unique_ptr<QtFileDialogs> ownDialogs_;
    std::unique_ptr<MouseModel> model_;
    bool deviceConnected_ = false;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QStringList trayTexts_ = englishTrayTexts();
    QString modulesDir_;
    WarningQueue* warnings_ = nullptr;
    AutoProfiles* autoProfiles_ = nullptr;
    DeviceNotice* notice_ = nullptr;
    DataNotice* dataNotice_ = nullptr;
    bool globalFileDamaged_ = false;
    std::function<bool()> trayAvailable_;
    std::unique_ptr<DesktopNotifications> ownNotifications_;
    DesktopNotifications* notifications_ = nullptr;
};
