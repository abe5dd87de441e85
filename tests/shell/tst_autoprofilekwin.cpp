// Automatic profiles against a real KWin (Debian's kwin-wayland, headless, on a private session
// bus): the real program on the virtual mouse in a KDE Plasma Wayland session, Wayland windows
// with chosen app ids that KWin activates, and the switch on the wire. KWin is there before the
// program with another script's id to hand out, comes after the program, and restarts.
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
constexpr int kWaitMs = 30000;

} // namespace

class TestAutoProfileKWin : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void followsKWin_data();
    void followsKWin();

private:
    Xvfb xvfb_;
};

void TestAutoProfileKWin::initTestCase()
{
    if (!xvfb_.start())
        QSKIP("Xvfb is not installed");
}

void TestAutoProfileKWin::followsKWin_data()
{
    QTest::addColumn<QString>("story");
    QTest::newRow("another script's id: one loaded, one unloaded before")
        << QStringLiteral("collision");
    QTest::newRow("KWin comes after the program") << QStringLiteral("late");
    QTest::newRow("KWin restarts") << QStringLiteral("restart");
}

void TestAutoProfileKWin::followsKWin()
{
    QFETCH(QString, story);
    PrivateBus bus;
    if (bus.address().isEmpty())
        QSKIP("no dbus-daemon");
    HeadlessDesktop kwin(HeadlessDesktop::KWin, bus.address());
#define START_KWIN()                                                                               \
    if (!kwin.start())                                                                             \
    QSKIP(qPrintable(QStringLiteral("KWin cannot run here: ") + kwin.why()))
    QDBusConnection test = kwin.connection();

    // The program in a Plasma Wayland session; its own window goes to the X server.
    QProcessEnvironment session = x11Session(xvfb_.display());
    session.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    session.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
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

    if (story != QLatin1String("late"))
        START_KWIN();
    if (story == QLatin1String("collision")) {
        // KWin gives our script the id that "b" still holds.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("other.js"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("print('another script');\n");
        f.close();
        QDBusInterface scripting(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                 QStringLiteral("org.kde.kwin.Scripting"), test);
        for (const char* name : {"a", "b"}) {
            const QDBusMessage r =
                scripting.call(QStringLiteral("loadScript"), file, QString::fromLatin1(name));
            QVERIFY2(r.type() == QDBusMessage::ReplyMessage, qPrintable(r.errorMessage()));
        }
        scripting.call(QStringLiteral("start"));
        QCOMPARE(scripting.call(QStringLiteral("unloadScript"), QStringLiteral("a"))
                     .arguments()
                     .value(0)
                     .toBool(),
                 true);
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
    if (story == QLatin1String("late")) {
        QTRY_VERIFY_WITH_TIMEOUT(
            p.lines().join(u'\n').contains(QStringLiteral("KWin is not on the session bus")),
            kWaitMs);
        START_KWIN();
    }
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.platform: KWin runs the focus script")),
                             kWaitMs);
    const auto switches = [&] { return p.countOf(kSwitchStart); };
    const auto inUse = [&] { return property("Profile").toInt(); };
    const int before = switches();
    // What the program says of the focus, for a failure.
    const auto told = [&] {
        return p.lines().filter(QStringLiteral("mouse.platform")).join(u'\n').toUtf8();
    };

    // The game opens and KWin activates it: its profile.
    kwin.startClient(QCoreApplication::applicationFilePath(),
                     Sway::windowArguments(QStringLiteral("meridax-test-game")));
    QTRY_VERIFY2_WITH_TIMEOUT(switches() == before + 1, told().constData(), kWaitMs);
    QCOMPARE(inUse(), 1);

    if (story == QLatin1String("restart")) {
        // KWin goes, with its windows, and comes back: the script is loaded again.
        kwin.stop();
        START_KWIN();
        QTRY_VERIFY_WITH_TIMEOUT(
            p.countOf(QStringLiteral("mouse.platform: KWin runs the focus script")) == 2, kWaitMs);
    }
    // A window no rule names: the fallback.
    kwin.startClient(QCoreApplication::applicationFilePath(),
                     Sway::windowArguments(QStringLiteral("meridax-test-desk")));
    QTRY_VERIFY2_WITH_TIMEOUT(switches() == before + 2, told().constData(), kWaitMs);
    QCOMPARE(inUse(), 0);
    const QString all = p.lines().join(u'\n');
    QVERIFY2(!all.contains(QStringLiteral("has not reported")), qPrintable(all.right(3000)));
    p.stop();
}

int main(int argc, char** argv)
{
    if (Sway::isWindowMode(argc, argv))
        return Sway::windowMain(argc, argv);
    QCoreApplication app(argc, argv);
    TestAutoProfileKWin test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_autoprofilekwin.moc"
