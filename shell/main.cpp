// The program: a single instance that lives in the tray, watches for the mouse and hosts the
// scene. `--virtual-mouse[=553|560]` attaches it to the virtual mouse instead of hardware,
// `--hidden` starts it in the tray (commandline.h).
#include "commandline.h"
#include "displayplatform.h"
#include "firstframe.h"
#include "inputcapture.h"
#include "programinfo.h"
#include "screencontrol.h"
#include "virtualmousedemo.h"
#include "widget.h"
#include "workingfolder.h"

#include "autoprofile/autoprofilemodel.h"
#include "autoprofiles.h"
#include "model/session.h"
#include "platform/copydatachannel.h"
#include "platform/devicechangesource.h"
#include "platform/gnomeextensionprobe.h"
#include "platform/gnomeshellfocussource.h"
#include "platform/instancekey.h"
#include "platform/kwinfocussource.h"
#include "platform/logging.h"
#include "platform/singleinstance.h"
#include "platform/terminationsignals.h"
#include "platform/waylandprobe.h"
#include "platform/wlrfocussource.h"
#include "platform/x11focussource.h"
#include "service/mouseservice.h"
#include "store/backup.h"
#include "store/logging.h"
#include "store/settingsstore.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include <memory>

#include <malloc.h>

namespace {

// Captured input reaches the scene queued, between device commands (Session's requests).
void keyboardCallback(uint8_t usage, bool isDown, void* userData)
{
    if (auto* w = static_cast<Widget*>(userData))
        w->view()->session().captureKey(isDown, int(usage));
}

void mouseCallback(uint8_t buttonCode, bool isDown, int x, int y, void* userData)
{
    if (auto* w = static_cast<Widget*>(userData))
        w->view()->session().captureMouseButton(isDown, int(buttonCode), x, y);
}

// The session bus's AutoProfile: the rules file's switch, as the tray's check item sets it.
class ModelAutoProfile : public AutoProfileSwitch {
public:
    explicit ModelAutoProfile(AutoProfileModel& model) : model_(model) {}
    bool isEnabled() const override { return model_.enabled(); }
    void setEnabled(bool on) override { model_.setEnabled(on); }

private:
    AutoProfileModel& model_;
};

// Which application has the focus, by the kind of session; named in the log.
std::unique_ptr<FocusSource> createFocusSource(const FocusEnvironment& environment)
{
    std::unique_ptr<FocusSource> source;
    switch (focusSourceKind(environment)) {
    case FocusSourceKind::X11:
        source = std::make_unique<X11FocusSource>();
        break;
    case FocusSourceKind::KWin:
        source = std::make_unique<KWinFocusSource>();
        break;
    case FocusSourceKind::GnomeShell:
        source = std::make_unique<GnomeShellFocusSource>(
            environment.hasXDisplay ? std::make_unique<X11FocusSource>() : nullptr);
        break;
    case FocusSourceKind::WlrToplevels: {
        // Our own windows: the desktop file name natively, the X11 class or name through XWayland.
        const QStringList own{ProgramInfo::appId(), QCoreApplication::applicationName(),
                              QFileInfo(QCoreApplication::applicationFilePath()).fileName()};
        source = std::make_unique<WlrFocusSource>(QByteArray(), own);
        break;
    }
    case FocusSourceKind::None:
        qCInfo(lcPlatform) << "No source of the focused application in this session";
        return nullptr;
    }
    qCInfo(lcPlatform).noquote() << "Focused application from" << source->name();
    return source;
}

void copyDataCallback(const CopyDataRecord& record, void* userData)
{
    if (auto* w = static_cast<Widget*>(userData))
        w->onCopyData(record);
}

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version need no display.
    if (const std::optional<int> status = answerBeforeStart(argc, argv))
        return *status;
    // XWayland on a Wayland session where there is one; must precede the application object.
    chooseDisplayPlatform(argc, argv);
    // A handful of threads (scene loader, report listener, X and D-Bus queues) each got a malloc
    // arena of their own; one shared arena keeps the program's footprint smaller.
    mallopt(M_ARENA_MAX, 1);
    // A 2D scene: the software scene graph maps the window faster and with far less memory than
    // OpenGL through Mesa.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

    // Started again from the menu: the running copy shows its window, wherever it was. That is
    // settled before the application object, whose connection to the display and whose plugins
    // would hold the window back; the lock and the socket are named after this executable, as
    // the running copy names them.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString runtime = userRuntimeDirectory();
    const SingleInstance instance(runtime.isEmpty()
                                      ? QString()
                                      : runtime + QLatin1Char('/') + instanceKey(self) +
                                            QStringLiteral(".lock"));
    if (instance.isRunning()) {
        const QCoreApplication second(argc, argv);
        sendCopyData(CopyDataServer::serverNameFor(self), kCopyDataShowTag, {}, 1000);
        return 1;
    }

    QApplication app(argc, argv);
    ProgramInfo::apply();
    // The program lives in the tray: closing a message box while the window is hidden must not
    // end it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Qt has taken its own options out of the arguments by now.
    const CommandLine commandLine = parseCommandLine(QApplication::arguments());
    if (commandLine.request != CommandLine::Request::Run)
        return reportUsageError(commandLine);

    WorkingFolderReport folderReport;
    if (!enterWorkingFolder(QCoreApplication::applicationDirPath(), &folderReport))
        return 2;
    // A restore cut short (the program killed, the power gone) is finished before a file is read.
    if (const std::optional<QString> resumed =
            Backup::Restorer::resumeInterrupted(userDataFolder()))
        qCWarning(lcStore).noquote() << *resumed;

    std::unique_ptr<VirtualMouseDemo> demo;
    Widget::Options widgetOptions;
    widgetOptions.startReport = folderReport;
    if (commandLine.virtualMouse) {
        const QString dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(dataDir);
        const QString family = *commandLine.virtualMouse;
        SettingsStore settings(widgetOptions.seams.modulesDir);
        demo = std::make_unique<VirtualMouseDemo>(
            family, settings,
            dataDir + QStringLiteral("/virtual-mouse-%1.json")
                          .arg(family.isEmpty() ? QStringLiteral("configured") : family));
        widgetOptions.backend = &demo->backend();
        widgetOptions.sleeper = &demo->backend().sleeper();
    }

    FocusEnvironment focusEnvironment = FocusEnvironment::fromProcess();
    if (focusEnvironment.hasWaylandDisplay)
        focusEnvironment.hasForeignToplevels = probeWaylandCompositor().hasForeignToplevels;
    const std::unique_ptr<FocusSource> focusSource = createFocusSource(focusEnvironment);
    widgetOptions.focusSource = focusSource.get();
    widgetOptions.focusNote = focusNote(focusEnvironment);

    QApplication::setWindowIcon(
        QIcon(widgetOptions.seams.modulesDir + QStringLiteral("/img/logo.ico")));
    auto* window = new Widget(widgetOptions);
    // GNOME on Wayland: the rules panel tells whether the extension is active; off, the X11
    // windows are followed again.
    std::unique_ptr<GnomeExtensionProbe> gnomeExtension;
    if (auto* gnome = dynamic_cast<GnomeShellFocusSource*>(focusSource.get())) {
        gnomeExtension = std::make_unique<GnomeExtensionProbe>();
        window->autoProfiles()->followGnomeExtension(gnomeExtension.get());
        QObject::connect(gnomeExtension.get(), &GnomeExtensionProbe::changed, gnome,
                         &GnomeShellFocusSource::setExtensionActive);
        gnomeExtension->start();
    }
    if (focusSource)
        focusSource->start();

    const std::unique_ptr<InputSource> inputSource = createInputSource();
    InputCapture capture(inputSource.get());
    capture.registerKeyboardCallback(keyboardCallback, window);
    capture.registerMouseCallback(mouseCallback, window);

    CopyDataServer copyData;
    capture.registerCopyDataCallback(copyDataCallback, window);
    copyData.setHandler([&](const CopyDataRecord& record) {
        if (!(demo && demo->control(record)))
            capture.copyDataProc(record);
    });
    copyData.listen();

    DeviceChangeSource devices;
    QObject::connect(&devices, &DeviceChangeSource::deviceChanged, window,
                     [window] { window->deviceChangeMessage(); });
    if (demo) {
        demo->addTrayActions(window->trayMenu());
        QObject::connect(demo.get(), &VirtualMouseDemo::deviceChanged, window,
                         [window] { window->deviceChangeMessage(); });
    }

    // Scripts and desktop hotkeys reach the program on the session bus; without one it runs as
    // before.
    auto screenControl = std::make_unique<ScreenControl>(*window);
    AutoProfileModel& rules = window->autoProfiles()->model();
    ModelAutoProfile autoProfile(rules);
    auto service = std::make_unique<MouseService>(*screenControl, autoProfile);
    screenControl->setChangeHandler([s = service.get()] { s->refresh(); });
    QObject::connect(&rules, &AutoProfileModel::changed, service.get(), &MouseService::refresh);
    // Only the focus source knows whose calls count (its helper's in the desktop, if any).
    if (FocusSource* source = focusSource.get())
        service->setWindowActivatedHandler(
            [source](const QString& sender, const QString& id, const QString& pid) {
                source->activationFromBus(sender, id, pid);
            });
    service->registerOn(QDBusConnection::sessionBus());

    // Logging out, kill and Ctrl-C end the program as Quit does: after the command under way.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::requested, window,
                     [window] { window->exitSYS(); });

    // Started at login, the program waits in the tray, if there is one.
    if (!(commandLine.hidden && QSystemTrayIcon::isSystemTrayAvailable()))
        window->showNormal();
    // The window is drawn before the mouse is looked for: the handshake and the reads at
    // connection would hold the first frame back.
    afterFirstFrame(window->view(), [window] { window->checkDevice(); });
    const int status = QApplication::exec();

    capture.removeHooks();
    // The KWin script goes with the program.
    if (focusSource)
        focusSource->stop();
    service.reset();
    screenControl.reset();
    delete window;
    return status;
}
