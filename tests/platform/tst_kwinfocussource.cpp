// The KWin path on a private session bus: a stand-in for KWin's scripting service loads the
// program's script, runs it in a JavaScript engine and lets it call the program's bus method,
// which tells the focus source. Also KWin refusing the script, KWin absent, and the unloading.
#include "kwinstandin.h"

#include "tests/support/privatebus.h"

#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <QTest>

namespace {

QtMessageHandler previousHandler = nullptr;
QStringList logged;
void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "mouse.platform")
        logged << text;
    if (previousHandler && type != QtDebugMsg)
        previousHandler(type, context, text);
}

// The script object KWin exports for a loaded script.
class StandInScript : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")
public:
    StandInScript(QDBusConnection bus, const QString& file, bool kwin6)
        : bus_(bus), file_(file), world(kwin6)
    {
        world.setActive(QStringLiteral("firefox"), 1234);
        // The script's calls go over the bus, as KWin's callDBus does.
        world.onCall = [this](const QVariantList& a) {
            QDBusMessage m =
                QDBusMessage::createMethodCall(a.value(0).toString(), a.value(1).toString(),
                                               a.value(2).toString(), a.value(3).toString());
            m.setArguments(a.mid(4));
            bus_.asyncCall(m);
        };
    }
public slots:
    void run()
    {
        QFile f(file_);
        if (f.open(QIODevice::ReadOnly))
            world.run(QString::fromUtf8(f.readAll()));
    }

public:
    QDBusConnection bus_;
    QString file_;
    ScriptWorld world;
};

// KWin's scripting service: loadScript, unloadScript, and the loaded script at its path.
class StandInKWin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
public:
    StandInKWin(QDBusConnection bus, bool kwin6, bool refuse)
        : bus_(bus), kwin6_(kwin6), refuse_(refuse)
    {}

    QStringList log;
    std::unique_ptr<StandInScript> script;

public slots:
    int loadScript(const QString& file, const QString& plugin)
    {
        log << QStringLiteral("load ") + plugin;
        if (refuse_)
            return -1;
        script = std::make_unique<StandInScript>(bus_, file, kwin6_);
        // KWin 5.21 and later: /Scripting/Script<id>; before: /<id>.
        bus_.registerObject(kwin6_ ? QStringLiteral("/Scripting/Script7") : QStringLiteral("/7"),
                            script.get(), QDBusConnection::ExportAllSlots);
        return 7;
    }
    bool unloadScript(const QString& plugin)
    {
        log << QStringLiteral("unload ") + plugin;
        return true;
    }

private:
    QDBusConnection bus_;
    bool kwin6_;
    bool refuse_;
};

// The program's bus method, as the service of the running program hands it on.
class ProgramService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.meridax.Mouse1")
public:
    explicit ProgramService(KWinFocusSource& source) : source_(source) {}
public slots:
    void WindowActivated(const QString& resourceClass, const QString& pid)
    {
        source_.windowActivated(resourceClass, pid);
    }

private:
    KWinFocusSource& source_;
};

} // namespace

class TestKWinFocusSource : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    void init() { logged.clear(); }
    void scriptTellsTheFocus_data();
    void scriptTellsTheFocus();
    void kwinRefusesTheScript();
    void kwinAbsent();
    void windowsWithoutClass_data();
    void windowsWithoutClass();

private:
    std::unique_ptr<PrivateBus> bus_;
};

void TestKWinFocusSource::initTestCase()
{
    bus_ = std::make_unique<PrivateBus>();
    if (bus_->address().isEmpty())
        QSKIP("dbus-daemon is not installed");
    previousHandler = qInstallMessageHandler(recordMessage);
}

void TestKWinFocusSource::scriptTellsTheFocus_data()
{
    QTest::addColumn<bool>("kwin6");
    QTest::newRow("KWin 6, script at /Scripting/Script7") << true;
    QTest::newRow("KWin 5, script at /7") << false;
}

void TestKWinFocusSource::scriptTellsTheFocus()
{
    QFETCH(bool, kwin6);
    // KWin and the program on connections of their own, as in a session.
    QDBusConnection kwinBus =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kwin"));
    QDBusConnection programBus =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("program"));
    StandInKWin kwin(kwinBus, kwin6, false);
    QVERIFY(kwinBus.registerObject(QStringLiteral("/Scripting"), &kwin,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(kwinBus.registerService(QStringLiteral("org.kde.KWin")));

    KWinFocusSource source(programBus);
    ProgramService service(source);
    QVERIFY(programBus.registerObject(QStringLiteral("/com/meridax/Mouse"), &service,
                                      QDBusConnection::ExportAllSlots));
    QVERIFY(programBus.registerService(QStringLiteral("com.meridax.Mouse")));

    QSignalSpy focus(&source, &FocusSource::focusChanged);
    QSignalSpy running(&source, &KWinFocusSource::runningChanged);
    QVERIFY(source.start());
    QVERIFY(running.wait(5000));
    QVERIFY(source.isRunning());
    // The window that had the focus when the script started.
    QTRY_COMPARE(focus.size(), 1);
    QCOMPARE(focus.takeFirst().at(0).value<FocusedWindow>().windowClass, QStringLiteral("firefox"));

    kwin.script->world.activate(QStringLiteral("steam_app_730"), 4242);
    QTRY_COMPARE(focus.size(), 1);
    const FocusedWindow game = focus.takeFirst().at(0).value<FocusedWindow>();
    QCOMPARE(game.ids().first(), QStringLiteral("steam_app_730"));
    QCOMPARE(game.pid, 4242);
    QCOMPARE(source.openApplications().size(), 2);

    // The unloading waits a bounded time for KWin, which here answers from this very thread.
    source.stop();
    QTRY_COMPARE(kwin.log, (QStringList{QStringLiteral("unload meridax-mouse-focus"),
                                        QStringLiteral("load meridax-mouse-focus"),
                                        QStringLiteral("unload meridax-mouse-focus")}));
    QVERIFY(!source.isRunning());
    kwinBus.unregisterService(QStringLiteral("org.kde.KWin"));
    programBus.unregisterService(QStringLiteral("com.meridax.Mouse"));
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin"));
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
}

void TestKWinFocusSource::kwinRefusesTheScript()
{
    QDBusConnection kwinBus =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("kwin"));
    QDBusConnection programBus =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("program"));
    StandInKWin kwin(kwinBus, true, true);
    QVERIFY(kwinBus.registerObject(QStringLiteral("/Scripting"), &kwin,
                                   QDBusConnection::ExportAllSlots));
    QVERIFY(kwinBus.registerService(QStringLiteral("org.kde.KWin")));
    KWinFocusSource source(programBus);
    QVERIFY(source.start());
    QTRY_COMPARE(logged.size(), 1);
    QVERIFY2(logged.first().contains(QStringLiteral("refused")), qPrintable(logged.first()));
    QVERIFY(!source.isRunning());
    source.stop(); // nothing loaded: nothing to unload
    QCOMPARE(kwin.log.size(), 2);
    kwinBus.unregisterService(QStringLiteral("org.kde.KWin"));
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin"));
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));
}

void TestKWinFocusSource::kwinAbsent()
{
    QDBusConnection programBus =
        QDBusConnection::connectToBus(bus_->address(), QStringLiteral("program"));
    KWinFocusSource source(programBus);
    QVERIFY(source.start());
    QTRY_COMPARE(logged.size(), 1);
    QVERIFY2(logged.first().contains(QStringLiteral("not on the session bus")),
             qPrintable(logged.first()));
    source.stop();
    QDBusConnection::disconnectFromBus(QStringLiteral("program"));

    // No bus at all.
    KWinFocusSource nowhere(QDBusConnection(QStringLiteral("no such connection")));
    QVERIFY(!nowhere.start());
}

void TestKWinFocusSource::windowsWithoutClass_data()
{
    QTest::addColumn<QString>("resourceClass");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<int>("ids");
    QTest::addColumn<int>("lines");
    QTest::newRow("none at all") << QString() << QStringLiteral("0") << 0 << 1;
    QTest::newRow("a pid that is not a number") << QString() << QStringLiteral("x1") << 0 << 1;
    QTest::newRow("a class beyond reason") << QString(5000, u'a') << QStringLiteral("0") << 0 << 1;
    QTest::newRow("a class alone") << QStringLiteral("mpv") << QStringLiteral("0") << 1 << 0;
}

void TestKWinFocusSource::windowsWithoutClass()
{
    QFETCH(QString, resourceClass);
    QFETCH(QString, pid);
    QFETCH(int, ids);
    QFETCH(int, lines);
    KWinFocusSource source(QDBusConnection(QStringLiteral("no such connection")));
    QSignalSpy focus(&source, &FocusSource::focusChanged);
    source.windowActivated(resourceClass, pid);
    QCOMPARE(focus.size(), 1);
    QCOMPARE(focus.first().at(0).value<FocusedWindow>().ids().size(), ids);
    QCOMPARE(logged.size(), lines);
}

QTEST_GUILESS_MAIN(TestKWinFocusSource)
#include "tst_kwinfocussource.moc"
