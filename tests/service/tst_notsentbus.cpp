// A request of the session bus whose sequence the mouse does not take: the bus answers NotSent with
// what was not sent and why, and meridax-mousectl exits 4 with that line. The service runs over a
// session on a virtual mouse, on a private bus; the session's requests are taken as the screen
// takes them.
#include "service/busnames.h"
#include "service/mouseservice.h"
#include "service/requests.h"
#include "tests/support/privatebus.h"
#include "tests/support/sessiononmouse.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

const QString kService = QLatin1String(busnames::kService);
const QString kPath = QLatin1String(busnames::kPath);
const QString kInterface = QLatin1String(busnames::kInterface);

// The screen as the service sees it, over the session alone.
class SessionControl : public MouseControl {
public:
    explicit SessionControl(Session& session) : session_(session) {}

    MouseState state() const override
    {
        MouseState s;
        s.connected = true;
        s.family = QStringLiteral("553");
        s.profile = session_.profileNo();
        for (const ProfileName& p : session_.profiles()->rows())
            s.profiles.append({p.slot, p.name});
        s.dpiStage = 1;
        s.dpiStages = 4;
        s.reportRate = requests::rateHz(session_.rateIndex());
        return s;
    }
    void whenIdle(std::function<void()> f) override { f(); }
    bool switchProfile(int slot, Sent sent) override
    {
        return session_.switchProfile(slot, std::move(sent));
    }
    void setDpiStage(int stage, Sent sent) override
    {
        session_.chooseDpiStage(stage, std::move(sent));
    }
    void setReportRate(int rateIndex, Sent sent) override
    {
        session_.chooseReportRate(rateIndex, std::move(sent));
    }
    BackupMade backup() override { return {}; }
    RestoreDone restore(const QByteArray&, bool) override { return {}; }

private:
    Session& session_;
};

struct Fault {
    enum Kind { None, Mute, Unplug };
    Kind kind = None;
    int n = 0;
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestNotSentBus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (bus_.address().isEmpty())
            QSKIP("no dbus-daemon");
        registerBusTypes();
    }
    void requestNotTaken_data();
    void requestNotTaken();

private:
    PrivateBus bus_;
};

void TestNotSentBus::requestNotTaken_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QStringList>("command"); // meridax-mousectl's, made afterwards
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("notSent"); // the error's message; empty: done

    const QStringList rate{QStringLiteral("rate"), QStringLiteral("250")};
    const QStringList next{QStringLiteral("profile"), QStringLiteral("next")};
    const QStringList stage{QStringLiteral("dpi"), QStringLiteral("stage"), QStringLiteral("3")};
    QTest::newRow("report rate, taken")
        << QStringLiteral("SetReportRate") << 125 << rate << Fault{} << QString();
    QTest::newRow("report rate, no answer")
        << QStringLiteral("SetReportRate") << 125 << rate << Fault{Fault::Mute, 1}
        << QStringLiteral("Not sent: the mouse did not answer (report rate).");
    QTest::newRow("report rate, unplugged")
        << QStringLiteral("SetReportRate") << 125 << rate << Fault{Fault::Unplug, 0}
        << QStringLiteral("Not sent: the mouse was unplugged (report rate).");
    QTest::newRow("profile switch, taken")
        << QStringLiteral("SwitchProfile") << 1 << next << Fault{} << QString();
    QTest::newRow("profile switch, no answer at its third frame")
        << QStringLiteral("SwitchProfile") << 1 << next << Fault{Fault::Mute, 3}
        << QStringLiteral("Not sent: the mouse did not answer (profile switch).");
    QTest::newRow("profile switch, unplugged after its first block report")
        << QStringLiteral("SwitchProfile") << 1 << next << Fault{Fault::Unplug, 1}
        << QStringLiteral("Not sent: the mouse was unplugged (profile switch).");
    QTest::newRow("DPI stage, no answer")
        << QStringLiteral("SetDpiStage") << 2 << stage << Fault{Fault::Mute, 1}
        << QStringLiteral("Not sent: the mouse did not answer (DPI stage).");
}

void TestNotSentBus::requestNotTaken()
{
    QFETCH(QString, method);
    QFETCH(int, argument);
    QFETCH(QStringList, command);
    QFETCH(Fault, fault);
    QFETCH(QString, notSent);

    SessionOnMouse f;
    Session& session = *f.session;
    // Found by the device check, as the program finds it: a request made after the mouse went
    // away, before its removal is noticed, is not taken either.
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("apConfig.bin"));
    {
        const DeviceEntry e = f.link.mouse->tableEntry();
        const auto hex = [](uint16_t v) { return QString::number(v, 16); };
        QSettings s(table, QSettings::IniFormat);
        s.setValue(QStringLiteral("common/deviceCount"), 1);
        s.setValue(QStringLiteral("0/vid"), hex(e.vid));
        s.setValue(QStringLiteral("0/pid"), hex(e.pid));
        s.setValue(QStringLiteral("0/usagePage"), hex(e.usagePage));
        s.setValue(QStringLiteral("0/usage"), hex(e.usage));
        s.setValue(QStringLiteral("0/usagePage2"), hex(e.usagePage2));
        s.setValue(QStringLiteral("0/usage2"), hex(e.usage2));
        s.setValue(QStringLiteral("0/isEncode"), e.isEncode);
    }
    QCOMPARE(f.link.link->findDevice(table).state, DeviceStatus::State::Connected);
    session.setReady(true);
    // The session carries out each request itself, without a screen.

    QDBusConnection server = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("s"));
    QDBusConnection client = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("c"));
    SessionControl control(session);
    MemoryAutoProfile autoProfile;
    {
        MouseService service(control, autoProfile);
        QVERIFY(service.registerOn(server));

        switch (fault.kind) {
        case Fault::None:
            break;
        case Fault::Mute:
            f.link.mouse->stopAnsweringAtFrame(fault.n);
            break;
        case Fault::Unplug:
            if (fault.n == 0)
                f.link.mouse->unplug();
            else
                f.link.mouse->unplugAfterOutputReports(fault.n);
            break;
        }

        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        call.setArguments({argument});
        QDBusPendingCall pending = client.asyncCall(call, 10000);
        QVERIFY(QTest::qWaitFor([&] { return pending.isFinished(); }, 12000));
        const QDBusMessage reply = pending.reply();
        if (notSent.isEmpty()) {
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        } else {
            QCOMPARE(reply.errorName(), QLatin1String(busnames::kErrorNotSent));
            QCOMPARE(reply.errorMessage(), notSent);
            // The page was told too.
            QCOMPARE(f.notices, QStringList{notSent});
        }

        // The tool on the same bus, with the mouse still as it was left: the status says whether
        // the mouse took it, the line says what it did not take.
        QProcess ctl;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
        ctl.setProcessEnvironment(env);
        ctl.start(QStringLiteral(MOUSECTL), command);
        QVERIFY(ctl.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([&] { return ctl.state() == QProcess::NotRunning; }, 20000));
        const QString error = QString::fromUtf8(ctl.readAllStandardError());
        QCOMPARE(ctl.exitCode(), notSent.isEmpty() ? 0 : 4);
        if (!notSent.isEmpty())
            QCOMPARE(error, QStringLiteral("meridax-mousectl: ") + notSent + u'\n');
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("c"));
    QDBusConnection::disconnectFromBus(QStringLiteral("s"));
}

QTEST_GUILESS_MAIN(TestNotSentBus)
#include "tst_notsentbus.moc"
