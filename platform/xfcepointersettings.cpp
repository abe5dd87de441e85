/*
 * Stores Xfce's pointer speed and double-click time in xfconf through blocking D-Bus SetProperty
 * calls that each wait at most two seconds. A speed is converted from libinput's range to Xfce's 0
 * … 10 and written once for each mouse the device list reports, under that mouse's cleaned-up
 * name. The last speed is kept, so that a mouse plugged in later is written too. Wheel lines are
 * never written.
 */
#include "xfcepointersettings.h"

#include <QDBusMessage>
#include <QDBusVariant>

#include <algorithm>
#include <cmath>

namespace {

const QString kService = QStringLiteral("org.xfce.Xfconf");
const QString kPath = QStringLiteral("/org/xfce/Xfconf");
const QString kInterface = QStringLiteral("org.xfce.Xfconf");
const QString kPointers = QStringLiteral("pointers");
const QString kXSettings = QStringLiteral("xsettings");

constexpr int kShortestDoubleClick = 100;
constexpr int kLongestDoubleClick = 2000;

// A bus that does not answer must not hold up the page for long.
constexpr int kCallTimeoutMs = 2000;

} // namespace

// Example: 0.2 gives 50 × 1.2 = 60, which rounds to 60 and stores 6.0. A value outside −1 … 1 is
// clamped first, so −1 and below give 0.
double xfceAcceleration(double libinputAcceleration)
{
    // To the dialog's step of 0.1, so that 3 is stored as 3, not as 3.0000000000000004.
    return std::round(50.0 * (std::clamp(libinputAcceleration, -1.0, 1.0) + 1.0)) / 10.0;
}

std::optional<int> xfceDoubleClickTime(int ms)
{
    // A value in range passes through unchanged. 50 becomes 100 and 3000 becomes 2000.
    if (ms <= 0)
        return std::nullopt;
    return std::clamp(ms, kShortestDoubleClick, kLongestDoubleClick);
}

QString xfceDeviceName(const QString& deviceName)
{
    QString name;
    // Example: "USB Mouse (2)" becomes "USB_Mouse_2". A name made only of dropped characters comes
    // out empty, and writeAcceleration skips it.
    for (const QChar c : deviceName) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
            u == '_' || u == '-')
            name.append(c);
        else if (u == ' ')
            name.append(u'_');
    }
    return name;
}

XfcePointerSettings::XfcePointerSettings(const QDBusConnection& bus,
                                         std::unique_ptr<PointerDevices> devices)
    : bus_(bus), devices_(std::move(devices))
{
    // Until a speed has been set, plugging in a device writes nothing.
    QObject::connect(devices_.get(), &PointerDevices::plugged, devices_.get(), [this] {
        if (acceleration_)
            writeAcceleration();
    });
}

bool XfcePointerSettings::setMouseSpeed(int speed)
{
    const std::optional<double> acceleration = pointerAcceleration(speed);
    if (!acceleration)
        return false;
    // The speed is kept before the write, so a plugged-in mouse still gets it even if this write
    // fails.
    acceleration_ = xfceAcceleration(*acceleration);
    return writeAcceleration();
}

bool XfcePointerSettings::setDoubleClickTime(int ms)
{
    const std::optional<int> time = xfceDoubleClickTime(ms);
    return time && setProperty(kXSettings, QStringLiteral("/Net/DoubleClickTime"), *time);
}

bool XfcePointerSettings::setWheelScrollLines(unsigned)
{
    return false;
}

PointerApplies XfcePointerSettings::applies(PointerSetting setting)
{
    if (!bus_.isConnected())
        return PointerApplies::Never;
    switch (setting) {
    case PointerSetting::Speed:
        // Speed counts as applying only while at least one mouse is listed.
        return devices_->mice().isEmpty() ? PointerApplies::Never : PointerApplies::Now;
    case PointerSetting::DoubleClick:
        return PointerApplies::Now;
    case PointerSetting::WheelLines:
        break;
    }
    return PointerApplies::Never;
}

bool XfcePointerSettings::writeAcceleration()
{
    bool written = false;
    for (const PointerDevices::Mouse& mouse : devices_->mice()) {
        const QString name = xfceDeviceName(mouse.name);
        if (!name.isEmpty())
            written = setProperty(kPointers, u'/' + name + QStringLiteral("/Acceleration"),
                                  *acceleration_) ||
                      written;
    }
    return written;
}

bool XfcePointerSettings::setProperty(const QString& channel, const QString& property,
                                      const QVariant& value)
{
    if (!bus_.isConnected())
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("SetProperty"));
    call << channel << property << QVariant::fromValue(QDBusVariant(value));
    // A locked property (Xfce's kiosk mode) or a missing xfconfd answers with an error.
    return bus_.call(call, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}
