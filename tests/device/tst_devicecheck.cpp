// The device check's outcome as a value: which mouse is there, whether it opens, and why not; the
// reasons the backends give; the log line once per change.
#include "tests/support/linkfixture.h"

#include "device/devicestatus.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

namespace {

using State = DeviceStatus::State;

// The global settings file naming these mice, in this order.
QString writeTable(const QTemporaryDir& dir, const QList<VirtualMouse*>& mice)
{
    // The file carries a .bin name but is written in INI format through QSettings.
    const QString path = dir.filePath(QStringLiteral("apConfig.bin"));
    QSettings s(path, QSettings::IniFormat);
    // Entries are stored in groups named 0, 1, … Each id is saved as bare lowercase hex; a pid of
    // 0x101 becomes "101".
    s.setValue(QStringLiteral("common/deviceCount"), mice.size());
    for (int i = 0; i < mice.size(); ++i) {
        const DeviceEntry e = mice[i]->tableEntry();
        const auto hex = [](uint16_t v) { return QString::number(v, 16); };
        s.beginGroup(QString::number(i));
        s.setValue(QStringLiteral("vid"), hex(e.vid));
        s.setValue(QStringLiteral("pid"), hex(e.pid));
        s.setValue(QStringLiteral("usagePage"), hex(e.usagePage));
        s.setValue(QStringLiteral("usage"), hex(e.usage));
        s.setValue(QStringLiteral("usagePage2"), hex(e.usagePage2));
        s.setValue(QStringLiteral("usage2"), hex(e.usage2));
        s.setValue(QStringLiteral("isEncode"), e.isEncode);
        s.endGroup();
    }
    return path;
}

// What each mouse of a row is like.
enum Mouse { Answers, Refuses, OtherCode, Unplugged, Vanishes };

// Mice that vanish right after the device check has enumerated them, before their handshake.
class VanishingBackend : public ForwardingHidBackend {
public:
    using ForwardingHidBackend::ForwardingHidBackend;
    // The mice listed here are unplugged as soon as any enumeration has finished.
    QList<VirtualMouse*> vanishing;

    // The inner backend's list is captured first and the mice are unplugged after it. They
    // therefore still appear as found and only fail when the check tries to talk to them.
    QList<HidInterfaceInfo> enumerate(uint16_t vid, uint16_t pid) override
    {
        QList<HidInterfaceInfo> found = inner().enumerate(vid, pid);
        for (VirtualMouse* m : vanishing)
            m->unplug();
        return found;
    }
};

// Collects the text of every message in the "mouse.link" category; messages in other categories go
// to the handler that was installed before.
QStringList logged;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (qstrcmp(context.category, "mouse.link") == 0)
        logged << text;
    else if (previousHandler)
        previousHandler(type, context, text);
}

} // namespace

Q_DECLARE_METATYPE(QList<Mouse>)

class TestDeviceCheck : public QObject {
    Q_OBJECT
private slots:
    // The handler is installed once for the whole test case and restored at the end. init()
    // empties the log before each test function.
    void initTestCase() { previousHandler = qInstallMessageHandler(recordMessage); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }
    void init() { logged.clear(); }

    void findDevice_data();
    void findDevice();
    void reasonsOfTheBackend();
    void loggedOncePerChange();
    void removal();
};

// The columns give the expected outcome. entry is the table index the status points at, or -1 when
// it points at none. reason is the system's error text, or empty.
void TestDeviceCheck::findDevice_data()
{
    QTest::addColumn<QList<Mouse>>("mice");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("reason");

    // none is an empty QString. denied is the platform's text for EACCES, the same text the
    // refusing mice are given.
    const QString none, denied = qt_error_string(EACCES);
    QTest::newRow("empty table") << QList<Mouse>{} << int(State::NoMouse) << -1 << none;
    QTest::newRow("unplugged") << QList<Mouse>{Unplugged} << int(State::NoMouse) << -1 << none;
    QTest::newRow("answers") << QList<Mouse>{Answers} << int(State::Connected) << 0 << none;
    QTest::newRow("may not be opened")
        << QList<Mouse>{Refuses} << int(State::NotOpenable) << 0 << denied;
    // It cannot read the frame, so it has no answer to give when asked for one.
    QTest::newRow("another code") << QList<Mouse>{OtherCode} << int(State::NoAnswer) << 0
                                  << qt_error_string(EPIPE);
    // A mouse that refuses to open does not stop the check: the good mouse at index 1 is
    // connected.
    QTest::newRow("a refusing one before a good one")
        << QList<Mouse>{Refuses, Answers} << int(State::Connected) << 1 << none;
    // Among a mouse that cannot answer, one that is unplugged and one that refuses to open, the
    // refusal is reported, with its index 2 and its reason.
    QTest::newRow("a refusing one says more than a silent one")
        << QList<Mouse>{OtherCode, Unplugged, Refuses} << int(State::NotOpenable) << 2 << denied;
    QTest::newRow("gone before its handshake")
        << QList<Mouse>{Vanishes} << int(State::NoMouse) << -1 << none;
    QTest::newRow("gone, and a refusing one")
        << QList<Mouse>{Vanishes, Refuses} << int(State::NotOpenable) << 1 << denied;
    // With two refusals, the status names the first one, entry 0.
    QTest::newRow("the first refusing one")
        << QList<Mouse>{Refuses, Refuses} << int(State::NotOpenable) << 0 << denied;
}

void TestDeviceCheck::findDevice()
{
    QFETCH(QList<Mouse>, mice);
    QFETCH(int, state);
    QFETCH(int, entry);
    QFETCH(QString, reason);

    VirtualHidBackend backend;
    VanishingBackend vanishing(backend);
    QList<VirtualMouse*> added;
    for (int i = 0; i < mice.size(); ++i) {
        VirtualMouse::Config c;
        // Each mouse gets its own name and pid, so the table entries differ and the expected path
        // for entry i is virtual:m<i>:cmd.
        c.name = "m" + QByteArray::number(i);
        c.pid = uint16_t(0x100 + i);
        // Only OtherCode mice scramble, and they use a code different from the one the other mice
        // use.
        c.isEncode = mice[i] == OtherCode;
        c.sCode = mice[i] == OtherCode ? "999999" : "413827";
        VirtualMouse& m = backend.addMouse(c);
        if (mice[i] == Refuses)
            m.refuseOpen(qt_error_string(EACCES));
        if (mice[i] == Vanishes)
            vanishing.vanishing << &m;
        added << &m;
    }
    QTemporaryDir dir;
    // The table is written while every mouse is still plugged in, so Unplugged mice stay listed
    // although they are absent.
    const QString table = writeTable(dir, added);
    for (int i = 0; i < mice.size(); ++i)
        if (mice[i] == Unplugged)
            added[i]->unplug();

    // The link enumerates through the vanishing wrapper, while the wrapper forwards to the real
    // backend.
    Hid_Thread link(&vanishing, &backend.sleeper());
    const DeviceStatus status = link.findDevice(table);
    QCOMPARE(int(status.state), state);
    QCOMPARE(status.entry, entry);
    QCOMPARE(status.path, entry < 0 ? QString() : QStringLiteral("virtual:m%1:cmd").arg(entry));
    QCOMPARE(status.reason, reason);
    // The status the link keeps must equal the one findDevice returned.
    QCOMPARE(link.status(), status);
    if (status.state == State::Connected)
        QCOMPARE(link.currentDevice(), entry);
    QVERIFY(link.linkFree());
    QCOMPARE(backend.openHandles(), 0);
    if (!mice.contains(OtherCode)) // which sees garbled frames
        QCOMPARE(backend.trace().errors(), QStringList());
}

void TestDeviceCheck::reasonsOfTheBackend()
{
    // Refused opens, refused reports and a mouse gone each leave the system's words, per handle
    // and, for an open, per thread; the transport keeps them for the check.
    LinkFixture f;
    HidBackend& b = f.backend;
    f.mouse->refuseOpen(qt_error_string(EACCES));
    // A failed open has no handle, so its reason is read with a null handle.
    QVERIFY(!b.openPath("virtual:mouse:cmd"));
    QCOMPARE(b.error(nullptr), qt_error_string(EACCES));
    // A path with no mouse behind it fails with the ENOENT text.
    QVERIFY(!b.openPath("virtual:nothing:cmd"));
    QCOMPARE(b.error(nullptr), qt_error_string(ENOENT));

    // An empty reason lifts the refusal, so this open succeeds.
    f.mouse->refuseOpen({});
    HidHandle* h = b.openPath("virtual:mouse:cmd");
    QVERIFY(h);
    f.mouse->setFault(VirtualMouse::Fault::RefuseFeature);
    const uint8_t frame[9] = {};
    // The failed report returns -1, and its reason is kept on the handle.
    QCOMPARE(b.sendFeatureReport(h, frame, sizeof frame), -1);
    QCOMPARE(b.error(h), qt_error_string(EPIPE));
    // Once the mouse is gone, the same handle reports the ENODEV text in place of EPIPE.
    f.mouse->unplug();
    QCOMPARE(b.sendFeatureReport(h, frame, sizeof frame), -1);
    QCOMPARE(b.error(h), qt_error_string(ENODEV));
    b.close(h);

    // The transport: an exchange that failed, then an open that failed.
    f.mouse->plug();
    attachToMouse(*f.link, f.backend, *f.mouse);
    f.link->hid553_0BH_SetCurrentDPI(2);
    QCOMPARE(int(f.link->transport().lastFailure().kind), int(TransferFailure::Kind::Exchange));
    QCOMPARE(f.link->transport().lastFailure().reason, qt_error_string(EPIPE));
    // With the fault cleared but opens refused, the next command fails at the open instead.
    // lastFailure then records the kind, the path and the reason of that open.
    f.mouse->setFault(VirtualMouse::Fault::None);
    f.mouse->refuseOpen(qt_error_string(EACCES));
    f.link->hid553_0BH_SetCurrentDPI(2);
    const TransferFailure failure = f.link->transport().lastFailure();
    QCOMPARE(int(failure.kind), int(TransferFailure::Kind::Open));
    QCOMPARE(failure.path, QByteArray("virtual:mouse:cmd"));
    QCOMPARE(failure.reason, qt_error_string(EACCES));
    // After the failed open, the first table entry is left without a command path.
    QVERIFY(f.link->deviceTable().at(0).commandPath.isEmpty());
}

void TestDeviceCheck::loggedOncePerChange()
{
    // Calls findDevice four times with two distinct outcomes. Only the two changes log a line and
    // emit statusChanged; a repeated outcome does neither.
    VirtualHidBackend backend;
    VirtualMouse& mouse = backend.addMouse({});
    QTemporaryDir dir;
    const QString table = writeTable(dir, {&mouse});
    Hid_Thread link(&backend, &backend.sleeper());
    // The spy exists before the first check, so the change to NotOpenable counts as the first of
    // the two signals.
    QSignalSpy changes(&link, &Hid_Thread::statusChanged);

    mouse.refuseOpen(qt_error_string(EACCES));
    link.findDevice(table);
    link.findDevice(table);
    mouse.refuseOpen({});
    link.findDevice(table);
    link.findDevice(table);

    QCOMPARE(
        logged,
        (QStringList{QStringLiteral("a supported mouse at virtual:mouse:cmd cannot be opened: ") +
                         qt_error_string(EACCES),
                     QStringLiteral("mouse connected at virtual:mouse:cmd")}));
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.at(1).at(0).value<DeviceStatus>().state, State::Connected);
}

void TestDeviceCheck::removal()
{
    // The mouse in use going away is a change of the status too; the owner hears of it after.
    VirtualHidBackend backend;
    VirtualMouse& mouse = backend.addMouse({});
    QTemporaryDir dir;
    const QString table = writeTable(dir, {&mouse});
    RecordingOwner owner;
    Hid_Thread link(&backend, &backend.sleeper());
    link.setOwner(&owner);
    QCOMPARE(int(link.findDevice(table).state), int(State::Connected));
    // The listener runs on entry 0. The QTRY waits until it is blocked reading, so the unplug
    // below hits a reader in the middle of a read.
    link.startReportListener(0);
    QTRY_VERIFY(mouse.blockedReaders() > 0);

    QSignalSpy changes(&link, &Hid_Thread::statusChanged);
    // Declares the expected debug message so QTest does not print it.
    QTest::ignoreMessage(QtDebugMsg, "Device removed");
    mouse.unplug();
    // The owner is told on another thread, so the test polls until the "removed" call arrives.
    QTRY_COMPARE(owner.calls, QStringList{QStringLiteral("removed")});
    QCOMPARE(changes.size(), 1);
    QCOMPARE(int(link.status().state), int(State::Removed));
    QCOMPARE(link.status().path, QStringLiteral("virtual:mouse:cmd"));
    // Only the earlier connection line is in the "mouse.link" log; the removal adds no line there.
    QCOMPARE(logged, QStringList{QStringLiteral("mouse connected at virtual:mouse:cmd")});
    // Waits for the listener thread to finish before the link goes out of scope.
    link.waitForListener();
}

QTEST_GUILESS_MAIN(TestDeviceCheck)
#include "tst_devicecheck.moc"
