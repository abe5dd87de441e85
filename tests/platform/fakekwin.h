#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>

// A stand-in for KWin's input devices on a session bus (KDE Plasma on Wayland): a mouse, a
// touchpad and a keyboard.

// What a KWin input device shows on the bus.
class FakeDevice : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDevice")
    Q_PROPERTY(bool pointer READ isPointer)
    Q_PROPERTY(bool touchpad MEMBER touchpad)
    Q_PROPERTY(bool supportsPointerAcceleration MEMBER supportsAcceleration)
    Q_PROPERTY(double pointerAcceleration READ acceleration WRITE setAcceleration)
public:
    // Changed by the test while the bus thread reads it.
    std::atomic<bool> pointer{false};
    bool touchpad = false;
    bool supportsAcceleration = false;
    std::atomic<double> accelerationValue{0.5};
    std::atomic<int> sets{0};

    bool isPointer() const { return pointer; }
    double acceleration() const { return accelerationValue; }
    void setAcceleration(double a)
    {
        accelerationValue = a;
        ++sets;
    }
};

class FakeDeviceManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.InputDeviceManager")
    Q_PROPERTY(QStringList devicesSysNames MEMBER names)
public:
    QStringList names;
};

// KWin's input devices, served from a thread of their own so that the settings' blocking calls
// from the test's thread are answered: a mouse, a touchpad and a keyboard.
class FakeKWin : public QThread {
public:
    explicit FakeKWin(const QString& address) : address_(address) {}
    ~FakeKWin() override
    {
        quit();
        wait();
    }
    FakeDevice* mouse = nullptr;
    FakeDevice* touchpad = nullptr;
    FakeDevice* keyboard = nullptr;
    std::atomic<bool> ready{false};

protected:
    void run() override
    {
        QDBusConnection bus = QDBusConnection::connectToBus(address_, QStringLiteral("kwin"));
        FakeDeviceManager manager;
        manager.names = {QStringLiteral("event3"), QStringLiteral("event4"),
                         QStringLiteral("event5")};
        FakeDevice m, t, k;
        m.pointer = true;
        m.supportsAcceleration = true;
        t.pointer = true;
        t.touchpad = t.supportsAcceleration = true;
        mouse = &m;
        touchpad = &t;
        keyboard = &k;
        const auto all = QDBusConnection::ExportAllProperties;
        const QString root = QStringLiteral("/org/kde/KWin/InputDevice");
        const bool ok = bus.registerObject(root, &manager, all) &&
                        bus.registerObject(root + QStringLiteral("/event3"), &m, all) &&
                        bus.registerObject(root + QStringLiteral("/event4"), &t, all) &&
                        bus.registerObject(root + QStringLiteral("/event5"), &k, all) &&
                        bus.registerService(QStringLiteral("org.kde.KWin"));
        ready = ok;
        exec();
        bus.unregisterService(QStringLiteral("org.kde.KWin"));
        bus.unregisterObject(root, QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(QStringLiteral("kwin"));
    }

private:
    QString address_;
};
