#include "widget.h"

#include "autoprofiles.h"
#include "devicenotice.h"
#include "programinfo.h"
#include "startatlogin.h"
#include "ui_controler.h"
#include "warningqueue.h"

#include "platform/copydata.h"
#include "platform/desktopnotifications.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>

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
} // namespace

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
    controller_ = new Ui_Controler;
    controller_->setupUi(this, &hid_, options.seams);
    controller_->setCloseHandler([this] { closeWindow(); });
    view()->setDeviceLink(&hid_);
    hid_.setModel(view()->family(), view()->isGun());

    notice_ = new DeviceNotice(this);
    connect(notice_, &DeviceNotice::closeClicked, this, &Widget::closeWindow);
    connect(&hid_, &Hid_Thread::statusChanged, this, &Widget::statusChanged);
    loadNoticeTexts();

    pollTimer_.setInterval(kPollIntervalMs);
    pollTimer_.setSingleShot(true);
    connect(&pollTimer_, &QTimer::timeout, this, &Widget::checkDevice);

    createTray(options);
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
    // Deleted at once: a deferred deletion posted after the event loop has ended never runs.
    delete controller_;
}

myQQuickView* Widget::view() const
{
    return controller_->view();
}

void Widget::createTray(const Options& options)
{
    tray_ = new QSystemTrayIcon(this);
    auto* show = new QAction(tr("Show window"), this);
    connect(show, &QAction::triggered, this, &Widget::restoreMessage);
    auto* quit = new QAction(tr("Quit (&Q)"), this);
    connect(quit, &QAction::triggered, this, &Widget::exitSYS);
    trayMenu_ = new QMenu(this);
    trayMenu_->addAction(show);
    trayMenu_->addSeparator();
    QAction* login = addStartAtLoginAction(trayMenu_);
    trayMenu_->addAction(quit);
    AutoProfiles::Options autoOptions;
    autoOptions.source = options.focusSource;
    autoOptions.note = options.focusNote;
    autoOptions.timer = options.settleTimer;
    autoOptions.switchProfile = options.switchProfile;
    autoProfiles_ = new AutoProfiles(*this, autoOptions);
    autoProfiles_->addTrayActions(trayMenu_, login);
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
    if (hid_.findDevice(view()->store().globalPath()).state == DeviceStatus::State::Connected) {
        connectDevice();
        return;
    }
    qDebug("Device DisConnect");
    deviceConnected_ = false;
    // With a tray the program waits there for the mouse. A mouse that is there but cannot be used
    // needs the user, and without a tray a hidden window could never come back: the window then
    // stays, and says what is wrong.
    if (!trayAvailable())
        show();
    else if (hid_.status().state == DeviceStatus::State::NoMouse)
        hide();
}

void Widget::connectDevice()
{
    qDebug("Device Connect");
    myQQuickView* v = view();
    v->clearHidBusy();
    deviceConnected_ = true;
    showBalloon(QStringLiteral("Info"), QStringLiteral("Detect Device"), kBalloonMs);
    hid_.startReportListener(unsigned(hid_.currentDevice()));
    if (familyOps(v->family()).profileBlocks)
        v->profileBlocks().readAtConnection(hid_, v->isGun());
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
    const QString title = notice_->title(status);
    tray_->setToolTip(title.isEmpty()
                          ? QString::fromLatin1(kTrayToolTip)
                          : QString::fromLatin1(kTrayToolTip) + QLatin1Char('\n') + title);
    // Once per change: a mouse the user has to act on is told even while the window is hidden.
    if (status.state == DeviceStatus::State::NotOpenable ||
        status.state == DeviceStatus::State::NoAnswer)
        showBalloon(title, notice_->body(status), kBalloonMs);
}

void Widget::loadNoticeTexts()
{
    const QString language =
        view()->store().getGlobalData(QStringLiteral("common/language")).toString();
    notice_->setTexts(view()->getLangStrings(QString::fromLatin1(DeviceNotice::kGroup), language));
}

void Widget::dpiStageReported(int stage)
{
    view()->setCurrentDPI(stage);
    showBalloon(QStringLiteral("Info"),
                view()->notificationTexts().dpiSwitch(stage) + QLatin1Char(' '), kBalloonMs);
}

void Widget::deviceRemoved()
{
    view()->setEnabled(false);
}
