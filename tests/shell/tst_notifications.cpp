// Where there is no tray, what would be tray balloons go to the desktop's notification service:
// a stand-in for it on a private session bus receives them. A program of its own, apart from the
// window's thread checks: the bus daemon is started as a child process.
#include "programfixture.h"

#include "platform/desktopnotifications.h"
#include "tests/support/privatebus.h"

#include <QApplication>
#include <QDBusConnection>
#include <QQuickWindow>
#include <QTest>

// A notification service on a private bus, standing in for the desktop's.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList got;
public slots:
    uint Notify(const QString& app, uint, const QString& icon, const QString& title,
                const QString& text, const QStringList&, const QVariantMap&, int msecs)
    {
        got << QStringLiteral("%1|%2|%3|%4|%5").arg(app, icon, title, text).arg(msecs);
        return uint(got.size());
    }
};

class TestNotifications : public QObject {
    Q_OBJECT
private slots:
    void balloonsWithoutATray();
};

void TestNotifications::balloonsWithoutATray()
{
    // Where there is no tray, what would be a balloon goes to the desktop's notifications.
    PrivateBus bus;
    if (bus.address().isEmpty())
        QSKIP("no dbus-daemon");
    QDBusConnection server = QDBusConnection::connectToBus(bus.address(), QStringLiteral("server"));
    FakeNotifications fake;
    QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                  QDBusConnection::ExportAllSlots));
    QVERIFY(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
    DesktopNotifications notifications(
        QStringLiteral("com.example.Icon"),
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("client")));

    VirtualHidBackend backend;
    backend.addMouse(VirtualMouse::Config{}); // the shipped table's mouse
    ModulesCopy copy;
    NoPointerSettings pointer;
    Widget::Options o;
    o.backend = &backend;
    o.sleeper = &backend.sleeper();
    o.seams.modulesDir = copy.dir();
    o.seams.pointerSettings = &pointer;
    o.trayAvailable = [] { return false; };
    o.notifications = &notifications;
    {
        Widget w(o);
        w.checkDevice();
        QVERIFY(w.deviceConnected());
        QTRY_COMPARE(fake.got,
                     QStringList{QStringLiteral("%1|com.example.Icon|Info|Detect Device|10000")
                                     .arg(QCoreApplication::applicationName())});
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("server"));
}

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestNotifications t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_notifications.moc"
