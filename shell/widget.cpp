#include "widget.h"

#include "autoprofiles.h"
#include "devicenotice.h"
#include "programinfo.h"
#include "startatlogin.h"
#include "ui_controler.h"
#include "warningqueue.h"

#include "model/session.h"
#include "platform/copydata.h"
#include "platform/desktopnotifications.h"
#include "scene/qtfiledialogs.h"
#include "store/logging.h"

#include <QAction>
#include <QCoreApplication>
#include <QHideEvent>
#include <QIcon>
#include <QMenu>
#include <QPixmapCache>
#include <QQuickWindow>
#include <QShowEvent>
#include <QThread>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr int kPollIntervalMs = 2048;
constexpr int kBalloonMs = 10000;
const char* const kTrayToolTip = "MERIDAX SOLVIN MOUSE R77";

const char* const kTrayMenuStyle =
    "QMenu { border: 1px solid rgb(100, 100, 100); background: rgb(68, 69, 73); } "
    "QMenu::item { height: 22px; padding: 0px 25px 0px 20px; } "
    "QMenu::item:enabled { color: rgb(225, 225, 225); } "
    "QMenu::item:!enabled { color: rgb(155, 155, 155); } "
    "QMenu::item:enabled:selected { color: rgb(230, 230, 230); background: rgba(255, 255, 255, "
    "40); } "
    "QMenu::separator { height: 1px; background: rgb(100, 100, 100); } "
    "QMenu::indicator { width: 13px; height: 13px; } "
    "QMenu::icon { padding-left: 2px; padding-right: 2px; } ";

// The tray menu's entries by name, and the text each shows.
constexpr std::array<std::pair<const char*, Widget::TrayText>, 5> kTrayEntries = {{
    {"showWindow", Widget::ShowWindowText},
    {"startAtLogin", Widget::StartAtLoginText},
    {"quit", Widget::QuitText},
    {"virtualMouseDpiButton", Widget::DemoDpiButtonText},
    {"virtualMousePlugged", Widget::DemoPluggedText},
}};
} // namespace

QStringList Widget::englishTrayTexts()
{
    return {
        QStringLiteral("Show window"),
        QStringLiteral("Quit (&Q)"),
        QStringLiteral("Start at login"),
        QStringLiteral("Info"),
        QStringLiteral("Detect Device"),
        QStringLiteral("Virtual mouse: press the DPI button"),
        QStringLiteral("Virtual mouse: plugged in"),
    };
}

Widget::Widget(QWidget* parent) : Widget(Options{}, parent) {}

Widget::Widget(const Options& options, QWidget* parent)
    : QWidget(parent), hid_(options.backend, options.sleeper),
      modulesDir_(options.seams.modulesDir),
      trayAvailable_(options.trayAvailable
                         ? options.trayAvailable
                         : [] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
      notifications_(options.notifications)
{
    if (!notifications_) {
        ownNotifications_ = std::make_unique<DesktopNotifications>(ProgramInfo::appId());
        notifications_ = ownNotifications_.get();
    }
    hid_.setOwner(this);
    MouseModel::Seams seams = options.seams;
    if (!seams.dialogs) {
        ownDialogs_ = std::make_unique<QtFileDialogs>();
        seams.dialogs = ownDialogs_.get();
    }
    model_ = std::make_unique<MouseModel>(seams);
    model_->setDeviceLink(&hid_);
    // Before the scene: it starts in the language stored, and reads no other language file. A
    // first start speaks the session's language. A damaged global file is not written to: the
    // window says it is damaged and keeps it as it is.
    if (model_->store().globalFileCheck().state != GlobalFile::Check::State::Damaged)
        LanguageChoice::atStart(
            model_->store().globalSettings(),
            options.localeEnvironment.value_or(QProcessEnvironment::systemEnvironment()),
            model_->langStrings().codes());
    controller_ = new Ui_Controler;
    controller_->setupUi(this, &hid_, *model_);
    controller_->setCloseHandler([this] { closeWindow(); });
    // The dialogs open over the scene.
    if (ownDialogs_)
        ownDialogs_->setParentWidget(view());
    hid_.setModel(model_->family(), model_->isGun());

    notice_ = new DeviceNotice(this);
    const QObject* theme = view()->session().theme();
    notice_->applyTheme(theme);
    // The card put away leaves the keys where the user was: on the scene.
    connect(notice_, &DeviceNotice::dismissed, this, [this] { view()->setFocus(); });
    connect(&hid_, &Hid_Thread::statusChanged, this, &Widget::statusChanged);
    dataNotice_ = new DataNotice(this);
    dataNotice_->applyTheme(theme);
    connect(view(), &myQQuickView::languageSwitched, this, &Widget::loadLanguageTexts);

    sceneRelease_.setInterval(std::max(0, options.sceneReleaseMs));
    sceneRelease_.setSingleShot(true);
    connect(&sceneRelease_, &QTimer::timeout, this, &Widget::releaseScene);
    view()->session().setSceneBuilder(
        [this](const QMetaMethod& request) { return buildSceneFor(request); });

    pollTimer_.setInterval(kPollIntervalMs);
    pollTimer_.setSingleShot(true);
    connect(&pollTimer_, &QTimer::timeout, this, &Widget::checkDevice);

    createTray(options);
    loadLanguageTexts();
    showDataNotices(options.startReport);
    warnings_ = new WarningQueue(this, this);
}

Widget::~Widget()
{
    // The listener ends within one read once the flag is clear; the link must outlive it.
    hid_.setListening(false);
    hid_.waitForListener();
    // Before the scene it publishes its model to.
    delete autoProfiles_;
    autoProfiles_ = nullptr;
    // Deleted at once: a deferred deletion posted after the event loop has ended never runs. The
    // scene goes before the session and the model it calls, which go after it.
    Session* session = &view()->session();
    session->setSceneBuilder({});
    delete view();
    delete session;
    delete controller_;
}

myQQuickView* Widget::view() const
{
    return controller_->view();
}

void Widget::createTray(const Options& options)
{
    tray_ = new QSystemTrayIcon(this);
    auto* show = new QAction(trayText(ShowWindowText), this);
    show->setObjectName(QStringLiteral("showWindow"));
    connect(show, &QAction::triggered, this, &Widget::restoreMessage);
    auto* quit = new QAction(trayText(QuitText), this);
    quit->setObjectName(QStringLiteral("quit"));
    connect(quit, &QAction::triggered, this, &Widget::exitSYS);
    trayMenu_ = new QMenu(this);
    trayMenu_->addAction(show);
    trayMenu_->addSeparator();
    QAction* login = addStartAtLoginAction(trayMenu_);
    login->setObjectName(QStringLiteral("startAtLogin"));
    trayMenu_->addAction(quit);
    AutoProfiles::Options autoOptions;
    autoOptions.source = options.focusSource;
    autoOptions.note = options.focusNote;
    autoOptions.timer = options.settleTimer;
    autoOptions.switchProfile = options.switchProfile;
    autoProfiles_ = new AutoProfiles(*this, autoOptions);
    autoProfiles_->addTrayActions(trayMenu_, login);
    // Entries added later (the virtual mouse's) take the language when the menu opens.
    connect(trayMenu_, &QMenu::aboutToShow, this, &Widget::retitleTrayMenu);
    trayMenu_->setStyleSheet(QString::fromLatin1(kTrayMenuStyle));
    tray_->setContextMenu(trayMenu_);
    tray_->setToolTip(QString::fromLatin1(kTrayToolTip));
    tray_->setIcon(QIcon(modulesDir_ + QStringLiteral("/img/logo.ico")));
    connect(tray_, &QSystemTrayIcon::activated, this, &Widget::trayIconActivated);
    tray_->show();
}

void Widget::trayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A click too: trays that speak StatusNotifierItem (KDE, GNOME's extension) never send a
    // double click. Without a mouse the window shows what is wrong.
    if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger)
        QMetaObject::invokeMethod(this, &Widget::restoreMessage, Qt::QueuedConnection);
}

bool Widget::trayAvailable() const
{
    return trayAvailable_();
}

void Widget::closeWindow()
{
    // What the user was typing is kept, whichever way the window goes.
    view()->session().commitEdits();
    if (trayAvailable())
        hide();
    else
        exitSYS();
}

void Widget::restoreMessage()
{
    showNormal();
    raise();
    activateWindow();
}

void Widget::setSceneShown(bool shown)
{
    Session& session = view()->session();
    session.setWindowShown(shown);
    // A screen reader names the title bar's close button by what it does: without a tray it ends
    // the program.
    session.setCloseQuits(!trayAvailable());
}

void Widget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Before the first paint: the screen is drawn whole in the frame that maps the window.
    setSceneShown(true);
    sceneRelease_.stop();
    // Built again, in full, before the first frame: the pages show the session's values. A
    // mouse connected while there was no scene sets the new one up.
    if (!view()->hasScene()) {
        view()->buildScene();
        if (deviceConnected_ && !view()->session().ready())
            view()->initUI();
    }
    // The keys go to the scene from the start: the first Tab reaches its first control, not the
    // scene's host.
    if (!focusWidget())
        view()->setFocus(Qt::OtherFocusReason);
}

void Widget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window keeps what it needs to come back at once.
    if (event->spontaneous())
        return;
    setSceneShown(false);
    // In the tray the program costs nothing: the scene graph's nodes and textures, the decoded
    // pixmaps and the heap's free pages go back to the system. Showing the window builds the
    // scene graph again before its first frame.
    if (QQuickWindow* window = view()->quickWindow())
        window->releaseResources();
    QPixmapCache::clear();
    malloc_trim(0);
    // A moment later the scene itself goes (releaseScene); a quick hide and show keeps it.
    sceneRelease_.start();
}

bool Widget::sceneBuilt() const
{
    return view()->hasScene();
}

void Widget::releaseScene()
{
    if (isVisible() || !view()->hasScene())
        return;
    // Never under the scene's own code: not during a device command (its waits run the event
    // loop), nor from a nested event loop such as a modal dialog's.
    if (hid_.deferWhileBusy([this] { releaseScene(); }))
        return;
    if (QThread::currentThread()->loopLevel() > 1) {
        sceneRelease_.start();
        return;
    }
    Session& session = view()->session();
    // A scene setting itself up for a mouse finishes first: the session then holds the areas.
    if (deviceConnected_ && !session.ready()) {
        sceneRelease_.start();
        return;
    }
    // What the user was typing is kept; an open dialog goes with the scene.
    session.commitEdits();
    view()->releaseScene();
    // The scene may have blocked input for a busy period that no longer ends.
    view()->setEnabled(deviceConnected_);
    QPixmapCache::clear();
    malloc_trim(0);
}

bool Widget::buildSceneFor(const QMetaMethod& request)
{
    // What runs in the scene still: the reload after a restore and the set-up at a connection
    // (both read the scene's flags and texts). Everything else waits for the window: the scene
    // built then reads what it shows from the session and the model.
    static const QList<QMetaMethod> needed = {
        QMetaMethod::fromSignal(&Session::restoreReloadRequested),
        QMetaMethod::fromSignal(&Session::initRequested),
    };
    if (view()->hasScene() || !needed.contains(request))
        return view()->hasScene();
    view()->buildScene();
    if (!isVisible())
        sceneRelease_.start();
    return view()->hasScene();
}

void Widget::deviceChangeMessage()
{
    // The listener watches a connected mouse; a running timer starts over.
    if (!hid_.listening())
        pollTimer_.start();
}

void Widget::customEvent(QEvent* event)
{
    if (event->type() == QEvent::Type(UserEvent::kType) &&
        static_cast<UserEvent*>(event)->payload() == UserEvent::kPayload)
        view()->runUI();
}

// What runs while the device link waits (Hid_Thread::afterTransfer): the waits of a command keep
// painting, timers and animations going, and user input to the scene stays queued until they end.
// Everything that could start a command or change what a command works on waits for the command
// to end: the device check, the listener's effects, copy-data messages and captured input. Quit
// ends the program after the command under way, never in the middle of a block. Showing the
// window and the virtual mouse's own controls run at once.

void Widget::exitSYS()
{
    view()->session().commitEdits();
    hid_.shutDownAfterCommand([this] {
        hid_.setListening(false);
        QCoreApplication::exit(0);
    });
}

void Widget::onCopyData(const CopyDataRecord& record)
{
    if (record.tag == kCopyDataShowTag) {
        restoreMessage();
        return;
    }
    if (const std::optional<QString> text = copyDataText(record))
        hid_.afterTransfer([this, t = *text] { warnings_->post(t); });
}

// ---- Device watch -------------------------------------------------------------------------------

void Widget::checkDevice()
{
    if (hid_.deferWhileBusy([this] { checkDevice(); }))
        return;
    // The device link says why when no mouse can be used (deviceStatus).
    if (hid_.findDevice(model_->store().globalPath()).state == DeviceStatus::State::Connected) {
        connectDevice();
        return;
    }
    qDebug("Device DisConnect");
    deviceConnected_ = false;
    // With a tray the program waits there for the mouse. A mouse that is there but cannot be used
    // needs the user, and without a tray a hidden window could never come back: the window then
    // stays, and says what is wrong.
    if (!trayAvailable() || globalFileDamaged_)
        show(); // a damaged global file needs the user as much
    else if (hid_.status().state == DeviceStatus::State::NoMouse)
        hide();
}

void Widget::connectDevice()
{
    qDebug("Device Connect");
    myQQuickView* v = view();
    v->clearHidBusy();
    deviceConnected_ = true;
    showBalloon(trayText(BalloonTitle), trayText(DeviceDetectedText), kBalloonMs);
    hid_.startReportListener(unsigned(hid_.currentDevice()));
    model_->readAtConnection();
    v->setEnabled(true);
    v->initUI();
    QCoreApplication::postEvent(this, new UserEvent);
    // After a reconnection the scene is ready at once; at the first connection the profile
    // follows once it has initialised its pages.
    autoProfiles_->mouseWasConnected();
}

// ---- What the device link tells the window ------------------------------------------------------

void Widget::showBalloon(const QString& title, const QString& text, int msecs)
{
    if (trayAvailable())
        tray_->showMessage(title, text, QSystemTrayIcon::Information, msecs);
    else
        notifications_->notify(title, text, msecs);
}

void Widget::statusChanged(const DeviceStatus& status)
{
    notice_->showStatus(status);
    showToolTip(status);
    // Once per change: a mouse the user has to act on is told even while the window is hidden.
    if (status.state == DeviceStatus::State::NotOpenable ||
        status.state == DeviceStatus::State::NoAnswer)
        showBalloon(notice_->title(status), notice_->body(status), kBalloonMs);
}

void Widget::showToolTip(const DeviceStatus& status)
{
    const QString title = notice_->title(status);
    tray_->setToolTip(title.isEmpty()
                          ? QString::fromLatin1(kTrayToolTip)
                          : QString::fromLatin1(kTrayToolTip) + QLatin1Char('\n') + title);
}

void Widget::loadLanguageTexts()
{
    const QString language = view()->language();
    const QStringList texts =
        model_->langStrings().getLangStrings(QString::fromLatin1(DeviceNotice::kGroup), language);
    notice_->setTexts(texts);
    dataNotice_->setTexts(texts);
    // The notices and the tray menu read from the right in a language written so, as the scene.
    const Qt::LayoutDirection direction =
        model_->langStrings().isRightToLeft(language) ? Qt::RightToLeft : Qt::LeftToRight;
    notice_->setLayoutDirection(direction);
    dataNotice_->setLayoutDirection(direction);
    trayMenu_->setLayoutDirection(direction);
    trayTexts_ =
        model_->langStrings().texts(QString::fromLatin1(kTrayGroup), language, englishTrayTexts());
    retitleTrayMenu();
    // What is on show now says it in the new language.
    if (notice_->isVisible())
        notice_->showStatus(hid_.status());
    if (tray_->toolTip() != QString::fromLatin1(kTrayToolTip))
        showToolTip(hid_.status());
}

void Widget::retitleTrayMenu()
{
    for (QAction* action : trayMenu_->actions()) {
        for (const auto& [name, text] : kTrayEntries) {
            if (action->objectName() == QLatin1String(name))
                action->setText(trayText(text));
        }
    }
}

void Widget::showDataNotices(const WorkingFolderReport& report)
{
    using T = DeviceNotice::Text;
    if (report.copyUnusable()) {
        if (report.fallback.isEmpty())
            dataNotice_->add(T::CopyUnusableTitle, T::CopyUnusableNoneBody,
                             {report.unusableCopy, report.reason});
        else
            dataNotice_->add(T::CopyUnusableTitle, T::CopyUnusableBody,
                             {report.unusableCopy, report.reason, report.fallback});
    }
    // The store checks the global file as well: a window may be built without a start report.
    GlobalFile::Check global = model_->store().globalFileCheck();
    if (global.state == GlobalFile::Check::State::Sound)
        global = report.globalFile;
    if (global.state == GlobalFile::Check::State::Repaired)
        dataNotice_->add(T::DamagedTitle, T::RepairedBody,
                         {global.file, global.reason, global.kept});
    globalFileDamaged_ = global.state == GlobalFile::Check::State::Damaged;
    if (globalFileDamaged_)
        notice_->setDamagedGlobalFile(global.file, global.reason);
    for (const QString& line : dataNotice_->shown())
        qCInfo(lcStore).noquote() << "the window says:" << line;
}

void Widget::dpiStageReported(int stage)
{
    // Without a scene the session keeps the stage for the one built later, as the screen would.
    if (view()->hasScene())
        view()->setCurrentDPI(stage);
    else if (stage != 0)
        view()->session().dpi()->setStageInUse(stage - 1);
    showBalloon(trayText(BalloonTitle),
                model_->notificationTexts().dpiSwitch(stage) + QLatin1Char(' '), kBalloonMs);
}

void Widget::deviceRemoved()
{
    view()->setEnabled(false);
}
