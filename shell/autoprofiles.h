#pragma once

#include "autoprofile/autoprofilemodel.h"
#include "autoprofile/autoprofileswitcher.h"
#include "platform/focussource.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class GnomeExtensionProbe;
class QAction;
class QMenu;
class Widget;

// The automatic profile switching in the running program: the focus source, the switcher with the
// main window as its host, the rules panel's model (context property "autoProfile") and the tray
// menu's part (the profiles, "Automatic profiles"). The switch itself is the screen's profile
// switch sequence, asked for through the session (Session::switchProfile).
class AutoProfiles : public QObject, public AutoProfileHost {
    Q_OBJECT
public:
    // The texts of the language group "autoProfile", in this order.
    enum Text {
        MenuItem,          // "Automatic profiles"
        SwitchedBalloon,   // %1: the profile's name
        ApplicationsTitle, // the rules panel's texts from here on
        AddButton,
        RemoveButton,
        TypeIdPlaceholder,
        OpenWindowsTitle,
        FallbackLabel,
        KeepProfileChoice,
        GnomeNote,
        XWaylandNote,
        UnavailableNote,
        GnomeExtensionActiveNote,
        GnomeExtensionOffNote, // %1: the command that turns the extension on
        TextCount
    };
    static constexpr const char* kGroup = "autoProfile";
    static QStringList englishTexts();

    struct Options {
        FocusSource* source = nullptr; // not owned; null: the focus is never known
        FocusNote note = FocusNote::AllWindows;
        SettleTimer* timer = nullptr; // null: a QTimer
        // Runs the switch; null: the session's switchProfile(slot).
        std::function<bool(int slot)> switchProfile;
    };

    AutoProfiles(Widget& window, const Options& options);
    ~AutoProfiles() override;

    AutoProfileModel& model() { return *model_; }
    AutoProfileSwitcher& switcher() { return *switcher_; }

    // Adds the profiles and "Automatic profiles" to the tray menu, before `before`.
    void addTrayActions(QMenu* menu, QAction* before);
    QAction* enabledAction() const { return enabledAction_; }
    // The texts in the user's language, English where one is missing.
    QStringList texts() const;

    // GNOME on Wayland: the panel's note says whether the program's GNOME Shell extension is
    // active, and how to turn it on, as the probe tells.
    void followGnomeExtension(GnomeExtensionProbe* probe);

    // A mouse was connected (the connection sequence has run).
    void mouseWasConnected();

    // AutoProfileHost
    bool mouseConnected() const override;
    int profileInUse() const override;
    bool linkBusy() const override;
    void whenLinkFree(std::function<void()> f) override;
    bool switchProfile(int slot) override;
    void announceSwitch(int slot) override;

private:
    void focusChanged(const FocusedWindow& window);
    void applySessionNote();
    void refreshTrayActions();
    bool sceneReady() const;
    bool callSwitchProfile(int slot);

    Widget& window_;
    FocusSource* source_ = nullptr;
    FocusNote note_ = FocusNote::AllWindows;
    QPointer<GnomeExtensionProbe> extension_;
    std::unique_ptr<SettleTimer> ownTimer_;
    std::unique_ptr<AutoProfileModel> model_;
    std::unique_ptr<AutoProfileSwitcher> switcher_;
    std::function<bool(int)> switchProfile_;
    QMenu* menu_ = nullptr;
    QList<QAction*> profileActions_;
    QObject* profileGroup_ = nullptr;
    QAction* profileSeparator_ = nullptr;
    QAction* enabledAction_ = nullptr;
};
