// The main window host: device watch and connection sequence, tray, device-change messages,
// copy-data, window controller and the bridge's slot table, on virtual mice.
#include "programfixture.h"

#include "model/session.h"
#include "platform/copydata.h"
#include "shell/devicenotice.h"
#include "shell/ui_controler.h"
#include "shell/warningqueue.h"
#include "store/langstrings.h"

#include <QApplication>
#include <QPushButton>

#include <QLoggingCategory>
#include <QMenu>
#include <QMessageBox>
#include <QMetaMethod>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>

namespace {

// Every message seen since the last init(), in arrival order. It is shared by all tests and
// cleared before each test function and each data row, so counts and indexOf positions always
// refer to the current test only.
QStringList messages;
// The handler that was in place before recordMessage was installed. Messages other than debug ones
// are passed on to it, so warnings still reach the test log.
QtMessageHandler previousHandler = nullptr;

// Stores each message as "category: text", except for the "default" category, whose messages are
// stored as the bare text. For example, a debug line "run() queued" in category "mouse.scene" is
// kept as "mouse.scene: run() queued", and an uncategorised "Device Connect" is kept as just that;
// both forms are what the tests search for.
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // A null category becomes the empty string. That is not "default", so such a message is stored
    // as ": " followed by its text.
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    messages << (category == QLatin1String("default") ? text
                                                      : category + QStringLiteral(": ") + text);
    // Debug messages go no further than the list, which keeps the scene's many debug lines out of
    // the test output. The null check covers the case where no earlier handler existed.
    if (type != QtDebugMsg && previousHandler)
        previousHandler(type, context, text);
}

// Returns the feature reports the program sent, taken from the backend's wire trace.
// QStringList::filter keeps the lines that contain the prefix anywhere, case-sensitively. The
// default empty prefix keeps every line.
QStringList frames(const VirtualHidBackend& backend, const QString& prefix = {})
{
    return backend.trace().lines(WireTrace::FeatureOut).filter(prefix);
}

// Builds a QStringList from Latin-1 literals, so data rows can list command ids and slot
// signatures briefly.
QStringList strings(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromLatin1(i);
    return out;
}

// A backend whose mice vanish right after they were enumerated.
class VanishingBackend : public VirtualHidBackend {
public:
    // Reports the mice as found, then unplugs each one. The program's next step, opening and
    // handshaking with the interface it was just told about, therefore meets a device that is
    // already gone.
    QList<HidInterfaceInfo> enumerate(uint16_t vid, uint16_t pid) override
    {
        // The base enumeration runs first, so the returned list still describes the mice as they
        // were while plugged in.
        QList<HidInterfaceInfo> found = VirtualHidBackend::enumerate(vid, pid);
        for (VirtualMouse* m : mice())
            m->unplug();
        return found;
    }
};

// A default mouse configuration in which only the family is chosen: F560 when is560 is set, F553
// otherwise. Every other field keeps the Config defaults.
VirtualMouse::Config mouseConfig(bool is560 = false)
{
    VirtualMouse::Config c; // the shipped table's mouse: 04d9:a1ee
    c.family = is560 ? VirtualMouse::Family::F560 : VirtualMouse::Family::F553;
    return c;
}

} // namespace

// Each test builds its own VirtualHidBackend and ProgramFixture as locals, so no device, file or
// window state carries from one test to the next. Only the message list is shared, and init()
// resets it.
class TestWidget : public QObject {
    Q_OBJECT
private slots:
    // The scene's lines that the tests wait for, such as "run() queued" and "setCurrentDPI(2)
    // direct", are debug messages, so they are enabled here. The recorder is installed once for
    // the whole run.
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("mouse.scene.debug=true"));
        previousHandler = qInstallMessageHandler(recordMessage);
    }
    void init() { messages.clear(); }

    // Each _data slot fills a table, and QTest runs the matching test once for each row, calling
    // init() before every row.
    void connectionSequence_data();
    void connectionSequence();
    void noDeviceHidesTheWindow();
    void noticeTexts_data();
    void noticeTexts();
    void mouseThatCannotBeUsed_data();
    void mouseThatCannotBeUsed();
    void noticeDrawsWithTheScenePalette_data();
    void noticeDrawsWithTheScenePalette();
    void deviceStatus_data();
    void deviceStatus();
    void dpiButtonBalloon();
    void firstEntryThatAnswersWins();
    void interfaceVanishesBeforeTheHandshake();
    void removalAndReconnection();
    void floodOfDeviceChanges();
    void windowComesBack_data();
    void windowComesBack();
    void closingWithoutATrayEndsTheProgram();
    void noticeButtonPutsTheNoticeAway();
    void customEvents();
    void copyData_data();
    void copyData();
    void windowController();
    void bridgeSlotsInDeclarationOrder();
    void quitFromTheTray();
    void handlersArrivingMidTransfer_data();
    void handlersArrivingMidTransfer();
    void trayQuitMidTransfer();
    void dataNotice_data();
    void dataNotice();
    void damagedGlobalFileAtStart();
    void globalFileBeyondRepair();
};

// The commands column holds the command ids cut out of each sent frame, as hex text. For 8c frames
// the following byte is kept too, so the block number can be seen. The 553 row sends three frames;
// the 560 rows differ only by the gun flag, which raises the 8c blocks from two to five.
void TestWidget::connectionSequence_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<bool>("gun");
    QTest::addColumn<QStringList>("commands"); // command ids of the feature reports, in order
    QTest::newRow("553") << false << true << strings({"00", "83", "03"});
    QTest::newRow("560 without the gun feature: two blocks")
        << true << false << strings({"00", "81", "01", "8c 00", "8c 01"});
    QTest::newRow("560 with the gun feature: five blocks")
        << true << true << strings({"00", "81", "01", "8c 00", "8c 01", "8c 02", "8c 03", "8c 04"});
}

// Writes the chip type and gun flag to the global file before start, checks how the window was set
// up, then runs exactly one checkDevice. It then verifies the frames, the log, the balloon and
// that initUI was queued before run().
void TestWidget::connectionSequence()
{
    QFETCH(bool, is560);
    QFETCH(bool, gun);
    QFETCH(QStringList, commands);

    VirtualHidBackend backend;
    backend.addMouse(mouseConfig(is560));
    ProgramFixture p(backend);
    // Written before p.start(), so the program finds these values in the global file when it
    // starts.
    p.setGlobal(QStringLiteral("mouse/icType"),
                is560 ? QStringLiteral("560") : QStringLiteral("553-24"));
    p.setGlobal(QStringLiteral("mouse/isGun"), gun);
    RecordingWidget& w = p.start();

    // The window as the scene host set it up.
    QCOMPARE(w.windowTitle(), QStringLiteral("Meridax Mouse"));
    QCOMPARE(w.size(), QSize(1024, 640));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(w.view()->objectName(), QStringLiteral("ui_View"));
    QQmlContext* context = w.view()->rootContext();
    QCOMPARE(context->contextProperty(QStringLiteral("ui_View")).value<QObject*>(), w.view());
    QCOMPARE(context->contextProperty(QStringLiteral("hid")).value<QObject*>(), &w.hid());
    QCOMPARE(context->contextProperty(QStringLiteral("ui_Ctl")).value<QObject*>(), w.controller());
    QCOMPARE(w.trayIcon()->toolTip(), QStringLiteral("MERIDAX SOLVIN MOUSE R77"));
    QCOMPARE(w.trayMenu()->actions().last()->text(), QStringLiteral("Quit (&Q)"));

    // The view is disabled by hand here, so that isEnabled() afterwards shows that the connection
    // sequence enabled it again.
    w.view()->setEnabled(false);
    w.checkDevice();

    // Each trace line begins with the 12 characters "feature> 00 ", so mid(12) starts at the
    // command id. For example, "feature> 00 83 00 ..." yields "83", and "feature> 00 8c 02 ..."
    // yields the five characters "8c 02".
    QStringList sent;
    for (const QString& f : frames(backend))
        sent << f.mid(12, f.startsWith(QLatin1String("feature> 00 8c")) ? 5 : 2);
    QCOMPARE(sent, commands);
    // One check gives exactly one "Device Connect" line.
    QCOMPARE(messages.filter(QStringLiteral("Device Connect")).size(), 1);
    // The recording widget joins each balloon's parts with '|', so the whole announcement is
    // compared as one string.
    QCOMPARE(w.balloons, QStringList{QStringLiteral("Info|Detect Device|10000")});
    QVERIFY(w.deviceConnected());
    QVERIFY(w.hid().listening());
    QVERIFY(w.view()->isEnabled());
    // Once the sequence has ended, linkFree() holds again.
    QVERIFY(w.hid().linkFree());
    QVERIFY(backend.trace().errors().isEmpty());

    // initUI is queued and the user event leads to run(), in that order.
    QVERIFY(!messages.contains(QStringLiteral("mouse.scene: initUI() queued")) ||
            messages.filter(QStringLiteral("run()")).isEmpty());
    QTRY_VERIFY(messages.contains(QStringLiteral("mouse.scene: run() queued")));
    QVERIFY(messages.indexOf(QStringLiteral("mouse.scene: initUI() queued")) <
            messages.indexOf(QStringLiteral("mouse.scene: run() queued")));
}

// Reaches the disconnected state through a check rather than through the listener. In this path
// the window is hidden and nothing is announced.
void TestWidget::noDeviceHidesTheWindow()
{
    // Connected first, its listener stopped; then a check finds the mouse gone.
    VirtualHidBackend backend;
    VirtualMouse& mouse = backend.addMouse(mouseConfig());
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    w.show();
    w.checkDevice();
    QVERIFY(w.deviceConnected());
    // The listener is stopped and joined before the unplug. Otherwise it would see the removal
    // itself and take the other path, in which the window stays shown (see
    // removalAndReconnection).
    w.hid().setListening(false);
    w.hid().waitForListener();
    mouse.unplug();
    // The balloon from the earlier connection is cleared, so the check below proves the disconnect
    // announces nothing.
    w.balloons.clear();

    w.checkDevice();
    QVERIFY(messages.contains(QStringLiteral("Device DisConnect")));
    QVERIFY(!w.isVisible());
    QVERIFY(!w.deviceConnected());
    QVERIFY(w.balloons.isEmpty());
    QVERIFY(!w.hid().listening());
}

// 2 languages × 2 states × 2 reasons gives 8 rows. The state is stored as an int because the
// column type is int, and the row name shows it. The empty reason is the case where the system
// gave none.
void TestWidget::noticeTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("reason");
    for (const char* language : {"English", "ChineseSimplified"})
        for (auto state : {DeviceStatus::State::NotOpenable, DeviceStatus::State::NoAnswer})
            for (const char* reason : {"Permission denied", ""})
                QTest::addRow("%s, state %d, reason '%s'", language, int(state), reason)
                    << QString::fromLatin1(language) << int(state) << QString::fromLatin1(reason);
}

// The notice in each shipped language: the node and the reason in place, and no empty brackets
// where the system gave no reason.
void TestWidget::noticeTexts()
{
    QFETCH(QString, language);
    QFETCH(int, state);
    QFETCH(QString, reason);
    // A private copy of the modules folder. LangStrings reads the notice's group from it in the
    // requested language.
    ModulesCopy copy;
    const QStringList texts =
        LangStrings(copy.dir()).getLangStrings(QString::fromLatin1(DeviceNotice::kGroup), language);
    // Each language must give exactly DeviceNotice::TextCount texts, one for each slot the notice
    // fills.
    QCOMPARE(texts.size(), int(DeviceNotice::TextCount));
    // The English file must equal the notice's built-in English texts, so the two cannot drift
    // apart unnoticed.
    if (language == QLatin1String("English"))
        QCOMPARE(texts, DeviceNotice::englishTexts());
    DeviceNotice notice;
    notice.setTexts(texts);
    const DeviceStatus status{DeviceStatus::State(state), 0, QStringLiteral("/dev/hidraw7"),
                              reason};
    const QString body = notice.body(status);
    QVERIFY2(body.contains(QLatin1String("/dev/hidraw7")), qPrintable(body));
    QCOMPARE(body.contains(QLatin1String("Permission denied")), !reason.isEmpty());
    // None of the listed leftovers may appear: a '%' placeholder, or either form of empty
    // brackets. An empty reason must remove its brackets as well as its text.
    for (const char* empty : {"%", "()", "\xef\xbc\x88\xef\xbc\x89"})
        QVERIFY2(!body.contains(QString::fromUtf8(empty)), qPrintable(body));
    QVERIFY(!notice.title(status).isEmpty());
}

void TestWidget::mouseThatCannotBeUsed_data()
{
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QString>("refusal"); // empty: no mouse is plugged in
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("body");
    // The system's own wording for EACCES. The virtual mouse hands back this same text when it
    // refuses, so the expected bodies below contain it verbatim.
    const QString denied = qt_error_string(EACCES);
    const QString cannot = QStringLiteral("The mouse cannot be opened");
    const QString fix =
        QStringLiteral("A supported mouse is plugged in at virtual:mouse:cmd, but this user may "
                       "not open it (%1). Install the program's udev rule")
            .arg(denied);
    const QString none = QStringLiteral("No mouse found");
    const QString plugIn = QStringLiteral("Plug in the mouse");
    // With a tray the program waits there for a mouse, as it always has; one that is there but
    // cannot be opened needs the user, tray or not; without a tray nothing may hide the window.
    QTest::newRow("tray, no mouse") << true << QString() << false << none << plugIn;
    // The refusal rows expect the window shown whether or not there is a tray. Only "tray, no
    // mouse" expects it hidden.
    QTest::newRow("tray, not to be opened") << true << denied << true << cannot << fix;
    QTest::newRow("no tray, no mouse") << false << QString() << true << none << plugIn;
    QTest::newRow("no tray, not to be opened") << false << denied << true << cannot << fix;
}

// What the window and the tray say when no mouse can be used, and whether the window stays.
void TestWidget::mouseThatCannotBeUsed()
{
    QFETCH(bool, tray);
    QFETCH(QString, refusal);
    QFETCH(bool, visible);
    QFETCH(QString, title);
    QFETCH(QString, body);

    VirtualHidBackend backend;
    VirtualMouse& mouse = backend.addMouse(mouseConfig());
    // An empty refusal means no mouse at all. Otherwise the mouse stays plugged in but refuses to
    // open, giving that reason.
    if (refusal.isEmpty())
        mouse.unplug();
    else
        mouse.refuseOpen(refusal);
    ProgramFixture p(backend);
    p.tray = tray;
    RecordingWidget& w = p.start();
    w.show();
    w.checkDevice();
    w.checkDevice(); // told once, however often found

    QCOMPARE(w.isVisible(), visible);
    QCOMPARE(w.notice()->shownTitle(), title);
    QVERIFY2(w.notice()->shownBody().startsWith(body), qPrintable(w.notice()->shownBody()));
    QVERIFY(!w.notice()->shownBody().contains(QLatin1Char('%')));
    // The tooltip is the program's own line, a newline, then the notice title.
    QCOMPARE(w.trayIcon()->toolTip(), QStringLiteral("MERIDAX SOLVIN MOUSE R77\n") + title);
    // A mouse the user has to act on is told even while the window is hidden; no mouse is not.
    QCOMPARE(w.balloons.size(), refusal.isEmpty() ? 0 : 1);
    if (!refusal.isEmpty())
        QVERIFY(w.balloons.first().startsWith(title + QLatin1Char('|') + body));

    // Once the mouse can be used, the notice goes and the tool-tip is the program's again.
    mouse.refuseOpen({});
    mouse.plug();
    w.checkDevice();
    QVERIFY(w.deviceConnected());
    QCOMPARE(w.notice()->shownTitle(), QString());
    QCOMPARE(w.trayIcon()->toolTip(), QStringLiteral("MERIDAX SOLVIN MOUSE R77"));
}

// The notice is drawn in the colours of the scene's theme, the one place the palette is defined;
// another palette handed to it is drawn as well, so it keeps no colours of its own.
void TestWidget::noticeDrawsWithTheScenePalette_data()
{
    QTest::addColumn<bool>("otherPalette");
    QTest::newRow("the scene's theme") << false;
    QTest::newRow("another palette") << true;
}

// With the mouse unplugged and no tray, the window shows the notice. The test then samples three
// of its pixels against the theme object that is in force.
void TestWidget::noticeDrawsWithTheScenePalette()
{
    QFETCH(bool, otherPalette);
    VirtualHidBackend backend;
    backend.addMouse(mouseConfig()).unplug();
    ProgramFixture p(backend);
    p.tray = false;
    RecordingWidget& w = p.start();
    w.show();
    w.checkDevice();
    QVERIFY(w.notice()->isVisible());
    // The scene's own theme object, taken from the view's session. It is the palette source in the
    // first row.
    QObject* theme = w.view()->session().theme();
    QVERIFY(theme);
    QObject other;
    if (otherPalette) {
        // These six colours are written as properties of a plain QObject. Each differs from the
        // next: shade runs 0x20, 0x40, …, 0xc0, so colorGray0 is (0x20, 0x80, 0xdf) and fontColor
        // is (0xc0, 0x80, 0x3f). A matching pixel therefore proves the notice drew from this
        // object.
        const char* names[] = {"colorGray0", "colorGray1",  "colorGray3",
                               "colorBlue",  "colorOrange", "fontColor"};
        int shade = 0x20;
        for (const char* name : names) {
            other.setProperty(name, QColor(shade, 0x80, 0xff - shade));
            shade += 0x20;
        }
        // applyTheme must accept the object. From here on, the expected colours are read from it
        // instead of from the scene's theme.
        QVERIFY(w.notice()->applyTheme(&other));
        theme = &other;
    }

    const QImage drawn = w.notice()->grab().toImage();
    auto* button = w.notice()->findChild<QPushButton*>();
    QVERIFY(button);
    // Three sample points, each paired with the theme property that its pixel must match.
    const struct {
        QPoint at;
        const char* colour;
    } points[] = {{{12, drawn.height() / 2}, "colorGray0"}, // the panel, beside the texts
                  {{drawn.width() / 2, 1}, "colorOrange"},  // the accent line at the top
                  {button->geometry().topLeft() + QPoint(2, 2), "colorBlue"}};
    for (const auto& point : points) {
        const QColor expected = theme->property(point.colour).value<QColor>();
        QVERIFY(expected.isValid());
        // Only rgb() is compared, so alpha in the grab does not matter.
        QCOMPARE(drawn.pixelColor(point.at).rgb(), expected.rgb());
    }
}

void TestWidget::deviceStatus_data()
{
    // The three outcomes a check can give. The logged column is the single mouse.link line
    // expected for each.
    QTest::addColumn<QString>("refusal"); // why the mouse refuses to be opened; empty: it opens
    QTest::addColumn<bool>("plugged");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("logged");
    const QString denied = qt_error_string(EACCES);
    QTest::newRow("no mouse") << QString() << false << int(DeviceStatus::State::NoMouse)
                              << QStringLiteral("mouse.link: no supported mouse found");
    QTest::newRow("present, not to be opened")
        << denied << true << int(DeviceStatus::State::NotOpenable)
        << QStringLiteral("mouse.link: a supported mouse at virtual:mouse:cmd cannot be opened: ") +
               denied;
    QTest::newRow("connected") << QString() << true << int(DeviceStatus::State::Connected)
                               << QStringLiteral(
                                      "mouse.link: mouse connected at virtual:mouse:cmd");
}

void TestWidget::deviceStatus()
{
    // The check's outcome as the window can show it, logged once however often it is found; the
    // specified lines stay as they are.
    QFETCH(QString, refusal);
    QFETCH(bool, plugged);
    QFETCH(int, state);
    QFETCH(QString, logged);

    VirtualHidBackend backend;
    VirtualMouse& mouse = backend.addMouse(mouseConfig());
    mouse.refuseOpen(refusal);
    if (!plugged)
        mouse.unplug();
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    // The spy is created before the first check, so it counts every statusChanged from both
    // checks.
    QSignalSpy changes(&w.hid(), &Hid_Thread::statusChanged);
    w.checkDevice();
    // The listener is stopped between the checks, so the second check runs in full and finds the
    // same outcome again. That repeat must emit no further change and log no second mouse.link
    // line.
    w.hid().setListening(false);
    w.hid().waitForListener();
    w.checkDevice();

    QCOMPARE(int(w.deviceStatus().state), state);
    QCOMPARE(w.deviceStatus().reason, refusal);
    QCOMPARE(w.deviceStatus().path, plugged ? QStringLiteral("virtual:mouse:cmd") : QString());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(messages.filter(QStringLiteral("mouse.link:")), QStringList{logged});
    const bool connected = state == int(DeviceStatus::State::Connected);
    // Unlike the mouse.link line, these lines are logged by every check, so two checks give a
    // count of 2.
    QCOMPARE(messages.count(QStringLiteral("Device DisConnect")), connected ? 0 : 2);
    QCOMPARE(messages.count(QStringLiteral("Device Connect")), connected ? 2 : 0);
    QCOMPARE(w.deviceConnected(), connected);
}

void TestWidget::dpiButtonBalloon()
{
    // The window announces the stage in the text the scene loaded from the language file.
    VirtualHidBackend backend;
    VirtualMouse& mouse = backend.addMouse(mouseConfig());
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    // Before any check, the text is the bare default, with no number. Only after initUI loads the
    // language file does it read "DPI Switch to 2".
    QCOMPARE(w.model().notificationTexts().dpiSwitch(2), QStringLiteral("DPI Switch to"));
    w.checkDevice();
    // The scene's first initUI, once its screen is built, loads them explicitly.
    QTRY_COMPARE_WITH_TIMEOUT(w.model().notificationTexts().dpiSwitch(2),
                              QStringLiteral("DPI Switch to 2"), 30000);
    // The presses are made only once the listener sits in a read, so it is the listener that takes
    // them.
    QTRY_VERIFY(mouse.blockedReaders() > 0); // the listener waits for a report

    mouse.pressDpiButton(2);
    mouse.pressDpiButton(9);
    // Three balloons: the connection's, then one for each press. The press reporting 9 is
    // announced with "8", as the expected list shows, while setCurrentDPI receives 9.
    QTRY_COMPARE(w.balloons.size(), 3);
    QCOMPARE(w.balloons.mid(1), (QStringList{QStringLiteral("Info|DPI Switch to 2 |10000"),
                                             QStringLiteral("Info|DPI Switch to 8 |10000")}));
    QVERIFY(messages.contains(QStringLiteral("mouse.scene: setCurrentDPI(2) direct")));
    QVERIFY(messages.contains(QStringLiteral("mouse.scene: setCurrentDPI(9) direct")));
}

void TestWidget::firstEntryThatAnswersWins()
{
    // Entry 0 scrambles with a code the mouse does not share, entries 1 and 2 are good mice.
    VirtualHidBackend backend;
    // The stranger's configured code differs from the one written for entry 0 below. Its handshake
    // therefore cannot succeed, and the search moves on to entry 1.
    VirtualMouse::Config stranger = mouseConfig();
    stranger.name = "stranger";
    stranger.pid = 0x1111;
    stranger.isEncode = true;
    stranger.sCode = "999999";
    VirtualMouse::Config first = mouseConfig();
    first.name = "first";
    first.pid = 0x2222;
    VirtualMouse::Config second = mouseConfig();
    second.name = "second";
    second.pid = 0x3333;
    backend.addMouse(stranger);
    VirtualMouse& firstMouse = backend.addMouse(first);
    backend.addMouse(second);

    ProgramFixture p(backend);
    {
        // The global file is edited in its own scope, so QSettings is destroyed and has written
        // the file before p.start() reads it. Entries 1 and 2 copy entry 0's keys, then get their
        // own pid, written as the hex digits of the virtual mice's pids.
        QSettings s(p.globalFile(), QSettings::IniFormat);
        s.setValue(QStringLiteral("common/deviceCount"), 3);
        const QStringList keys = {QStringLiteral("type"),        QStringLiteral("vid"),
                                  QStringLiteral("usagePage"),   QStringLiteral("usage"),
                                  QStringLiteral("usagePage2"),  QStringLiteral("usage2"),
                                  QStringLiteral("reportLength")};
        for (int g : {1, 2})
            for (const QString& k : keys)
                s.setValue(QStringLiteral("%1/%2").arg(g).arg(k),
                           s.value(QStringLiteral("0/") + k));
        s.setValue(QStringLiteral("0/pid"), QStringLiteral("1111"));
        s.setValue(QStringLiteral("0/isEncode"), QStringLiteral("true"));
        s.setValue(QStringLiteral("0/sCode"), QStringLiteral("413827"));
        s.setValue(QStringLiteral("1/pid"), QStringLiteral("2222"));
        s.setValue(QStringLiteral("2/pid"), QStringLiteral("3333"));
    }
    RecordingWidget& w = p.start();
    w.checkDevice();

    // Entry 1 is the first good mouse, so it becomes the current device, and entry 2 is never
    // tried.
    QCOMPARE(w.hid().currentDevice(), 1);
    QVERIFY(w.deviceConnected());
    // Two handshakes, the stranger's and the first good mouse's; the second is never asked.
    const QStringList sent = frames(backend);
    // The third frame sent must be exactly this 83 frame, which fixes where the good mouse's
    // exchange falls in the sequence.
    QCOMPARE(sent.indexOf(QStringLiteral("feature> 00 83 00 00 00 00 00 00 7c")), 2);
    QCOMPARE(firstMouse.memory().options[3] & 0x40, 0x40); // its listener start set the bit
    QCOMPARE(w.balloons.size(), 1);
    // The listener is stopped and joined before the fixture and the backend leave scope, so no
    // thread is still reading the virtual mouse while they are destroyed.
    w.hid().setListening(false);
    w.hid().waitForListener();
}

void TestWidget::interfaceVanishesBeforeTheHandshake()
{
    // Its mice vanish as soon as they are listed, so the open that follows the enumeration fails.
    VanishingBackend backend;
    backend.addMouse(mouseConfig());
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    w.show();
    w.checkDevice();
    QVERIFY(messages.contains(QStringLiteral("Device DisConnect")));
    QVERIFY(!w.deviceConnected());
    QVERIFY(w.hid().linkFree());
    // A failed open leaves no command path recorded for the table's entry 0.
    QVERIFY(w.hid().deviceTable().at(0).commandPath.isEmpty());
}

void TestWidget::removalAndReconnection()
{
    VirtualHidBackend backend;
    VirtualMouse& mouse = backend.addMouse(mouseConfig());
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    w.show();
    w.checkDevice();
    QVERIFY(w.hid().listening());

    // The view stays disabled during the scene's start-up busy period. The test waits for it to
    // end, so that the later disable can only come from the removal.
    QTRY_VERIFY_WITH_TIMEOUT(w.view()->isEnabled(), 10000); // the scene's start-up busy period

    // While the listener watches the mouse, device changes start no check.
    w.deviceChangeMessage();
    // While the listener is running, a device-change message does not arm the poll timer.
    QVERIFY(!w.pollTimer().isActive());

    // The listener notices the unplug by itself. It logs "Device removed", disables the view and
    // stops listening, yet it keeps the window shown and deviceConnected() true; a check does
    // neither.
    mouse.unplug();
    QTRY_VERIFY(messages.contains(QStringLiteral("Device removed")));
    QTRY_VERIFY(!w.view()->isEnabled());
    QVERIFY(!w.hid().listening());
    QVERIFY(w.isVisible());
    QVERIFY(w.deviceConnected());
    // The window says where the mouse went rather than showing a dead screen.
    QTRY_COMPARE(w.notice()->shownTitle(), QStringLiteral("No mouse found"));

    // Plugged back in: a burst of messages starts the single-shot 2048 ms timer (each one starts
    // it over) and gives one check. Nothing runs between the messages, so the timer cannot fire
    // in the middle of the burst however the test is scheduled.
    mouse.plug();
    for (int i = 0; i < 3; ++i) {
        w.deviceChangeMessage();
        QVERIFY(w.pollTimer().isActive());
    }
    QVERIFY(w.pollTimer().isSingleShot());
    QCOMPARE(w.pollTimer().interval(), 2048);
    // Two balloons: the first connection's and the reconnection's. The three messages gave one
    // check between them.
    QTRY_VERIFY_WITH_TIMEOUT(w.balloons.size() == 2, 10000);
    QCOMPARE(messages.filter(QStringLiteral("Device Connect")).size(), 2);
    QTRY_VERIFY(w.view()->isEnabled()); // after the scene's busy period
    QVERIFY(w.hid().listening());
    QCOMPARE(w.notice()->shownTitle(), QString());
}

// 20000 device-change messages with no mouse. Each one restarts the single-shot timer, so when it
// finally fires, exactly one check runs and logs one "Device DisConnect".
void TestWidget::floodOfDeviceChanges()
{
    VirtualHidBackend backend;
    backend.addMouse(mouseConfig()).unplug();
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    w.checkDevice();
    // The first check's own "Device DisConnect" is dropped, so the count below covers only the
    // flood.
    messages.clear();
    for (int i = 0; i < 20000; ++i)
        w.deviceChangeMessage();
    QTRY_VERIFY_WITH_TIMEOUT(!w.pollTimer().isActive(), 10000);
    QCOMPARE(messages.filter(QStringLiteral("Device DisConnect")).size(), 1);
}

// 4 ways × with and without a mouse gives 8 rows. "second start" stands for another instance
// asking this one to show itself.
void TestWidget::windowComesBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("connected");
    for (bool connected : {false, true}) {
        const char* mouse = connected ? "mouse connected" : "no mouse";
        QTest::addRow("tray click, %s", mouse) << QStringLiteral("click") << connected;
        QTest::addRow("tray double click, %s", mouse) << QStringLiteral("double") << connected;
        QTest::addRow("Show window, %s", mouse) << QStringLiteral("menu") << connected;
        QTest::addRow("second start, %s", mouse) << QStringLiteral("second start") << connected;
    }
}

// A hidden window comes back by every way a person tries, with or without a mouse: a tray that
// speaks StatusNotifierItem only ever sends a click.
void TestWidget::windowComesBack()
{
    QFETCH(QString, how);
    QFETCH(bool, connected);
    VirtualHidBackend backend;
    VirtualMouse& mouse = backend.addMouse(mouseConfig());
    if (!connected)
        mouse.unplug();
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    w.checkDevice();
    QCOMPARE(w.deviceConnected(), connected);
    w.hide();

    // The tray's other activations leave it hidden.
    w.trayIconActivated(QSystemTrayIcon::Context);
    w.trayIconActivated(QSystemTrayIcon::MiddleClick);
    QTest::qWait(50);
    QVERIFY(!w.isVisible());

    // "second start" sends the copy-data record with the show tag, with no bytes and a count of 0.
    if (how == QLatin1String("click"))
        w.trayIconActivated(QSystemTrayIcon::Trigger);
    else if (how == QLatin1String("double"))
        w.trayIconActivated(QSystemTrayIcon::DoubleClick);
    else if (how == QLatin1String("menu"))
        w.trayMenu()->actions().first()->trigger();
    else
        w.onCopyData(CopyDataRecord{kCopyDataShowTag, {}, 0});
    QTRY_VERIFY(w.isVisible());
    QCOMPARE(w.trayMenu()->actions().first()->text(), QStringLiteral("Show window"));
    QCOMPARE(w.notice()->shownTitle(), connected ? QString() : QStringLiteral("No mouse found"));
}

void TestWidget::closingWithoutATrayEndsTheProgram()
{
    // Nothing could bring a hidden window back: its × ends the program, as Quit does.
    VirtualHidBackend backend;
    backend.addMouse(mouseConfig()).unplug();
    ProgramFixture p(backend);
    p.tray = false;
    RecordingWidget& w = p.start();
    w.checkDevice();
    QVERIFY(w.isVisible());
    // onClose is queued with singleShot(0), so it runs inside exec(). main turns off quitting on
    // the last window closed, so exec() returns 0 only because the program quit.
    QTimer::singleShot(0, [&w] { w.controller()->onClose(); });
    QCOMPARE(QApplication::exec(), 0);
}

void TestWidget::noticeButtonPutsTheNoticeAway()
{
    // The notice's own button closes the notice, never the window or the program, with a tray
    // or without one.
    for (const bool tray : {true, false}) {
        VirtualHidBackend backend;
        backend.addMouse(mouseConfig()).unplug();
        ProgramFixture p(backend);
        p.tray = tray;
        RecordingWidget& w = p.start();
        w.checkDevice();
        // With a tray the window waits there while no mouse is plugged in; without one it shows.
        const bool shownBefore = w.isVisible();
        QCOMPARE(shownBefore, !tray);
        QTRY_COMPARE(w.notice()->shownTitle(), QStringLiteral("No mouse found"));
        bool noticeHidden = false, windowShown = false;
        // The click is queued, so it happens inside the event loop that exec() starts below.
        QTimer::singleShot(0, [&w] { w.notice()->findChild<QPushButton*>()->click(); });
        // Still running a while after the click: the program did not end (it would return 0).
        QTimer::singleShot(300, [&] {
            noticeHidden = w.notice()->isHidden();
            windowShown = w.isVisible();
            QCoreApplication::exit(7);
        });
        QCOMPARE(QApplication::exec(), 7);
        QVERIFY(noticeHidden);
        QCOMPARE(windowShown, shownBefore);
    }
}

// A UserEvent built with 1234, and a plain event of type User + 1, both leave run() unlogged. A
// UserEvent built with its default argument leads to exactly one "run() queued".
void TestWidget::customEvents()
{
    VirtualHidBackend backend;
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    QCoreApplication::postEvent(&w, new UserEvent(1234));
    QCoreApplication::postEvent(&w, new QEvent(QEvent::Type(QEvent::User + 1)));
    QCoreApplication::processEvents();
    QVERIFY(messages.filter(QStringLiteral("run()")).isEmpty());
    QCoreApplication::postEvent(&w, new UserEvent);
    QTRY_COMPARE(messages.filter(QStringLiteral("run() queued")).size(), 1);
}

// Only the first row shows text. "Hallo, Grüße" has 12 characters, but ü and ß take two bytes each
// in UTF-8, making 14 bytes. A count of 12 therefore does not match the bytes, and nothing is
// shown. The 3 bytes of the last row are not valid UTF-8.
void TestWidget::copyData_data()
{
    QTest::addColumn<uint>("tag");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("byteCount");
    QTest::addColumn<QString>("shown");
    const QByteArray hello = QStringLiteral("Hallo, Grüße").toUtf8();
    QTest::newRow("text") << 9487u << hello << uint(hello.size()) << QStringLiteral("Hallo, Grüße");
    QTest::newRow("wrong tag") << 9486u << hello << uint(hello.size()) << QString();
    QTest::newRow("count of characters, not bytes") << 9487u << hello << 12u << QString();
    QTest::newRow("not UTF-8") << 9487u << QByteArray("\xff\xfe\xfd", 3) << 3u << QString();
}

void TestWidget::copyData()
{
    QFETCH(uint, tag);
    QFETCH(QByteArray, bytes);
    QFETCH(uint, byteCount);
    QFETCH(QString, shown);

    VirtualHidBackend backend;
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    w.onCopyData(CopyDataRecord{tag, bytes, byteCount});
    // The box opens from the event loop; the call itself never waits for it.
    if (shown.isEmpty()) {
        // Rejected records queue no box at all.
        QCOMPARE(w.warnings()->waitingCount(), 0);
        QVERIFY(!w.warnings()->currentBox());
        return;
    }
    QTRY_VERIFY(w.warnings()->currentBox());
    QMessageBox* box = w.warnings()->currentBox();
    QCOMPARE(box->text(), shown);
    QCOMPARE(box->windowTitle(), w.windowTitle());
    QCOMPARE(box->icon(), QMessageBox::Warning);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    // The box is application-modal: it is the widget QApplication reports as the active modal one.
    QCOMPARE(QApplication::activeModalWidget(), box);
    box->accept();
    // Once accepted, the queue holds no current box again.
    QTRY_VERIFY(!w.warnings()->currentBox());
}

void TestWidget::windowController()
{
    // A controller with no window: each call must simply return without effect.
    Ui_Controler none;
    none.onXChanged(10); // no window yet: nothing happens, nothing breaks
    none.onYChanged(10);
    none.onMinimize();
    none.onClose();
    none.setBusy(100);

    VirtualHidBackend backend;
    backend.addMouse(mouseConfig());
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    w.move(200, 150);
    w.show();
    const QPoint start = w.pos();
    Ui_Controler& c = *w.controller();
    // The controller moves the window by the given offset from where it is now. 0 and 0 leave it
    // in place. The offsets add up: -10 then 25 gives start + (-10, 25).
    c.onXChanged(0);
    c.onYChanged(0);
    QCOMPARE(w.pos(), start);
    c.onXChanged(-10);
    QCOMPARE(w.pos(), start + QPoint(-10, 0));
    c.onYChanged(25);
    QCOMPARE(w.pos(), start + QPoint(-10, 25));

    w.checkDevice();
    // With the fixture's default tray setting, closing only hides the window; the listener keeps
    // running.
    c.onClose();
    QVERIFY(!w.isVisible());
    QVERIFY(w.hid().listening()); // the program and its listener go on in the tray
}

void TestWidget::bridgeSlotsInDeclarationOrder()
{
    // The slot signatures are listed in the order the metaobject is expected to declare them.
    const QStringList expected = strings({"clearHidBusy()",
                                          "initUI()",
                                          "runUI()",
                                          "resetApconfig()",
                                          "loadMacroFile(QVariant)",
                                          "saveMacroFile(QVariant)",
                                          "loadProfile(int)",
                                          "saveProfile(int)",
                                          "resetProfile(int)",
                                          "copyProfile(int,int)",
                                          "getLangStrings(QString,QString)",
                                          "createMacroIni(QVariant,QVariant)",
                                          "updataNameList(QVariant,QStringList)",
                                          "modifyMacroNameUpdateProfile(QVariant,QVariant)",
                                          "deleteMacroUpdateProfile(QVariant)",
                                          "deleteMacroIni(QVariant)",
                                          "getNameList(QVariant)",
                                          "saveMacroIni(QVariant,QStringList,QVariant)",
                                          "mouseSendMacroData(QVariantList,QVariant)",
                                          "loadMacroIni(QVariant)",
                                          "mouseSaveGundata(QVariant,QVariantList)",
                                          "mouseSendGundata(int,QVariantList)",
                                          "modifyGundata(QVariant,QVariantList)",
                                          "getGunData(QVariant)",
                                          "getGunDataKey()",
                                          "getXYSensitive(QVariant)",
                                          "getselectGun(QVariant)",
                                          "setXYSensitive(QVariant,QVariant)",
                                          "setSelectGun(QVariant,QVariant)",
                                          "setCurrentProfile(int)",
                                          "mouseSetKeyboardoption(uchar,uchar,uchar,uchar)",
                                          "mouseSetReportRate(uchar)",
                                          "mouseSetCurrentDPI(uchar)",
                                          "mouseResetKeyMatrix()",
                                          "mouseGetCurrentDPI()",
                                          "mouseSetKeyMatrix(QVariantList,bool,QVariantList)",
                                          "mouseSetDpi(int,QString,QVariantList)",
                                          "mouseSetRGBEffect(uchar,uchar,uchar)",
                                          "mouseSetRGBColor(uchar,QVariantList)",
                                          "mouseSetProfile(uint)",
                                          "mouseReadProfile(uint)",
                                          "mouseReadCurrentProfile()",
                                          "mouseSwitchKeyMatrix(int)",
                                          "GetKeyboardoption()",
                                          "mouseSetCursorSpeed(uint)",
                                          "mouseSetVerticalScrollLines(uint)",
                                          "mouseSetDoubleClickSpeed(uint)",
                                          "mouseGetKeydefine(QVariant,bool)",
                                          "openUpdateExe()",
                                          "getData(QVariant,bool)",
                                          "getGlobalData(QVariant)",
                                          "getDataList(QVariant,bool)",
                                          "setData(QVariant,QVariant)",
                                          "setGlobalData(QVariant,QVariant)",
                                          "setDataList(QVariant,QVariantList)",
                                          "setBusy(int)",
                                          "setCurrentDPI(int)"});
    // Guards the literal list itself: 57 signatures.
    QCOMPARE(expected.size(), 57);
    const QMetaObject& mo = myQQuickView::staticMetaObject;
    QStringList declared;
    // Starting at methodOffset() takes only myQQuickView's own methods, not those it inherits, and
    // only the slots among them are compared.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i)
        if (mo.method(i).methodType() == QMetaMethod::Slot)
            declared << QString::fromLatin1(mo.method(i).methodSignature());
    QCOMPARE(declared, expected);
}

void TestWidget::quitFromTheTray()
{
    VirtualHidBackend backend;
    backend.addMouse(mouseConfig());
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    w.checkDevice();
    QVERIFY(w.hid().listening());
    // The last tray action is Quit. Triggered from inside exec(), it must end the loop with 0 and
    // stop the listener.
    QTimer::singleShot(0, [&w] { w.trayMenu()->actions().last()->trigger(); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!w.hid().listening());
}

void TestWidget::handlersArrivingMidTransfer_data()
{
    // Three things that can arrive while a transfer is under way: a timer-driven device check, a
    // report from the listener, and a copy-data message.
    QTest::addColumn<QString>("handler");
    QTest::newRow("device check") << QStringLiteral("device check");
    QTest::newRow("listener effect") << QStringLiteral("DPI button");
    QTest::newRow("copy-data message") << QStringLiteral("copy-data");
}

// What arrives while a block is on its way to the mouse is handled once the command has ended:
// the block goes out whole, with every wait, and nothing else goes between its steps.
void TestWidget::handlersArrivingMidTransfer()
{
    QFETCH(QString, handler);
    VirtualHidBackend backend;
    VirtualMouse& mouse = backend.addMouse(mouseConfig());
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    w.checkDevice();
    // The transfer starts only once the listener sits in a read, so a DPI press in the hook is
    // taken by it.
    QTRY_VERIFY(mouse.blockedReaders() > 0);
    // A 128-byte macro block, every byte 0x11, sent twice to the same slot 5.
    QByteArray macro(128, '\x11');
    uchar* block = reinterpret_cast<uchar*>(macro.data());
    // The first send runs with no hook, and its trace is kept as the reference for the block sent
    // alone.
    backend.trace().clear();
    w.hid().hid553_13H_SetMacroKey(5, block);
    const QStringList alone = backend.trace().lines();
    backend.trace().clear();
    w.balloons.clear();

    bool arrived = false;
    // The hook runs at each of the backend's waits. It acts only once, at the first wait of 120
    // ms, which is the point inside the transfer where the handler arrives.
    backend.setWaitHook([&](int ms) {
        if (arrived || ms != 120)
            return;
        arrived = true;
        if (handler == QLatin1String("device check")) {
            w.checkDevice(); // what the device watch's timer runs
        } else if (handler == QLatin1String("DPI button")) {
            QSignalSpy reported(&w.hid().listener(), &ReportListener::dpiStageReported);
            mouse.pressDpiButton(3);
            // The listener's signal has been emitted before the hook returns and the transfer
            // resumes, so its effect is waiting for the block to end.
            QVERIFY(reported.wait());
        } else {
            const QByteArray text = "Hello";
            w.onCopyData(CopyDataRecord{kCopyDataTextTag, text, uint32_t(text.size())});
        }
    });
    w.hid().hid553_13H_SetMacroKey(5, block);
    backend.setWaitHook({});
    QVERIFY(arrived);

    const QStringList lines = backend.trace().lines();
    // The second send's trace must equal the reference line for line, with nothing between its
    // steps and nothing added when the command returns.
    QCOMPARE(lines.mid(0, alone.size()), alone);
    QCOMPARE(lines.size(), alone.size()); // nothing else yet, not even on return
    QVERIFY(w.balloons.isEmpty());
    QVERIFY(!w.warnings()->currentBox());
    // Each deferred handler then runs in the event loop. The check's handshake frame comes
    // directly after the block's lines; the balloon and the "Hello" box follow for the other two
    // rows.
    if (handler == QLatin1String("device check")) {
        // The check's handshake follows the block.
        QTRY_VERIFY(backend.trace().lines().size() > alone.size());
        QVERIFY(
            backend.trace().lines().at(alone.size()).startsWith(QLatin1String("feature> 00 00")));
    } else if (handler == QLatin1String("DPI button")) {
        QTRY_COMPARE(w.balloons.size(), 1);
        QVERIFY(messages.contains(QStringLiteral("mouse.scene: setCurrentDPI(3) direct")));
    } else {
        QTRY_VERIFY(w.warnings()->currentBox());
        QCOMPARE(w.warnings()->currentBox()->text(), QStringLiteral("Hello"));
        w.warnings()->currentBox()->accept();
    }
    QVERIFY(backend.trace().errors().isEmpty());
}

// Quit while a block is on its way: the block goes out whole, nothing after it, and the program
// ends as from the tray.
void TestWidget::trayQuitMidTransfer()
{
    VirtualHidBackend backend;
    VirtualMouse& mouse = backend.addMouse(mouseConfig());
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    w.checkDevice();
    backend.trace().clear();
    QByteArray macro(128, '\x22');
    // Counts the backend's waits. The fourth one triggers Quit while the block is still going out.
    int waits = 0;
    backend.setWaitHook([&](int) {
        if (++waits == 4)
            w.trayMenu()->actions().last()->trigger();
    });
    // Both calls are queued, so they run inside exec() where Quit can take effect. The DPI call
    // after the block must not reach the wire.
    QTimer::singleShot(0, [&] {
        w.hid().hid553_13H_SetMacroKey(5, reinterpret_cast<uchar*>(macro.data()));
        w.hid().hid553_0BH_SetCurrentDPI(4); // the scene's next step: dropped
    });
    QCOMPARE(QApplication::exec(), 0);
    backend.setWaitHook({});

    const QStringList lines = backend.trace().lines();
    // The whole block still went out, ending on its final wait. The mouse stores the 128 bytes
    // exactly, and no 0b frame follows.
    QCOMPARE(lines.filter(QStringLiteral("out> ")).size(), 4);
    QCOMPARE(lines.last(), QStringLiteral("wait 64"));
    QVERIFY(lines.filter(QStringLiteral("feature> 00 0b")).isEmpty());
    QCOMPARE(mouse.memory().macros.value(5), macro);
    QVERIFY(!w.hid().listening());
}

// Lets WorkingFolderReport be a column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(WorkingFolderReport)

void TestWidget::dataNotice_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<WorkingFolderReport>("report");
    QTest::addColumn<QStringList>("shown"); // what each message starts with

    const QString user = QStringLiteral("/home/u/.local/share/meridax-mouse");
    const QString elsewhere = QStringLiteral("/home/u/.local/share/meridax-mouse-fallback");
    // file: the settings copy is unusable and a fallback folder is used. nowhere: the same, but
    // with no fallback. repaired: only the global file was mended. both: the copy's line and the
    // repair's line, in that order.
    WorkingFolderReport file;
    file.unusableCopy = user;
    file.reason = QStringLiteral("it is a file, not a folder");
    file.fallback = elsewhere;
    WorkingFolderReport nowhere = file;
    nowhere.fallback.clear();
    WorkingFolderReport repaired;
    repaired.globalFile.state = GlobalFile::Check::State::Repaired;
    repaired.globalFile.file = QStringLiteral("./modules/setting/apConfig.bin");
    repaired.globalFile.reason = QStringLiteral("it has no device count");
    repaired.globalFile.kept = QStringLiteral("./modules/setting/apConfig.bin.damaged");
    WorkingFolderReport both = file;
    both.globalFile = repaired.globalFile;

    const QString english = QStringLiteral("English");
    const QString copyTitle = QStringLiteral("Your settings folder cannot be used: ");
    // An empty report shows no lines at all.
    QTest::newRow("nothing to say") << english << WorkingFolderReport{} << QStringList{};
    QTest::newRow("copy unusable, kept elsewhere")
        << english << file
        << QStringList{copyTitle + user +
                       QStringLiteral(" cannot be used: it is a file, not a folder. Your settings "
                                      "are kept in ") +
                       elsewhere};
    QTest::newRow("copy unusable, nowhere to write")
        << english << nowhere
        << QStringList{copyTitle + user +
                       QStringLiteral(" cannot be used: it is a file, not a folder, and no other "
                                      "folder could be written")};
    QTest::newRow("global file repaired")
        << english << repaired
        << QStringList{QStringLiteral("The settings file is damaged: ./modules/setting/"
                                      "apConfig.bin could not be read (it has no device count). "
                                      "It was restored from the factory copy")};
    QTest::newRow("both") << english << both
                          << QStringList{copyTitle + user,
                                         QStringLiteral("The settings file is damaged: ")};
    // For the translation, only the start of the title and the folder are checked.
    QTest::newRow("ChineseSimplified")
        << QStringLiteral("ChineseSimplified") << file
        << QStringList{QString::fromUtf8("无法使用您的设置文件夹: ") + user};
}

// Said once, in the window, with the folders and what to do; the log has the same lines.
void TestWidget::dataNotice()
{
    // The widget is built from hand-made options instead of p.start(), so the start report can be
    // passed in. The fixture's folder, dialogs and pointer settings are reused so the rest behaves
    // as usual.
    QFETCH(QString, language);
    QFETCH(WorkingFolderReport, report);
    QFETCH(QStringList, shown);
    VirtualHidBackend backend;
    backend.addMouse(mouseConfig());
    ProgramFixture p(backend);
    p.setGlobal(QStringLiteral("common/language"), language);
    Widget::Options o;
    o.backend = &backend;
    o.sleeper = &backend.sleeper();
    o.seams.modulesDir = p.modules;
    o.seams.dialogs = &p.dialogs;
    o.seams.pointerSettings = &p.pointer;
    o.trayAvailable = [] { return true; };
    o.startReport = report;
    RecordingWidget w(o);
    w.show();
    w.checkDevice();
    QVERIFY(w.deviceConnected()); // none of it stands in the mouse's way

    const QStringList lines = w.dataNotice()->shown();
    QCOMPARE(lines.size(), shown.size());
    // Each line must start with its expected prefix, have every placeholder filled, and appear in
    // the log under mouse.store exactly as shown.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QVERIFY2(lines[i].startsWith(shown[i]), qPrintable(lines[i]));
        QVERIFY(!lines[i].contains(QLatin1Char('%')));
        QVERIFY(messages.contains(QStringLiteral("mouse.store: the window says: ") + lines[i]));
    }
    // When the copy is unusable, the first line names the folder in use: the fallback if there is
    // one, otherwise the unusable copy itself.
    if (report.copyUnusable())
        QVERIFY(lines.first().contains(report.fallback.isEmpty() ? report.unusableCopy
                                                                 : report.fallback));
    // The notice is visible only when it has something to say. Its button empties it.
    QCOMPARE(w.dataNotice()->isVisible(), !shown.isEmpty());
    if (!shown.isEmpty()) {
        w.dataNotice()->findChild<QPushButton*>()->click();
        QVERIFY(w.dataNotice()->shown().isEmpty());
    }
}

// A global file that cannot be read is mended before the first device check, which then finds
// the mouse; the window says what happened.
void TestWidget::damagedGlobalFileAtStart()
{
    VirtualHidBackend backend;
    backend.addMouse(mouseConfig());
    ProgramFixture p(backend);
    // 13 bytes that are not an INI file. The length is given explicitly because the literal holds
    // a NUL, which would end it as a C string.
    QVERIFY(p.copy.write(QStringLiteral("setting/apConfig.bin"),
                         QByteArray("\x01\xff garbage\n\x00\x02", 13)));
    RecordingWidget& w = p.start();
    w.show();
    w.checkDevice();
    QVERIFY(w.deviceConnected());
    const QStringList lines = w.dataNotice()->shown();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("The settings file is damaged: ")),
             qPrintable(lines.first()));
    // The message names the kept copy of the damaged file.
    QVERIFY(lines.first().contains(QStringLiteral("apConfig.bin.damaged")));
    // The mended file lets the check find the mouse, so there is no device notice.
    QCOMPARE(w.notice()->shownTitle(), QString());
}

// With no factory copy to mend it from, the window says the file is damaged (not that no mouse is
// plugged in) and stays in view, tray or not.
void TestWidget::globalFileBeyondRepair()
{
    VirtualHidBackend backend;
    backend.addMouse(mouseConfig());
    ProgramFixture p(backend);
    // Removing apConfigD.bin leaves the repair nothing to restore from.
    QVERIFY(QFile::remove(p.copy.file(QStringLiteral("setting/apConfigD.bin"))));
    // A device count of -3 is something the file check rejects, as the "is not a count" body
    // shows.
    QVERIFY(p.copy.write(QStringLiteral("setting/apConfig.bin"), "[common]\ndeviceCount=-3\n"));
    RecordingWidget& w = p.start();
    w.show();
    w.checkDevice();
    QVERIFY(!w.deviceConnected());
    QVERIFY(w.isVisible());
    QCOMPARE(w.notice()->shownTitle(), QStringLiteral("The settings file is damaged"));
    QVERIFY2(w.notice()->shownBody().contains(QStringLiteral("is not a count")),
             qPrintable(w.notice()->shownBody()));
    QCOMPARE(w.trayIcon()->toolTip(),
             QStringLiteral("MERIDAX SOLVIN MOUSE R77\nThe settings file is damaged"));
    // A file that cannot be mended is left on disk byte for byte as it was.
    QCOMPARE(p.copy.read(QStringLiteral("setting/apConfig.bin")),
             QByteArray("[common]\ndeviceCount=-3\n"));
}

int main(int argc, char** argv)
{
    // The software scene graph lets the Quick views render and be grabbed without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    // Hiding or closing windows must not end exec(). The tests that run exec() end it only through
    // an explicit quit or exit code.
    QApplication::setQuitOnLastWindowClosed(false);
    TestWidget t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_widget.moc"
