// The input source of the program's own windows, offscreen: events handed to a window the way the
// window system hands them (spontaneous, the XKB key code as native scan code), through the
// capture procedures to the usages and button codes the X11 source gives for the same keys. The
// window holds a Qt Quick scene with a focused text field, as the program's does, so every event
// is also forwarded to widgets and to the scene's own window.
#include "platform/windowinputsource.h"
#include "shell/inputcapture.h"
#include "tests/support/capturerecorder.h"

#include <QGuiApplication>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <linux/input-event-codes.h>

#include <memory>

namespace {

using Report = CaptureReport;

constexpr int kXkbOffset = 8;

} // namespace

class TestWindowInputSource : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keysAreReportedOnce_data();
    void keysAreReportedOnce();
    void eventsNotFromTheWindowSystemAreIgnored();
    void heldKeysAreReleasedWhenTheProgramLosesTheFocus();
    void buttonsAreReportedWithPosition_data();
    void buttonsAreReportedWithPosition();
    void releaseTheWindowNeverGotIsReported();

private:
    QWindow* handle() const { return window_->windowHandle(); }
    // As the window system delivers it: to the window, spontaneous.
    void deliver(QEvent& event)
    {
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(handle(), &event);
    }
    void key(int evdev, bool down, bool autoRepeat = false)
    {
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                    quint32(evdev + kXkbOffset), 0, 0, QString(), autoRepeat);
        deliver(e);
    }

    QTemporaryDir dir_;
    std::unique_ptr<QWidget> window_;
    std::unique_ptr<WindowInputSource> source_;
    std::unique_ptr<InputCapture> capture_;
    QList<Report> keys_;
    QList<Report> buttons_;
};

void TestWindowInputSource::init()
{
    QFile scene(dir_.filePath(QStringLiteral("scene.qml")));
    QVERIFY(scene.open(QIODevice::WriteOnly));
    scene.write("import QtQuick\nRectangle { width: 200; height: 100\n"
                "  TextInput { anchors.fill: parent; focus: true } }\n");
    scene.close();

    window_ = std::make_unique<QWidget>();
    auto* view = new QQuickWidget(QUrl::fromLocalFile(scene.fileName()), window_.get());
    (new QVBoxLayout(window_.get()))->addWidget(view);
    window_->move(300, 200);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    view->setFocus();

    keys_.clear();
    buttons_.clear();
    source_ = std::make_unique<WindowInputSource>();
    capture_ = std::make_unique<InputCapture>(source_.get());
    QVERIFY(capture_->hooksInstalled());
    capture_->registerKeyboardCallback(
        [](uint8_t usage, bool isDown, void* self) {
            static_cast<TestWindowInputSource*>(self)->keys_.append({usage, isDown});
        },
        this);
    capture_->registerMouseCallback(
        [](uint8_t button, bool isDown, int x, int y, void* self) {
            static_cast<TestWindowInputSource*>(self)->buttons_.append({button, isDown, x, y});
        },
        this);
}

void TestWindowInputSource::cleanup()
{
    capture_.reset();
    source_.reset();
    window_.reset();
}

void TestWindowInputSource::keysAreReportedOnce_data()
{
    QTest::addColumn<int>("evdev");
    QTest::addColumn<int>("usage");
    QTest::newRow("A") << KEY_A << 0x04;
    QTest::newRow("Enter") << KEY_ENTER << 0x28;
    QTest::newRow("keypad Enter") << KEY_KPENTER << 0x58;
    QTest::newRow("right Ctrl") << KEY_RIGHTCTRL << 0xE4;
}

// Held down with the window system's (or Qt's own) auto-repeat: one press and one release, as
// many times as Qt passes the event on.
void TestWindowInputSource::keysAreReportedOnce()
{
    QFETCH(int, evdev);
    QFETCH(int, usage);
    key(evdev, true);
    for (int i = 0; i < 3; ++i) {
        key(evdev, false, true);
        key(evdev, true, true);
    }
    key(evdev, false);
    QCOMPARE(keys_, (QList<Report>{{usage, true}, {usage, false}}));
}

void TestWindowInputSource::eventsNotFromTheWindowSystemAreIgnored()
{
    // Synthetic keys without a scan code, through the window system's own path.
    QTest::keyClick(handle(), Qt::Key_A);
    // Sent by the program itself rather than by the window system.
    QKeyEvent sent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, KEY_A + kXkbOffset, 0, 0);
    QCoreApplication::sendEvent(handle(), &sent);
    QCOMPARE(keys_, QList<Report>());

    capture_->removeHooks();
    key(KEY_A, true);
    QTest::mouseClick(handle(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(keys_, QList<Report>());
    QCOMPARE(buttons_, QList<Report>());
}

void TestWindowInputSource::heldKeysAreReleasedWhenTheProgramLosesTheFocus()
{
    key(KEY_LEFTALT, true);
    key(KEY_A, true);
    // Focus on another window of the program: the releases will still come here.
    emit qGuiApp->focusWindowChanged(handle());
    QCOMPARE(keys_.size(), 2);
    // The focus leaves the program: what is held is let go, the modifier last.
    emit qGuiApp->focusWindowChanged(nullptr);
    QCOMPARE(keys_, (QList<Report>{{0xE2, true}, {0x04, true}, {0x04, false}, {0xE2, false}}));
    // Released after the focus came back: nothing more.
    key(KEY_A, false);
    key(KEY_LEFTALT, false);
    QCOMPARE(keys_.size(), 4);
    // Pressed again: a press of its own, not taken for a key still held.
    key(KEY_LEFTALT, true);
    QCOMPARE(keys_.last(), (Report{0xE2, true}));
}

void TestWindowInputSource::buttonsAreReportedWithPosition_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("twice");
    QTest::addColumn<int>("code"); // 0: not reported
    QTest::newRow("left") << Qt::LeftButton << false << 0xF0;
    QTest::newRow("right") << Qt::RightButton << false << 0xF1;
    QTest::newRow("middle") << Qt::MiddleButton << false << 0xF2;
    QTest::newRow("left, double click") << Qt::LeftButton << true << 0xF0;
    QTest::newRow("back") << Qt::BackButton << false << 0;
}

void TestWindowInputSource::buttonsAreReportedWithPosition()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, twice);
    QFETCH(int, code);
    const QPoint at(20, 30);
    if (twice)
        QTest::mouseDClick(handle(), button, {}, at);
    else
        QTest::mouseClick(handle(), button, {}, at);
    const QPoint screen = handle()->mapToGlobal(at);
    QList<Report> expected;
    for (int i = 0; code && i < (twice ? 2 : 1); ++i)
        expected << Report{code, true, screen.x(), screen.y()}
                 << Report{code, false, screen.x(), screen.y()};
    QCOMPARE(buttons_, expected);
}

// A drag handed to the compositor: the press reaches the window, the release does not; the next
// event shows the button up.
void TestWindowInputSource::releaseTheWindowNeverGotIsReported()
{
    QTest::mousePress(handle(), Qt::LeftButton, {}, QPoint(10, 10));
    const QPoint later(40, 50);
    QMouseEvent move(QEvent::MouseMove, later, handle()->mapToGlobal(later), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    deliver(move);
    const QPoint pressed = handle()->mapToGlobal(QPoint(10, 10));
    const QPoint moved = handle()->mapToGlobal(later);
    const QList<Report> expected{{0xF0, true, pressed.x(), pressed.y()},
                                 {0xF0, false, moved.x(), moved.y()}};
    QCOMPARE(buttons_, expected);
    // The release arriving after all is not a second one.
    QMouseEvent release(QEvent::MouseButtonRelease, later, handle()->mapToGlobal(later),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    deliver(release);
    QCOMPARE(buttons_, expected);
}

QTEST_MAIN(TestWindowInputSource)
#include "tst_windowinputsource.moc"
