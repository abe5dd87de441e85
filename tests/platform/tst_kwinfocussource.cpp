// The KWin path on a private session bus: a stand-in for KWin's scripting service loads the
// program's script, runs it in a JavaScript engine and lets it call the program's bus method,
// which tells the focus source. Also ids that other scripts hold, KWin refusing the script, coming
// late and restarting, a script that never reports, callers that are not KWin, a flood, and the
// unloading.
#include "kwinstandin.h"

#include "platform/busactivations.h"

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

// A script KWin has loaded: run() runs the file in a JavaScript engine.
class StandInScript : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")
public:
    StandInScript(QDBusConnection bus, const QString& file, const QString& name, bool kwin6)
        : plugin(name), bus_(bus), file_(file), world(kwin6)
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
    QString plugin;
    bool running = false;
public slots:
    void run()
    {
        running = true;
        QFile f(file_);
        if (f.open(QIODevice::ReadOnly))
            world.run(QString::fromUtf8(f.readAll()));
    }

public:
    QDBusConnection bus_;
    QString file_;
    ScriptWorld world;
};

// KWin's scripting service as KWin 5.27 has it: a loaded script gets the number of scripts loaded
// as its id, which a script still loaded may hold after another was unloaded, and its object at
// /<id> (KWin 6: /Scripting/Script<id>), where the first one keeps the path; start() runs every
// script loaded and not yet running.
class StandInKWin : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
public:
    StandInKWin(QDBusConnection bus, bool kwin6, bool refuse)
        : bus_(bus), kwin6_(kwin6), refuse_(refuse)
    {}

    QStringList log;
    std::vector<std::unique_ptr<StandInScript>> scripts;
    bool startRuns = true;

    StandInScript* script(const QString& plugin)
    {
        for (auto& s : scripts) {
            if (s->plugin == plugin)
                return s.get();
        }
        return nullptr;
    }
    bool publish()
    {
        return bus_.registerObject(QStringLiteral("/Scripting"), this,
                                   QDBusConnection::ExportAllSlots) &&
               bus_.registerService(QStringLiteral("org.kde.KWin"));
    }

public slots:
    int loadScript(const QString& file, const QString& plugin)
    {
        log << QStringLiteral("load ") + plugin;
        if (refuse_)
            return -1;
        const int id = int(scripts.size());
        scripts.push_back(std::make_unique<StandInScript>(bus_, file, plugin, kwin6_));
        bus_.registerObject(kwin6_ ? QStringLiteral("/Scripting/Script%1").arg(id)
                                   : QStringLiteral("/%1").arg(id),
                            scripts.back().get(), QDBusConnection::ExportAllSlots);
        return id;
    }
    bool unloadScript(const QString& plugin)
    {
        log << QStringLiteral("unload ") + plugin;
        for (auto it = scripts.begin(); it != scripts.end(); ++it) {
            if ((*it)->plugin == plugin) {
                scripts.erase(it);
                return true;
            }
        }
        return false;
    }
    void start()
    {
        log << QStringLiteral("start");
        if (!startRuns)
            return;
        for (auto& s : scripts) {
            if (!s->running)
                s->run();
        }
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
    explicit ProgramService(FocusSource& source) : source_(source) {}
public slots:
    void WindowActivated(const QString& resourceClass, const QString& pid,
                         const QDBusMessage& message)
    {
        source_.activationFromBus(message.service(), resourceClass, pid);
    }

private:
    FocusSource& source_;
};

// KWin and the program on connections of their own, as in a session.
struct Session {
    explicit Session(const QString& address)
        : address_(address),
          programBus(QDBusConnection::connectToBus(address, QStringLiteral("program")))
    {}
    ~Session()
    {
        kwin.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("kwin%1").arg(kwins_));
        programBus.unregisterService(QStringLiteral("com.meridax.Mouse"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
    }
    // KWin comes on the bus (again: a new connection, as a restarted KWin has).
    StandInKWin& startKWin(bool kwin6 = true, bool refuse = false)
    {
        stopKWin();
        const QString name = QStringLiteral("kwin%1").arg(++kwins_);
        kwin = std::make_unique<StandInKWin>(QDBusConnection::connectToBus(address_, name), kwin6,
                                             refuse);
        if (!kwin->publish())
            qFatal("the stand-in KWin could not take its name");
        return *kwin;
    }
    void stopKWin()
    {
        if (!kwin)
            return;
        kwin.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("kwin%1").arg(kwins_));
    }
    bool serve(FocusSource& source)
    {
        service = std::make_unique<ProgramService>(source);
        return programBus.registerObject(QStringLiteral("/com/meridax/Mouse"), service.get(),
                                         QDBusConnection::ExportAllSlots) &&
               programBus.registerService(QStringLiteral("com.meridax.Mouse"));
    }

    QString address_;
    QDBusConnection programBus;
    std::unique_ptr<StandInKWin> kwin;
    std::unique_ptr<ProgramService> service;
    int kwins_ = 0;
};

QString classOf(const QList<QVariant>& signal)
{
    return signal.at(0).value<FocusedWindow>().windowClass;
}

} // namespace

class TestKWinFocusSource : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    void init() { logged.clear(); }
    void scriptTellsTheFocus_data();
    void scriptTellsTheFocus();
    void kwinComesAndGoes_data();
    void kwinComesAndGoes();
    void kwinRefusesTheScript();
    void scriptNeverReports();
    void callsFromOthersIgnored_data();
    void callsFromOthersIgnored();
    void aFloodIsBounded();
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
    QTest::addColumn<QStringList>("before"); // other scripts loaded (+) and unloaded (-) first
    QTest::newRow("KWin 6") << true << QStringList{};
    QTest::newRow("KWin 5") << false << QStringList{};
    // Ours gets id 1, which the script "b" still holds: only start() reaches ours.
    QTest::newRow("KWin 5, the id of a script still loaded")
        << false << QStringList{QStringLiteral("+a"), QStringLiteral("+b"), QStringLiteral("-a")};
    QTest::newRow("KWin 6, the id of a script still loaded")
        << true << QStringList{QStringLiteral("+a"), QStringLiteral("+b"), QStringLiteral("-a")};
}

void TestKWinFocusSource::scriptTellsTheFocus()
{
    QFETCH(bool, kwin6);
    QFETCH(QStringList, before);
    Session session(bus_->address());
    StandInKWin& kwin = session.startKWin(kwin6);
    for (const QString& step : before) {
        if (step.startsWith(u'+')) {
            // Loaded and started by whoever loads it, as KWin's own scripts are.
            kwin.loadScript(QStringLiteral("/nowhere.js"), step.mid(1));
            kwin.start();
        } else {
            kwin.unloadScript(step.mid(1));
        }
    }
    kwin.log.clear();

    KWinFocusSource source(session.programBus);
    QVERIFY(session.serve(source));
    QSignalSpy focus(&source, &FocusSource::focusChanged);
    QSignalSpy running(&source, &KWinFocusSource::runningChanged);
    QVERIFY(source.start());
    QVERIFY(running.wait(5000));
    QVERIFY(source.isRunning());
    QVERIFY(kwin.script(QLatin1String(KWinFocusSource::kPluginName))->running);
    // The window that had the focus when the script started.
    QTRY_COMPARE(focus.size(), 1);
    QCOMPARE(classOf(focus.takeFirst()), QStringLiteral("firefox"));
    QVERIFY2(logged.contains(QStringLiteral("KWin runs the focus script")),
             qPrintable(logged.join(u'\n')));

    kwin.script(QLatin1String(KWinFocusSource::kPluginName))
        ->world.activate(QStringLiteral("steam_app_730"), 4242);
    QTRY_COMPARE(focus.size(), 1);
    const FocusedWindow game = focus.takeFirst().at(0).value<FocusedWindow>();
    QCOMPARE(game.ids().first(), QStringLiteral("steam_app_730"));
    QCOMPARE(game.pid, 4242);
    QCOMPARE(source.openApplications().size(), 2);

    // The unloading waits a bounded time for KWin, which here answers from this very thread.
    source.stop();
    QTRY_COMPARE(kwin.log,
                 (QStringList{QStringLiteral("unload meridax-mouse-focus"),
                              QStringLiteral("load meridax-mouse-focus"), QStringLiteral("start"),
                              QStringLiteral("unload meridax-mouse-focus")}));
    QVERIFY(!source.isRunning());
}

void TestKWinFocusSource::kwinComesAndGoes_data()
{
    QTest::addColumn<bool>("presentAtStart");
    QTest::newRow("KWin comes after the program") << false;
    QTest::newRow("KWin restarts") << true;
}

void TestKWinFocusSource::kwinComesAndGoes()
{
    QFETCH(bool, presentAtStart);
    Session session(bus_->address());
    if (presentAtStart)
        session.startKWin();
    KWinFocusSource source(session.programBus);
    QVERIFY(session.serve(source));
    QSignalSpy focus(&source, &FocusSource::focusChanged);
    QSignalSpy running(&source, &KWinFocusSource::runningChanged);
    QVERIFY(source.start());
    if (presentAtStart) {
        QVERIFY(running.wait(5000));
        QTRY_COMPARE(focus.size(), 1);
        // KWin goes: nothing runs until it is back.
        session.stopKWin();
        QTRY_VERIFY(!source.isRunning());
        QTRY_VERIFY(logged.join(u'\n').contains(QStringLiteral("KWin left the session bus")));
    } else {
        QTRY_VERIFY(logged.join(u'\n').contains(QStringLiteral("KWin is not on the session bus")));
    }
    focus.clear();
    StandInKWin& kwin = session.startKWin();
    QTRY_VERIFY_WITH_TIMEOUT(source.isRunning(), 10000);
    QTRY_COMPARE(focus.size(), 1);
    QCOMPARE(classOf(focus.takeFirst()), QStringLiteral("firefox"));
    kwin.script(QLatin1String(KWinFocusSource::kPluginName))
        ->world.activate(QStringLiteral("kate"), 77);
    QTRY_COMPARE(focus.size(), 1);
    QCOMPARE(classOf(focus.takeFirst()), QStringLiteral("kate"));
    source.stop();
}

void TestKWinFocusSource::kwinRefusesTheScript()
{
    Session session(bus_->address());
    StandInKWin& kwin = session.startKWin(true, true);
    KWinFocusSource source(session.programBus);
    QVERIFY(source.start());
    QTRY_COMPARE(logged.size(), 1);
    QVERIFY2(logged.first().contains(QStringLiteral("refused")), qPrintable(logged.first()));
    QVERIFY(!source.isRunning());
    source.stop();
    QTRY_COMPARE(kwin.log.size(), 3);
}

// The script is loaded and started but never calls: a warning with the reason.
void TestKWinFocusSource::scriptNeverReports()
{
    Session session(bus_->address());
    session.startKWin().startRuns = false;
    KWinFocusSource source(session.programBus);
    // Not serving the method either: the reason named is that the calls cannot reach us.
    QVERIFY(source.start());
    QTRY_VERIFY_WITH_TIMEOUT(logged.join(u'\n').contains(QStringLiteral("has not reported")),
                             KWinFocusSource::kProofMs * 3);
    QVERIFY2(logged.join(u'\n').contains(QStringLiteral("does not own com.meridax.Mouse")),
             qPrintable(logged.join(u'\n')));
    QVERIFY(!source.isRunning());
    source.stop();
}

void TestKWinFocusSource::callsFromOthersIgnored_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("another client, while the script runs") << QStringLiteral("running");
    QTest::newRow("KWin itself, before the program loaded the script") << QStringLiteral("before");
    QTest::newRow("KWin itself, after the program stopped") << QStringLiteral("after");
}

void TestKWinFocusSource::callsFromOthersIgnored()
{
    QFETCH(QString, when);
    Session session(bus_->address());
    StandInKWin& kwin = session.startKWin();
    QDBusConnection other = QDBusConnection::connectToBus(bus_->address(), QStringLiteral("other"));
    KWinFocusSource source(session.programBus);
    QVERIFY(session.serve(source));
    QSignalSpy focus(&source, &FocusSource::focusChanged);
    // KWin's own connection, but at a time the program takes no calls.
    QDBusConnection caller =
        when == QLatin1String("running") ? other : QDBusConnection(QStringLiteral("kwin1"));
    QVERIFY(caller.isConnected());
    Q_UNUSED(kwin)
    if (when != QLatin1String("before")) {
        QVERIFY(source.start());
        QTRY_VERIFY(source.isRunning());
        QTRY_COMPARE(focus.size(), 1);
        focus.clear();
    }
    if (when == QLatin1String("after"))
        source.stop();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("com.meridax.Mouse"), QStringLiteral("/com/meridax/Mouse"),
        QStringLiteral("com.meridax.Mouse1"), QStringLiteral("WindowActivated"));
    call << QStringLiteral("intruder") << QStringLiteral("1");
    const QDBusPendingCall answered = caller.asyncCall(call);
    QTRY_VERIFY(answered.isFinished());
    QTest::qWait(3 * BusActivations::kIntervalMs);
    QCOMPARE(focus.size(), 0);
    for (const OpenApplication& a : source.openApplications())
        QVERIFY(a.id != QLatin1String("intruder"));
    source.stop();
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

// Thousands of calls from KWin's own connection: few focus changes, the last one told; and the
// list of applications keeps the last ones only.
void TestKWinFocusSource::aFloodIsBounded()
{
    Session session(bus_->address());
    StandInKWin& kwin = session.startKWin();
    KWinFocusSource source(session.programBus);
    QVERIFY(session.serve(source));
    QSignalSpy focus(&source, &FocusSource::focusChanged);
    QVERIFY(source.start());
    QTRY_VERIFY(source.isRunning());
    QTRY_COMPARE(focus.size(), 1);
    focus.clear();
    ScriptWorld& world = kwin.script(QLatin1String(KWinFocusSource::kPluginName))->world;
    const auto told = [&](const QString& id) {
        return !focus.isEmpty() && classOf(focus.last()) == id;
    };

    constexpr int kCalls = 5000;
    for (int i = 0; i < kCalls; ++i)
        world.activate(QStringLiteral("app%1").arg(i), 1000 + i);
    world.activate(QString(100000, u'x'), 5);
    world.activate(QStringLiteral("last"), 9);
    QTRY_VERIFY_WITH_TIMEOUT(told(QStringLiteral("last")), 30000);
    QVERIFY2(focus.size() < kCalls / 10, qPrintable(QString::number(focus.size())));

    // Applications that each keep the focus a while: the list holds the newest.
    for (int i = 0; i < BusActivations::kMaxApplications + 5; ++i) {
        const QString id = QStringLiteral("kept%1").arg(i);
        world.activate(id, 0);
        QTRY_VERIFY(told(id));
    }
    const QList<OpenApplication> apps = source.openApplications();
    QCOMPARE(apps.size(), BusActivations::kMaxApplications);
    QCOMPARE(apps.first().id, QStringLiteral("kept%1").arg(BusActivations::kMaxApplications + 4));
    QCOMPARE(apps.last().id, QStringLiteral("kept5"));
    source.stop();
}

void TestKWinFocusSource::windowsWithoutClass_data()
{
    QTest::addColumn<QString>("resourceClass");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<int>("ids");
    QTest::addColumn<qint64>("expectedPid");
    QTest::newRow("none at all") << QString() << QStringLiteral("0") << 0 << qint64(0);
    QTest::newRow("a pid that is not a number")
        << QString() << QStringLiteral("x1") << 0 << qint64(0);
    QTest::newRow("a negative pid") << QString() << QStringLiteral("-5") << 0 << qint64(0);
    QTest::newRow("a pid beyond reason") << QString() << QString(5000, u'9') << 0 << qint64(0);
    QTest::newRow("a class beyond reason")
        << QString(5000, u'a') << QStringLiteral("0") << 0 << qint64(0);
    QTest::newRow("a class alone")
        << QStringLiteral("mpv") << QStringLiteral("0") << 1 << qint64(0);
    // A process that does not exist (beyond the kernel's highest pid): no executable to add.
    QTest::newRow("a class and a pid")
        << QStringLiteral("mpv") << QStringLiteral("4194305") << 1 << qint64(4194305);
}

void TestKWinFocusSource::windowsWithoutClass()
{
    QFETCH(QString, resourceClass);
    QFETCH(QString, pid);
    QFETCH(int, ids);
    QFETCH(qint64, expectedPid);
    const FocusedWindow w = BusActivations::window(QStringLiteral("kwin"), resourceClass, pid);
    QCOMPARE(w.ids().size(), ids);
    QCOMPARE(w.pid, expectedPid);
    QVERIFY(w.window.size() < BusActivations::kMaxIdLength + 32);
}

QTEST_GUILESS_MAIN(TestKWinFocusSource)
#include "tst_kwinfocussource.moc"
