// The real program under its own X server, attached to the virtual mouse: start, handshake,
// window, tray, unplug, a second start, and global key and button capture.
#include "programprocess.h"
#include "tests/platform/xvfb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace programprocess;

class TestProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!xvfb_.start())
            QSKIP("Xvfb is not installed");
    }

    void connects_data();
    void connects();
    void windowTrayUnplugAndSecondStart();
    void mouseThatCannotBeOpened();
    void globalCapture();
    void recordedMacroReachesTheMouse_data();
    void recordedMacroReachesTheMouse();
    void displayGoesAway();

private:
    Xvfb xvfb_;
};

void TestProgram::connects_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("gun");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("blockReads");
    const QString f83 = QStringLiteral("mouse.wire: feature> 00 83 00 00 00 00 00 00 7c");
    const QString f81 = QStringLiteral("mouse.wire: feature> 00 81 00 00 00 00 00 00 7e");
    QTest::newRow("553") << QStringLiteral("553-24") << true << QStringList{f83} << 0;
    QTest::newRow("560 without the gun feature")
        << QStringLiteral("560") << false << QStringList{f81} << 2;
    QTest::newRow("560 with the gun feature")
        << QStringLiteral("560") << true << QStringList{f81} << 5;
}

void TestProgram::connects()
{
    QFETCH(QString, family);
    QFETCH(bool, gun);
    QFETCH(QStringList, options);
    QFETCH(int, blockReads);

    Program p(xvfb_.display());
    QVERIFY(p.ok());
    p.setGlobal(QStringLiteral("mouse/icType"), family);
    p.setGlobal(QStringLiteral("mouse/isGun"), gun);
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: run() queued")), 20000);

    const QStringList l = p.lines();
    // The handshake, then the option bytes read and written back with the report bit set.
    const int handshake =
        l.indexOf(QRegularExpression(QStringLiteral("^mouse.wire: feature> 00 00 .*")));
    const int connect = l.indexOf(QStringLiteral("Device Connect"));
    const int read = l.indexOf(options.first());
    QVERIFY(handshake >= 0 && handshake < connect && connect < read);
    const QString write = l.value(read + 2); // after the answer
    QVERIFY2(write.startsWith(family == QLatin1String("560")
                                  ? QLatin1String("mouse.wire: feature> 00 01 08")
                                  : QLatin1String("mouse.wire: feature> 00 03 00 00 00 40")),
             qPrintable(write));
    QCOMPARE(l.filter(QRegularExpression(QStringLiteral("^mouse.wire: feature> 00 8c "))).size(),
             blockReads);
    QVERIFY(l.indexOf(QStringLiteral("mouse.scene: initUI() queued")) <
            l.indexOf(QStringLiteral("mouse.scene: run() queued")));
    QVERIFY(l.filter(QStringLiteral("error:")).isEmpty());
}

void TestProgram::windowTrayUnplugAndSecondStart()
{
    Program p(xvfb_.display());
    QVERIFY(p.ok());
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: run() queued")), 20000);

    // The window: titled from common/name, 1024 × 640, without a frame.
    const QString id = run(xvfb_.display(), QStringLiteral("xdotool"),
                           {QStringLiteral("search"), QStringLiteral("--sync"),
                            QStringLiteral("--name"), QStringLiteral("^Meridax Mouse$")})
                           .trimmed()
                           .section(QLatin1Char('\n'), 0, 0);
    QVERIFY(!id.isEmpty());
    const QString info =
        run(xvfb_.display(), QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
    QVERIFY2(info.contains(QLatin1String("Width: 1024")) &&
                 info.contains(QLatin1String("Height: 640")),
             qPrintable(info));
    const QString hints = run(xvfb_.display(), QStringLiteral("xprop"),
                              {QStringLiteral("-id"), id, QStringLiteral("_MOTIF_WM_HINTS")});
    QVERIFY2(hints.contains(QRegularExpression(QStringLiteral("= 0x2, 0x\\w+, 0x0"))),
             qPrintable(hints));

    QCOMPARE(p.secondStart(), 1);
    QVERIFY(p.process().state() == QProcess::Running);

    // Unplugged: the listener notices within a read cycle and the view is disabled.
    QVERIFY(p.send(QStringLiteral("unplug")));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("Device removed")), 10000);
    QCOMPARE(p.countOf(QStringLiteral("Device removed")), 1);

    // Plugged in again: one check after the timer, a second connection.
    QVERIFY(p.send(QStringLiteral("plug")));
    QTRY_COMPARE_WITH_TIMEOUT(p.countOf(QStringLiteral("Device Connect")), 2, 20000);

    // The DPI button: the stage reaches the scene.
    QVERIFY(p.send(QStringLiteral("dpi 3")));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: setCurrentDPI(3) direct")), 10000);
}

void TestProgram::mouseThatCannotBeOpened()
{
    // Plugged in again while the user may not open it: the log says so, with the node and the
    // reason, once; given access, it connects.
    Program p(xvfb_.display());
    QVERIFY(p.ok());
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: run() queued")), 20000);
    QVERIFY(p.send(QStringLiteral("unplug")));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("Device removed")), 10000);
    QVERIFY(p.send(QStringLiteral("refuse Permission denied")));
    QVERIFY(p.send(QStringLiteral("plug")));

    const QString refused = QStringLiteral(
        "mouse.link: a supported mouse at virtual:demo:cmd cannot be opened: Permission denied");
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(refused), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("Device DisConnect")), 10000);
    QVERIFY(!p.saw(QStringLiteral("mouse.link: no supported mouse found")));

    QVERIFY(p.send(QStringLiteral("accept")));
    QTRY_COMPARE_WITH_TIMEOUT(p.countOf(QStringLiteral("Device Connect")), 2, 20000);
    QCOMPARE(p.countOf(refused), 1);
    QCOMPARE(p.countOf(QStringLiteral("mouse.link: mouse connected at virtual:demo:cmd")), 2);
}

void TestProgram::globalCapture()
{
    Program p(xvfb_.display());
    QVERIFY(p.ok());
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: run() queued")), 20000);

    const QString aDown = QStringLiteral("mouse.scene: detectKeyboard(true, 4) queued");
    const QString aUp = QStringLiteral("mouse.scene: detectKeyboard(false, 4) queued");
    QVERIFY(xvfb_.xdotool({QStringLiteral("key"), QStringLiteral("a")}));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(aUp), 10000);
    QCOMPARE(p.countOf(aDown), 1);

    // Held long enough for the server's auto-repeat: still one press and one release.
    QVERIFY(xvfb_.xdotool({QStringLiteral("keydown"), QStringLiteral("a")}));
    QTest::qWait(1200);
    QVERIFY(xvfb_.xdotool({QStringLiteral("keyup"), QStringLiteral("a")}));
    QTRY_COMPARE_WITH_TIMEOUT(p.countOf(aUp), 2, 10000);
    QCOMPARE(p.countOf(aDown), 2);

    QVERIFY(xvfb_.xdotool({QStringLiteral("key"), QStringLiteral("KP_Enter")}));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: detectKeyboard(false, 88) queued")),
                             10000);
    QVERIFY(p.saw(QStringLiteral("mouse.scene: detectKeyboard(true, 88) queued")));

    QVERIFY(xvfb_.xdotool({QStringLiteral("mousemove"), QStringLiteral("100"),
                           QStringLiteral("200"), QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_VERIFY_WITH_TIMEOUT(
        p.saw(QStringLiteral("mouse.scene: detectMouse(false, 240, 100, 200) queued")), 10000);
    QVERIFY(p.saw(QStringLiteral("mouse.scene: detectMouse(true, 240, 100, 200) queued")));
}

void TestProgram::recordedMacroReachesTheMouse_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("command");
    QTest::newRow("553") << QStringLiteral("553-24") << 0x13;
    QTest::newRow("560") << QStringLiteral("560") << 0x0F;
}

// Keys typed while the macro editor records end up in the macro's file; the macro chosen for
// button 5 goes to the mouse as the encoded block of macro id 5 when the dialog closes.
void TestProgram::recordedMacroReachesTheMouse()
{
    QFETCH(QString, family);
    QFETCH(int, command);

    Program p(xvfb_.display());
    QVERIFY(p.ok());
    p.setGlobal(QStringLiteral("mouse/icType"), family);
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: run() queued")), 20000);
    const auto click = [&](int x, int y) {
        return xvfb_.xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                              QStringLiteral("click"), QStringLiteral("1")});
    };
    // A drag by (dx, dy) after a first step of 20 pixels that takes it past the drag threshold;
    // the pauses keep the server from merging the steps.
    const auto drag = [&](int x, int y, int dx, int dy) {
        const int sx = x + (dx > 0 ? 20 : dx < 0 ? -20 : 0);
        const int sy = y + (dy > 0 ? 20 : dy < 0 ? -20 : 0);
        const QString pause = QStringLiteral("0.1");
        return xvfb_.xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                              QStringLiteral("mousedown"), QStringLiteral("1"),
                              QStringLiteral("sleep"), pause, QStringLiteral("mousemove"),
                              QString::number(sx), QString::number(sy), QStringLiteral("sleep"),
                              pause, QStringLiteral("mousemove"), QString::number(sx + dx),
                              QString::number(sy + dy), QStringLiteral("sleep"), pause,
                              QStringLiteral("mouseup"), QStringLiteral("1")});
    };
    const QString macroFile = p.file(QStringLiteral("macro/Macro_0.bin"));
    const auto records = [&] {
        QSettings s(macroFile, QSettings::IniFormat);
        QStringList out;
        for (int i = 0; i < s.value(QStringLiteral("config/total")).toInt(); ++i)
            out << s.value(QStringLiteral("macro/%1").arg(i)).toString();
        return out;
    };

    // The editor (640 × 448, centred) and a new macro. Input is blocked while the start-up busy
    // period lasts, so try until the macro is there. Its New button is clicked where, without the
    // editor, the main screen has nothing.
    bool created = false;
    for (int attempt = 0; attempt < 10 && !created; ++attempt) {
        QVERIFY(click(78, 401));
        QVERIFY(click(265, 519));
        created = QTest::qWaitFor([&] { return QFile::exists(macroFile); }, 5000);
    }
    QVERIFY(created);
    // Recording.
    QVERIFY(click(480, 519));
    QVERIFY(xvfb_.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("100"),
                           QStringLiteral("ab")}));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: detectKeyboard(false, 5) queued")),
                             10000);
    QVERIFY(click(480, 519));
    const QStringList typed{QStringLiteral("1,A"), QStringLiteral("2,A"), QStringLiteral("1,B"),
                            QStringLiteral("2,B")};
    QTRY_COMPARE_WITH_TIMEOUT(records(), typed, 10000);

    // The screen is narrower than the window: move the editor left to reach its close icon.
    QVERIFY(drag(400, 110, -100, 0));
    QVERIFY(click(707, 115));

    // Button 5's dialog (416 × 404, centred), scrolled by its bar so that the macro list shows.
    QVERIFY(click(140, 245));
    QVERIFY(drag(714, 200, 0, 110));
    QVERIFY(click(436, 282));
    QTest::qWait(1000); // the list slides open
    QVERIFY(click(400, 306));
    QTest::qWait(1000); // the choice is announced once the list has closed
    QVERIFY(click(695, 137));

    // The macro command for id 5, then the block in output reports.
    const int sum = command + 5 + 0x80;
    const QString frame = QStringLiteral("mouse.wire: feature> 00 %1 05 80 00 00 00 00 %2")
                              .arg(command, 2, 16, QLatin1Char('0'))
                              .arg(~sum & 0xFF, 2, 16, QLatin1Char('0'));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(frame), 10000);
    QByteArray sent;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QStringList l = p.lines();
            sent.clear();
            for (qsizetype i = l.indexOf(frame) + 1; i < l.size() && sent.size() < 128; ++i) {
                if (l.at(i).startsWith(QLatin1String("mouse.wire: out> 00 ")))
                    sent += QByteArray::fromHex(l.at(i).mid(20).toLatin1());
            }
            return sent.size() >= 128;
        }(),
        20000);
    QByteArray expected = QByteArray::fromHex("0001 0104 8104 0105 8105 0000");
    expected.resize(128, '\0');
    QCOMPARE(sent.left(128), expected);
    QVERIFY(p.lines().filter(QStringLiteral("error:")).isEmpty());
    QCOMPARE(records(), typed);
}

void TestProgram::displayGoesAway()
{
    Xvfb own;
    QVERIFY(own.start());
    Program p(own.display());
    QVERIFY(p.ok());
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: run() queued")), 20000);
    // Once the screen is built: Qt leaves at once when the display is lost, and a scene loader
    // thread still at work then can be caught by the exit (a start-up matter of its own).
    QTest::qWait(3000);
    own.kill();
    // Qt ends a program whose X connection broke; what matters is that it ends, and not by a crash.
    QVERIFY(p.process().waitForFinished(20000));
    QCOMPARE(p.process().exitStatus(), QProcess::NormalExit);
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
