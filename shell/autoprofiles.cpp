/*
 * Connects the automatic-profile rules to the window. Rules live in an AutoProfileModel stored at
 * the store's autoProfilePath and are handed to an AutoProfileSwitcher. The switcher gets focus
 * changes from the FocusSource and calls back here as its host: readiness, the profile in use,
 * link busy, switching and the balloon. Tray entries and the note about what the session can see
 * are built from texts that are translated by position. The model is shown to the scene as
 * "autoProfile" from construction until destruction.
 */
#include "autoprofiles.h"

#include "widget.h"

#include "model/session.h"
#include "platform/gnomeextensionprobe.h"
#include "platform/logging.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QQmlContext>

namespace {
// Milliseconds the switch balloon stays up.
constexpr int kBalloonMs = 10000;
} // namespace

// Indexed by the text constants used below (MenuItem, SwitchedBalloon, GnomeNote…), so the order
// here must match them and the translated group.
QStringList AutoProfiles::englishTexts()
{
    return {
        QStringLiteral("Automatic profiles"),
        QStringLiteral("Switched to profile %1"),
        QStringLiteral("Applications"),
        QStringLiteral("Add"),
        QStringLiteral("Remove"),
        QStringLiteral("Type an application id"),
        QStringLiteral("Open windows"),
        QStringLiteral("When no rule matches"),
        QStringLiteral("Keep the profile in use"),
        QStringLiteral("On GNOME on Wayland only windows of X11 programs (XWayland) are seen."),
        QStringLiteral("On this Wayland desktop only windows of X11 programs (XWayland) are seen."),
        QStringLiteral("This session does not tell which window has the focus: profiles do "
                       "not follow applications."),
        QStringLiteral("The GNOME Shell extension of this program is active: every window is "
                       "seen."),
        QStringLiteral("To follow every window, turn on the GNOME Shell extension of this "
                       "program: %1")};
}

AutoProfiles::AutoProfiles(Widget& window, const Options& options)
    : QObject(&window), window_(window), source_(options.source), note_(options.note),
      switchProfile_(options.switchProfile)
{
    myQQuickView* view = window_.view();
    AutoProfileModel::Seams seams;
    seams.profileNameList = [view] { return view->getNameList(2); };
    // Without a focus source no open applications are offered.
    seams.openApplications = [this] {
        return source_ ? source_->openApplications() : QList<OpenApplication>{};
    };
    model_ = std::make_unique<AutoProfileModel>(window_.model().store().autoProfilePath(), seams);
    // Needs model_, so it must run after the model exists.
    applySessionNote();

    SettleTimer* timer = options.timer;
    // With no timer in the options, one is made and kept in ownTimer_ so it lives as long as the
    // switcher.
    if (!timer) {
        ownTimer_ = makeQtSettleTimer();
        timer = ownTimer_.get();
    }
    switcher_ = std::make_unique<AutoProfileSwitcher>(*this, *timer);
    // The first rules are given directly; later changes also rebuild the tray entries.
    switcher_->setRules(model_->rules());
    connect(model_.get(), &AutoProfileModel::rulesChanged, this,
            [this](const AutoProfileRules& rules) {
                switcher_->setRules(rules);
                refreshTrayActions();
            });
    connect(view, &myQQuickView::profileChosen, this,
            [this] { switcher_->profileChangedElsewhere(); });
    connect(view, &myQQuickView::profileListWritten, model_.get(),
            &AutoProfileModel::profilesChanged);
    if (source_)
        connect(source_, &FocusSource::focusChanged, this, &AutoProfiles::focusChanged);

    // The profile in use follows once the scene has initialised its pages.
    connect(&view->session(), &Session::readyChanged, this, &AutoProfiles::mouseWasConnected);
    view->setSceneObject(QStringLiteral("autoProfile"), model_.get());
}

AutoProfiles::~AutoProfiles()
{
    // Nothing of the scene may reach the model once it is gone.
    window_.view()->setSceneObject(QStringLiteral("autoProfile"), nullptr);
}

QStringList AutoProfiles::texts() const
{
    myQQuickView* view = window_.view();
    const QString language = view->getGlobalData(QStringLiteral("common/language")).toString();
    const QStringList loaded = view->getLangStrings(QString::fromLatin1(kGroup), language);
    QStringList out = englishTexts();
    // Missing or empty translations keep the English text: with 3 loaded strings, entries from
    // index 3 on stay English.
    for (int i = 0; i < out.size() && i < loaded.size(); ++i) {
        if (!loaded[i].isEmpty())
            out[i] = loaded[i];
    }
    return out;
}

void AutoProfiles::followGnomeExtension(GnomeExtensionProbe* probe)
{
    extension_ = probe;
    // The note is rebuilt whenever the extension's state changes.
    if (probe)
        connect(probe, &GnomeExtensionProbe::changed, this, &AutoProfiles::applySessionNote);
    applySessionNote();
}

void AutoProfiles::applySessionNote()
{
    const QStringList t = texts();
    QString note;
    switch (note_) {
    case FocusNote::AllWindows:
        break;
    case FocusNote::GnomeXWaylandOnly:
        // An active extension gets its own note. A known but inactive one gets the GNOME note plus
        // the enable command built from kUuid. No probe gets the GNOME note alone.
        if (extension_ && extension_->isActive())
            note = t[GnomeExtensionActiveNote];
        else if (extension_)
            note = t[GnomeNote] + u' ' +
                   t[GnomeExtensionOffNote].arg(QStringLiteral("gnome-extensions enable ") +
                                                QLatin1String(GnomeExtensionProbe::kUuid));
        else
            note = t[GnomeNote];
        break;
    case FocusNote::XWaylandOnly:
        note = t[XWaylandNote];
        break;
    case FocusNote::Unavailable:
        note = t[UnavailableNote];
        break;
    }
    model_->setSessionNote(note);
}

void AutoProfiles::focusChanged(const FocusedWindow& w)
{
    FocusedApplication app;
    app.window = w.window;
    app.ids = w.ids();
    // A pid of 0 means unknown and never counts as this program's own window.
    app.ownWindow = w.pid != 0 && w.pid == QCoreApplication::applicationPid();
    switcher_->focusChanged(app);
}

void AutoProfiles::mouseWasConnected()
{
    switcher_->mouseConnected();
}

// ---- Host ---------------------------------------------------------------------------------------

bool AutoProfiles::sceneReady() const
{
    return window_.view()->session().ready();
}

bool AutoProfiles::mouseConnected() const
{
    // A device alone is not enough: the scene must also be ready.
    return window_.deviceConnected() && sceneReady();
}

int AutoProfiles::profileInUse() const
{
    bool ok = false;
    const int stored = window_.view()->getGlobalData(QStringLiteral("mouse/profileNo")).toInt(&ok);
    // The stored global value is used when it converts to an int; otherwise the store's current
    // profile.
    return ok ? stored : window_.model().store().currentProfile();
}

bool AutoProfiles::linkBusy() const
{
    // As the device link decides what waits for a command (Hid_Thread::afterTransfer).
    return window_.hid().transport().inCommand();
}

void AutoProfiles::whenLinkFree(std::function<void()> f)
{
    window_.hid().afterTransfer(std::move(f));
}

bool AutoProfiles::switchProfile(int slot)
{
    // A switchProfile function from the options replaces the session call.
    const bool switched = switchProfile_ ? switchProfile_(slot) : callSwitchProfile(slot);
    if (!switched)
        qCWarning(lcPlatform) << "The automatic switch to profile slot" << slot << "did not happen";
    return switched;
}

bool AutoProfiles::callSwitchProfile(int slot)
{
    return window_.view()->session().switchProfile(slot);
}

void AutoProfiles::announceSwitch(int slot)
{
    // Slots not among the shown profiles are named by number from 1 (slot 0 shows "1"); if a slot
    // appears twice, the last name wins.
    QString name = QString::number(slot + 1);
    for (const ShownProfile& p : shownProfiles(window_.view()->getNameList(2))) {
        if (p.slot == slot)
            name = p.name;
    }
    window_.showBalloon(window_.trayText(Widget::BalloonTitle), texts()[SwitchedBalloon].arg(name),
                        kBalloonMs);
}

// ---- Tray menu ----------------------------------------------------------------------------------

void AutoProfiles::addTrayActions(QMenu* menu, QAction* before)
{
    menu_ = menu;
    // Both actions are owned by the menu.
    profileSeparator_ = new QAction(menu);
    profileSeparator_->setSeparator(true);
    enabledAction_ = new QAction(menu);
    enabledAction_->setCheckable(true);
    menu->insertAction(before, profileSeparator_);
    menu->insertAction(before, enabledAction_);
    connect(enabledAction_, &QAction::toggled, this, [this](bool on) { model_->setEnabled(on); });
    // Rebuilt each time the menu opens, so names, checks and the profile in use are current.
    connect(menu, &QMenu::aboutToShow, this, &AutoProfiles::refreshTrayActions);
    refreshTrayActions();
}

void AutoProfiles::refreshTrayActions()
{
    if (!menu_)
        return;
    const QStringList t = texts();
    {
        // Without the blocker, setChecked would emit toggled and write the enabled state back to
        // the model.
        const QSignalBlocker blocker(enabledAction_);
        enabledAction_->setText(t[MenuItem]);
        enabledAction_->setChecked(model_->enabled());
    }
    for (QAction* a : profileActions_)
        menu_->removeAction(a);
    profileActions_.clear();
    // The actions are removed from the menu first; deleting the group later takes them with it.
    if (profileGroup_)
        profileGroup_->deleteLater(); // with its actions
    profileGroup_ = nullptr;
    // The profiles only while a mouse is in use: a switch without one cannot happen.
    if (!mouseConnected())
        return;
    auto* group = new QActionGroup(menu_);
    profileGroup_ = group;
    // Read once, so all checks in this pass agree.
    const int inUse = profileInUse();
    for (const ShownProfile& p : shownProfiles(window_.view()->getNameList(2))) {
        auto* action = new QAction(p.name, group);
        action->setCheckable(true);
        action->setChecked(p.slot == inUse);
        const int slot = p.slot;
        connect(action, &QAction::triggered, this, [this, slot] {
            // A choice by hand, as on the screen; it waits for the command under way.
            window_.hid().afterTransfer([this, slot] {
                // The profile in use is read again when the link is free, and no switch is made if
                // it already matches; unlike switchProfile(), no warning is logged here.
                if (slot != profileInUse())
                    switchProfile_ ? switchProfile_(slot) : callSwitchProfile(slot);
            });
        });
        // Inserted before the separator, so the profiles appear above it in list order.
        menu_->insertAction(profileSeparator_, action);
        profileActions_ << action;
    }
}
