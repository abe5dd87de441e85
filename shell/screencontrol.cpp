#include "screencontrol.h"

#include "widget.h"

#include "autoprofiles.h"
#include "service/requests.h"

#include "autoprofile/autoprofilemodel.h"
#include "shell/logging.h"
#include "store/backup.h"
#include "store/langstrings.h"
#include "store/sendmarker.h"

#include "model/session.h"

#include <QEvent>
#include <QPointer>

#include <utility>

ScreenControl::ScreenControl(Widget& window, QObject* parent)
    : QObject(parent), window_(window), dataDir_(window.model().dataDir())
{
    window_.view()->installEventFilter(this);
    languageInForce_ = window_.view()->language();
    connect(window_.view(), &myQQuickView::languageSwitched, this,
            [this](const QString& code) { languageInForce_ = code; });
    // A switch chosen by the scene (list, tray, automatic profiles, the bus) marks before its
    // first block, also while the window is still disabled by an earlier period.
    connect(window_.view(), &myQQuickView::profileChosen, this, [this] {
        if (state().connected && !window_.hid().transport().isShutDown()) {
            SendMarker::set(dataDir_, QStringLiteral("switch"));
            sequenceMarked_ = true;
        }
    });
    connect(&window_.hid(), &Hid_Thread::statusChanged, this, &ScreenControl::statusChanged);
    // A restore from the screen's menu: the scene's handler has returned before the pages follow.
    connect(window_.view(), &myQQuickView::restored, this, &ScreenControl::followRestore,
            Qt::QueuedConnection);
    // What the desktop's commands see is the session's.
    connect(&window_.view()->session(), &Session::mouseStateChanged, this,
            &ScreenControl::stateMayHaveChanged);
    stateMayHaveChanged();
}

ScreenControl::~ScreenControl() = default;

void ScreenControl::stateMayHaveChanged()
{
    if (changePending_)
        return;
    changePending_ = true;
    // From the event loop, and only once no command is under way: a sequence of the screen
    // changes several things, and is announced once it has ended.
    QPointer<ScreenControl> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            self->window_.hid().afterTransfer([self] {
                if (!self)
                    return;
                self->changePending_ = false;
                self->sendWholeIfMarked();
                if (self->onChange_)
                    self->onChange_();
            });
        },
        Qt::QueuedConnection);
}

MouseState ScreenControl::state() const
{
    Session& session = window_.view()->session();
    MouseState s;
    s.family =
        window_.model().family() == Family::F560 ? QStringLiteral("560") : QStringLiteral("553");
    s.connected = window_.hid().status().state == DeviceStatus::State::Connected && session.ready();
    s.profile = session.profileNo();
    for (const ProfileName& p : session.profiles()->rows())
        s.profiles.append({p.slot, p.name});
    // The page marks no stage with anything outside 1 … 8.
    const int stage = session.dpiStage();
    s.dpiStage = stage >= 1 && stage <= 8 ? stage : 0;
    s.dpiStages = session.dpiStages();
    s.reportRate = requests::rateHz(session.rateIndex());
    return s;
}

void ScreenControl::whenIdle(std::function<void()> f)
{
    window_.hid().afterTransfer(std::move(f));
}

bool ScreenControl::switchProfile(int slot, Sent sent)
{
    return window_.view()->session().switchProfile(slot, std::move(sent));
}

void ScreenControl::setDpiStage(int stage, Sent sent)
{
    window_.view()->session().chooseDpiStage(stage, std::move(sent));
}

void ScreenControl::setReportRate(int rateIndex, Sent sent)
{
    window_.view()->session().chooseReportRate(rateIndex, std::move(sent));
}

void ScreenControl::statusChanged()
{
    stateMayHaveChanged();
    // The device check queues initUI after this; the reload comes first and reads the files,
    // unless the screen has never been set up, which initUI then does from the restored files.
    if (reloadPending_ && window_.hid().status().state == DeviceStatus::State::Connected) {
        reloadPending_ = false;
        reloadQueued_ = true;
        sequenceMarked_ = true;
        window_.view()->session().reloadAfterRestore();
    }
}

void ScreenControl::sendWholeIfMarked()
{
    const bool connected = state().connected;
    const bool edge = connected && !wasConnected_;
    wasConnected_ = connected;
    if (edge && std::exchange(reloadQueued_, false))
        return; // the restore's own reload sends it
    if (!edge || !SendMarker::isSet(dataDir_) || window_.hid().transport().isShutDown())
        return;
    qCInfo(lcShell).noquote() << "The mouse may not hold the profile in use whole ("
                              << SendMarker::what(dataDir_) << "cut short): sending it whole";
    sendWhole();
}

void ScreenControl::sendWhole()
{
    // The mark stays until the window is enabled again after this sequence.
    sequenceMarked_ = true;
    window_.view()->session().reloadAfterRestoreNow();
}

bool ScreenControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_.view() && event->type() == QEvent::EnabledChange &&
        !window_.hid().transport().isShutDown()) {
        if (!window_.view()->isEnabled()) {
            if (state().connected) {
                SendMarker::set(dataDir_, QStringLiteral("sequence"));
                sequenceMarked_ = true;
            }
        } else if (std::exchange(sequenceMarked_, false) &&
                   window_.hid().status().state == DeviceStatus::State::Connected &&
                   state().connected) {
            // The sequence that was marked has ended with the mouse there: it has it all.
            SendMarker::clear(dataDir_);
        }
    }
    return QObject::eventFilter(watched, event);
}

bool ScreenControl::cutShort() const
{
    return window_.hid().transport().isShutDown() ||
           window_.hid().status().state != DeviceStatus::State::Connected;
}

void ScreenControl::takeRestoredSettings()
{
    if (AutoProfiles* autoProfiles = window_.autoProfiles())
        autoProfiles->model().reload();
    myQQuickView* view = window_.view();
    const QString language = view->language();
    if (language != languageInForce_ && window_.model().langStrings().isShipped(language))
        view->switchLanguage(language);
}

void ScreenControl::followRestore()
{
    takeRestoredSettings();
    // Not connected: the profile goes at the next connection.
    if (!state().connected) {
        reloadPending_ = true;
        return;
    }
    QPointer<ScreenControl> self(this);
    whenIdle([self] {
        if (self)
            self->sendWhole();
    });
}

MouseControl::BackupMade ScreenControl::backup()
{
    SettingsStore& store = window_.model().store();
    store.syncAll();
    const Backup::Collected made = Backup::collect(store.modulesDir());
    BackupMade out{Backup::toJson(made.contents), {}};
    for (const Backup::LeftOut& l : made.leftOut)
        out.leftOut << l.name + QStringLiteral(": ") + l.reason;
    return out;
}

MouseControl::RestoreDone ScreenControl::restore(const QByteArray& data, bool dryRun)
{
    const Backup::Parsed parsed = Backup::parse(data);
    if (parsed.refusal)
        return {parsed.refusal->text(), {}, {}};
    myQQuickView* view = window_.view();
    QList<Backup::Change> changes;
    QString kept;
    if (dryRun) {
        SettingsStore& store = window_.model().store();
        store.syncAll();
        changes = Backup::preview(parsed.contents, store.modulesDir());
    } else {
        const Backup::Restorer::Outcome outcome = view->restoreContents(parsed.contents);
        if (outcome.refusal)
            return {outcome.refusal->text(), {}, {}};
        changes = outcome.changes;
        kept = outcome.kept;
        takeRestoredSettings();
        // Runs between commands already (the service's requests do): the answer goes once the
        // mouse has the profile. Not connected: it goes at the next connection.
        if (state().connected)
            sendWhole();
        else
            reloadPending_ = true;
    }
    RestoreDone done;
    for (const Backup::Change& c : changes)
        done.changes.append({c.kind, c.name, Backup::actionName(c.action)});
    done.kept = kept;
    return done;
}
