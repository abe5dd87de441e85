// Automatic profiles end to end: the real window on a virtual mouse, windows with chosen WM_CLASS
// values on a private X server made active through the root window as a window manager does, and
// the virtual mouse's wire trace: one switch sequence per lasting focus change, none for a bounce,
// none during a transfer until it ends, the fallback, the tray's texts.
#include "model/session.h"
#include "programfixture.h"

#include "autoprofile/autoprofileswitcher.h"
#include "device/sleeper.h"
#include "platform/gnomeextensionprobe.h"
#include "platform/x11focussource.h"
#include "shell/autoprofiles.h"
#include "tests/platform/xvfb.h"
#include "tests/support/privatebus.h"
#include "tests/support/wirelines.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The settle time, ended by the test: a focus lasts when the test says so.
class ManualTimer : public SettleTimer {
public:
    void start(int, std::function<void()> fired) override
    {
        running = true;
        fired_ = std::move(fired);
    }
    void stop() override { running = false; }
    void fire()
    {
        if (std::exchange(running, false))
            fired_();
    }
    bool running = false;

private:
    std::function<void()> fired_;
};

// The virtual mouse's recorded waits, with a hook that runs inside the next wait: what happens
// while a command is under way.
class HookSleeper : public Sleeper {
public:
    explicit HookSleeper(Sleeper& inner) : inner_(inner) {}
    void sleep(int ms) override
    {
        inner_.sleep(ms);
        if (auto f = std::exchange(duringNextWait, {}))
            f();
    }
    std::function<void()> duringNextWait;

private:
    Sleeper& inner_;
};

// The window manager of these tests: windows with a WM_CLASS and the root's active window.
class WindowManager {
public:
    explicit WindowManager(const QByteArray& display)
    {
        c_ = xcb_connect(display.constData(), nullptr);
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const char* name = "_NET_ACTIVE_WINDOW";
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, uint16_t(strlen(name)), name),
                                        nullptr);
        active_ = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
    }
    ~WindowManager() { xcb_disconnect(c_); }

    xcb_window_t window(const QByteArray& instance, const QByteArray& cls)
    {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray value = instance + '\0' + cls + '\0';
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            uint32_t(value.size()), value.constData());
        sync();
        return w;
    }
    void activate(xcb_window_t w)
    {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, root_, active_, XCB_ATOM_WINDOW, 32, 1, &w);
        sync();
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t active_ = 0;
};

// A program with one mapped window of its own on the X server. When it ends its window is
// destroyed, and the server may hand the same window id to the next program that starts.
class Program {
public:
    Program(const QByteArray& display, const QByteArray& instance, const QByteArray& cls)
    {
        c_ = xcb_connect(display.constData(), nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        window = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray value = instance + '\0' + cls + '\0';
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING,
                            8, uint32_t(value.size()), value.constData());
        xcb_map_window(c_, window);
        sync();
    }
    ~Program() { end(); }
    void end()
    {
        if (c_)
            xcb_disconnect(c_);
        c_ = nullptr;
    }
    void destroy()
    {
        xcb_destroy_window(c_, window);
        sync();
    }
    void unmap()
    {
        xcb_unmap_window(c_, window);
        sync();
    }
    void dropClass()
    {
        xcb_delete_property(c_, window, XCB_ATOM_WM_CLASS);
        sync();
    }
    xcb_window_t window = 0;

private:
    void sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }
    xcb_connection_t* c_ = nullptr;
};

// GNOME Shell's org.gnome.Shell.Extensions, as far as the rules panel's note asks.
class StandInExtensions : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.Extensions")
public:
    double state = 2;
public slots:
    QVariantMap GetExtensionInfo(const QString&) { return {{QStringLiteral("state"), state}}; }
signals:
    void ExtensionStateChanged(const QString& uuid, const QVariantMap& state);
};

// The first frame of a switch sequence on a 553 mouse: key matrix 1.
const QString kSwitchStart = wire::feature({0x12, 1, 0x40, 0x08});

} // namespace

class TestAutoProfile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void focusChanges_data();
    void focusChanges();
    void duringATransfer();
    void realSettleTime();
    void afterTheFocusedWindowWent_data();
    void afterTheFocusedWindowWent();
    void gnomeExtensionNote_data();
    void gnomeExtensionNote();
    void trayTexts_data();
    void trayTexts();
    void deletingAProfileDropsItsList();

private:
    struct Run;
    Xvfb xvfb_;
};

// One program with its rules, its windows and its focus source.
struct TestAutoProfile::Run {
    VirtualHidBackend backend;
    HookSleeper sleeper{backend.sleeper()};
    X11FocusSource source;
    ManualTimer timer;
    WindowManager wm;
    // After what the program is given: it goes first, while they are still there.
    ProgramFixture p{backend};
    QSignalSpy* seen = nullptr;

    Run(const QByteArray& display, const QByteArray& rules, bool realTimer = false)
        : source(display), wm(display)
    {
        backend.addMouse(VirtualMouse::Config{});
        // The server hands out the window ids of a test again in the next: what the last test
        // left active must not look like one of the new windows.
        wm.activate(XCB_WINDOW_NONE);
        p.copy.write(QStringLiteral("setting/autoProfile.bin"), rules);
        QSettings names(p.modules + QStringLiteral("/setting/name.bin"), QSettings::IniFormat);
        names.setValue(QStringLiteral("profile/profileName"),
                       QStringList{QStringLiteral("Standard0"), QStringLiteral("Sniper1"),
                                   QStringLiteral("Desk2")});
        names.sync();
        p.configure = [this, realTimer](Widget::Options& o) {
            o.sleeper = &sleeper;
            o.focusSource = &source;
            if (!realTimer)
                o.settleTimer = &timer;
            o.switchProfile = [this](int slot) { return switchTo(slot); };
        };
    }
    ~Run() { delete seen; }

    // The screen's own switch, as choosing the profile in the title bar's list runs it.
    bool switchTo(int slot)
    {
        p.widget->view()->session().switchProfile(slot);
        return inUse() == slot;
    }

    int inUse() const
    {
        return p.widget->view()->getGlobalData(QStringLiteral("mouse/profileNo")).toInt();
    }

    bool start()
    {
        RecordingWidget& w = p.start();
        seen = new QSignalSpy(&source, &FocusSource::focusChanged);
        if (!source.start())
            return false;
        w.checkDevice();
        // The first connection: the scene initialises its pages, then the profile follows.
        return QTest::qWaitFor([&] { return w.view()->session().ready(); }, 20000);
    }

    // Makes a window active and waits until the program has seen it.
    bool focus(xcb_window_t w)
    {
        const qsizetype before = seen->size();
        wm.activate(w);
        return QTest::qWaitFor([&] { return seen->size() > before; }, 5000);
    }

    int switches() const { return backend.trace().lines().count(kSwitchStart); }
};

void TestAutoProfile::initTestCase()
{
    if (!xvfb_.start())
        QSKIP("Xvfb is not installed");
}

void TestAutoProfile::focusChanges_data()
{
    QTest::addColumn<QByteArray>("rules");
    // Steps: a window's name (it gets the focus), "lasts" (the settle time runs out).
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("switches");
    QTest::addColumn<int>("profile");

    const QByteArray rules("[autoProfile]\nenabled=true\nfallback=-1\n"
                           "[apps]\n1=steam_app_730\n2=Kate, code\n");
    const QByteArray withFallback("[autoProfile]\nenabled=true\nfallback=0\n"
                                  "[apps]\n1=steam_app_730\n2=Kate, code\n");
    const auto steps = [](const char* s) { return QString::fromLatin1(s).split(u' '); };

    QTest::newRow("a game that lasts: one switch") << rules << steps("game lasts") << 1 << 1;
    QTest::newRow("game, then editor: two switches")
        << rules << steps("game lasts editor lasts") << 2 << 2;
    QTest::newRow("alt-tab through four windows: one switch")
        << rules << steps("game editor terminal game editor lasts") << 1 << 2;
    QTest::newRow("a bounce under the settle time: none more")
        << rules << steps("game lasts editor game lasts") << 1 << 1;
    QTest::newRow("no rule, no fallback: none") << rules << steps("terminal lasts") << 0 << 0;
    QTest::newRow("no rule: the fallback")
        << withFallback << steps("game lasts terminal lasts") << 2 << 0;
    QTest::newRow("switched off: none")
        << QByteArray("[autoProfile]\nenabled=false\n[apps]\n1=steam_app_730\n")
        << steps("game lasts") << 0 << 0;
    QTest::newRow("a garbled rules file: none")
        << QByteArray("[autoProfile]\nenabled=true\n[apps]\n1=steam_app_730\n99=x\n")
        << steps("game lasts") << 0 << 0;
}

void TestAutoProfile::focusChanges()
{
    QFETCH(QByteArray, rules);
    QFETCH(QStringList, steps);
    QFETCH(int, switches);
    QFETCH(int, profile);

    Run run(xvfb_.display(), rules);
    const QMap<QString, xcb_window_t> windows{
        {QStringLiteral("game"), run.wm.window("steam_app_730", "csgo")},
        {QStringLiteral("editor"), run.wm.window("kate", "Kate")},
        {QStringLiteral("terminal"), run.wm.window("xterm", "XTerm")}};
    QVERIFY(run.start());
    const QByteArray before = run.p.copy.read(QStringLiteral("setting/autoProfile.bin"));
    run.backend.trace().clear();

    for (const QString& step : steps) {
        if (step == QLatin1String("lasts"))
            run.timer.fire();
        else
            QVERIFY(run.focus(windows.value(step)));
    }
    QCOMPARE(run.switches(), switches);
    QCOMPARE(run.inUse(), profile);
    QVERIFY(run.backend.trace().errors().isEmpty());
    // The rules are only read.
    QCOMPARE(run.p.copy.read(QStringLiteral("setting/autoProfile.bin")), before);
}

void TestAutoProfile::duringATransfer()
{
    Run run(xvfb_.display(), "[autoProfile]\nenabled=true\n[apps]\n1=steam_app_730\n");
    const xcb_window_t game = run.wm.window("steam_app_730", "csgo");
    QVERIFY(run.start());
    run.backend.trace().clear();

    // The game gets the focus, and it lasts, while the report rate is being sent.
    bool seenDuring = false;
    run.sleeper.duringNextWait = [&] {
        seenDuring = run.focus(game);
        run.timer.fire();
        QCoreApplication::processEvents();
    };
    run.p.widget->view()->mouseSetReportRate(8);
    QVERIFY(seenDuring);
    const QStringList rateCommand = QStringList{wire::feature({0x01, 8})} + wire::settle();
    // Nothing of the switch went between the command's frame and its waits.
    QCOMPARE(run.backend.trace().lines().mid(0, rateCommand.size()), rateCommand);
    QCOMPARE(run.switches(), 0);
    // Once it has ended, the switch.
    QTRY_COMPARE(run.switches(), 1);
    QCOMPARE(run.backend.trace().lines().indexOf(kSwitchStart), rateCommand.size());
    QCOMPARE(run.inUse(), 1);
}

void TestAutoProfile::realSettleTime()
{
    // The program's own settle timer; durations are not checked, only that the focus that lasts
    // switches once.
    Run run(xvfb_.display(), "[autoProfile]\nenabled=true\n[apps]\n2=kate\n", true);
    const xcb_window_t editor = run.wm.window("kate", "kate");
    QVERIFY(run.start());
    run.backend.trace().clear();
    QVERIFY(run.focus(editor));
    QTRY_COMPARE(run.switches(), 1);
    QCOMPARE(run.inUse(), 2);
}

void TestAutoProfile::afterTheFocusedWindowWent_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("sameId"); // the next window has the id the gone one had
    QTest::newRow("its program ended") << QStringLiteral("end") << true;
    QTest::newRow("destroyed") << QStringLiteral("destroy") << false;
    QTest::newRow("unmapped") << QStringLiteral("unmap") << false;
    QTest::newRow("its class removed") << QStringLiteral("dropClass") << false;
}

// The game has the focus and its profile; then its window goes (the root still names it as the
// active window), and an application no rule names gets the focus: the fallback, on the wire.
void TestAutoProfile::afterTheFocusedWindowWent()
{
    QFETCH(QString, what);
    QFETCH(bool, sameId);
    Run run(xvfb_.display(), "[autoProfile]\nenabled=true\nfallback=0\n[apps]\n1=steam_app_730\n");
    QVERIFY(run.start());
    run.backend.trace().clear();
    auto game = std::make_unique<Program>(xvfb_.display(), "steam_app_730", "cs2");
    QVERIFY(run.focus(game->window));
    run.timer.fire();
    QCOMPARE(run.switches(), 1);
    QCOMPARE(run.inUse(), 1);

    const xcb_window_t gone = game->window;
    if (what == QLatin1String("end"))
        game->end();
    else if (what == QLatin1String("destroy"))
        game->destroy();
    else if (what == QLatin1String("unmap"))
        game->unmap();
    else
        game->dropClass();
    Program editor(xvfb_.display(), "kate", "kate");
    if (sameId) // the case that was missed: the new window has the old one's id
        QCOMPARE(editor.window, gone);
    QVERIFY(run.focus(editor.window));
    run.timer.fire();
    QCOMPARE(run.switches(), 2);
    QCOMPARE(run.inUse(), 0);
    QVERIFY(run.backend.trace().errors().isEmpty());
}

void TestAutoProfile::gnomeExtensionNote_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("off"); // %1: the command
    QTest::newRow("English")
        << QStringLiteral("English")
        << QStringLiteral("The GNOME Shell extension of this program is active: every window is "
                          "seen.")
        << QStringLiteral("On GNOME on Wayland only windows of X11 programs (XWayland) are seen. "
                          "To follow every window, turn on the GNOME Shell extension of this "
                          "program: %1");
    QTest::newRow("German")
        << QStringLiteral("German")
        << QStringLiteral("Die GNOME-Shell-Erweiterung dieses Programms ist aktiv: Alle Fenster "
                          "sind sichtbar.")
        << QStringLiteral("Unter GNOME mit Wayland sind nur Fenster von X11-Programmen (XWayland) "
                          "sichtbar. Damit alle Fenster erkannt werden, die "
                          "GNOME-Shell-Erweiterung dieses Programms einschalten: %1");
    QTest::newRow("Japanese")
        << QStringLiteral("Japanese")
        << QStringLiteral("このプログラムの GNOME Shell "
                          "拡張機能が有効です。すべてのウィンドウが認識されます。")
        << QStringLiteral("GNOME の Wayland セッションでは、X11 "
                          "プログラム（XWayland）のウィンドウしか認識されません。"
                          " すべてのウィンドウを認識するには、このプログラムの GNOME Shell "
                          "拡張機能を有効にしてください：%1");
}

// GNOME on Wayland: the rules panel's note follows the state of the program's GNOME Shell
// extension, and says how to turn it on.
void TestAutoProfile::gnomeExtensionNote()
{
    QFETCH(QString, language);
    QFETCH(QString, active);
    QFETCH(QString, off);
    PrivateBus bus;
    if (bus.address().isEmpty())
        QSKIP("no dbus-daemon");
    // Connections of this row's bus alone, gone with it whatever the outcome.
    const QString shellName = QStringLiteral("shell-") + QLatin1String(QTest::currentDataTag());
    const QString programName = QStringLiteral("program-") + QLatin1String(QTest::currentDataTag());
    const auto cleanup = qScopeGuard([&] {
        QDBusConnection::disconnectFromBus(shellName);
        QDBusConnection::disconnectFromBus(programName);
    });
    QDBusConnection shell = QDBusConnection::connectToBus(bus.address(), shellName);
    StandInExtensions extensions;
    QVERIFY(
        shell.registerObject(QStringLiteral("/org/gnome/Shell"), &extensions,
                             QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(shell.registerService(QStringLiteral("org.gnome.Shell")));

    Run run(xvfb_.display(), "[autoProfile]\nenabled=true\n");
    run.p.setGlobal(QStringLiteral("common/language"), language);
    auto configure = run.p.configure;
    run.p.configure = [configure](Widget::Options& o) {
        configure(o);
        o.focusNote = FocusNote::GnomeXWaylandOnly;
    };
    QVERIFY(run.start());
    AutoProfileModel& model = run.p.widget->autoProfiles()->model();
    const QString command =
        QStringLiteral("gnome-extensions enable meridax-mouse-focus@meridax.com");
    {
        GnomeExtensionProbe probe(QDBusConnection::connectToBus(bus.address(), programName));
        run.p.widget->autoProfiles()->followGnomeExtension(&probe);
        // Before GNOME Shell answers: how to turn it on.
        QCOMPARE(model.sessionNote(), off.arg(command));
        QSignalSpy answered(&probe, &GnomeExtensionProbe::changed);
        probe.start();
        QVERIFY(answered.wait(5000));
        QCOMPARE(model.sessionNote(), off.arg(command));
        // Turned on, then off again in GNOME's Extensions program.
        emit extensions.ExtensionStateChanged(QLatin1String(GnomeExtensionProbe::kUuid),
                                              {{QStringLiteral("state"), 1.0}});
        QTRY_COMPARE(model.sessionNote(), active);
        emit extensions.ExtensionStateChanged(QLatin1String(GnomeExtensionProbe::kUuid),
                                              {{QStringLiteral("state"), 2.0}});
        QTRY_COMPARE(model.sessionNote(), off.arg(command));
        // The panel's line shows it whole, the command included.
        QQuickItem* root = run.p.widget->view()->rootObject();
        QObject* host = root->findChild<QObject*>(QStringLiteral("autoProfileMainHost"));
        QVERIFY(host);
        host->setProperty("active", true);
        QQuickItem* line = nullptr;
        QTRY_VERIFY((line = root->findChild<QQuickItem*>(QStringLiteral("autoProfileNote"))));
        QVERIFY(line);
        QCOMPARE(line->property("text").toString(), off.arg(command));
        QVERIFY(!line->property("truncated").toBool());
    }
}

void TestAutoProfile::trayTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("menuItem");
    QTest::addColumn<QString>("balloon");
    QTest::addColumn<QString>("standard"); // the first profile takes the language's name
    QTest::newRow("English") << QStringLiteral("English") << QStringLiteral("Automatic profiles")
                             << QStringLiteral("Info|Switched to profile Sniper|10000")
                             << QStringLiteral("Standard");
    QTest::newRow("Simplified Chinese")
        << QStringLiteral("ChineseSimplified") << QStringLiteral("自动切换配置")
        << QStringLiteral("信息|已切换到配置 Sniper|10000") << QStringLiteral("标准");
}

void TestAutoProfile::trayTexts()
{
    QFETCH(QString, language);
    QFETCH(QString, menuItem);
    QFETCH(QString, balloon);
    QFETCH(QString, standard);

    Run run(xvfb_.display(), "[autoProfile]\nenabled=true\n[apps]\n1=steam_app_730\n");
    run.p.setGlobal(QStringLiteral("common/language"), language);
    const xcb_window_t game = run.wm.window("steam_app_730", "csgo");
    QVERIFY(run.start());
    RecordingWidget& w = *run.p.widget;
    w.balloons.clear();
    QVERIFY(run.focus(game));
    run.timer.fire();
    QCOMPARE(w.balloons, QStringList{balloon});

    // The menu: the profiles with the one in use checked, then the switch, checked.
    QMenu* menu = w.trayMenu();
    QMetaObject::invokeMethod(menu, "aboutToShow");
    QStringList shown;
    for (QAction* a : menu->actions()) {
        if (!a->isSeparator())
            shown << a->text() + (a->isChecked() ? QStringLiteral(" [x]") : QString());
    }
    const int first = shown.indexOf(QStringLiteral("Sniper [x]")) - 1;
    QVERIFY2(first > 0, qPrintable(shown.join(u',')));
    QCOMPARE(shown.mid(first, 4),
             (QStringList{standard, QStringLiteral("Sniper [x]"), QStringLiteral("Desk"),
                          menuItem + QStringLiteral(" [x]")}));

    // A profile chosen in the tray is a manual switch: it sends the sequence and holds while the
    // game keeps the focus.
    const qsizetype before = run.switches();
    for (QAction* a : menu->actions()) {
        if (a->text() == QLatin1String("Desk"))
            a->trigger();
    }
    QTRY_COMPARE(run.inUse(), 2);
    QCOMPARE(run.switches(), before + 1);
    const xcb_window_t gameAgain = game;
    QVERIFY(run.focus(run.wm.window("xterm", "XTerm")));
    QVERIFY(run.focus(gameAgain));
    run.timer.fire();
    QCOMPARE(run.inUse(), 2);

    // Switching it off in the tray is saved.
    for (QAction* a : menu->actions()) {
        if (a->text() == menuItem)
            a->trigger();
    }
    QVERIFY(!w.autoProfiles()->model().enabled());
    QVERIFY(run.p.copy.read(QStringLiteral("setting/autoProfile.bin")).contains("enabled=false"));
}

void TestAutoProfile::deletingAProfileDropsItsList()
{
    Run run(xvfb_.display(),
            "[autoProfile]\nenabled=true\nfallback=2\n[apps]\n1=steam_app_730\n2=kate\n");
    QVERIFY(run.start());
    AutoProfileModel& model = run.p.widget->autoProfiles()->model();
    myQQuickView* view = run.p.widget->view();

    // Renamed: kept.
    view->updataNameList(
        2, {QStringLiteral("Standard0"), QStringLiteral("Aim1"), QStringLiteral("Desk2")});
    QCOMPARE(model.applications(1), QStringList{QStringLiteral("steam_app_730")});
    // Deleted: its list and the fallback that named it go, on disk too.
    view->updataNameList(2, {QStringLiteral("Standard0"), QStringLiteral("Aim1")});
    QCOMPARE(model.applications(2), QStringList{});
    QCOMPARE(model.fallback(), -1);
    AutoProfileRulesFile file(run.p.modules + QStringLiteral("/setting/autoProfile.bin"));
    QCOMPARE(file.load(), model.rules());
}

QTEST_MAIN(TestAutoProfile)
#include "tst_autoprofile.moc"
