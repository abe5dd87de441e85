#pragma once

#include "service/bustypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the session-bus service knows of the running program: the screen's state and the requests
// it can carry out. The shell implements it over the scene, so that every request runs the same
// steps as the screen and the screen follows.
struct MouseState {
    // A mouse is in use and the screen is set up for it: requests can be carried out.
    bool connected = false;
    QString family;       // the controller family, "553" or "560"
    int profile = -1;     // the slot of the profile in use
    BusProfiles profiles; // the profiles the screen shows, in its order
    int dpiStage = 0;     // the stage the mouse uses, 1 … 8; 0 when not known
    int dpiStages = 0;    // how many stages are in use
    int reportRate = 0;   // in Hz; 0 when not known
    friend bool operator==(const MouseState&, const MouseState&) = default;
};

class MouseControl {
public:
    virtual ~MouseControl() = default;

    virtual MouseState state() const = 0;
    // Runs f once no device command is under way: at once, or from the event loop after the
    // command that runs now, in the order of the calls. Requests never go between a command's
    // steps, and never two transfers at once.
    virtual void whenIdle(std::function<void()> f) = 0;

    // What became of a request that sends: empty once the mouse took all of it (or nothing was
    // sent), else the line that says what the mouse did not take and why. Called once, when the
    // sequence the request ran has ended; not called when it never ends (the program ending).
    using Sent = std::function<void(const QString& notSent)>;

    // What choosing the profile in the screen's profile list does; true when it switched (false
    // when the slot is not listed or already in use).
    virtual bool switchProfile(int slot, Sent sent = {}) = 0;
    // Makes stage 1 … 8 the one the mouse uses, as the screen does.
    virtual void setDpiStage(int stage, Sent sent = {}) = 0;
    // What choosing entry rateIndex of the screen's report-rate list does.
    virtual void setReportRate(int rateIndex, Sent sent = {}) = 0;

    // A backup of everything the user made: the file's bytes, and the files left out of it
    // ("name: why").
    struct BackupMade {
        QByteArray bytes;
        QStringList leftOut;
    };
    virtual BackupMade backup() = 0;

    // Checks a backup whole and restores it, or with dryRun only says what it would change. After
    // a restore the screen and the mouse follow. A refused backup changes nothing.
    struct RestoreDone {
        std::optional<QString> refusal;
        BusChanges changes;
        QString kept; // the backup of the state before
    };
    virtual RestoreDone restore(const QByteArray& data, bool dryRun) = 0;

    // Whether the sequence a request just ran was cut short (the program is ending, the mouse
    // went): the mouse may not have all of it, and the request is answered as failed.
    virtual bool cutShort() const { return false; }
};

// Whether the profile follows the focused application (the program: its rules file; tests may keep
// the flag in memory, MemoryAutoProfile).
class AutoProfileSwitch {
public:
    virtual ~AutoProfileSwitch() = default;
    virtual bool isEnabled() const = 0;
    virtual void setEnabled(bool on) = 0;
};

class MemoryAutoProfile : public AutoProfileSwitch {
public:
    bool isEnabled() const override { return on_; }
    void setEnabled(bool on) override { on_ = on; }

private:
    bool on_ = false;
};
