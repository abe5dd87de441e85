// The real program on a Wayland session, under a private Weston: through XWayland when the session
// has it, natively when it has not or when asked, never ending at the start; keys are recorded
// either way, and natively a drag of the window is carried out by the compositor.
//
// Headless Weston has no input devices at all, so there keys reach the program only through
// XWayland (xdotool's XTEST keys). The native cases run Weston nested in a private Xvfb instead:
// there its seat is driven by the X server's events, and the keys and clicks xdotool sends arrive
// at the program as real Wayland keyboard and pointer events.
#include "programprocess.h"
#include "tests/platform/xvfb.h"
#include "weston.h"

#include <QDirIterator>
#include <QPoint>
#include <QSettings>

#include <algorithm>
#include <memory>

using namespace programprocess;

namespace {

// The display variables of a Wayland session on `weston`, with XWayland's display if given.
QProcessEnvironment waylandSession(const Weston& weston, const QByteArray& xDisplay = {})
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.socket());
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    if (!xDisplay.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xDisplay));
    return env;
}

bool xdotool(const QByteArray& display, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    p.setProcessEnvironment(env);
    p.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), arguments);
    return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The main screen is built and drawn once its Save, Reset and Config buttons show; the start-up
// logo before it has none of their blue.
bool mainScreenShown(Weston& weston)
{
    const QImage shot = weston.screenshot().convertToFormat(QImage::Format_RGB32);
    constexpr QRgb kButtonBlue = 0xff09347f;
    int blue = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        blue += int(std::count(row, row + shot.width(), kButtonBlue));
    }
    return blue > 2000; // three buttons of about 64 × 22
}

const QString kRunning = QStringLiteral("mouse.platform: Running on \"%1\" - %2");
const QString kFromX = QStringLiteral("keys from the X server");
const QString kFromWindows = QStringLiteral("keys from the program's own windows");

} // namespace

class TestWayland : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void startsUnderHeadlessWeston_data();
    void startsUnderHeadlessWeston();
    void nativeCaptureAndDrag();
    void nativeMacroRecording();

private:
    // Starts Weston nested in a private Xvfb and the program natively on it, its screen built.
    void startNative(Xvfb& x, Weston& weston, std::unique_ptr<Program>& program);
};

void TestWayland::initTestCase()
{
    if (!Weston::isInstalled())
        QSKIP("weston is not installed (scripts/setup-debian.sh installs it)");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is not installed");
}

void TestWayland::startsUnderHeadlessWeston_data()
{
    QTest::addColumn<bool>("xwayland");
    QTest::addColumn<QString>("asked"); // QT_QPA_PLATFORM; empty: unset
    QTest::addColumn<QString>("platform");
    QTest::newRow("XWayland preferred") << true << QString() << QStringLiteral("xcb");
    QTest::newRow("Wayland asked for")
        << true << QStringLiteral("wayland") << QStringLiteral("wayland");
    QTest::newRow("no XWayland") << false << QString() << QStringLiteral("wayland");
    QTest::newRow("X asked for without XWayland")
        << false << QStringLiteral("xcb") << QStringLiteral("wayland");
}

// Headless Weston offers no seat: Qt's own Wayland input context used to crash the program there
// as soon as the scene built a text field.
void TestWayland::startsUnderHeadlessWeston()
{
    QFETCH(bool, xwayland);
    QFETCH(QString, asked);
    QFETCH(QString, platform);
    if (xwayland && !Weston::hasXWayland())
        QSKIP("Xwayland is not installed");

    Weston weston;
    Weston::Options options;
    options.xwayland = xwayland;
    QVERIFY(weston.start(options));
    QProcessEnvironment session = waylandSession(weston, weston.xwaylandDisplay());
    if (!asked.isEmpty())
        session.insert(QStringLiteral("QT_QPA_PLATFORM"), asked);
    Program p(session);
    QVERIFY(p.ok());
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: run() queued")), 20000);
    QVERIFY(
        p.saw(kRunning.arg(platform, platform == QLatin1String("xcb") ? kFromX : kFromWindows)));
    QTRY_VERIFY_WITH_TIMEOUT(mainScreenShown(weston), 30000);
    QVERIFY2(p.isRunning(), qPrintable(p.lines().join(u'\n')));

    if (platform != QLatin1String("xcb"))
        return; // natively nothing can type here: the compositor has no keyboard
    // Typed into XWayland, heard by the X server's capture. (XWayland without a seat has no
    // pointer: only keys.)
    QVERIFY(xdotool(weston.xwaylandDisplay(), {QStringLiteral("key"), QStringLiteral("a")}));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: detectKeyboard(false, 4) queued")),
                             10000);
    QCOMPARE(p.countOf(QStringLiteral("mouse.scene: detectKeyboard(true, 4) queued")), 1);
    QVERIFY(p.isRunning());
}

void TestWayland::startNative(Xvfb& x, Weston& weston, std::unique_ptr<Program>& program)
{
    QVERIFY(x.start(QStringLiteral("1280x800x24")));
    Weston::Options options;
    options.nestedOn = x.display();
    options.width = 1200;
    options.height = 760;
    QVERIFY(weston.start(options));
    program = std::make_unique<Program>(waylandSession(weston));
    QVERIFY(program->ok());
    QVERIFY(program->start());
    QTRY_VERIFY_WITH_TIMEOUT(program->saw(QStringLiteral("mouse.scene: run() queued")), 20000);
    QVERIFY(program->saw(kRunning.arg(QStringLiteral("wayland"), kFromWindows)));
    QTRY_VERIFY_WITH_TIMEOUT(mainScreenShown(weston), 30000);
}

// Keys and clicks that reach the window are recorded as the X server's capture records them; a
// drag of the title bar moves the window, seen in where the same screen point lands afterwards.
void TestWayland::nativeCaptureAndDrag()
{
    Xvfb x;
    Weston weston;
    std::unique_ptr<Program> program;
    startNative(x, weston, program);
    if (QTest::currentTestFailed())
        return;
    Program& p = *program;

    // The pointer enters Weston's window from outside, so that Weston learns where it is; the
    // window (1024 × 640, placed by Weston in the 1200 × 760 output) covers this point.
    const QPoint s(600, 380);
    QVERIFY(x.xdotool({QStringLiteral("mousemove"), QStringLiteral("1270"), QStringLiteral("790"),
                       QStringLiteral("mousemove"), QString::number(s.x()), QString::number(s.y()),
                       QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE_WITH_TIMEOUT(p.leftButton(false).size(), 1, 10000);
    const QPoint first = p.leftButton(true).value(0);
    QCOMPARE(p.leftButton(false).value(0), first);
    const QPoint window = s - first; // Wayland reports positions in the window

    const QString aDown = QStringLiteral("mouse.scene: detectKeyboard(true, 4) queued");
    const QString aUp = QStringLiteral("mouse.scene: detectKeyboard(false, 4) queued");
    QVERIFY(x.xdotool({QStringLiteral("key"), QStringLiteral("a")}));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(aUp), 10000);
    QCOMPARE(p.countOf(aDown), 1);
    // Held past the start of the client's own auto-repeat: still one press and one release.
    QVERIFY(x.xdotool({QStringLiteral("keydown"), QStringLiteral("a")}));
    QTest::qWait(1200);
    QVERIFY(x.xdotool({QStringLiteral("keyup"), QStringLiteral("a")}));
    QTRY_COMPARE_WITH_TIMEOUT(p.countOf(aUp), 2, 10000);
    QCOMPARE(p.countOf(aDown), 2);
    // The keypad's Enter (its scan code carries the extended flag) and the main Enter stay apart.
    QVERIFY(
        x.xdotool({QStringLiteral("key"), QStringLiteral("KP_Enter"), QStringLiteral("Return")}));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: detectKeyboard(false, 40) queued")),
                             10000);
    const QStringList keys = p.lines().filter(QStringLiteral("detectKeyboard"));
    QCOMPARE(keys.mid(keys.size() - 4),
             (QStringList{QStringLiteral("mouse.scene: detectKeyboard(true, 88) queued"),
                          QStringLiteral("mouse.scene: detectKeyboard(false, 88) queued"),
                          QStringLiteral("mouse.scene: detectKeyboard(true, 40) queued"),
                          QStringLiteral("mouse.scene: detectKeyboard(false, 40) queued")}));

    // The title bar dragged by (120, 100): the compositor moves the window with the pointer.
    const QPoint grab = window + QPoint(560, 30);
    const QPoint step = grab + QPoint(20, 20);
    const QPoint end = grab + QPoint(120, 100);
    const QString pause = QStringLiteral("0.3");
    QVERIFY(x.xdotool({QStringLiteral("mousemove"), QString::number(grab.x()),
                       QString::number(grab.y()), QStringLiteral("mousedown"), QStringLiteral("1"),
                       QStringLiteral("sleep"), pause, QStringLiteral("mousemove"),
                       QString::number(step.x()), QString::number(step.y()),
                       QStringLiteral("sleep"), pause, QStringLiteral("mousemove"),
                       QString::number(end.x()), QString::number(end.y()), QStringLiteral("sleep"),
                       pause, QStringLiteral("mouseup"), QStringLiteral("1")}));
    // The same screen point now lies that much further up and left in the window.
    QVERIFY(x.xdotool({QStringLiteral("mousemove"), QString::number(s.x()), QString::number(s.y()),
                       QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE_WITH_TIMEOUT(p.leftButton(true).size(), 3, 10000);
    QCOMPARE(p.leftButton(true).value(1), QPoint(560, 30));
    QCOMPARE(p.leftButton(true).value(2), first - QPoint(120, 100));
    // The release of the drag went to the compositor; it is reported all the same.
    QTRY_COMPARE_WITH_TIMEOUT(p.leftButton(false).size(), 3, 10000);

    // A key held while another program takes the focus is reported released then; its own
    // release goes to that program.
    const QString bDown = QStringLiteral("mouse.scene: detectKeyboard(true, 5) queued");
    const QString bUp = QStringLiteral("mouse.scene: detectKeyboard(false, 5) queued");
    QVERIFY(x.xdotool({QStringLiteral("keydown"), QStringLiteral("b")}));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(bDown), 10000);
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), weston.socket());
    other.setProcessEnvironment(env);
    other.start(QStandardPaths::findExecutable(QStringLiteral("weston-simple-shm")), {});
    QVERIFY(other.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(bUp), 10000);
    QVERIFY(x.xdotool({QStringLiteral("keyup"), QStringLiteral("b")}));
    // Back in the program (the other window gone, the title bar clicked), a key is heard again;
    // the release of "b" in between was not.
    other.terminate();
    QVERIFY(other.waitForFinished(10000));
    QVERIFY(x.xdotool({QStringLiteral("mousemove"), QString::number(end.x()),
                       QString::number(end.y()), QStringLiteral("click"), QStringLiteral("1"),
                       QStringLiteral("key"), QStringLiteral("a")}));
    QTRY_COMPARE_WITH_TIMEOUT(p.countOf(aUp), 3, 10000);
    QCOMPARE(p.countOf(bUp), 1);
    QVERIFY(p.isRunning());
}

// Keys typed while the macro editor records end up in the macro's file, natively as through X.
void TestWayland::nativeMacroRecording()
{
    Xvfb x;
    Weston weston;
    std::unique_ptr<Program> program;
    startNative(x, weston, program);
    if (QTest::currentTestFailed())
        return;
    Program& p = *program;

    const QPoint s(600, 380);
    QVERIFY(x.xdotool({QStringLiteral("mousemove"), QStringLiteral("1270"), QStringLiteral("790"),
                       QStringLiteral("mousemove"), QString::number(s.x()), QString::number(s.y()),
                       QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE_WITH_TIMEOUT(p.leftButton(true).size(), 1, 10000);
    const QPoint window = s - p.leftButton(true).value(0);
    const auto click = [&](QPoint at) {
        at += window;
        return x.xdotool({QStringLiteral("mousemove"), QString::number(at.x()),
                          QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    };
    const QString macroFile = p.file(QStringLiteral("macro/Macro_0.bin"));
    const auto records = [&] {
        QSettings settings(macroFile, QSettings::IniFormat);
        QStringList out;
        for (int i = 0; i < settings.value(QStringLiteral("config/total")).toInt(); ++i)
            out << settings.value(QStringLiteral("macro/%1").arg(i)).toString();
        return out;
    };

    // The editor and a new macro; input is blocked while the start-up busy period lasts.
    bool created = false;
    for (int attempt = 0; attempt < 10 && !created; ++attempt) {
        QVERIFY(click({78, 401}));
        QVERIFY(click({265, 519}));
        created = QTest::qWaitFor([&] { return QFile::exists(macroFile); }, 5000);
    }
    QVERIFY(created);
    QVERIFY(click({480, 519})); // record
    QVERIFY(x.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("100"),
                       QStringLiteral("ab")}));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: detectKeyboard(false, 5) queued")),
                             10000);
    QVERIFY(click({480, 519})); // stop
    const QStringList typed{QStringLiteral("1,A"), QStringLiteral("2,A"), QStringLiteral("1,B"),
                            QStringLiteral("2,B")};
    QTRY_COMPARE_WITH_TIMEOUT(records(), typed, 10000);
    QVERIFY(p.isRunning());
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"
