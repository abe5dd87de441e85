// The report listener: option bit, DPI-button reports, removal, quitting, one task at a time.
// (What the window makes of a report, the balloon text, is tested with the window.)
#include "tests/support/linkfixture.h"
#include "tests/support/wirelines.h"

#include <QTest>

namespace {
QString stage(int n)
{
    return QStringLiteral("stage %1").arg(n);
}
} // namespace

class TestListener : public QObject {
    Q_OBJECT
private slots:
    void optionBit_data();
    void optionBit();
    void failedOptionReadWritesNothingBack();
    void reports_data();
    void reports();
    void removal();
    void quitWithinOneRead();
    void entryWithoutReportInterface();
    void restartKeepsOneTask();
    void listenerBesideCommands();
};

void TestListener::optionBit_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<QStringList>("sent");
    // The option is read, one bit is set in it and it is written back: 0x05 | 0x40 gives 0x45 in
    // the fourth option byte, while the first three bytes go back as they were.
    QTest::newRow("553: bit 6 of byte 4")
        << false
        << QStringList{wire::feature({0x83}), wire::feature({0x03, 0x11, 0x22, 0x33, 0x45})};
    // Only two option bytes go back for a 560 mouse: 0x11 | 0x08 gives 0x19, and 0x22 follows
    // unchanged.
    QTest::newRow("560: bit 3 of byte 1")
        << true << QStringList{wire::feature({0x81}), wire::feature({0x01, 0x19, 0x22})};
}

void TestListener::optionBit()
{
    QFETCH(bool, is560);
    QFETCH(QStringList, sent);
    LinkFixture f(is560 ? LinkFixture::family560() : VirtualMouse::Config{});
    VirtualMouse::Memory m = f.mouse->memory();
    // Both option arrays get known bytes, so whichever family is under test starts from them.
    m.options = {0x11, 0x22, 0x33, 0x05};
    m.options560 = {0x11, 0x22};
    f.mouse->setMemory(m);

    // The option read and write are done before this call returns, since the frames are already in
    // the trace on the next line.
    f.link->startReportListener(0);
    QCOMPARE(f.lines(WireTrace::FeatureOut), sent);
    QVERIFY(f.link->listening());
    f.link->setListening(false);
    f.link->waitForListener();
    QVERIFY(f.errors().isEmpty());
}

void TestListener::failedOptionReadWritesNothingBack()
{
    LinkFixture f;
    VirtualMouse::Memory m = f.mouse->memory();
    m.options = {0x11, 0x22, 0x33, 0x05};
    f.mouse->setMemory(m);
    // With the read refused, only the read frame goes out, no write follows, and the mouse keeps
    // the options set above.
    f.mouse->setFault(VirtualMouse::Fault::RefuseGetFeature);

    f.link->startReportListener(0);
    QCOMPARE(f.lines(WireTrace::FeatureOut), QStringList{wire::feature({0x83})});
    QCOMPARE(f.mouse->memory().options, (std::array<uint8_t, 4>{0x11, 0x22, 0x33, 0x05}));
    QVERIFY(f.link->listening()); // started anyway
    f.link->setListening(false);
    f.link->waitForListener();
}

void TestListener::reports_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("stage 3") << QByteArray::fromHex("06070003") << QStringList{stage(3)};
    // The third byte is not checked: 0x99 there still gives stage 1.
    QTest::newRow("stage 1") << QByteArray::fromHex("06079901") << QStringList{stage(1)};
    QTest::newRow("stage 7") << QByteArray::fromHex("06070007") << QStringList{stage(7)};
    // Stages 0 and 9 are passed on as they come; the listener puts no range on the stage byte.
    QTest::newRow("stage 0") << QByteArray::fromHex("06070000") << QStringList{stage(0)};
    QTest::newRow("stage 9") << QByteArray::fromHex("06070009") << QStringList{stage(9)};
    // A report with a second byte other than 0x07, a first byte other than 0x06, or fewer than
    // four bytes makes no call at all.
    QTest::newRow("foreign kind") << QByteArray::fromHex("06080003") << QStringList();
    QTest::newRow("foreign first byte") << QByteArray::fromHex("05070003") << QStringList();
    QTest::newRow("three bytes") << QByteArray::fromHex("060700") << QStringList();
}

void TestListener::reports()
{
    QFETCH(QByteArray, report);
    QFETCH(QStringList, calls);
    LinkFixture f;
    f.link->startReportListener(0);

    f.mouse->sendReport(report);
    // A stage report after it proves the one before was read (and ignored if foreign).
    f.mouse->sendReport(QByteArray::fromHex("06070002"));
    calls << stage(2);
    QTRY_COMPARE(f.owner.calls, calls);

    f.link->setListening(false);
    f.link->waitForListener();
}

void TestListener::removal()
{
    LinkFixture f;
    f.link->startReportListener(0);
    // ignoreMessage also fails the test if the unplug does not log this debug message.
    QTest::ignoreMessage(QtDebugMsg, "Device removed");
    f.mouse->unplug();
    QTRY_COMPARE(f.owner.calls, QStringList{QStringLiteral("removed")});
    f.link->waitForListener();
    // After removal the listener has stopped, the entry's report path is cleared and every handle
    // is closed.
    QVERIFY(!f.link->listening());
    QVERIFY(f.link->deviceTable().at(0).reportPath.isEmpty());
    QCOMPARE(f.backend.openHandles(), 0);
}

void TestListener::quitWithinOneRead()
{
    LinkFixture f;
    f.link->startReportListener(0);
    // Quitting only once the report interface is open makes setListening(false) land while a read
    // is pending.
    QTRY_VERIFY(f.lines(WireTrace::Open).contains(QStringLiteral("open report")));
    f.link->setListening(false);
    f.link->waitForListener(); // returns once the current read times out
    QCOMPARE(f.backend.openHandles(), 0);
    QVERIFY(f.owner.calls.isEmpty());
}

void TestListener::entryWithoutReportInterface()
{
    LinkFixture f;
    DeviceTable t = f.link->deviceTable();
    // With the report path cleared there is no report interface to open, so the listener ends
    // without opening one.
    t[0].reportPath.clear();
    f.link->setDeviceTable(t);
    f.link->startReportListener(0);
    f.link->waitForListener();
    QVERIFY(f.link->listening()); // ends at once; the flag stays as it was
    QCOMPARE(f.lines(WireTrace::Open).filter(QStringLiteral("report")), QStringList());
}

void TestListener::restartKeepsOneTask()
{
    // A second start while the first task waits in its read: the first ends before the second
    // opens the report interface, so the two never share the handle.
    LinkFixture f;
    f.link->startReportListener(0);
    f.link->startReportListener(0);
    f.mouse->sendReport(QByteArray::fromHex("06070004"));
    QTRY_COMPARE(f.owner.calls, QStringList{stage(4)});
    // Checked once, after the report arrived: at most one handle is open at this point.
    QVERIFY(f.backend.openHandles() <= 1);
    f.link->setListening(false);
    f.link->waitForListener();
    QCOMPARE(f.backend.openHandles(), 0);
}

void TestListener::listenerBesideCommands()
{
    // The GUI thread handshakes and sends while the listener delivers reports.
    LinkFixture f;
    f.link->startReportListener(0);
    // Thirty rounds each send a report, handshake and set a stage on the GUI thread; processEvents
    // lets the listener's queued calls to the owner through.
    for (int i = 0; i < 30; ++i) {
        f.mouse->sendReport(QByteArray::fromHex("06070001"));
        QVERIFY(f.link->chkDeviceIsEnCode(0));
        f.link->hid553_0BH_SetCurrentDPI(uchar(1 + i % 5));
        QCoreApplication::processEvents();
    }
    // Exactly thirty "stage 1" calls: no report was lost or delivered twice while the commands
    // ran.
    QTRY_COMPARE(f.owner.calls, QStringList(30, stage(1)));
    f.link->setListening(false);
    f.link->waitForListener();
    QVERIFY(f.errors().isEmpty());
}

QTEST_GUILESS_MAIN(TestListener)
#include "tst_listener.moc"
