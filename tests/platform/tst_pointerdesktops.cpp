// What the program's choice of layer says of each setting on every desktop it knows: applied now,
// at the next login, or never. Each desktop's layer is made as the program makes it, from
// XDG_CURRENT_DESKTOP, in a session of the test's own: GSettings in memory, a private session bus
// (with a stand-in for KWin's input devices where Plasma runs on Wayland), and Xvfb servers with
// and without a mouse that carries the libinput driver's property (xinputstandin.h).
#include "appliestext.h"
#include "fakekwin.h"
#include "platform/pointersettings.h"
#include "tests/support/privatebus.h"
#include "xinputstandin.h"
#include "xvfb.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

class TestPointerDesktops : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void applies_data();
    void applies();

private:
    std::unique_ptr<PrivateBus> bus_;
    Xvfb withMouse_;
    Xvfb withoutMouse_;
};

void TestPointerDesktops::initTestCase()
{
    QCOMPARE(qgetenv("GSETTINGS_BACKEND"), QByteArray("memory"));
    if (!withMouse_.start() || !withoutMouse_.start())
        QSKIP("Xvfb is not installed");
    XInputStandIn standIn(withMouse_.display());
    const int mouse = standIn.plugPointer("mouse");
    QVERIFY(mouse);
    QVERIFY(standIn.setFloat(mouse, "libinput Accel Speed", 0.0f));
    // The program's session bus is a private one; the desktops' layers reach it as the session's.
    bus_ = std::make_unique<PrivateBus>();
    if (bus_->address().isEmpty())
        QSKIP("no dbus-daemon");
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus_->address().toUtf8());
    QVERIFY(QDBusConnection::sessionBus().isConnected());
}

void TestPointerDesktops::cleanupTestCase()
{
    bus_.reset();
}

void TestPointerDesktops::applies_data()
{
    QTest::addColumn<QString>("desktop"); // XDG_CURRENT_DESKTOP
    QTest::addColumn<QString>("session"); // "x11", "x11 without mouse", "wayland", "no display"
    QTest::addColumn<QString>("applies"); // speed, double-click, wheel lines

    const QString x11 = QStringLiteral("x11");
    const QString noMouse = QStringLiteral("x11 without mouse");
    QTest::newRow("GNOME") << "GNOME" << x11 << "now now never";
    QTest::newRow("Ubuntu's GNOME") << "ubuntu:GNOME" << x11 << "now now never";
    QTest::newRow("Budgie") << "Budgie:GNOME" << x11 << "now now never";
    QTest::newRow("MATE") << "MATE" << x11 << "now now never";
    QTest::newRow("Cinnamon") << "X-Cinnamon" << x11 << "now now never";
    QTest::newRow("Plasma on X11") << "KDE" << x11 << "later now now";
    QTest::newRow("Plasma on Wayland") << "KDE"
                                       << "wayland"
                                       << "now now now";
    QTest::newRow("Xfce") << "XFCE" << x11 << "now now never";
    QTest::newRow("Xfce, no mouse to keep a speed for") << "XFCE" << noMouse << "never now never";
    QTest::newRow("LXQt") << "LXQt" << x11 << "now now now";
    QTest::newRow("LXQt, no mouse") << "LXQt" << noMouse << "never now now";
    QTest::newRow("a bare window manager") << "i3" << x11 << "now never never";
    QTest::newRow("no desktop named") << "" << x11 << "now never never";
    QTest::newRow("X11 without a libinput mouse") << "i3" << noMouse << "never never never";
    QTest::newRow("no X server") << "sway"
                                 << "no display"
                                 << "never never never";
}

void TestPointerDesktops::applies()
{
    QFETCH(QString, desktop);
    QFETCH(QString, session);
    QFETCH(QString, applies);

    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (session == QLatin1String("no display"))
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", session == QLatin1String("x11 without mouse") ? withoutMouse_.display()
                                                                         : withMouse_.display());
    std::unique_ptr<FakeKWin> kwin;
    if (session == QLatin1String("wayland")) {
        kwin = std::make_unique<FakeKWin>(bus_->address());
        kwin->start();
        QTRY_VERIFY(kwin->ready);
    }
    std::unique_ptr<PointerSettings> settings = createPointerSettings(desktop);
    QCOMPARE(appliesText(*settings), applies);
}

int main(int argc, char** argv)
{
    // Whoever runs this by hand must not have their desktop changed.
    qputenv("GSETTINGS_BACKEND", "memory");
    QCoreApplication app(argc, argv);
    TestPointerDesktops test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pointerdesktops.moc"
