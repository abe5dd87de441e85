// Automatic profiles against a real GNOME Shell (Debian's gnome-shell, headless, on a private
// session bus) with the program's extension installed and turned on: the real program on the
// virtual mouse in a GNOME Wayland session, Wayland windows with chosen app ids that GNOME Shell
// focuses, and the switch on the wire; turned off, the program says so.
#include "programprocess.h"

#include "tests/platform/headlessdesktop.h"
#include "tests/platform/sway.h"
#include "tests/platform/xvfb.h"
#include "tests/support/privatebus.h"
#include "tests/support/wirelines.h"

#include <QDBusInterface>
#include <QDBusVariant>
#include <QTest>

using namespace programprocess;

namespace {

// The first frame of a switch sequence on a 553 mouse: key matrix 1.
const QString kSwitchStart = QStringLiteral("mouse.wire: ") + wire::feature({0x12, 1, 0x40, 0x08});
const QString kUuid = QStringLiteral("meridax-mouse-focus@meridax.com");
constexpr int kWaitMs = 30000;

} // namespace

class TestAutoProfileGnome : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void followsGnomeShell();

private:
    Xvfb xvfb_;
};

void TestAutoProfileGnome::initTestCase()
{
    if (!xvfb_.start())
        QSKIP("Xvfb is not installed");
}

void TestAutoProfileGnome::followsGnomeShell()
{
    PrivateBus bus;
    if (bus.address().isEmpty())
        QSKIP("no dbus-daemon");
    HeadlessDesktop shell(HeadlessDesktop::GnomeShell, bus.address());
    // The program's extension, and the tests' helper, which leaves the overview GNOME Shell starts
    // in and activates a window on request.
    shell.extensions << QStringLiteral(MOUSE_GNOME_EXTENSION_DIR)
                     << QStringLiteral(MOUSE_GNOME_TEST_HELPER_DIR);
    if (!shell.start())
        QSKIP(qPrintable(QStringLiteral("GNOME Shell cannot run here: ") + shell.why()));
    QDBusConnection test = shell.connection();
    QDBusInterface extensions(QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
                              QStringLiteral("org.gnome.Shell.Extensions"), test);
    for (const QString& uuid : {kUuid, QStringLiteral("gnome-test-helper@meridax.com")}) {
        const QDBusMessage enabled = extensions.call(QStringLiteral("EnableExtension"), uuid);
        QVERIFY2(enabled.arguments().value(0).toBool(),
                 qPrintable(enabled.errorMessage() + QString::fromUtf8(shell.log().right(2000))));
    }
    // Activates the window of an app id once it is there.
    const auto activate = [&](const QString& appId) {
        return QTest::qWaitFor(
            [&] {
                const QDBusMessage r = test.call(
                    QDBusMessage::createMethodCall(
                        QStringLiteral("org.gnome.Shell"), QStringLiteral("/com/meridax/TestShell"),
                        QStringLiteral("com.meridax.TestShell"), QStringLiteral("Activate"))
                    << appId);
                return r.arguments().value(0).toBool();
            },
            kWaitMs);
    };

    // The program in a GNOME Wayland session; its own window goes to the X server.
    QProcessEnvironment session = x11Session(xvfb_.display());
    session.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    session.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    Program p(session);
    QVERIFY(p.ok());
    p.setSessionBus(bus.address());
    {
        QFile rules(p.file(QStringLiteral("setting/autoProfile.bin")));
        QVERIFY(rules.open(QIODevice::WriteOnly));
        rules.write("[autoProfile]\nenabled=true\nfallback=0\n[apps]\n1=meridax-test-game\n");
        QSettings names(p.file(QStringLiteral("setting/name.bin")), QSettings::IniFormat);
        names.setValue(QStringLiteral("profile/profileName"),
                       QStringList{QStringLiteral("Standard0"), QStringLiteral("Game1")});
    }
    QVERIFY(p.start());
    // Read afresh each time: the program may not be on the bus yet.
    const auto property = [&](const char* name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("com.meridax.Mouse"), QStringLiteral("/com/meridax/Mouse"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("com.meridax.Mouse1") << QString::fromLatin1(name);
        return test.call(get).arguments().value(0).value<QDBusVariant>().variant();
    };
    QVERIFY(QTest::qWaitFor([&] { return property("Connected").toBool(); }, kWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(
        p.saw(QStringLiteral("mouse.platform: The GNOME Shell focus extension is active")),
        kWaitMs);
    const auto switches = [&] { return p.countOf(kSwitchStart); };
    const auto inUse = [&] { return property("Profile").toInt(); };
    const int before = switches();
    // What the program says of the focus, for a failure.
    const auto told = [&] {
        return p.lines().filter(QStringLiteral("mouse.platform")).join(u'\n').toUtf8();
    };

    // The game opens and gets the focus: its profile.
    shell.startClient(QCoreApplication::applicationFilePath(),
                      Sway::windowArguments(QStringLiteral("meridax-test-game")));
    QVERIFY(activate(QStringLiteral("meridax-test-game")));
    QTRY_VERIFY2_WITH_TIMEOUT(switches() == before + 1, told().constData(), kWaitMs);
    QCOMPARE(inUse(), 1);
    QVERIFY(p.saw(QStringLiteral(
        "mouse.platform: GNOME Shell's focus extension tells which application has the focus")));
    // A window no rule names: the fallback; and the game again.
    shell.startClient(QCoreApplication::applicationFilePath(),
                      Sway::windowArguments(QStringLiteral("meridax-test-desk")));
    QVERIFY(activate(QStringLiteral("meridax-test-desk")));
    QTRY_VERIFY2_WITH_TIMEOUT(switches() == before + 2, told().constData(), kWaitMs);
    QCOMPARE(inUse(), 0);
    QVERIFY(activate(QStringLiteral("meridax-test-game")));
    QTRY_VERIFY2_WITH_TIMEOUT(switches() == before + 3, told().constData(), kWaitMs);
    QCOMPARE(inUse(), 1);

    // Turned off: the program says so, and the extension no longer tells.
    extensions.call(QStringLiteral("DisableExtension"), kUuid);
    QTRY_VERIFY_WITH_TIMEOUT(
        p.saw(QStringLiteral("mouse.platform: The GNOME Shell focus extension is not active")),
        kWaitMs);
    QVERIFY(activate(QStringLiteral("meridax-test-desk")));
    QTest::qWait(2000);
    QCOMPARE(switches(), before + 3);
    p.stop();
}

int main(int argc, char** argv)
{
    if (Sway::isWindowMode(argc, argv))
        return Sway::windowMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestAutoProfileGnome test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_autoprofilegnome.moc"
