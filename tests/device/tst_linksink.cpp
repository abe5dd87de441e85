// The feature operations send named steps through a sink: run at once on a link of the GUI
// thread, or as one job per user action on the device worker. Both must put the same bytes and
// waits on the wire, bring the same answers back to the GUI thread, and a job that fails must stop
// at its failing step.
#include "buttons/buttonassignment.h"
#include "buttons/macrotransfer.h"
#include "device/deviceworker.h"
#include "device/hid_thread.h"
#include "device/linksink.h"
#include "model/mousecontext.h"
#include "model/profileblocks.h"
#include "sensor/deviceoptions.h"
#include "sensor/dpistages.h"
#include "sensor/gundata.h"
#include "sensor/lighting.h"
#include "store/settingsstore.h"
#include "tests/buttons/keymatrixdata.h"
#include "tests/support/linkfixture.h"
#include "tests/support/modulescopy.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

namespace {

struct Kind {
    Family family = Family::F553;
    bool isGun = false;
    bool isColorful = true;
};

const Kind k553{Family::F553, false, true};
const Kind k553Gun{Family::F553, true, true};
const Kind k560{Family::F560, false, true};
const Kind k560Gun{Family::F560, true, true};
const Kind k560Single{Family::F560, false, false};

// One mouse and the feature operations of the model, whose steps go either to a link on this
// thread or to a device worker of its own. A 560 mouse's blocks are read through the sink first;
// the trace then starts empty.
struct Side {
    ModulesCopy modules;
    VirtualHidBackend backend;
    VirtualMouse* mouse = nullptr;
    std::unique_ptr<Hid_Thread> link;     // at once
    std::unique_ptr<DeviceWorker> worker; // on the worker
    std::unique_ptr<LinkSink> sink;
    WorkerSink* workerSink = nullptr;
    SettingsStore store{modules.dir()};
    ProfileBlocks blocks;
    MouseContext ctx;
    ButtonAssignment buttons{ctx};
    MacroTransfer macros{ctx};
    DpiStages dpi{ctx};
    DeviceOptions options{ctx};
    Lighting lighting{ctx};
    GunData guns{ctx};

    QStringList delivered;    // what reads brought back, in order
    QList<JobResult> results; // the worker sink's answers
    bool offGuiThread = false;

    Side(Kind kind, bool onWorker)
    {
        VirtualMouse::Config config;
        config.family = kind.family;
        mouse = &backend.addMouse(config);
        VirtualMouse* m = mouse;
        VirtualHidBackend* b = &backend;
        const auto attach = [kind, m, b](Hid_Thread& l) {
            l.setModel(kind.family, kind.isGun);
            attachToMouse(l, *b, *m);
        };
        if (onWorker) {
            worker = std::make_unique<DeviceWorker>(&backend, &backend.sleeper());
            auto s = std::make_unique<WorkerSink>(*worker);
            workerSink = s.get();
            QObject::connect(workerSink, &WorkerSink::finished, workerSink,
                             [this](quint64, const JobResult& r) { results.append(r); });
            sink = std::move(s);
        } else {
            link = std::make_unique<Hid_Thread>(&backend, &backend.sleeper());
            sink = std::make_unique<ImmediateSink>(*link);
        }
        sink->add({QStringLiteral("attach"), attach});
        ctx.link = sink.get();
        ctx.store = &store;
        ctx.blocks = &blocks;
        ctx.family = kind.family;
        ctx.isGun = kind.isGun;
        ctx.isColorful = kind.isColorful;
        if (ctx.usesBlocks())
            blocks.readAtConnection(*sink, kind.isGun);
        sink->finish();
        results.clear();
        backend.trace().clear();
    }

    // What a read brings back, with a check that it came on the GUI thread.
    void deliver(const QString& text)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            offGuiThread = true;
        delivered.append(text);
    }

    // Lets the event loop run until the worker has answered the jobs submitted by then (a bound
    // against a hang, not a measure).
    bool settle(int jobs = 1)
    {
        if (!workerSink)
            return true;
        return QTest::qWaitFor([&] { return results.size() >= jobs; }, 20000);
    }

    QStringList lines(unsigned kinds = ~0u) const { return backend.trace().lines(kinds); }

    // Everything the mouse keeps, as its memory file holds it.
    QByteArray memoryFile() const
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("memory.json"));
        QFile f(path);
        return mouse->saveMemory(path) && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString blockText() const
    {
        QStringList out;
        for (unsigned n = 0; n < unsigned(blockmap::kBlockCount); ++n)
            out << WireTrace::hex(
                QByteArray(reinterpret_cast<const char*>(blocks.block(n)), blockmap::kBlockSize));
        return out.join(u'\n');
    }
};

using Operation = std::function<void(Side&)>;
using MouseFault = std::function<void(VirtualMouse&)>;

QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((seed + i * 7) & 0xFF);
    return b;
}

keymatrix::Matrix sceneMatrix(bool withGun)
{
    keymatrix::Matrix m{};
    std::copy(keymatrixdata::kScene.cbegin(), keymatrixdata::kScene.cend(), m.begin());
    if (withGun)
        keymatrix::setEntry(m, 6, {keymatrix::kGunType, 0, 1, 0});
    return m;
}

const std::array<qint64, dpi::kStageCount> kDpiValues{400, 800, 1600, 3200, 6400, 12000, 0, 0};

std::array<qint64, lighting::kColourValues> colours(int seed)
{
    std::array<qint64, lighting::kColourValues> c{};
    for (size_t i = 0; i < c.size(); ++i)
        c[i] = qint64((seed + int(i) * 11) & 0xFF);
    return c;
}

QString hexOf(const DeviceOptions::Options& bytes)
{
    return WireTrace::hex(QByteArray(reinterpret_cast<const char*>(bytes.data()), 4));
}

// Patterned blocks for a 560 mouse, so that a read shows where its bytes came from.
VirtualMouse::Memory patternedMemory()
{
    VirtualMouse::Memory m = VirtualMouse::factoryMemory(Family::F560);
    for (int n = 0; n < blockmap::kBlockCount; ++n)
        m.profileBlocks[size_t(n)] = pattern(blockmap::kBlockSize, 40 * n + 1);
    return m;
}

QString memoryBlocks(const VirtualMouse::Memory& m)
{
    QStringList out;
    for (const QByteArray& b : m.profileBlocks)
        out << WireTrace::hex(b);
    return out.join(u'\n');
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(MouseFault)

class TestLinkSink : public QObject {
    Q_OBJECT
private slots:
    void bothSinksPutTheSameWire_data();
    void bothSinksPutTheSameWire();
    void readsReachTheGuiThread_data();
    void readsReachTheGuiThread();
    void failedJobStopsAtItsStep_data();
    void failedJobStopsAtItsStep();
    void workBeforeAWaitedReadGoesFirst();
    void continuationThatWaitsKeepsTheOrder();
};

void TestLinkSink::bothSinksPutTheSameWire_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Operation>("operation");

    const auto rate = Operation([](Side& s) { s.options.mouseSetReportRate(2); });
    const auto stage = Operation([](Side& s) { s.dpi.mouseSetCurrentDPI(3); });
    const auto stages =
        Operation([](Side& s) { s.dpi.mouseSetDpi(6, QStringLiteral("3360"), kDpiValues); });
    const auto effect = Operation([](Side& s) { s.lighting.mouseSetRGBEffect(2, 1, 3); });
    const auto colourTable = Operation([](Side& s) { s.lighting.mouseSetRGBColor(0, colours(9)); });
    const auto plainKeys = Operation([](Side& s) {
        s.buttons.sendKeyMatrix(sceneMatrix(false), {10, 20, 30});
    });
    const auto gunKeys = Operation([](Side& s) {
        s.buttons.sendKeyMatrix(sceneMatrix(true), {10, 20, 30});
    });
    const auto resetKeys = Operation([](Side& s) { s.buttons.mouseResetKeyMatrix(); });
    const auto switchKeys = Operation([](Side& s) { s.buttons.mouseSwitchKeyMatrix(2); });
    const auto macro =
        Operation([](Side& s) { s.macros.mouseSendMacroData(QByteArray::fromHex("0104"), 3); });
    const auto gunSlot = Operation([](Side& s) { s.guns.mouseSendGundata(2, {3, 4, -5}); });

    QTest::newRow("553 report rate") << k553 << rate;
    QTest::newRow("560 report rate") << k560 << rate;
    QTest::newRow("553 keyboard option")
        << k553 << Operation([](Side& s) { s.options.mouseSetKeyboardoption(1, 2, 3, 0x40); });
    QTest::newRow("553 DPI stage") << k553 << stage;
    QTest::newRow("560 gun DPI stage") << k560Gun << stage;
    QTest::newRow("553 DPI stages") << k553 << stages;
    QTest::newRow("560 DPI stages, block 1") << k560 << stages;
    QTest::newRow("560 gun DPI stages, blocks 1 to 4") << k560Gun << stages;
    QTest::newRow("553 lighting effect") << k553 << effect;
    QTest::newRow("560 single-colour lighting effect") << k560Single << effect;
    QTest::newRow("553 colours, sent twice") << k553 << colourTable;
    QTest::newRow("560 colours, common block") << k560 << colourTable;
    QTest::newRow("553 key matrix") << k553 << plainKeys;
    QTest::newRow("560 key matrix") << k560 << plainKeys;
    QTest::newRow("553 gun key matrices") << k553Gun << gunKeys;
    QTest::newRow("560 gun key matrices and common block") << k560Gun << gunKeys;
    QTest::newRow("553 reset key matrices") << k553 << resetKeys;
    QTest::newRow("560 switch profile") << k560 << switchKeys;
    QTest::newRow("553 macro") << k553 << macro;
    QTest::newRow("560 macro") << k560 << macro;
    // The vertical offset depends on the option read in the same job.
    QTest::newRow("553 gun slot, offset negated") << k553Gun << Operation([](Side& s) {
        s.options.mouseSetKeyboardoption(0, 0, 1, 0);
        s.guns.mouseSendGundata(2, {3, 4, -5});
    });
    QTest::newRow("553 gun slot, offset kept") << k553Gun << gunSlot;
    QTest::newRow("560 gun slot") << k560Gun << gunSlot;
    QTest::newRow("553 one action of several operations") << k553 << Operation([](Side& s) {
        s.options.mouseSetReportRate(4);
        s.dpi.mouseSetDpi(4, QStringLiteral("4090"), kDpiValues);
        s.macros.mouseSendMacroData(pattern(12, 5), 0);
        s.dpi.readCurrentDPI([&s](int v) { s.deliver(QString::number(v)); });
        s.lighting.mouseSetRGBColor(1, colours(2));
    });
    QTest::newRow("560 one action: blocks and profile read, stage set")
        << k560Gun << Operation([](Side& s) {
               s.blocks.readAtConnection(*s.ctx.link, true);
               ProfileBlocks::mouseReadCurrentProfile(
                   *s.ctx.link, [&s](int p) { s.deliver(QString::number(p)); });
               s.dpi.mouseSetCurrentDPI(2);
           });
}

void TestLinkSink::bothSinksPutTheSameWire()
{
    QFETCH(Kind, kind);
    QFETCH(Operation, operation);

    Side here(kind, false);
    operation(here);
    const QStringList expected = here.lines();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(here.backend.trace().errors(), QStringList());

    Side there(kind, true);
    operation(there);
    QVERIFY(there.settle());
    // One user action, one job, and nothing left open.
    QCOMPARE(there.results.size(), 1);
    QVERIFY2(there.results.first().done(), qPrintable(there.results.first().stepName));
    QCOMPARE(there.workerSink->submit(), DeviceWorker::JobId(0));

    // Bytes, waits, opens and closes alike.
    QCOMPARE(there.lines(), expected);
    QCOMPARE(there.delivered, here.delivered);
    QVERIFY(!there.offGuiThread);
    QCOMPARE(there.memoryFile(), here.memoryFile());
    QCOMPARE(there.blockText(), here.blockText());
}

void TestLinkSink::readsReachTheGuiThread_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<bool>("waited"); // read with the call that waits for the answer
    QTest::addColumn<QStringList>("expected");

    const VirtualMouse::Memory blocks = patternedMemory();

    QTest::newRow("553 DPI stage") << k553 << Operation([](Side& s) {
        s.dpi.mouseSetCurrentDPI(4);
        s.dpi.readCurrentDPI([&s](int v) { s.deliver(QString::number(v)); });
    }) << false << QStringList{QStringLiteral("4")};
    QTest::newRow("560 DPI stage") << k560 << Operation([](Side& s) {
        s.dpi.mouseSetCurrentDPI(3);
        s.dpi.readCurrentDPI([&s](int v) { s.deliver(QString::number(v)); });
    }) << false << QStringList{QStringLiteral("3")};
    QTest::newRow("553 DPI stage, waited for") << k553 << Operation([](Side& s) {
        s.dpi.mouseSetCurrentDPI(2);
        s.deliver(QString::number(s.dpi.mouseGetCurrentDPI()));
    }) << true << QStringList{QStringLiteral("2")};
    QTest::newRow("553 keyboard option") << k553 << Operation([](Side& s) {
        s.options.mouseSetKeyboardoption(1, 2, 3, 0x40);
        s.options.readKeyboardoption(
            [&s](const DeviceOptions::Options& o) { s.deliver(hexOf(o)); });
    }) << false << QStringList{QStringLiteral("01 02 03 40")};
    QTest::newRow("553 keyboard option, waited for") << k553 << Operation([](Side& s) {
        s.options.mouseSetKeyboardoption(5, 6, 7, 8);
        s.deliver(hexOf(s.options.GetKeyboardoption()));
    }) << true << QStringList{QStringLiteral("05 06 07 08")};
    QTest::newRow("560 current profile") << k560 << Operation([](Side& s) {
        s.buttons.mouseSwitchKeyMatrix(3);
        ProfileBlocks::mouseReadCurrentProfile(*s.ctx.link,
                                               [&s](int p) { s.deliver(QString::number(p)); });
    }) << false << QStringList{QStringLiteral("3")};
    QTest::newRow("560 gun blocks at connection") << k560Gun << Operation([](Side& s) {
        s.mouse->setMemory(patternedMemory());
        s.blocks.readAtConnection(*s.ctx.link, true);
        s.ctx.link->then([&s] { s.deliver(s.blockText()); });
    }) << false << QStringList{memoryBlocks(blocks)};
    QTest::newRow("560 blocks 0 and 1 at connection") << k560 << Operation([](Side& s) {
        s.mouse->setMemory(patternedMemory());
        s.blocks.readAtConnection(*s.ctx.link, false);
        s.ctx.link->then([&s] { s.deliver(s.blockText().section(u'\n', 0, 1)); });
    }) << false << QStringList{memoryBlocks(blocks).section(u'\n', 0, 1)};
}

void TestLinkSink::readsReachTheGuiThread()
{
    QFETCH(Kind, kind);
    QFETCH(Operation, operation);
    QFETCH(bool, waited);
    QFETCH(QStringList, expected);

    Side here(kind, false);
    operation(here);
    QCOMPARE(here.delivered, expected);

    Side there(kind, true);
    operation(there);
    // A continuation runs once its job is answered, never from the step, nor before the caller
    // has returned to the event loop (unless it asked to wait).
    if (!waited)
        QCOMPARE(there.delivered, QStringList());
    QVERIFY(there.settle());
    QCOMPARE(there.delivered, expected);
    QVERIFY(!there.offGuiThread);
    QCOMPARE(there.lines(), here.lines());
}

void TestLinkSink::failedJobStopsAtItsStep_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("frame"); // the frame the mouse stops answering at
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("stepName");
    QTest::addColumn<QStringList>("delivered");

    const auto stages = Operation([](Side& s) {
        s.dpi.mouseSetDpi(3, QStringLiteral("3360"), kDpiValues);
        s.dpi.readCurrentDPI([&s](int v) { s.deliver(QString::number(v)); });
    });
    // 560 gun mouse: blocks 1 … 4 are frames 1 … 4, the read frame 5.
    QTest::newRow("560 stages, first block")
        << k560Gun << stages << 1 << 0 << QStringLiteral("profile block 1")
        << QStringList{QStringLiteral("0")};
    QTest::newRow("560 stages, block 3")
        << k560Gun << stages << 3 << 2 << QStringLiteral("profile block 3")
        << QStringList{QStringLiteral("0")};
    QTest::newRow("560 stages, the read after them")
        << k560Gun << stages << 5 << 4 << QStringLiteral("read current DPI stage")
        << QStringList{QStringLiteral("0")};
    // The option read fails: the gun data that depends on it is never sent.
    QTest::newRow("553 gun slot, its option read") << k553Gun << Operation([](Side& s) {
        s.guns.mouseSendGundata(1, {1, 2, 3});
    }) << 1 << 0 << QStringLiteral("read keyboard option")
                                                   << QStringList();
    QTest::newRow("553 gun key matrices, matrix 3") << k553Gun << Operation([](Side& s) {
        s.buttons.sendKeyMatrix(sceneMatrix(true), {10, 20, 30});
    }) << 3 << 2 << QStringLiteral("key matrix 3") << QStringList();
    // Blocks 0 and 1 came; block 2's read got nothing and keeps the copy, 3 and 4 never ran.
    QStringList partly = memoryBlocks(VirtualMouse::factoryMemory(Family::F560)).split(u'\n');
    const QStringList patterned = memoryBlocks(patternedMemory()).split(u'\n');
    partly[0] = patterned[0];
    partly[1] = patterned[1];
    QTest::newRow("560 gun blocks at connection, block 2") << k560Gun << Operation([](Side& s) {
        s.mouse->setMemory(patternedMemory());
        s.blocks.readAtConnection(*s.ctx.link, true);
        s.ctx.link->then([&s] { s.deliver(s.blockText()); });
    }) << 3 << 2 << QStringLiteral("read profile block 2") << QStringList{partly.join(u'\n')};
}

void TestLinkSink::failedJobStopsAtItsStep()
{
    QFETCH(Kind, kind);
    QFETCH(Operation, operation);
    QFETCH(int, frame);
    QFETCH(int, step);
    QFETCH(QString, stepName);
    QFETCH(QStringList, delivered);

    // What the operation sends when nothing goes wrong.
    Side reference(kind, false);
    operation(reference);
    const QStringList allFrames = reference.lines(WireTrace::FeatureOut);
    QVERIFY(allFrames.size() >= frame);

    Side there(kind, true);
    there.mouse->stopAnsweringAtFrame(frame);
    operation(there);
    QVERIFY(there.settle());
    QCOMPARE(there.results.size(), 1);
    const JobResult r = there.results.first();
    QCOMPARE(describe(r.reason), describe(JobResult::Reason::NoAnswer));
    QCOMPARE(r.step, step);
    QCOMPARE(r.stepName, stepName);

    // The frames before the failing one went out as usual; nothing of a later step was tried.
    QCOMPARE(there.lines(WireTrace::FeatureOut), allFrames.mid(0, frame - 1));
    const QStringList unanswered =
        there.lines(WireTrace::Note).filter(QStringLiteral("not answered"));
    QCOMPARE(unanswered.size(), 1);
    QVERIFY(!there.offGuiThread);

    QCOMPARE(there.delivered, delivered);
}

// A read waited for inside an action comes after what the action added before it, and what the
// action adds after it is still one job of its own.
void TestLinkSink::workBeforeAWaitedReadGoesFirst()
{
    Side there(k553, true);
    there.options.mouseSetReportRate(2);
    there.dpi.mouseSetCurrentDPI(5);
    QCOMPARE(there.dpi.mouseGetCurrentDPI(), 5);
    QCOMPARE(there.results.size(), 1); // answered before the read returned
    there.dpi.mouseSetCurrentDPI(1);
    QVERIFY(there.settle(2));
    QCOMPARE(there.results.size(), 2);
    QCOMPARE(there.mouse->memory().currentDpi, uint8_t(1));
    QCOMPARE(there.mouse->memory().reportRate, uint8_t(2));

    // After the worker has shut down, a waited read returns at once with nothing read.
    there.worker->shutDown();
    QCOMPARE(there.dpi.mouseGetCurrentDPI(), 0);
    QVERIFY(there.settle(3));
    QCOMPARE(describe(there.results.last().reason), describe(JobResult::Reason::ShutDown));
}

// A continuation that waits for a read of its own still sees the jobs submitted before that read
// answered first.
void TestLinkSink::continuationThatWaitsKeepsTheOrder()
{
    Side there(k553, true);
    there.dpi.mouseSetCurrentDPI(2);
    there.ctx.link->then([&there] {
        const int stage = there.dpi.mouseGetCurrentDPI();
        there.deliver(QStringLiteral("stage %1").arg(stage));
    });
    there.workerSink->submit();
    there.options.mouseSetReportRate(4);
    there.ctx.link->then([&there] { there.deliver(QStringLiteral("rate")); });
    const DeviceWorker::JobId second = there.workerSink->submit();
    // Both answers are in before the first is delivered.
    there.worker->waitAnswered(second);
    QVERIFY(there.settle(3));
    QCOMPARE(there.delivered, (QStringList{QStringLiteral("rate"), QStringLiteral("stage 2")}));
}

QTEST_GUILESS_MAIN(TestLinkSink)
#include "tst_linksink.moc"
