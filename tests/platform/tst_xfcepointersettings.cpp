// Xfce's pointer settings, written to Xfce's own xfconfd on a private session bus, with its
// configuration in a temporary folder; the mice are a stand-in list.
#include "fakepointerdevices.h"
#include "platform/xfcepointersettings.h"
#include "tests/support/privatebus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.xfce.Xfconf");

FakePointerDevices::Mouse logitech{11, QStringLiteral("Logitech USB Receiver")};
FakePointerDevices::Mouse meridax{12, QStringLiteral("MERIDAX SOLVIN R77 (wired)/2.4G")};

} // namespace

class TestXfcePointerSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void deviceNames_data();
    void deviceNames();
    void speed_data();
    void speed();
    void doubleClick_data();
    void doubleClick();
    void noWheelLines();
    void mousePluggedInLaterGetsItsEntry();
    void lockedSettingIsRefused();
    void withoutXfconfdEveryCallFails();

private:
    // The value xfconfd holds, or an invalid one.
    QVariant stored(const QString& channel, const QString& property);
    std::unique_ptr<XfcePointerSettings> make(QList<PointerDevices::Mouse> mice,
                                              FakePointerDevices** devices = nullptr);

    QTemporaryDir home_;
    std::unique_ptr<PrivateBus> bus_;
    QDBusConnection connection_{QString()};
    QProcess xfconfd_;
};

void TestXfcePointerSettings::initTestCase()
{
    const QString xfconfd = qEnvironmentVariable("MOUSE_TEST_XFCONFD");
    if (xfconfd.isEmpty() || !QFile::exists(xfconfd))
        QSKIP("xfconfd is not installed (Debian package xfconf)");
    // Set before the bus starts: a daemon it starts on demand must not reach the user's files.
    const QString config = home_.filePath(QStringLiteral("config"));
    const QString system = home_.filePath(QStringLiteral("system"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system));
    // A system-wide channel that locks one mouse's acceleration for this user, as Xfce's kiosk
    // mode does.
    const passwd* user = getpwuid(getuid());
    QVERIFY(user);
    const QString channels = system + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml");
    QVERIFY(QDir().mkpath(channels));
    QFile locked(channels + QStringLiteral("/pointers.xml"));
    QVERIFY(locked.open(QIODevice::WriteOnly));
    locked.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<channel name=\"pointers\" version=\"1.0\">\n"
                 "  <property name=\"Locked_Mouse\" type=\"empty\">\n"
                 "    <property name=\"Acceleration\" type=\"double\" value=\"2.5\" "
                 "locked=\"" +
                 QByteArray(user->pw_name) +
                 "\"/>\n"
                 "  </property>\n"
                 "</channel>\n");
    locked.close();

    bus_ = std::make_unique<PrivateBus>();
    if (bus_->address().isEmpty())
        QSKIP("no dbus-daemon");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_->address());
    xfconfd_.setProcessEnvironment(env);
    xfconfd_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xfconfd_.start(xfconfd, {});
    QVERIFY(xfconfd_.waitForStarted(10000));
    connection_ = QDBusConnection::connectToBus(bus_->address(), QStringLiteral("xfce"));
    QVERIFY(connection_.isConnected());
    QTRY_VERIFY_WITH_TIMEOUT(connection_.interface()->isServiceRegistered(kService), 20000);
}

void TestXfcePointerSettings::cleanupTestCase()
{
    xfconfd_.terminate();
    xfconfd_.waitForFinished(5000);
    QDBusConnection::disconnectFromBus(QStringLiteral("xfce"));
    bus_.reset();
}

QVariant TestXfcePointerSettings::stored(const QString& channel, const QString& property)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/xfce/Xfconf"),
                                                       kService, QStringLiteral("GetProperty"));
    call << channel << property;
    const QDBusMessage reply = connection_.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

std::unique_ptr<XfcePointerSettings>
TestXfcePointerSettings::make(QList<PointerDevices::Mouse> mice, FakePointerDevices** devices)
{
    auto owned = std::make_unique<FakePointerDevices>();
    owned->list = std::move(mice);
    if (devices)
        *devices = owned.get();
    return std::make_unique<XfcePointerSettings>(connection_, std::move(owned));
}

void TestXfcePointerSettings::deviceNames_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("property");

    QTest::newRow("spaces") << QStringLiteral("Logitech USB Receiver")
                            << QStringLiteral("Logitech_USB_Receiver");
    QTest::newRow("punctuation dropped") << QStringLiteral("MERIDAX SOLVIN R77 (wired)/2.4G")
                                         << QStringLiteral("MERIDAX_SOLVIN_R77_wired24G");
    QTest::newRow("dash and underscore kept")
        << QStringLiteral("usb-mouse_2") << QStringLiteral("usb-mouse_2");
    QTest::newRow("letters beyond ASCII dropped")
        << QStringLiteral("Maus Größe") << QStringLiteral("Maus_Gre");
}

void TestXfcePointerSettings::deviceNames()
{
    QFETCH(QString, device);
    QFETCH(QString, property);
    QCOMPARE(xfceDeviceName(device), property);
}

void TestXfcePointerSettings::speed_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("acceleration"); // as stored for both mice

    QTest::newRow("1 (step 0)") << 1 << true << 0.0;
    QTest::newRow("2 (step 1)") << 2 << true << 1.0;
    QTest::newRow("10 (step 5)") << 10 << true << 5.0;
    QTest::newRow("13") << 13 << true << 6.5;
    QTest::newRow("6 (step 3)") << 6 << true << 3.0;
    QTest::newRow("20 (step 10)") << 20 << true << 10.0;
    QTest::newRow("0") << 0 << false << 7.0;
    QTest::newRow("21") << 21 << false << 7.0;
}

void TestXfcePointerSettings::speed()
{
    QFETCH(int, speed);
    QFETCH(bool, accepted);
    QFETCH(double, acceleration);

    auto settings = make({logitech, meridax});
    QVERIFY(settings->setMouseSpeed(14)); // 7.0: what a refusal must leave
    QCOMPARE(settings->setMouseSpeed(speed), accepted);
    for (const QString& device :
         {QStringLiteral("Logitech_USB_Receiver"), QStringLiteral("MERIDAX_SOLVIN_R77_wired24G")}) {
        const QVariant value =
            stored(QStringLiteral("pointers"), u'/' + device + QStringLiteral("/Acceleration"));
        QCOMPARE(value.metaType(), QMetaType::fromType<double>());
        QCOMPARE(value.toDouble(), acceleration);
    }
}

void TestXfcePointerSettings::doubleClick_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("stored");

    QTest::newRow("900") << 900 << true << 900;
    QTest::newRow("200") << 200 << true << 200;
    QTest::newRow("below the dialog's shortest") << 50 << true << 100;
    QTest::newRow("beyond the dialog's longest") << 5000 << true << 2000;
    QTest::newRow("0") << 0 << false << 430;
    QTest::newRow("negative") << -70 << false << 430;
}

void TestXfcePointerSettings::doubleClick()
{
    QFETCH(int, ms);
    QFETCH(bool, accepted);
    QFETCH(int, stored);

    auto settings = make({});
    QVERIFY(settings->setDoubleClickTime(430));
    QCOMPARE(settings->setDoubleClickTime(ms), accepted);
    const QVariant value =
        this->stored(QStringLiteral("xsettings"), QStringLiteral("/Net/DoubleClickTime"));
    QCOMPARE(value.metaType(), QMetaType::fromType<int>());
    QCOMPARE(value.toInt(), stored);
}

void TestXfcePointerSettings::noWheelLines()
{
    auto settings = make({logitech});
    QVERIFY(!settings->setWheelScrollLines(3));
    QVERIFY(!settings->setWheelScrollLines(1000));
}

void TestXfcePointerSettings::mousePluggedInLaterGetsItsEntry()
{
    FakePointerDevices* devices = nullptr;
    auto settings = make({logitech}, &devices);
    const QString later = QStringLiteral("/Later_Mouse/Acceleration");
    devices->plug({20, QStringLiteral("Later Mouse")});
    QVERIFY(!stored(QStringLiteral("pointers"), later).isValid()); // no speed set yet

    QVERIFY(settings->setMouseSpeed(8));
    devices->plug({21, QStringLiteral("Even Later")});
    QCOMPARE(stored(QStringLiteral("pointers"), QStringLiteral("/Even_Later/Acceleration")),
             QVariant(4.0));
    QCOMPARE(stored(QStringLiteral("pointers"), later), QVariant(4.0));
}

void TestXfcePointerSettings::lockedSettingIsRefused()
{
    const FakePointerDevices::Mouse locked{30, QStringLiteral("Locked Mouse")};
    const QString property = QStringLiteral("/Locked_Mouse/Acceleration");
    // The administrator's value stays; the call fails when no mouse took the speed.
    QVERIFY(!make({locked})->setMouseSpeed(20));
    QCOMPARE(stored(QStringLiteral("pointers"), property), QVariant(2.5));
    QVERIFY(make({locked, logitech})->setMouseSpeed(20));
    QCOMPARE(stored(QStringLiteral("pointers"), property), QVariant(2.5));
    QCOMPARE(
        stored(QStringLiteral("pointers"), QStringLiteral("/Logitech_USB_Receiver/Acceleration")),
        QVariant(10.0));
}

void TestXfcePointerSettings::withoutXfconfdEveryCallFails()
{
    XfcePointerSettings settings(QDBusConnection(QString()),
                                 std::make_unique<FakePointerDevices>());
    QVERIFY(!settings.setMouseSpeed(10));
    QVERIFY(!settings.setDoubleClickTime(500));
    QVERIFY(!settings.setWheelScrollLines(3));
    QCOMPARE(settings.applies(PointerSetting::DoubleClick), PointerApplies::Never);
}

QTEST_GUILESS_MAIN(TestXfcePointerSettings)

#include "tst_xfcepointersettings.moc"
