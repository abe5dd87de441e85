// Automatic profiles end to end on a wlroots compositor: the real window on a virtual mouse, a
// private headless Sway whose list of toplevels tells the focused application, Wayland windows
// with chosen app_ids that Sway focuses, and the virtual mouse's wire trace.
#include "model/session.h"
#include "programfixture.h"

#include "platform/wlrfocussource.h"
#include "tests/platform/sway.h"
#include "tests/support/wirelines.h"

#include <QApplication>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

// The first frame of a switch sequence on a 553 mouse: key matrix 1.
const QString kSwitchStart = wire::feature({0x12, 1, 0x40, 0x08});
constexpr int kWaitMs = 20000;

} // namespace

class TestAutoProfileSway : public QObject {
    Q_OBJECT
private slots:
    void followsTheFocusedApplication();
};

// The program's own settle timer: only that each lasting focus switches once is checked.
void TestAutoProfileSway::followsTheFocusedApplication()
{
    Sway sway;
    if (!sway.start())
        QSKIP(qPrintable(QStringLiteral("Sway cannot run here: ") + sway.why()));

    VirtualHidBackend backend;
    backend.addMouse(VirtualMouse::Config{});
    // Made before the program, which holds it until it goes.
    WlrFocusSource source(sway.socket());
    ProgramFixture p{backend};
    p.copy.write(QStringLiteral("setting/autoProfile.bin"),
                 "[autoProfile]\nenabled=true\nfallback=0\n[apps]\n1=meridax-test-game\n");
    // The profiles the rules name.
    QSettings names(p.modules + QStringLiteral("/setting/name.bin"), QSettings::IniFormat);
    names.setValue(QStringLiteral("profile/profileName"),
                   QStringList{QStringLiteral("Standard0"), QStringLiteral("Game1")});
    names.sync();
    p.configure = [&source](Widget::Options& o) { o.focusSource = &source; };
    RecordingWidget& w = p.start();
    QVERIFY(source.start());
    w.checkDevice();
    QVERIFY(QTest::qWaitFor([&] { return w.view()->session().ready(); }, kWaitMs));
    backend.trace().clear();

    const auto switches = [&] { return backend.trace().lines().count(kSwitchStart); };
    const auto inUse = [&] {
        return w.view()->getGlobalData(QStringLiteral("mouse/profileNo")).toInt();
    };
    // The game opens and keeps the focus: its profile.
    sway.openWindow(QStringLiteral("meridax-test-game"));
    QTRY_COMPARE_WITH_TIMEOUT(switches(), 1, kWaitMs);
    QCOMPARE(inUse(), 1);
    // A window no rule names: the fallback.
    sway.openWindow(QStringLiteral("meridax-test-desk"));
    QTRY_COMPARE_WITH_TIMEOUT(switches(), 2, kWaitMs);
    QCOMPARE(inUse(), 0);
    // Back to the game.
    QVERIFY(sway.focus(QStringLiteral("meridax-test-game")));
    QTRY_COMPARE_WITH_TIMEOUT(switches(), 3, kWaitMs);
    QCOMPARE(inUse(), 1);
    QVERIFY(backend.trace().errors().isEmpty());
}

int main(int argc, char** argv)
{
    if (Sway::isWindowMode(argc, argv))
        return Sway::windowMain(argc, argv);
    QApplication app(argc, argv);
    TestAutoProfileSway test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_autoprofilesway.moc"
