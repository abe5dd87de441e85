// The pointer speed of a session whose desktop keeps none the program knows: the libinput
// acceleration of every mouse of the X server. Against Xvfb, whose pointer devices are given the
// libinput driver's properties by a stand-in (xinputstandin.h), since Xvfb has no such driver.
#include "platform/libinputpointersettings.h"
#include "platform/x11pointerdevices.h"
#include "xinputstandin.h"
#include "xvfb.h"

#include <QSignalSpy>
#include <QTest>

namespace {

const char kAccel[] = "libinput Accel Speed";
const char kTapping[] = "libinput Tapping Enabled";

} // namespace

// Each function except serverThatGoesAway and noServer uses the one Xvfb and the devices plugged
// in initTestCase, so a property written in one function is still there in the next.
class TestLibinputPointerSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void miceAreLibinputPointersWithoutTouchpads();
    void speed_data();
    void speed();
    void doubleClickAndWheelLinesAreNotApplied();
    void mousePluggedInLaterGetsTheSpeed();
    void mousePluggedInBeforeAnySpeedKeepsItsOwn();
    void serverThatGoesAway();
    void noServer();

private:
    Xvfb xvfb_;
    std::unique_ptr<XInputStandIn> standIn_;
    int mouse_ = 0;
    int touchpad_ = 0;
    int plain_ = 0;
    int integer_ = 0;
    int keyboard_ = 0;
};

void TestLibinputPointerSettings::initTestCase()
{
    if (!xvfb_.start())
        QSKIP("Xvfb is not installed");
    standIn_ = std::make_unique<XInputStandIn>(xvfb_.display());
    QVERIFY(standIn_->isConnected());
    // A mouse, a touchpad, a pointer of another driver, a property of the wrong type, and a
    // keyboard: only the mouse and the wrongly typed one are mice to the program.
    mouse_ = standIn_->plugPointer("mouse");
    touchpad_ = standIn_->plugPointer("touchpad");
    plain_ = standIn_->plugPointer("plain");
    integer_ = standIn_->plugPointer("integer");
    // The keyboard is looked up by its name, not plugged like the pointers.
    keyboard_ = standIn_->deviceId("mouse XTEST keyboard");
    QVERIFY(mouse_ && touchpad_ && plain_ && integer_ && keyboard_);
    // Every device with the acceleration property starts at 0.0, and the keyboard gets it too, so
    // a float acceleration alone does not make a device a mouse.
    QVERIFY(standIn_->setFloat(mouse_, kAccel, 0.0f));
    QVERIFY(standIn_->setFloat(touchpad_, kAccel, 0.0f));
    QVERIFY(standIn_->setInteger(touchpad_, kTapping, 1));
    // An integer under the acceleration name: still listed as a mouse below, but setAcceleration
    // refuses it.
    QVERIFY(standIn_->setInteger(integer_, kAccel, 0));
    QVERIFY(standIn_->setFloat(keyboard_, kAccel, 0.0f));
}

void TestLibinputPointerSettings::miceAreLibinputPointersWithoutTouchpads()
{
    X11PointerDevices devices(xvfb_.display());
    QVERIFY(devices.isConnected());
    QStringList names;
    for (const PointerDevices::Mouse& mouse : devices.mice())
        names.append(mouse.name);
    QCOMPARE(names, (QStringList{QStringLiteral("mouse XTEST pointer"),
                                 QStringLiteral("integer XTEST pointer")}));
    // Only a float is taken for the driver's property.
    QVERIFY(!devices.setAcceleration(integer_, 0.5));
    QCOMPARE(standIn_->getInteger(integer_, kAccel), std::optional<int32_t>(0));
    // Beyond libinput's range: refused before it reaches the server.
    QVERIFY(!devices.setAcceleration(mouse_, 1.5));
    QVERIFY(!devices.setAcceleration(mouse_, -1.01));
}

void TestLibinputPointerSettings::speed_data()
{
    // Speeds run from 1 to 20. From 2 up, each step of speed adds 0.1, with 10 at 0.0 and 16 at
    // 0.6, and 1 gives -1.0, the bottom of libinput's range. Refused rows expect the mouse to keep
    // the 0.0 set before the call.
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<float>("acceleration");

    QTest::newRow("1 (step 0)") << 1 << true << -1.0f;
    QTest::newRow("2 (step 1)") << 2 << true << -0.8f;
    QTest::newRow("10 (step 5)") << 10 << true << 0.0f;
    QTest::newRow("13") << 13 << true << 0.3f;
    QTest::newRow("20 (step 10)") << 20 << true << 1.0f;
    QTest::newRow("0") << 0 << false << 0.0f;
    QTest::newRow("21") << 21 << false << 0.0f;
}

void TestLibinputPointerSettings::speed()
{
    QFETCH(int, speed);
    QFETCH(bool, accepted);
    QFETCH(float, acceleration);

    // Rows share the mouse, so each one starts it from 0.0, which a refused speed must leave
    // untouched.
    QVERIFY(standIn_->setFloat(mouse_, kAccel, 0.0f));
    LibinputPointerSettings settings(std::make_unique<X11PointerDevices>(xvfb_.display()));
    QCOMPARE(settings.setMouseSpeed(speed), accepted);
    QCOMPARE(standIn_->getFloat(mouse_, kAccel), std::optional<float>(acceleration));
    // Nothing else changed.
    QCOMPARE(standIn_->getFloat(touchpad_, kAccel), std::optional<float>(0.0f));
    QCOMPARE(standIn_->getFloat(keyboard_, kAccel), std::optional<float>(0.0f));
    QCOMPARE(standIn_->getInteger(integer_, kAccel), std::optional<int32_t>(0));
    QCOMPARE(standIn_->getFloat(plain_, kAccel), std::nullopt);
}

void TestLibinputPointerSettings::doubleClickAndWheelLinesAreNotApplied()
{
    // This backend refuses any double-click time and any wheel line count, whether in range or
    // not.
    LibinputPointerSettings settings(std::make_unique<X11PointerDevices>(xvfb_.display()));
    QVERIFY(!settings.setDoubleClickTime(500));
    QVERIFY(!settings.setWheelScrollLines(3));
    QVERIFY(!settings.setWheelScrollLines(1000));
}

void TestLibinputPointerSettings::mousePluggedInLaterGetsTheSpeed()
{
    auto owned = std::make_unique<X11PointerDevices>(xvfb_.display());
    // The spy is made before ownership moves into settings; the raw pointer stays valid while
    // settings lives.
    QSignalSpy plugged(owned.get(), &PointerDevices::plugged);
    LibinputPointerSettings settings(std::move(owned));
    // Speed 16 gives 0.6, which must reach a device plugged after this call.
    QVERIFY(settings.setMouseSpeed(16));

    // The driver gives a new device its properties before the program hears of it.
    const int later = standIn_->plugPointer("later");
    QVERIFY(later);
    // The property is set right after plugging, as the driver would do. QTRY waits first for the
    // plugged signal, then for the speed to be written.
    QVERIFY(standIn_->setFloat(later, kAccel, 0.0f));
    QTRY_VERIFY(!plugged.isEmpty());
    QTRY_COMPARE(standIn_->getFloat(later, kAccel), std::optional<float>(0.6f));
    QCOMPARE(standIn_->getFloat(mouse_, kAccel), std::optional<float>(0.6f));
}

void TestLibinputPointerSettings::mousePluggedInBeforeAnySpeedKeepsItsOwn()
{
    auto owned = std::make_unique<X11PointerDevices>(xvfb_.display());
    QSignalSpy plugged(owned.get(), &PointerDevices::plugged);
    // No speed has been set, so a newly plugged mouse must not be touched.
    LibinputPointerSettings settings(std::move(owned));

    const int fresh = standIn_->plugPointer("fresh");
    QVERIFY(fresh);
    QVERIFY(standIn_->setFloat(fresh, kAccel, 0.25f));
    QTRY_VERIFY(!plugged.isEmpty());
    // Lets any handling queued behind the plugged signal run before the check, so a late write
    // would still be caught.
    QCoreApplication::processEvents();
    QCOMPARE(standIn_->getFloat(fresh, kAccel), std::optional<float>(0.25f));
}

void TestLibinputPointerSettings::serverThatGoesAway()
{
    // A server of its own, so killing it leaves the shared one for the other functions.
    Xvfb own;
    QVERIFY(own.start());
    XInputStandIn standIn(own.display());
    const int mouse = standIn.plugPointer("mouse");
    QVERIFY(standIn.setFloat(mouse, kAccel, 0.0f));
    auto owned = std::make_unique<X11PointerDevices>(own.display());
    // Kept to watch the connection after settings takes ownership.
    X11PointerDevices* devices = owned.get();
    LibinputPointerSettings settings(std::move(owned));
    QCOMPARE(settings.applies(PointerSetting::Speed), PointerApplies::Now);
    QVERIFY(settings.setMouseSpeed(12));

    own.kill();
    // The loss may not be noticed at once, hence QTRY.
    QTRY_VERIFY(!devices->isConnected());
    QVERIFY(!settings.setMouseSpeed(14));
    // Once the server is gone, speed is reported as never applying, not just refused once.
    QCOMPARE(settings.applies(PointerSetting::Speed), PointerApplies::Never);
}

void TestLibinputPointerSettings::noServer()
{
    // A display number with no server: every call still returns, with no mice, and setAcceleration
    // refuses.
    X11PointerDevices devices(QByteArrayLiteral(":65000"));
    QVERIFY(!devices.isConnected());
    QVERIFY(devices.mice().isEmpty());
    QVERIFY(!devices.setAcceleration(3, 0.0));
}

QTEST_GUILESS_MAIN(TestLibinputPointerSettings)

#include "tst_libinputpointersettings.moc"
