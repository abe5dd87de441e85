// What waits for the window's first frame (the device check at start-up): it runs after the first
// paint, once, and never for a window that is gone.
#include "shell/firstframe.h"

#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class TestFirstFrame : public QObject {
    Q_OBJECT
private slots:
    void runsOnceAfterTheFirstPaint_data();
    void runsOnceAfterTheFirstPaint();
    void aWidgetGoneFirstRunsNothing();
};

void TestFirstFrame::runsOnceAfterTheFirstPaint_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("paintable");
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<int>("paintsBefore"); // paints seen when it ran
    QTest::addColumn<bool>("atOnce");
    // Hidden (started in the tray): nothing to wait for.
    QTest::newRow("hidden") << false << true << 1000 << 0 << true;
    // Shown: after the paint, not in the call.
    QTest::newRow("shown") << true << true << 60000 << 1 << false;
    // The paint and the deadline both come: still once.
    QTest::newRow("shown, deadline at once") << true << true << 0 << 0 << false;
    // Never painted: the deadline runs it.
    QTest::newRow("shown, never painted") << true << false << 50 << 0 << false;
}

void TestFirstFrame::runsOnceAfterTheFirstPaint()
{
    QFETCH(bool, shown);
    QFETCH(bool, paintable);
    QFETCH(int, deadlineMs);
    QFETCH(int, paintsBefore);
    QFETCH(bool, atOnce);

    PaintCounter w;
    w.resize(200, 100);
    w.setUpdatesEnabled(paintable);
    if (shown)
        w.show();
    int runs = 0;
    int paintsSeen = -1;
    afterFirstFrame(
        &w,
        [&] {
            ++runs;
            paintsSeen = w.paints;
        },
        deadlineMs);
    QCOMPARE(runs, atOnce ? 1 : 0);
    QTRY_COMPARE(runs, 1);
    if (paintsBefore > 0)
        QCOMPARE(paintsSeen, paintsBefore);
    // Later paints and the deadline's passing run nothing more.
    w.update();
    QTest::qWait(deadlineMs < 1000 ? deadlineMs + 100 : 100);
    QCOMPARE(runs, 1);
}

void TestFirstFrame::aWidgetGoneFirstRunsNothing()
{
    auto w = std::make_unique<PaintCounter>();
    w->resize(200, 100);
    w->show();
    int runs = 0;
    afterFirstFrame(
        w.get(), [&] { ++runs; }, 0);
    w.reset();
    QTest::qWait(50);
    QCOMPARE(runs, 0);
}

QTEST_MAIN(TestFirstFrame)
#include "tst_firstframe.moc"
