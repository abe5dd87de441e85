// The wire log of any backend: around the virtual mouse it must show what the mouse's own trace
// shows, line for line, and say why a call failed.
#include "tests/support/linkfixture.h"
#include "tests/support/wirelines.h"

#include "device/tracinghidbackend.h"

#include <QTest>

#include <cerrno>

namespace {

// The default kinds plus reports are compared line for line; opens and closes are compared on
// their own further down.
constexpr unsigned kShown = WireTrace::kDefault | WireTrace::Report;

// A device link on the tracing wrapper around a virtual mouse's backend; the wrapper's trace is
// separate from the mouse's.
struct TracedLink {
    VirtualHidBackend backend;
    // Points at a mouse owned by the backend, which is declared first so it exists when this
    // member is set.
    VirtualMouse* mouse;
    WireTrace trace;
    TracingHidBackend tracing;
    TracingSleeper sleeper;
    RecordingOwner owner;
    // Declared last because its constructor takes the tracing wrapper and sleeper, and members are
    // built in the order they are declared.
    Hid_Thread link;

    explicit TracedLink(VirtualMouse::Config config = {})
        : mouse(&backend.addMouse(config)),
          tracing(backend, trace, [](const QByteArray& path) { return path.endsWith(":report"); }),
          sleeper(backend.sleeper(), trace), link(&tracing, &sleeper)
    {
        link.setOwner(&owner);
        link.setModel(config.family, false);
        attachToMouse(link, tracing, *mouse);
        // Only the mouse's own trace is cleared after attaching; the wrapper's trace keeps what
        // attaching produced.
        backend.trace().clear();
    }
};

} // namespace

class TestTracing : public QObject {
    Q_OBJECT
private slots:
    void sameLinesAsTheVirtualMouse_data();
    void sameLinesAsTheVirtualMouse();
    void failuresWithTheirReasons();
};

void TestTracing::sameLinesAsTheVirtualMouse_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<bool>("scrambled");
    QTest::newRow("553") << false << false;
    QTest::newRow("553, scrambled") << false << true;
    QTest::newRow("560") << true << false;
}

void TestTracing::sameLinesAsTheVirtualMouse()
{
    QFETCH(bool, is560);
    QFETCH(bool, scrambled);
    VirtualMouse::Config c = is560 ? LinkFixture::family560() : VirtualMouse::Config{};
    c.isEncode = scrambled;
    TracedLink t(c);

    // Handshake first, then commands of the family, so both traces carry command traffic before
    // any report.
    QVERIFY(t.link.chkDeviceIsEnCode(0));
    // The first three bytes are 1, 2 and 3, and the rest are zero.
    uchar block[128] = {1, 2, 3};
    if (is560) {
        t.link.hid560_8CH_readProfile(block, 1);
        t.link.hid560_0CH_setProfile(block, 1);
        t.link.hid560_04H_SetCurrentDPI(2);
    } else {
        t.link.hid553_13H_SetMacroKey(1, block);
        t.link.hid553_0BH_SetCurrentDPI(3);
    }
    // Last: the two traces record the listener's thread a moment apart from the GUI thread.
    t.link.startReportListener(0);
    // The button is pressed only once the listener sits in a read, so that read picks up the
    // report.
    QTRY_VERIFY(t.mouse->blockedReaders() > 0);
    t.mouse->pressDpiButton(4);
    QTRY_COMPARE(t.owner.calls, QStringList{QStringLiteral("stage 4")});
    t.link.setListening(false);
    t.link.waitForListener();

    const QStringList seen = t.trace.lines(kShown);
    // These two checks keep the equality below from passing on traces that hold no report or no
    // wait.
    QVERIFY(seen.contains(QStringLiteral("report< 06 07 00 04")));
    QVERIFY(seen.contains(QStringLiteral("wait 120")));
    QCOMPARE(seen, t.backend.trace().lines(kShown));
    QCOMPARE(t.trace.lines(WireTrace::Open | WireTrace::Close),
             t.backend.trace().lines(WireTrace::Open | WireTrace::Close));
    QCOMPARE(t.backend.trace().errors(), QStringList());
}

void TestTracing::failuresWithTheirReasons()
{
    TracedLink t;
    // Each fault is cleared or undone before the next call, so every call fails for one reason and
    // adds one note.
    t.mouse->setFault(VirtualMouse::Fault::RefuseFeature);
    t.link.hid553_0BH_SetCurrentDPI(3);
    t.mouse->setFault(VirtualMouse::Fault::None);
    uchar block[128] = {};
    // After one output report the mouse goes away, so the next open finds no device and the note
    // carries ENODEV's text.
    t.mouse->unplugAfterOutputReports(1);
    t.link.hid553_13H_SetMacroKey(1, block);
    t.mouse->plug();
    // Plugging back in and reattaching lets the third call reach its open, which is then refused
    // with the EACCES text given here.
    attachToMouse(t.link, t.tracing, *t.mouse);
    t.mouse->refuseOpen(qt_error_string(EACCES));
    t.link.hid553_0BH_SetCurrentDPI(3);

    const QStringList notes = t.trace.lines(WireTrace::Note);
    QCOMPARE(
        notes,
        (QStringList{QStringLiteral("feature report failed: ") + qt_error_string(EPIPE),
                     QStringLiteral("open failed virtual:mouse:cmd: ") + qt_error_string(ENODEV),
                     QStringLiteral("open failed virtual:mouse:cmd: ") + qt_error_string(EACCES)}));
}

QTEST_GUILESS_MAIN(TestTracing)
#include "tst_tracing.moc"
