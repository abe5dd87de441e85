// The device worker: jobs run on its own thread, one at a time and in order, each answered with
// what became of it; the wire is the one the link produces on the GUI thread.
#include "device/deviceworker.h"
#include "tests/support/linkfixture.h"
#include "tests/support/wirelines.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

using Command = std::function<void(Hid_Thread&)>;
using MouseFault = std::function<void(VirtualMouse&)>;
// These declarations let std::function values and Config be stored in QTest data columns and read
// back with QFETCH.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(MouseFault)
Q_DECLARE_METATYPE(VirtualMouse::Config)

namespace {

// Gives the writable pointer that the Hid_Thread commands take; it is valid only while b lives and
// is not resized.
uchar* bytes(QByteArray& b)
{
    return reinterpret_cast<uchar*>(b.data());
}

// Byte i is (seed + 7i) mod 256, so seed 3 gives 3, 10, 17, …; different seeds give blocks that
// can be told apart in memory and trace checks.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((seed + i * 7) & 0xFF);
    return b;
}

JobStep step(const QString& name, Command run)
{
    // The name is what JobResult.stepName reports when this step fails.
    return {name, std::move(run)};
}

// Steps of the 553 family used below, each one command.
JobStep setDpi(uchar stage)
{
    // Gives names such as dpi 2, which results_data expects word for word.
    return step(QStringLiteral("dpi %1").arg(stage),
                [stage](Hid_Thread& l) { l.hid553_0BH_SetCurrentDPI(stage); });
}
JobStep setMacro(uchar id, const QByteArray& block)
{
    return step(QStringLiteral("macro %1").arg(id),
                [id, b = QByteArray(block)](Hid_Thread& l) mutable {
                    l.hid553_13H_SetMacroKey(id, bytes(b));
                });
}
JobStep readDpi()
{
    return step(QStringLiteral("read dpi"), [](Hid_Thread& l) {
        // The stage that is read is thrown away; the step exists only for its exchange on the
        // wire.
        uchar stage = 0;
        l.hid553_8BH_GetCurrentDPI(stage);
    });
}
JobStep setRate(uchar rate)
{
    return step(QStringLiteral("rate %1").arg(rate),
                [rate](Hid_Thread& l) { l.hid553_01H_SetReportRate(rate); });
}

// Lets a test hold the worker inside a wait of its job, and act meanwhile from the GUI thread.
class Gate {
public:
    // For the backend's wait hook: the first wait stops until open().
    void atWait()
    {
        std::unique_lock lock(m_);
        // Only the first wait is held; used_ lets every later wait, including the rest of the held
        // job, pass straight through.
        if (used_)
            return;
        used_ = true;
        // Set and announced before waiting, so waitHeld on the GUI thread can return while the
        // worker stays blocked below.
        held_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return opened_; });
    }
    void waitHeld()
    {
        std::unique_lock lock(m_);
        // Blocks the GUI thread until the worker has reached its first wait.
        cv_.wait(lock, [this] { return held_; });
    }
    void open()
    {
        const std::lock_guard lock(m_);
        // Set under the lock so that atWait's predicate sees it once it wakes.
        opened_ = true;
        cv_.notify_all();
    }

private:
    // Guards the three flags; the one condition variable serves both directions.
    std::mutex m_;
    std::condition_variable cv_;
    bool used_ = false;
    bool held_ = false;
    bool opened_ = false;
};

// A worker on one virtual mouse, its link attached as LinkFixture attaches one; the trace starts
// empty. Answers are recorded as they arrive.
struct WorkerFixture {
    VirtualHidBackend backend;
    VirtualMouse* mouse;
    std::unique_ptr<DeviceWorker> worker;
    QList<QPair<quint64, JobResult>> answers;
    QList<bool> busyChanges;

    explicit WorkerFixture(VirtualMouse::Config config = {})
    {
        // The pointer into the backend stays valid while the backend lives; worker is declared
        // after backend, so it is destroyed first.
        mouse = &backend.addMouse(config);
        worker = std::make_unique<DeviceWorker>(&backend, &backend.sleeper());
        // Answers and busy changes are appended as the signals are delivered; tests read them only
        // after wait(), which processes events while it polls.
        QObject::connect(worker.get(), &DeviceWorker::jobFinished, worker.get(),
                         [this](quint64 id, const JobResult& r) {
                             answers.append({id, r});
                         });
        QObject::connect(worker.get(), &DeviceWorker::busyChanged, worker.get(),
                         [this](bool busy) { busyChanges.append(busy); });
        // Family and both pointers are captured by value, so the step run on the worker's thread
        // does not go through the fixture.
        const Family family = config.family;
        VirtualMouse* m = mouse;
        VirtualHidBackend* b = &backend;
        // Attaching is itself a job, so the link is set up on the worker's thread just as
        // LinkFixture sets it up on its own.
        worker->submit({step(QStringLiteral("attach"), [family, m, b](Hid_Thread& l) {
            l.setModel(family, false);
            attachToMouse(l, *b, *m);
        })});
        // Drops the attach job's answer, busy changes and wire lines, so that each test sees only
        // its own jobs.
        wait(1);
        answers.clear();
        busyChanges.clear();
        backend.trace().clear();
    }

    // Waits until n answers have come (a bound against a hang, not a measure).
    bool wait(int n)
    {
        // qWaitFor processes events while it polls for up to 20 s; it returns false on timeout, so
        // QVERIFY fails instead of hanging.
        return QTest::qWaitFor([&] { return answers.size() >= n; }, 20000);
    }

    QStringList lines(unsigned kinds = WireTrace::kDefault) const
    {
        return backend.trace().lines(kinds);
    }
};

// Builds the expected answer for a failure; step is the zero-based index of the step that failed.
JobResult failedAt(JobResult::Reason reason, int step, const QString& name, const QString& detail)
{
    JobResult r;
    r.reason = reason;
    r.step = step;
    r.stepName = name;
    r.detail = detail;
    return r;
}

} // namespace

class TestDeviceWorker : public QObject {
    Q_OBJECT
private slots:
    void jobsRunInOrder();
    void results_data();
    void results();
    void wireMatchesTheLink_data();
    void wireMatchesTheLink();
    void submitWhileAJobRuns();
    void shutDownMidJob();
    void stopAnsweringIsUndoneByPlugging();
    void blockThatNeverComesIsNoAnswer();
    void listenerFindingsReachTheCaller();
};

void TestDeviceWorker::jobsRunInOrder()
{
    WorkerFixture f;
    const QByteArray macro = pattern(128, 3);
    const quint64 a = f.worker->submit({setDpi(2), setMacro(4, macro)});
    const quint64 b = f.worker->submit({setDpi(3)});
    const quint64 c = f.worker->submit({setRate(2), setDpi(1)});
    // Busy is already true on return from submit, before any job has run.
    QVERIFY(f.worker->busy());
    QVERIFY(f.wait(3));

    QCOMPARE(f.answers.size(), 3);
    QCOMPARE(f.answers[0].first, a);
    QCOMPARE(f.answers[1].first, b);
    QCOMPARE(f.answers[2].first, c);
    for (const auto& answer : f.answers)
        QCOMPARE(answer.second, JobResult{});
    QVERIFY(!f.worker->busy());
    // Only one true/false pair for three queued jobs: busy stays set from the first job to the end
    // of the last.
    QCOMPARE(f.busyChanges, (QList<bool>{true, false}));

    // One frame per step, in submit order across the three jobs.
    QCOMPARE(f.lines(WireTrace::FeatureOut),
             (QStringList{wire::feature({0x0B, 2}), wire::feature({0x13, 4, 0x80}),
                          wire::feature({0x0B, 3}), wire::feature({0x01, 2}),
                          wire::feature({0x0B, 1})}));
    const VirtualMouse::Memory m = f.mouse->memory();
    QCOMPARE(m.macros.value(4), macro);
    // Two jobs set the dpi; the last, stage 1, is what remains.
    QCOMPARE(m.currentDpi, uint8_t(1));
    QCOMPARE(m.reportRate, uint8_t(2));
    QVERIFY(f.backend.trace().errors().isEmpty());
}

void TestDeviceWorker::results_data()
{
    QTest::addColumn<MouseFault>("fault");
    QTest::addColumn<JobResult>("expected");

    using R = JobResult::Reason;
    // The detail text is the system's message for each errno, so rows compare whatever text the
    // platform gives.
    const QString timedOut = qt_error_string(ETIMEDOUT);
    const QString gone = qt_error_string(ENODEV);
    const QString refused = qt_error_string(EPIPE);
    // The job: dpi 2 (frame 1), macro 5 (frame 2 and four output reports), read dpi (frame 3),
    // rate 3 (frame 4).
    QTest::newRow("done") << MouseFault([](VirtualMouse&) {}) << JobResult{};
    QTest::newRow("no answer at frame 1")
        << MouseFault([](VirtualMouse& m) { m.stopAnsweringAtFrame(1); })
        << failedAt(R::NoAnswer, 0, QStringLiteral("dpi 2"), timedOut);
    QTest::newRow("no answer at frame 2, the macro's")
        << MouseFault([](VirtualMouse& m) { m.stopAnsweringAtFrame(2); })
        << failedAt(R::NoAnswer, 1, QStringLiteral("macro 5"), timedOut);
    QTest::newRow("no answer at frame 3, a read")
        << MouseFault([](VirtualMouse& m) { m.stopAnsweringAtFrame(3); })
        << failedAt(R::NoAnswer, 2, QStringLiteral("read dpi"), timedOut);
    QTest::newRow("no answer at frame 4, the last")
        << MouseFault([](VirtualMouse& m) { m.stopAnsweringAtFrame(4); })
        << failedAt(R::NoAnswer, 3, QStringLiteral("rate 3"), timedOut);
    // Steps are counted from 0: dpi 2, macro 5, read dpi, rate 3. Unplugging after the first
    // output report fails the macro, step 1.
    QTest::newRow("unplugged at block 1")
        << MouseFault([](VirtualMouse& m) { m.unplugAfterOutputReports(1); })
        << failedAt(R::Unplugged, 1, QStringLiteral("macro 5"), gone);
    // After all four of the macro's output reports the macro completes, so the failure appears at
    // the next step, read dpi (step 2).
    QTest::newRow("unplugged at block 4, the macro's last")
        << MouseFault([](VirtualMouse& m) { m.unplugAfterOutputReports(4); })
        << failedAt(R::Unplugged, 2, QStringLiteral("read dpi"), gone);
    QTest::newRow("unplugged before the job")
        << MouseFault([](VirtualMouse& m) { m.unplug(); })
        << failedAt(R::Unplugged, 0, QStringLiteral("dpi 2"), gone);
    // The refusal text given to refuseOpen becomes the detail verbatim.
    QTest::newRow("open refused") << MouseFault([](VirtualMouse& m) {
        m.refuseOpen(QStringLiteral("Permission denied"));
    }) << failedAt(R::Refused, 0, QStringLiteral("dpi 2"), QStringLiteral("Permission denied"));
    QTest::newRow("frame refused")
        << MouseFault([](VirtualMouse& m) { m.setFault(VirtualMouse::Fault::RefuseFeature); })
        << failedAt(R::Refused, 0, QStringLiteral("dpi 2"), refused);
    QTest::newRow("block refused")
        << MouseFault([](VirtualMouse& m) { m.setFault(VirtualMouse::Fault::RefuseWrite); })
        << failedAt(R::Refused, 1, QStringLiteral("macro 5"), refused);
    // The set steps before it do not fail under this fault; the first that does is read dpi, step
    // 2.
    QTest::newRow("answer read refused")
        << MouseFault([](VirtualMouse& m) { m.setFault(VirtualMouse::Fault::RefuseGetFeature); })
        << failedAt(R::Refused, 2, QStringLiteral("read dpi"), refused);
    // A damaged answer is reported as BadChecksum with an empty detail.
    QTest::newRow("damaged answer")
        << MouseFault([](VirtualMouse& m) { m.setFault(VirtualMouse::Fault::GarbageAnswers); })
        << failedAt(R::BadChecksum, 2, QStringLiteral("read dpi"), {});
}

void TestDeviceWorker::results()
{
    QFETCH(MouseFault, fault);
    QFETCH(JobResult, expected);

    WorkerFixture f;
    // Snapshot taken before the fault and the job, so after a failure the check can show that the
    // rate stayed as it was.
    const VirtualMouse::Memory before = f.mouse->memory();
    fault(*f.mouse);
    const quint64 id =
        f.worker->submit({setDpi(2), setMacro(5, pattern(128, 5)), readDpi(), setRate(3)});
    QVERIFY(f.wait(1));
    QCOMPARE(f.answers.first().first, id);
    const JobResult r = f.answers.first().second;
    // Compared through describe so that a mismatch prints readable reasons.
    QCOMPARE(describe(r.reason), describe(expected.reason));
    QCOMPARE(r.step, expected.step);
    QCOMPARE(r.stepName, expected.stepName);
    QCOMPARE(r.detail, expected.detail);

    // The steps after the one that failed are never sent.
    const QStringList frames = f.lines(WireTrace::FeatureOut);
    // Rate 3's frame is the last step's; it is on the wire exactly when the job completed.
    const QString lastFrame = wire::feature({0x01, 3});
    QCOMPARE(frames.contains(lastFrame), r.done());
    if (!r.done())
        QCOMPARE(f.mouse->memory().reportRate, before.reportRate);
    // Every outcome, failed or not, leaves no handle open and the worker idle.
    QCOMPARE(f.backend.openHandles(), 0);
    QVERIFY(!f.worker->busy());
}

void TestDeviceWorker::wireMatchesTheLink_data()
{
    QTest::addColumn<VirtualMouse::Config>("config");
    // bare is one link call; the test wraps it with the secrecy code before running it.
    QTest::addColumn<Command>("bare");

    VirtualMouse::Config c553;
    VirtualMouse::Config scrambled;
    scrambled.isEncode = true;
    VirtualMouse::Config c560 = LinkFixture::family560();
    VirtualMouse::Config short560 = LinkFixture::family560();
    // The same family as c560 but with 16-byte reports, so the profile read travels in smaller
    // reports.
    short560.reportLength = 16;

    QTest::newRow("553 dpi") << c553
                             << Command([](Hid_Thread& l) { l.hid553_0BH_SetCurrentDPI(3); });
    QTest::newRow("553 options, no settle")
        << c553 << Command([](Hid_Thread& l) { l.hid553_03H_SetKeyboardoption(1, 2, 3, 4); });
    QTest::newRow("553 macro") << c553 << Command([](Hid_Thread& l) {
        QByteArray b = pattern(128, 1);
        l.hid553_13H_SetMacroKey(2, bytes(b));
    });
    QTest::newRow("553 key matrix") << c553 << Command([](Hid_Thread& l) {
        QByteArray b = pattern(64, 2);
        l.hid553_12H_SetKeyMatrix(bytes(b), 3);
    });
    QTest::newRow("553 colours of type 2") << c553 << Command([](Hid_Thread& l) {
        QByteArray b = pattern(24, 3);
        l.hid553_10H_SetLED8StageColor(2, bytes(b));
    });
    QTest::newRow("553 read dpi") << c553 << Command([](Hid_Thread& l) {
        uchar s = 0;
        l.hid553_8BH_GetCurrentDPI(s);
    });
    QTest::newRow("553 scrambled dpi")
        << scrambled << Command([](Hid_Thread& l) { l.hid553_0BH_SetCurrentDPI(2); });
    QTest::newRow("553 scrambled read dpi") << scrambled << Command([](Hid_Thread& l) {
        uchar s = 0;
        l.hid553_8BH_GetCurrentDPI(s);
    });
    VirtualMouse::Config scrambled560 = LinkFixture::family560();
    scrambled560.isEncode = true;
    QTest::newRow("560 scrambled profile read") << scrambled560 << Command([](Hid_Thread& l) {
        QByteArray b(128, '\0');
        l.hid560_8CH_readProfile(bytes(b), 1);
    });
    QTest::newRow("560 rate on every profile")
        << c560 << Command([](Hid_Thread& l) { l.hid560_03H_SetReportRate(2); });
    QTest::newRow("560 profile block") << c560 << Command([](Hid_Thread& l) {
        QByteArray b = pattern(128, 4);
        l.hid560_0CH_setProfile(bytes(b), 2);
    });
    QTest::newRow("560 profile read, 16-byte reports") << short560 << Command([](Hid_Thread& l) {
        QByteArray b(128, '\0');
        l.hid560_8CH_readProfile(bytes(b), 3);
    });
    QTest::newRow("560 key matrix") << c560 << Command([](Hid_Thread& l) {
        QByteArray b = pattern(64, 5);
        l.hid560_0DH_SetKeyMatrix(bytes(b), 1);
    });
}

void TestDeviceWorker::wireMatchesTheLink()
{
    QFETCH(VirtualMouse::Config, config);
    QFETCH(Command, bare);
    // A scrambling mouse needs its code, as the handshake sets it.
    const QString code = QString::fromLatin1(config.sCode);
    // code is captured as a copy, so the same command runs unchanged on both threads.
    const Command command = [code, bare](Hid_Thread& l) {
        l.transport().setSecrecyCode(code);
        bare(l);
    };

    LinkFixture onGuiThread(config);
    command(*onGuiThread.link);
    // All bits set selects every kind of trace line.
    const unsigned everything = ~0u;
    const QStringList expected = onGuiThread.backend.trace().lines(everything);
    // A non-empty reference keeps the comparison below from passing on two empty traces.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(onGuiThread.errors(), QStringList());

    // The worker gets a fresh backend with the same config, so both traces start from the same
    // mouse.
    WorkerFixture f(config);
    f.worker->submit({step(QStringLiteral("command"), command)});
    QVERIFY(f.wait(1));
    QVERIFY(f.answers.first().second.done());
    // Bytes, waits, opens and closes alike.
    QCOMPARE(f.backend.trace().lines(everything), expected);
}

void TestDeviceWorker::submitWhileAJobRuns()
{
    WorkerFixture f;
    Gate gate;
    // Each wait of the backend now goes through the gate, whose first wait holds the worker.
    f.backend.setWaitHook([&gate](int) { gate.atWait(); });
    const QByteArray macro = pattern(128, 8);
    const quint64 a = f.worker->submit({setMacro(1, macro), setDpi(4)});
    gate.waitHeld(); // the worker is inside the macro's first wait

    // Submitted while job a is held; it is queued, not run.
    const quint64 b = f.worker->submit({setDpi(2)});
    QVERIFY(f.worker->busy());
    // Held at its first wait, the macro has sent only its header frame.
    QCOMPARE(f.lines(WireTrace::FeatureOut), QStringList{wire::feature({0x13, 1, 0x80})});
    gate.open();
    QVERIFY(f.wait(2));

    QCOMPARE(f.answers[0].first, a);
    QCOMPARE(f.answers[1].first, b);
    QVERIFY(f.answers[0].second.done());
    QVERIFY(f.answers[1].second.done());
    // Submitting while a job runs does not add a busy pair.
    QCOMPARE(f.busyChanges, (QList<bool>{true, false}));
    // The second job only after the first, whole.
    QStringList expected = wire::blockCommand({0x13, 1, 0x80}, macro);
    expected << wire::feature({0x0B, 4}) << wire::settle() << wire::feature({0x0B, 2})
             << wire::settle();
    QCOMPARE(f.lines(), expected);
    // Job b ran last, so its stage 2 replaces job a's stage 4.
    QCOMPARE(f.mouse->memory().currentDpi, uint8_t(2));
}

void TestDeviceWorker::shutDownMidJob()
{
    WorkerFixture f;
    Gate gate;
    f.backend.setWaitHook([&gate](int) { gate.atWait(); });
    QSignalSpy stopped(f.worker.get(), &DeviceWorker::stopped);
    const QByteArray macro = pattern(128, 6);
    // a is a macro then a dpi step; b is queued behind it before the gate holds the worker.
    const quint64 a = f.worker->submit({setMacro(2, macro), setDpi(4)});
    const quint64 b = f.worker->submit({setDpi(3)});
    gate.waitHeld();

    f.worker->shutDown();
    // Submitted after shutDown, yet still answered (with ShutDown, as checked below).
    const quint64 c = f.worker->submit({setDpi(1)}); // too late: nothing is sent
    gate.open();
    // Waits for the stopped signal, not for answers, since the worker has to wind down its thread.
    QVERIFY(QTest::qWaitFor([&] { return stopped.size() == 1; }, 20000));

    using R = JobResult::Reason;
    QCOMPARE(f.answers.size(), 3);
    // Checked by id, because the test does not fix the order in which the three answers arrive.
    QHash<quint64, JobResult> byId;
    for (const auto& answer : f.answers)
        byId.insert(answer.first, answer.second);
    // a's macro finished, so a fails at its next step, dpi 4 (step 1); b never started and fails
    // at step 0.
    QCOMPARE(byId.value(a), failedAt(R::ShutDown, 1, QStringLiteral("dpi 4"), {}));
    QCOMPARE(byId.value(b), failedAt(R::ShutDown, 0, QStringLiteral("dpi 3"), {}));
    QCOMPARE(byId.value(c).reason, R::ShutDown);
    QVERIFY(!f.worker->busy());

    // The block under way went out whole, waits included; nothing after it.
    QCOMPARE(f.lines(), wire::blockCommand({0x13, 2, 0x80}, macro));
    QCOMPARE(f.mouse->memory().macros.value(2), macro);
    QCOMPARE(f.backend.openHandles(), 0);
}

void TestDeviceWorker::stopAnsweringIsUndoneByPlugging()
{
    // A mouse that hung answers again once it has been unplugged and plugged in, and the next job
    // after a failed one runs as usual.
    WorkerFixture f;
    // The stage must differ from 2, or the last check could not show that the second job wrote it.
    const uint8_t before = f.mouse->memory().currentDpi;
    QVERIFY(before != 2);
    f.mouse->stopAnsweringAtFrame(1);
    f.worker->submit({setDpi(2)});
    QVERIFY(f.wait(1));
    QCOMPARE(f.answers[0].second.reason, JobResult::Reason::NoAnswer);
    // The failed job left the stage unchanged.
    QCOMPARE(f.mouse->memory().currentDpi, before);

    f.mouse->unplug();
    f.mouse->plug();
    f.worker->submit({setDpi(2)});
    QVERIFY(f.wait(2));
    QVERIFY(f.answers[1].second.done());
    QCOMPARE(f.mouse->memory().currentDpi, uint8_t(2));
}

void TestDeviceWorker::blockThatNeverComesIsNoAnswer()
{
    WorkerFixture f(LinkFixture::family560());
    // SilentBlocks on a 560 mouse leaves the profile read without its blocks.
    f.mouse->setFault(VirtualMouse::Fault::SilentBlocks);
    f.worker->submit({step(QStringLiteral("profile 2"),
                           [](Hid_Thread& l) {
                               uchar block[128] = {};
                               l.hid560_8CH_readProfile(block, 2);
                           }),
                      step(QStringLiteral("profile 3"), [](Hid_Thread& l) {
                          uchar block[128] = {};
                          l.hid560_8CH_readProfile(block, 3);
                      })});
    QVERIFY(f.wait(1));
    // The job stops at profile 2, step 0, with an empty detail.
    QCOMPARE(f.answers[0].second,
             failedAt(JobResult::Reason::NoAnswer, 0, QStringLiteral("profile 2"), {}));
    // A single timeout line: profile 3 is never tried after profile 2's timeout.
    QCOMPARE(f.lines(WireTrace::Timeout).size(), 1);
}

void TestDeviceWorker::listenerFindingsReachTheCaller()
{
    // The listener and the device check run on the worker's thread; what they find is signalled
    // to the caller's.
    WorkerFixture f;
    QSignalSpy stages(f.worker.get(), &DeviceWorker::dpiStageReported);
    QSignalSpy removed(f.worker.get(), &DeviceWorker::deviceRemoved);
    QSignalSpy status(f.worker.get(), &DeviceWorker::statusChanged);
    f.worker->submit({step(QStringLiteral("listen"), [](Hid_Thread& l) {
        // As a device check would have found it.
        l.setModel(Family::F553, false);
        l.startReportListener(0);
    })});
    QVERIFY(f.wait(1));
    QVERIFY(f.answers[0].second.done());
    // A blocked reader on the mouse shows that the listener is waiting for reports.
    QVERIFY(QTest::qWaitFor([&] { return f.mouse->blockedReaders() > 0; }, 20000));

    f.mouse->pressDpiButton(3);
    QVERIFY(QTest::qWaitFor([&] { return !stages.isEmpty(); }, 20000));
    // The stage number of the press arrives as the signal's first argument.
    QCOMPARE(stages.first().first().toInt(), 3);

    f.mouse->unplug();
    QVERIFY(QTest::qWaitFor([&] { return !removed.isEmpty(); }, 20000));
    // Removal is signalled once for one unplug.
    QCOMPARE(removed.size(), 1);
    QCOMPARE(status.size(), 0); // no device check had found it connected
}

// QTEST_MAIN gives an application with an event loop, which the queued signals across threads
// need; the moc include is needed for the Q_OBJECT class in this .cpp.
QTEST_MAIN(TestDeviceWorker)
#include "tst_deviceworker.moc"
