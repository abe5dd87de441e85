// GNOME on Wayland on a private session bus: a stand-in for GNOME Shell owns org.gnome.Shell,
// tells the state of the program's extension and calls the program's bus method as the extension
// does. The X11 fallback tells until the extension is heard and again once it is turned off; calls
// from anyone but GNOME Shell count for nothing; the probe reads the extension's state.
#include "platform/gnomeextensionprobe.h"
#include "platform/gnomeshellfocussource.h"

#include "tests/support/privatebus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QSignalSpy>
#include <QTest>

namespace {

// The fallback: tells what the test makes it tell while it runs.
class StandInFallback : public FocusSource {
    Q_OBJECT
public:
    // The name "X11" and the single xterm entry let the tests tell the fallback's answers apart
    // from the extension's.
    QString name() const override { return QStringLiteral("X11"); }
    bool start() override
    {
        running = true;
        return true;
    }
    void stop() override { running = false; }
    QList<OpenApplication> openApplications() override
    {
        return {OpenApplication{QStringLiteral("xterm"), QStringLiteral("xterm"), {}}};
    }
    // Emits only while started, so a window told after the source has stopped its fallback never
    // reaches the spy.
    void tell(const QString& cls)
    {
        if (running)
            emit focusChanged(FocusedWindow{QStringLiteral("x11:1"), cls, cls, {}, {}, 0});
    }
    bool running = false;
};

// GNOME Shell's org.gnome.Shell.Extensions, as far as the probe asks.
class StandInExtensions : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.Extensions")
public:
    // The answer given for the probe's uuid, set by each row.
    QVariantMap info;
public slots:
    QVariantMap GetExtensionInfo(const QString& uuid)
    {
        // Any other uuid gets an empty map, as an unknown extension would.
        return uuid == QLatin1String(GnomeExtensionProbe::kUuid) ? info : QVariantMap{};
    }
signals:
    // Emitting it from the test sends the D-Bus signal on the connection this object is exported
    // on.
    void ExtensionStateChanged(const QString& uuid, const QVariantMap& state);
};

// The program's bus method, as the running program hands it on.
class ProgramService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.meridax.Mouse1")
public:
    explicit ProgramService(FocusSource& source) : source_(source) {}
public slots:
    // QtDBus fills the trailing QDBusMessage with the incoming call, so message.service() is the
    // unique name of the caller's connection, and the source receives it as the caller.
    void WindowActivated(const QString& id, const QString& pid, const QDBusMessage& message)
    {
        source_.activationFromBus(message.service(), id, pid);
    }

private:
    FocusSource& source_;
};

QDBusMessage activation(const QString& id)
{
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("com.meridax.Mouse"), QStringLiteral("/com/meridax/Mouse"),
        QStringLiteral("com.meridax.Mouse1"), QStringLiteral("WindowActivated"));
    // The pid argument is always "0" here.
    m << id << QStringLiteral("0");
    return m;
}

QVariantMap state(double s)
{
    // A state in the form GetExtensionInfo and ExtensionStateChanged use: the probe's uuid and a
    // number. The rows use 1 for active, 2 for off and 3 for failed to load.
    return {{QStringLiteral("uuid"), QLatin1String(GnomeExtensionProbe::kUuid)},
            {QStringLiteral("state"), s}};
}

} // namespace

class TestGnomeShellFocusSource : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void extensionTakesOver_data();
    void extensionTakesOver();
    void probeReadsTheState_data();
    void probeReadsTheState();

private:
    std::unique_ptr<PrivateBus> bus_;
};

void TestGnomeShellFocusSource::initTestCase()
{
    bus_ = std::make_unique<PrivateBus>();
    // An empty address means the private bus could not be started, so every test is skipped.
    if (bus_->address().isEmpty())
        QSKIP("dbus-daemon is not installed");
}

void TestGnomeShellFocusSource::extensionTakesOver_data()
{
    QTest::addColumn<bool>("fromShell"); // the calls come from GNOME Shell's connection
    QTest::newRow("GNOME Shell's calls") << true;
    QTest::newRow("another client's calls") << false;
}

void TestGnomeShellFocusSource::extensionTakesOver()
{
    QFETCH(bool, fromShell);
    // Three named connections to the same bus give each party a unique name of its own, so GNOME
    // Shell's calls can be told apart from another client's.
    QDBusConnection shellBus =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("shell"));
    QDBusConnection otherBus =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("other"));
    QDBusConnection programBus =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("program"));
    QVERIFY(shellBus.registerService(QStringLiteral("org.gnome.Shell")));

    auto fallbackOwned = std::make_unique<StandInFallback>();
    StandInFallback& fallback = *fallbackOwned;
    GnomeShellFocusSource source(std::move(fallbackOwned), programBus);
    ProgramService service(source);
    QVERIFY(programBus.registerObject(QStringLiteral("/com/meridax/Mouse"), &service,
                                      QDBusConnection::ExportAllSlots));
    QVERIFY(programBus.registerService(QStringLiteral("com.meridax.Mouse")));
    QSignalSpy focus(&source, &FocusSource::focusChanged);
    // Collects the window classes told so far and empties the spy, so each check sees only what
    // came after the previous one.
    const auto told = [&] {
        QStringList out;
        for (const QList<QVariant>& s : std::as_const(focus))
            out << s.at(0).value<FocusedWindow>().windowClass;
        focus.clear();
        return out;
    };
    // The owner of org.gnome.Shell is learnt before the calls.
    QTest::qWait(200);
    QVERIFY(source.start());
    QVERIFY(fallback.running);
    fallback.tell(QStringLiteral("xterm"));
    QCOMPARE(told(), QStringList{QStringLiteral("xterm")});

    QDBusConnection caller = fromShell ? shellBus : otherBus;
    // The call is asynchronous so the event loop keeps running, and the program's connection in
    // this same process can handle it.
    const QDBusPendingCall answered =
        caller.asyncCall(activation(QStringLiteral("org.gnome.Nautilus")));
    QTRY_VERIFY(answered.isFinished());
    if (fromShell) {
        QTRY_VERIFY(!focus.isEmpty());
        QCOMPARE(told(), QStringList{QStringLiteral("org.gnome.Nautilus")});
        QVERIFY(source.hearsExtension());
        QVERIFY(!fallback.running);
        // The extension's window now heads the list of open applications, no longer the fallback's
        // xterm.
        QCOMPARE(source.openApplications().value(0).id, QStringLiteral("org.gnome.Nautilus"));
        // Turned off: the fallback tells again.
        source.setExtensionActive(false);
        QVERIFY(fallback.running);
        fallback.tell(QStringLiteral("xterm"));
        QCOMPARE(told(), QStringList{QStringLiteral("xterm")});
    } else {
        // Gives a wrongly accepted call time to arrive.
        QTest::qWait(300);
        QCOMPARE(told(), QStringList{});
        QVERIFY(!source.hearsExtension());
        QVERIFY(fallback.running);
        QCOMPARE(source.openApplications().value(0).id, QStringLiteral("xterm"));
    }
    // Stopping the source also stops the fallback.
    source.stop();
    QVERIFY(!fallback.running);
    // Stopped: not even GNOME Shell's calls count.
    const QDBusPendingCall late = shellBus.asyncCall(activation(QStringLiteral("late")));
    QTRY_VERIFY(late.isFinished());
    QTest::qWait(300);
    QCOMPARE(told(), QStringList{});

    shellBus.unregisterService(QStringLiteral("org.gnome.Shell"));
    programBus.unregisterService(QStringLiteral("com.meridax.Mouse"));
    // Named connections are reused by name, so they are closed here and the next data row gets
    // fresh ones.
    for (const char* name : {"shell", "other", "program"})
        QDBusConnection::disconnectFromBus(QLatin1String(name));
}

void TestGnomeShellFocusSource::probeReadsTheState_data()
{
    QTest::addColumn<bool>("shellThere");
    QTest::addColumn<QVariantMap>("info");   // what GetExtensionInfo answers
    QTest::addColumn<QVariantMap>("change"); // then ExtensionStateChanged, if not empty
    QTest::addColumn<QString>("changeUuid");
    QTest::addColumn<QList<bool>>("seen"); // what the probe tells, in turn
    // The probe's own uuid; one row uses a different one.
    const QString ours = QLatin1String(GnomeExtensionProbe::kUuid);
    QTest::newRow("active, then turned off")
        << true << state(1) << state(2) << ours << QList<bool>{true, false};
    QTest::newRow("off, then turned on")
        << true << state(2) << state(1) << ours << QList<bool>{false, true};
    QTest::newRow("not installed: an empty answer")
        << true << QVariantMap{} << QVariantMap{} << ours << QList<bool>{false};
    QTest::newRow("failed to load (state 3)")
        << true << state(3) << QVariantMap{} << ours << QList<bool>{false};
    QTest::newRow("another extension's change is not ours")
        << true << state(1) << state(2) << QStringLiteral("other@example.com") << QList<bool>{true};
    QTest::newRow("a state that is not a number")
        << true << QVariantMap{{QStringLiteral("state"), QStringLiteral("on")}} << QVariantMap{}
        << ours << QList<bool>{false};
    // With nothing owning org.gnome.Shell, the probe still reports once, as not active.
    QTest::newRow("no GNOME Shell")
        << false << QVariantMap{} << QVariantMap{} << ours << QList<bool>{false};
}

void TestGnomeShellFocusSource::probeReadsTheState()
{
    QFETCH(bool, shellThere);
    QFETCH(QVariantMap, info);
    QFETCH(QVariantMap, change);
    QFETCH(QString, changeUuid);
    QFETCH(QList<bool>, seen);
    QDBusConnection shellBus =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("shell"));
    QDBusConnection programBus =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("program"));
    StandInExtensions extensions;
    extensions.info = info;
    if (shellThere) {
        QVERIFY(shellBus.registerObject(QStringLiteral("/org/gnome/Shell"), &extensions,
                                        QDBusConnection::ExportAllSlots |
                                            QDBusConnection::ExportAllSignals));
        QVERIFY(shellBus.registerService(QStringLiteral("org.gnome.Shell")));
    }
    GnomeExtensionProbe probe(programBus);
    // The spy records each report in order; the first comes once the probe has its first answer.
    QSignalSpy told(&probe, &GnomeExtensionProbe::changed);
    probe.start();
    // The first report comes even when GNOME Shell gives no answer at all.
    QTRY_COMPARE(told.size(), 1);
    if (!change.isEmpty()) {
        // The match rule for the signal is in place once the first answer is in.
        emit extensions.ExtensionStateChanged(changeUuid, change);
        // Gives a second report time to arrive, or shows that none does.
        QTest::qWait(300);
    }
    QList<bool> got;
    for (const QList<QVariant>& s : std::as_const(told))
        got << s.at(0).toBool();
    QCOMPARE(got, seen);
    // isActive agrees with the last state reported.
    QCOMPARE(probe.isActive(), seen.last());

    shellBus.unregisterService(QStringLiteral("org.gnome.Shell"));
    for (const char* name : {"shell", "program"})
        QDBusConnection::disconnectFromBus(QLatin1String(name));
}

QTEST_GUILESS_MAIN(TestGnomeShellFocusSource)
#include "tst_gnomeshellfocussource.moc"
