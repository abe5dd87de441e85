// The session-bus service on a private bus, over a stand-in for the screen: what its properties
// show, what PropertiesChanged tells, which requests it carries out or refuses and with what
// answer, and that a request waits for the transfer under way.
#include "service/busnames.h"
#include "service/mouseservice.h"
#include "tests/support/privatebus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QtTest>

#include <deque>

namespace {

const QString kService = QLatin1String(busnames::kService);
const QString kPath = QLatin1String(busnames::kPath);
const QString kInterface = QLatin1String(busnames::kInterface);
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// The screen as the service sees it: a state to set, and a note of every request carried out.
// While busy, requests wait as they would for a command under way.
class FakeControl : public MouseControl {
public:
    MouseState s;
    QStringList calls;
    bool busy = false;
    std::deque<std::function<void()>> waiting;

    FakeControl()
    {
        s.connected = true;
        s.family = QStringLiteral("553");
        s.profile = 0;
        s.profiles = {{0, QStringLiteral("Standard")}, {1, QStringLiteral("profile_0")}};
        s.dpiStage = 2;
        s.dpiStages = 4;
        s.reportRate = 1000;
    }

    void endTransfer()
    {
        busy = false;
        while (!waiting.empty()) {
            auto f = std::move(waiting.front());
            waiting.pop_front();
            f();
        }
    }

    MouseState state() const override { return s; }
    void whenIdle(std::function<void()> f) override
    {
        if (busy)
            waiting.push_back(std::move(f));
        else
            f();
    }
    bool switchProfile(int slot, Sent sent) override
    {
        calls << QStringLiteral("switch %1").arg(slot);
        s.profile = slot;
        sent(QString());
        return true;
    }
    void setDpiStage(int stage, Sent sent) override
    {
        calls << QStringLiteral("stage %1").arg(stage);
        s.dpiStage = stage;
        sent(QString());
    }
    void setReportRate(int rateIndex, Sent sent) override
    {
        calls << QStringLiteral("rate %1").arg(rateIndex);
        sent(QString());
    }
    BackupMade backup() override
    {
        calls << QStringLiteral("backup");
        return {QByteArrayLiteral("{}"), {QStringLiteral("macro/x.bin: why")}};
    }
    RestoreDone restore(const QByteArray& data, bool dryRun) override
    {
        calls << QStringLiteral("restore %1 %2").arg(QString::fromLatin1(data)).arg(dryRun);
        if (data == "bad")
            return {QStringLiteral("the file is not a backup of this program"), {}, {}};
        return {
            std::nullopt,
            {{QStringLiteral("file"), QStringLiteral("setting/p1.bin"), QStringLiteral("replace")}},
            dryRun ? QString() : QStringLiteral("/kept.json")};
    }
};

// The rules file's switch, counting its writes.
class CountingAutoProfile : public MemoryAutoProfile {
public:
    int writes = 0;
    void setEnabled(bool on) override
    {
        ++writes;
        MemoryAutoProfile::setEnabled(on);
    }
};

class ChangeRecorder : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> changes;
public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        if (interface == kInterface)
            changes << changed;
    }
};

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << QString::fromLatin1(n);
    return out;
}

} // namespace

class TestMouseService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (bus_.address().isEmpty())
            QSKIP("no dbus-daemon");
        registerBusTypes();
    }

    void init()
    {
        server_ = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("server"));
        client_ = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("client"));
        control_ = std::make_unique<FakeControl>();
        autoProfile_ = std::make_unique<CountingAutoProfile>();
        service_ = std::make_unique<MouseService>(*control_, *autoProfile_);
        QVERIFY(service_->registerOn(server_));
        recorder_ = std::make_unique<ChangeRecorder>();
        QVERIFY(client_.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"),
                                recorder_.get(),
                                SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    }

    void cleanup()
    {
        service_.reset();
        recorder_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("server"));
    }

    void propertiesShowTheState();
    void propertiesChangedTellsWhatChanged_data();
    void propertiesChangedTellsWhatChanged();
    void requests_data();
    void requests();
    void aRequestWaitsForTheTransferUnderWay();
    void automaticProfilesCanBeSwitched();
    void windowActivationsReachTheirHandler();
    void backupAndRestore();
    void withoutTheName();
    void theWaitingRequestsAreBounded();
    void aRequestWhoseCallerStoppedWaitingIsDropped_data();
    void aRequestWhoseCallerStoppedWaitingIsDropped();
    void aBurstOfAutoProfileChangesIsWrittenOnce();

private:
    // A method call from the client, answered while the test's event loop runs the server.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& args)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, interface, method);
        m.setArguments(args);
        QDBusPendingCall pending = client_.asyncCall(m, 5000);
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }, 6000))
            return {};
        return pending.reply();
    }
    QVariantMap all()
    {
        return qdbus_cast<QVariantMap>(
            call(kProperties, QStringLiteral("GetAll"), {kInterface}).arguments().value(0));
    }

    PrivateBus bus_;
    QDBusConnection server_{QString()};
    QDBusConnection client_{QString()};
    std::unique_ptr<FakeControl> control_;
    std::unique_ptr<CountingAutoProfile> autoProfile_;
    std::unique_ptr<MouseService> service_;
    std::unique_ptr<ChangeRecorder> recorder_;
};

void TestMouseService::propertiesShowTheState()
{
    const QVariantMap p = all();
    QCOMPARE(p.value(QStringLiteral("Connected")).toBool(), true);
    QCOMPARE(p.value(QStringLiteral("Family")).toString(), QStringLiteral("553"));
    QCOMPARE(p.value(QStringLiteral("Profile")).toInt(), 0);
    QCOMPARE(qdbus_cast<BusProfiles>(p.value(QStringLiteral("Profiles"))), control_->s.profiles);
    QCOMPARE(p.value(QStringLiteral("DpiStage")).toInt(), 2);
    QCOMPARE(p.value(QStringLiteral("DpiStages")).toInt(), 4);
    QCOMPARE(p.value(QStringLiteral("ReportRate")).toInt(), 1000);
    QCOMPARE(p.value(QStringLiteral("AutoProfile")).toBool(), false);
    QCOMPARE(p.size(), 8);
}

void TestMouseService::propertiesChangedTellsWhatChanged_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("nothing") << 0 << QStringList();
    QTest::newRow("the stage, by the mouse's button") << 1 << names({"DpiStage"});
    QTest::newRow("a profile renamed") << 2 << names({"Profiles"});
    QTest::newRow("the mouse pulled out") << 3 << names({"Connected"});
    QTest::newRow("profile and stages at once") << 4 << names({"DpiStages", "Profile"});
}

// Whoever changed it: the service reads the state again and tells exactly what differs, once.
void TestMouseService::propertiesChangedTellsWhatChanged()
{
    QFETCH(int, change);
    QFETCH(QStringList, told);
    MouseState& s = control_->s;
    switch (change) {
    case 1:
        s.dpiStage = 3;
        break;
    case 2:
        s.profiles[1].name = QStringLiteral("Sniper");
        break;
    case 3:
        s.connected = false;
        break;
    case 4:
        s.profile = 1;
        s.dpiStages = 2;
        break;
    }
    service_->refresh();
    service_->refresh(); // the second finds nothing new
    // A property read afterwards arrives after any signal the first refresh sent.
    all();
    if (told.isEmpty()) {
        QVERIFY(recorder_->changes.isEmpty());
        return;
    }
    QTRY_COMPARE(recorder_->changes.size(), 1);
    const QVariantMap changed = recorder_->changes.first();
    QCOMPARE(changed.keys(), told);
    if (change == 2)
        QCOMPARE(qdbus_cast<BusProfiles>(changed.value(QStringLiteral("Profiles"))), s.profiles);
    if (change == 1)
        QCOMPARE(changed.value(QStringLiteral("DpiStage")).toInt(), 3);
}

void TestMouseService::requests_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("error");   // empty: answered
    QTest::addColumn<QVariant>("answer"); // the reply's first value, when it has one
    QTest::addColumn<QStringList>("calls");

    const QString noMouse = QLatin1String(busnames::kErrorNoMouse);
    const QString refused = QLatin1String(busnames::kErrorRefused);
    QTest::newRow("switch") << true << QStringLiteral("SwitchProfile") << QVariantList{1}
                            << QString() << QVariant() << names({"switch 1"});
    QTest::newRow("switch to the one in use sends nothing")
        << true << QStringLiteral("SwitchProfile") << QVariantList{0} << QString() << QVariant()
        << QStringList();
    QTest::newRow("switch to a slot nobody lists")
        << true << QStringLiteral("SwitchProfile") << QVariantList{7} << refused
        << QVariant(QStringLiteral("there is no profile in slot 7")) << QStringList();
    QTest::newRow("switch without a mouse")
        << false << QStringLiteral("SwitchProfile") << QVariantList{1} << noMouse
        << QVariant(QStringLiteral("no mouse is connected")) << QStringList();
    QTest::newRow("next") << true << QStringLiteral("StepProfile") << QVariantList{1} << QString()
                          << QVariant(1) << names({"switch 1"});
    QTest::newRow("previous goes round")
        << true << QStringLiteral("StepProfile") << QVariantList{-1} << QString() << QVariant(1)
        << names({"switch 1"});
    QTest::newRow("stage") << true << QStringLiteral("SetDpiStage") << QVariantList{3} << QString()
                           << QVariant() << names({"stage 3"});
    QTest::newRow("stage beyond those in use")
        << true << QStringLiteral("SetDpiStage") << QVariantList{5} << refused
        << QVariant(QStringLiteral("stage 5 is not in use: the mouse uses stages 1 to 4"))
        << QStringList();
    QTest::newRow("stage without a mouse")
        << false << QStringLiteral("SetDpiStage") << QVariantList{1} << noMouse << QVariant()
        << QStringList();
    QTest::newRow("rate, by its place in the list")
        << true << QStringLiteral("SetReportRate") << QVariantList{250} << QString() << QVariant()
        << names({"rate 1"});
    QTest::newRow("rate not offered")
        << true << QStringLiteral("SetReportRate") << QVariantList{300} << refused
        << QVariant(QStringLiteral("300 Hz is not offered: the rates are 125, 250, 500, 1000 Hz"))
        << QStringList();
    QTest::newRow("backup needs no mouse")
        << false << QStringLiteral("Backup") << QVariantList() << QString()
        << QVariant(QByteArrayLiteral("{}")) << names({"backup"});
    QTest::newRow("a bad backup is refused")
        << false << QStringLiteral("Restore") << QVariantList{QByteArrayLiteral("bad"), false}
        << refused << QVariant(QStringLiteral("the file is not a backup of this program"))
        << names({"restore bad 0"});
}

void TestMouseService::requests()
{
    QFETCH(bool, connected);
    QFETCH(QString, method);
    QFETCH(QVariantList, args);
    QFETCH(QString, error);
    QFETCH(QVariant, answer);
    QFETCH(QStringList, calls);
    control_->s.connected = connected;
    service_->refresh();

    const QDBusMessage reply = call(kInterface, method, args);
    if (error.isEmpty()) {
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        if (answer.isValid())
            QCOMPARE(reply.arguments().value(0), answer);
    } else {
        QCOMPARE(reply.errorName(), error);
        if (answer.isValid())
            QCOMPARE(reply.errorMessage(), answer.toString());
    }
    QCOMPARE(control_->calls, calls);
}

// Two requests during a transfer: neither runs nor is answered until it has ended, then both, in
// the order they came.
void TestMouseService::aRequestWaitsForTheTransferUnderWay()
{
    control_->busy = true;
    QDBusMessage first =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("SetDpiStage"));
    first << 3;
    QDBusMessage second = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                         QStringLiteral("SwitchProfile"));
    second << 1;
    QDBusPendingCall a = client_.asyncCall(first, 5000);
    QDBusPendingCall b = client_.asyncCall(second, 5000);
    QTRY_COMPARE(control_->waiting.size(), size_t(2));
    QTest::qWait(50);
    QVERIFY(!a.isFinished() && !b.isFinished());
    QVERIFY(control_->calls.isEmpty());

    control_->endTransfer();
    QTRY_VERIFY(a.isFinished() && b.isFinished());
    QVERIFY(!a.isError() && !b.isError());
    QCOMPARE(control_->calls, (names({"stage 3", "switch 1"})));
    // One signal per request carried out, each with what it changed.
    QTRY_COMPARE(recorder_->changes.size(), 2);
    QCOMPARE(recorder_->changes.at(0).keys(), names({"DpiStage"}));
    QCOMPARE(recorder_->changes.at(1).keys(), names({"Profile"}));
}

void TestMouseService::automaticProfilesCanBeSwitched()
{
    const QDBusMessage set =
        call(kProperties, QStringLiteral("Set"),
             {kInterface, QStringLiteral("AutoProfile"), QVariant::fromValue(QDBusVariant(true))});
    QCOMPARE(set.type(), QDBusMessage::ReplyMessage);
    QVERIFY(autoProfile_->isEnabled());
    QTRY_COMPARE(recorder_->changes.size(), 1);
    QCOMPARE(recorder_->changes.first(), (QVariantMap{{QStringLiteral("AutoProfile"), true}}));
    QCOMPARE(all().value(QStringLiteral("AutoProfile")).toBool(), true);

    // Turned off elsewhere (the tray): told at the next refresh.
    autoProfile_->setEnabled(false);
    service_->refresh();
    QTRY_COMPARE(recorder_->changes.size(), 2);
    QCOMPARE(recorder_->changes.last(), (QVariantMap{{QStringLiteral("AutoProfile"), false}}));
}

// The desktop helper's call: the window's class and pid reach the focus source as given, with the
// caller's unique name for the source to check; without a handler the call is answered and
// ignored.
void TestMouseService::windowActivationsReachTheirHandler()
{
    QCOMPARE(call(kInterface, QStringLiteral("WindowActivated"),
                  {QStringLiteral("steam_app_730"), QStringLiteral("4242")})
                 .type(),
             QDBusMessage::ReplyMessage);
    QStringList seen;
    QStringList senders;
    service_->setWindowActivatedHandler(
        [&](const QString& sender, const QString& resourceClass, const QString& pid) {
            senders << sender;
            seen << resourceClass + u'/' + pid;
        });
    QCOMPARE(call(kInterface, QStringLiteral("WindowActivated"),
                  {QStringLiteral("steam_app_730"), QStringLiteral("4242")})
                 .type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(call(kInterface, QStringLiteral("WindowActivated"), {QString(), QStringLiteral("0")})
                 .type(),
             QDBusMessage::ReplyMessage);
    QCOMPARE(seen, (QStringList{QStringLiteral("steam_app_730/4242"), QStringLiteral("/0")}));
    QCOMPARE(senders.size(), 2);
    QVERIFY2(senders.first().startsWith(u':'), qPrintable(senders.first()));
    service_->setWindowActivatedHandler({});
}

void TestMouseService::backupAndRestore()
{
    const QDBusMessage backup = call(kInterface, QStringLiteral("Backup"), {});
    QCOMPARE(backup.arguments().value(0).toByteArray(), QByteArrayLiteral("{}"));
    QCOMPARE(backup.arguments().value(1).toStringList(), names({"macro/x.bin: why"}));

    for (bool dryRun : {true, false}) {
        const QDBusMessage restore =
            call(kInterface, QStringLiteral("Restore"), {QByteArrayLiteral("good"), dryRun});
        QCOMPARE(restore.type(), QDBusMessage::ReplyMessage);
        const BusChanges changes = qdbus_cast<BusChanges>(restore.arguments().value(0));
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().action, QStringLiteral("replace"));
        QCOMPARE(restore.arguments().value(1).toString(),
                 dryRun ? QString() : QStringLiteral("/kept.json"));
    }
    QCOMPARE(control_->calls, (names({"backup", "restore good 1", "restore good 0"})));
}

// A second program on the same bus, or none at all: no service, one line in the log, and the
// program goes on.
void TestMouseService::withoutTheName()
{
    FakeControl control;
    MemoryAutoProfile autoProfile;
    QDBusConnection other = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("other"));
    {
        MouseService second(control, autoProfile);
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(QStringLiteral("^no com.meridax.Mouse interface: "
                                                               "the name is taken")));
        QVERIFY(!second.registerOn(other));
        QVERIFY(!second.isRegistered());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    {
        MouseService none(control, autoProfile);
        const QDBusConnection nowhere = QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere"));
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral(
                                            "^no session bus, so no com.meridax.Mouse interface")));
        QVERIFY(!none.registerOn(nowhere));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("nowhere"));
    // The first is still there.
    QCOMPARE(all().value(QStringLiteral("Profile")).toInt(), 0);
}

// More requests than may wait: the surplus is answered Busy at once, and never carried out.
void TestMouseService::theWaitingRequestsAreBounded()
{
    control_->busy = true;
    QList<QDBusPendingCall> calls;
    const int n = busnames::kMaxWaitingRequests + 3;
    for (int i = 0; i < n; ++i) {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                        QStringLiteral("SetDpiStage"));
        m << 1 + i % 4;
        calls << client_.asyncCall(m, 5000);
    }
    QTRY_COMPARE(int(control_->waiting.size()), busnames::kMaxWaitingRequests);
    for (int i = busnames::kMaxWaitingRequests; i < n; ++i) {
        QTRY_VERIFY(calls[i].isFinished());
        QCOMPARE(calls[i].error().name(), QLatin1String(busnames::kErrorBusy));
    }
    for (int i = 0; i < busnames::kMaxWaitingRequests; ++i)
        QVERIFY(!calls[i].isFinished());
    control_->endTransfer();
    for (int i = 0; i < busnames::kMaxWaitingRequests; ++i) {
        QTRY_VERIFY(calls[i].isFinished());
        QVERIFY(!calls[i].isError());
    }
    QCOMPARE(control_->calls.size(), busnames::kMaxWaitingRequests);
    QCOMPARE(service_->waitingRequests(), 0);
    // Room again once they ran.
    QCOMPARE(call(kInterface, QStringLiteral("SetDpiStage"), {2}).type(),
             QDBusMessage::ReplyMessage);
}

// A request whose caller left the bus, or stopped waiting, before its turn is not carried out
// when its turn comes; one whose caller waits is.
void TestMouseService::aRequestWhoseCallerStoppedWaitingIsDropped_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QStringList>("carriedOut");
    QTest::newRow("still waiting") << QStringLiteral("waits") << names({"stage 3"});
    QTest::newRow("left the bus") << QStringLiteral("left") << QStringList();
    QTest::newRow("its answer time passed") << QStringLiteral("late") << QStringList();
}

void TestMouseService::aRequestWhoseCallerStoppedWaitingIsDropped()
{
    QFETCH(QString, caller);
    QFETCH(QStringList, carriedOut);
    control_->busy = true;
    if (caller == QLatin1String("late"))
        service_->setCallerPatience(50);
    std::optional<QDBusConnection> leaving =
        QDBusConnection::connectToBus(bus_.address(), QStringLiteral("leaving"));
    QDBusMessage m =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("SetDpiStage"));
    m << 3;
    const QString unique = leaving->baseService();
    std::optional<QDBusPendingCall> pending = leaving->asyncCall(m, 5000);
    QTRY_COMPARE(control_->waiting.size(), size_t(1));
    if (caller == QLatin1String("left")) {
        pending.reset();
        leaving.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("leaving"));
        // The bus has forgotten the caller's name.
        QTRY_VERIFY(!client_.interface()->isServiceRegistered(unique).value());
        QTest::qWait(100);
    } else if (caller == QLatin1String("late")) {
        QTest::qWait(200);
    }
    control_->endTransfer();
    QTest::qWait(100);
    QCOMPARE(control_->calls, carriedOut);
    QCOMPARE(control_->s.dpiStage, carriedOut.isEmpty() ? 2 : 3);
    if (caller == QLatin1String("waits")) {
        QTRY_VERIFY(pending->isFinished());
        QVERIFY(!pending->isError());
    }
    pending.reset();
    leaving.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("leaving"));
}

// 2,000 AutoProfile changes in a row write the rules file twice at most (the first and the last);
// the property and the file end with the last value.
void TestMouseService::aBurstOfAutoProfileChangesIsWrittenOnce()
{
    QList<QDBusPendingCall> calls;
    for (int i = 0; i < 2000; ++i) {
        QDBusMessage m =
            QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Set"));
        m << kInterface << QStringLiteral("AutoProfile")
          << QVariant::fromValue(QDBusVariant(i % 2 == 0));
        calls << client_.asyncCall(m, 20000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(calls.last().isFinished(), 20000);
    // The last value was false (i = 1999).
    QCOMPARE(all().value(QStringLiteral("AutoProfile")).toBool(), false);
    QTRY_VERIFY(!autoProfile_->isEnabled() && autoProfile_->writes > 0);
    QTest::qWait(2 * MouseService::kAutoProfileQuietMs);
    QVERIFY2(autoProfile_->writes <= 2, qPrintable(QString::number(autoProfile_->writes)));
    QCOMPARE(autoProfile_->isEnabled(), false);

    // A single change after the burst is written at once.
    QCOMPARE(
        call(kProperties, QStringLiteral("Set"),
             {kInterface, QStringLiteral("AutoProfile"), QVariant::fromValue(QDBusVariant(true))})
            .type(),
        QDBusMessage::ReplyMessage);
    QVERIFY(autoProfile_->isEnabled());
}

QTEST_GUILESS_MAIN(TestMouseService)
#include "tst_mouseservice.moc"
