#pragma once

#include "service/busnames.h"
#include "service/mousecontrol.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

class MouseService;

// The interface com.meridax.Mouse1 of the object /com/meridax/Mouse: the properties read the
// state afresh, the methods answer once the request has been carried out (a request waits for the
// transfer under way). PropertiesChanged tells every change, whoever made it (MouseService).
class MouseAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.meridax.Mouse1")
    Q_PROPERTY(bool Connected READ connected)
    Q_PROPERTY(QString Family READ family)
    Q_PROPERTY(int Profile READ profile)
    Q_PROPERTY(BusProfiles Profiles READ profiles)
    Q_PROPERTY(int DpiStage READ dpiStage)
    Q_PROPERTY(int DpiStages READ dpiStages)
    Q_PROPERTY(int ReportRate READ reportRate)
    Q_PROPERTY(bool AutoProfile READ autoProfile WRITE setAutoProfile)
public:
    explicit MouseAdaptor(MouseService* service);

    bool connected() const;
    QString family() const;
    int profile() const;
    BusProfiles profiles() const;
    int dpiStage() const;
    int dpiStages() const;
    int reportRate() const;
    bool autoProfile() const;
    void setAutoProfile(bool on);

public slots:
    // Switches to the profile in slot (as the screen's profile list does).
    void SwitchProfile(int slot, const QDBusMessage& message);
    // Switches step places on through the listed profiles (1 next, -1 previous); answers the slot
    // now in use.
    int StepProfile(int step, const QDBusMessage& message);
    // Makes stage 1 … stages in use the one the mouse uses.
    void SetDpiStage(int stage, const QDBusMessage& message);
    // Sets the report rate, in Hz (125, 250, 500 or 1000).
    void SetReportRate(int hz, const QDBusMessage& message);
    // Called on every window activation by the program's helper in the desktop (its KWin script,
    // its GNOME Shell extension); from anyone else it is ignored.
    void WindowActivated(const QString& resourceClass, const QString& pid,
                         const QDBusMessage& message);
    // A backup of everything the user made (the backup file's bytes), and the files left out of
    // it ("name: why").
    QByteArray Backup(const QDBusMessage& message, QStringList& leftOut);
    // Restores a backup given as its bytes, or with dryRun only tells what it would change: each
    // file and key of the global file ("file" or "key", its name, "add", "replace" or "keep"), and
    // where the state before is kept (empty for a dry run).
    BusChanges Restore(const QByteArray& data, bool dryRun, const QDBusMessage& message,
                       QString& kept);

private:
    MouseService* service_;
};

// The program on the session bus: owns com.meridax.Mouse with the object /com/meridax/Mouse.
// Requests run through the MouseControl, one at a time between device commands. refresh() is
// called by whoever may have changed what the properties show; it tells the bus what did.
//
// At most busnames::kMaxWaitingRequests requests wait for their turn; more are answered Busy at
// once. A request whose caller has left the bus, or whose caller stopped waiting
// (busnames::kCallTimeoutMs) before its turn came, is dropped, not carried out. A burst of
// AutoProfile changes writes the rules twice at most: the first at once, the last when the burst
// is over.
class MouseService : public QObject {
    Q_OBJECT
public:
    MouseService(MouseControl& control, AutoProfileSwitch& autoProfile, QObject* parent = nullptr);
    ~MouseService() override;

    // Exports the object and takes the name. False, with one line in the log, when there is no
    // bus or the name is taken; the program then runs without the service.
    bool registerOn(QDBusConnection bus);
    bool isRegistered() const { return bus_.has_value(); }

    // Reads the state again and sends PropertiesChanged with what differs from the last time.
    void refresh();

    MouseControl& control() const { return control_; }
    AutoProfileSwitch& autoProfile() const { return autoProfile_; }
    void setAutoProfile(bool on);
    // What AutoProfile shows: a value still to be written counts.
    bool autoProfileShown() const;
    // Requests waiting for their turn.
    int waitingRequests() const { return waiting_; }
    // How quiet AutoProfile must stay before the last value of a burst is written.
    static constexpr int kAutoProfileQuietMs = 250;
    // How long a caller waits for its answer (busnames::kCallTimeoutMs; tests shorten it).
    void setCallerPatience(int ms) { patienceMs_ = ms; }
    // Where window activations go, with the caller's unique bus name, which the handler checks;
    // none: they are ignored.
    using WindowActivatedHandler =
        std::function<void(const QString& sender, const QString& id, const QString& pid)>;
    void setWindowActivatedHandler(WindowActivatedHandler handler)
    {
        windowActivated_ = std::move(handler);
    }
    void windowActivated(const QString& sender, const QString& id, const QString& pid)
    {
        if (windowActivated_)
            windowActivated_(sender, id, pid);
    }

    // The requests of the interface; each answers message (a delayed reply) once carried out.
    void switchProfile(int slot, const QDBusMessage& message);
    void stepProfile(int step, const QDBusMessage& message);
    void setDpiStage(int stage, const QDBusMessage& message);
    void setReportRate(int hz, const QDBusMessage& message);
    void backup(const QDBusMessage& message);
    void restore(const QByteArray& data, bool dryRun, const QDBusMessage& message);

private:
    WindowActivatedHandler windowActivated_;
    // Answers message later: f runs when the link is idle and returns the reply to send.
    void answerWhenIdle(const QDBusMessage& message,
                        std::function<QDBusMessage(const QDBusMessage&)> f);
    // As answerWhenIdle, for a request that sends: f answers through reply, which may be called
    // after f has returned, once the mouse took the request or did not.
    using Reply = std::function<void(const QDBusMessage& reply)>;
    void answerWhenSent(const QDBusMessage& message,
                        std::function<void(const QDBusMessage&, const Reply&)> f);
    // What answers message once the sequence its request ran has ended; withProfile: the reply
    // carries the slot then in use.
    MouseControl::Sent whenSent(const QDBusMessage& message, const Reply& reply,
                                bool withProfile = false);
    // The reply once the sequence a request ran has ended: notSent empty when the mouse took it.
    QDBusMessage sentReply(const QDBusMessage& message, const QString& notSent,
                           const QList<QVariant>& values = {}) const;
    // The reply for a request that needs a connected mouse; nothing when one is.
    std::optional<QDBusMessage> noMouse(const QDBusMessage& message, const MouseState& s) const;
    QDBusMessage refused(const QDBusMessage& message, const QString& reason) const;
    QDBusMessage failed(const QDBusMessage& message) const;
    QVariantMap values() const;
    // Whether the caller of message is still on the bus to take the answer.
    bool callerIsThere(const QDBusMessage& message) const;
    void writeAutoProfile();

    MouseControl& control_;
    AutoProfileSwitch& autoProfile_;
    std::optional<QDBusConnection> bus_;
    QVariantMap last_;
    int waiting_ = 0;
    int patienceMs_ = busnames::kCallTimeoutMs;
    std::optional<bool> autoProfileToWrite_;
    QTimer autoProfileQuiet_;
};
