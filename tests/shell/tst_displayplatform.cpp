// The choice of windowing system from the environment, and what follows from the platform Qt
// started.
#include "shell/displayplatform.h"

#include <QTest>

class TestDisplayPlatform : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void followsFromPlatform_data();
    void followsFromPlatform();
};

void TestDisplayPlatform::choice_data()
{
    QTest::addColumn<QByteArray>("asked"); // QT_QPA_PLATFORM
    QTest::addColumn<bool>("argument");    // -platform on the command line
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("inputMethod");
    QTest::addColumn<bool>("seatless");
    QTest::addColumn<QByteArray>("platform"); // empty: QT_QPA_PLATFORM left as it is
    QTest::addColumn<QByteArray>("setInputMethod");

    // clang-format off
    QTest::newRow("X11 session")
        << QByteArray() << false << QByteArray("x11") << QByteArray() << QByteArray(":0")
        << QByteArray() << false << QByteArray() << QByteArray();
    QTest::newRow("no session type, X display")
        << QByteArray() << false << QByteArray() << QByteArray() << QByteArray(":0")
        << QByteArray() << false << QByteArray() << QByteArray();
    QTest::newRow("Wayland with XWayland: XWayland first")
        << QByteArray() << false << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray(":0") << QByteArray() << false << QByteArray("xcb;wayland") << QByteArray();
    QTest::newRow("Wayland socket without a session type")
        << QByteArray() << false << QByteArray() << QByteArray("wayland-1") << QByteArray(":1")
        << QByteArray() << false << QByteArray("xcb;wayland") << QByteArray();
    QTest::newRow("Wayland session type without a socket name")
        << QByteArray() << false << QByteArray("wayland") << QByteArray() << QByteArray(":0")
        << QByteArray() << false << QByteArray("xcb;wayland") << QByteArray();
    QTest::newRow("Wayland without XWayland")
        << QByteArray() << false << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray() << QByteArray() << false << QByteArray("wayland") << QByteArray();
    QTest::newRow("Wayland asked for, with XWayland behind it")
        << QByteArray("wayland") << false << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray(":0") << QByteArray() << false << QByteArray("wayland;xcb") << QByteArray();
    QTest::newRow("Wayland's EGL plugin asked for")
        << QByteArray("wayland-egl") << false << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray(":0") << QByteArray() << false << QByteArray("wayland-egl;xcb")
        << QByteArray();
    QTest::newRow("X asked for without XWayland: Wayland behind it")
        << QByteArray("xcb") << false << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray() << QByteArray() << false << QByteArray("xcb;wayland") << QByteArray();
    QTest::newRow("X with options asked for")
        << QByteArray("xcb:nograb") << false << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray(":0") << QByteArray() << false << QByteArray("xcb:nograb;wayland")
        << QByteArray();
    QTest::newRow("a list asked for that names both")
        << QByteArray("wayland;xcb") << false << QByteArray("wayland")
        << QByteArray("wayland-0") << QByteArray(":0") << QByteArray() << false
        << QByteArray("wayland;xcb") << QByteArray();
    QTest::newRow("Wayland asked for on X11: X behind it")
        << QByteArray("wayland") << false << QByteArray("x11") << QByteArray() << QByteArray(":0")
        << QByteArray() << false << QByteArray("wayland;xcb") << QByteArray();
    QTest::newRow("offscreen asked for on X11")
        << QByteArray("offscreen") << false << QByteArray() << QByteArray() << QByteArray()
        << QByteArray() << false << QByteArray("offscreen") << QByteArray();
    QTest::newRow("-platform on the command line wins")
        << QByteArray() << true << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray(":0") << QByteArray() << false << QByteArray() << QByteArray();
    QTest::newRow("compositor without a seat")
        << QByteArray() << false << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray() << QByteArray() << true << QByteArray("wayland") << QByteArray("compose");
    QTest::newRow("compositor without a seat, input method chosen")
        << QByteArray() << false << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray() << QByteArray("ibus") << true << QByteArray("wayland") << QByteArray();
    QTest::newRow("compositor without a seat, -platform given")
        << QByteArray() << true << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray() << QByteArray() << true << QByteArray() << QByteArray("compose");
    // clang-format on
}

void TestDisplayPlatform::choice()
{
    QFETCH(QByteArray, asked);
    QFETCH(bool, argument);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, inputMethod);
    QFETCH(bool, seatless);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, setInputMethod);

    DisplayEnvironment e;
    e.qpaPlatform = asked;
    e.platformArgument = argument;
    e.sessionType = session;
    e.waylandDisplay = wayland;
    e.display = display;
    e.inputMethod = inputMethod;
    e.seatlessCompositor = seatless;
    const DisplayChoice c = chooseDisplay(e);
    QCOMPARE(c.platform, platform);
    QCOMPARE(c.inputMethod, setInputMethod);
}

void TestDisplayPlatform::followsFromPlatform_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("xServer");
    QTest::addColumn<bool>("compositorPlaces");
    QTest::newRow("xcb") << QStringLiteral("xcb") << true << false;
    QTest::newRow("wayland") << QStringLiteral("wayland") << false << true;
    QTest::newRow("wayland-egl") << QStringLiteral("wayland-egl") << false << true;
    QTest::newRow("offscreen") << QStringLiteral("offscreen") << false << false;
    QTest::newRow("vnc") << QStringLiteral("vnc") << false << false;
}

void TestDisplayPlatform::followsFromPlatform()
{
    QFETCH(QString, platform);
    QFETCH(bool, xServer);
    QFETCH(bool, compositorPlaces);
    QCOMPARE(inputSourceFor(platform) == InputSourceKind::XServer, xServer);
    QCOMPARE(compositorPlacesWindows(platform), compositorPlaces);
}

QTEST_APPLESS_MAIN(TestDisplayPlatform)
#include "tst_displayplatform.moc"
