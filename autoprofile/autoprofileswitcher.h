#pragma once

#include "store/autoprofilerules.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The application that has the focus, as far as the desktop tells.
struct FocusedApplication {
    // Which window it is (opaque, from the focus source): a new window of the same application
    // is another focus.
    QString window;
    // What a rule may name: WM_CLASS instance and class, Wayland app_id, executable name. Empty
    // when nothing is known (no window has the focus, or it could not be read): nothing switches.
    QStringList ids;
    // A window of this program.
    bool ownWindow = false;

    bool operator==(const FocusedApplication&) const = default;
};

// What the switcher needs of the program around it.
class AutoProfileHost {
public:
    virtual ~AutoProfileHost() = default;
    virtual bool mouseConnected() const = 0;
    // The slot of the profile in use.
    virtual int profileInUse() const = 0;
    // True while a command to the mouse is under way.
    virtual bool linkBusy() const = 0;
    // Runs f once the command under way has ended (at once when none is).
    virtual void whenLinkFree(std::function<void()> f) = 0;
    // Runs the profile switch sequence of the screen; true when it switched.
    virtual bool switchProfile(int slot) = 0;
    // After an automatic switch: tell the user.
    virtual void announceSwitch(int slot) = 0;
};

// The settle time: start(ms) fires once after ms unless stopped or started again.
class SettleTimer {
public:
    virtual ~SettleTimer() = default;
    virtual void start(int ms, std::function<void()> fired) = 0;
    virtual void stop() = 0;
};

// A SettleTimer on a QTimer of the calling thread.
std::unique_ptr<SettleTimer> makeQtSettleTimer();

// Decides when the profile follows the focused application. Without a display: it is told of
// focus changes, manual switches and connections, and asks its host to switch.
//
// - A focus that lasts less than kSettleMs switches nothing: alt-tab through five windows is one
//   switch, to the last.
// - The target is the lowest slot whose list names the application, else the fallback; nothing
//   when it is the profile in use, while no mouse is connected (at connection the profile follows
//   again), or while a window of the program itself has the focus.
// - While a command is under way it waits for the command to end; then only what the focus asks
//   for at that moment is switched to.
// - A manual switch wins until the focus settles on another application than the one that had it
//   (the program's own window does not count as one).
class AutoProfileSwitcher {
public:
    static constexpr int kSettleMs = 300;

    AutoProfileSwitcher(AutoProfileHost& host, SettleTimer& timer);
    ~AutoProfileSwitcher();
    AutoProfileSwitcher(const AutoProfileSwitcher&) = delete;
    AutoProfileSwitcher& operator=(const AutoProfileSwitcher&) = delete;

    // New rules; turning the switching on follows the focused application at once.
    void setRules(const AutoProfileRules& rules);
    const AutoProfileRules& rules() const { return rules_; }

    void focusChanged(const FocusedApplication& focus);
    // The profile in use changed, and not through this switcher (the screen, the tray, the bus).
    void profileChangedElsewhere();
    // A mouse has been connected and set up.
    void mouseConnected();

    // The focus that lasted last, not counting the program's own windows.
    const std::optional<FocusedApplication>& lastingFocus() const { return lasting_; }
    bool manualHold() const { return hold_.has_value(); }

private:
    void settled();
    void follow();

    AutoProfileHost& host_;
    SettleTimer& timer_;
    AutoProfileRules rules_;
    FocusedApplication latest_;                   // the focus of the last event
    std::optional<FocusedApplication> latestApp_; // … of the last event that was not our window
    std::optional<FocusedApplication> lasting_;
    std::optional<FocusedApplication> hold_; // a manual switch holds while this one has the focus
    bool switching_ = false;
    bool waitingForLink_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
