// Warning boxes that other programs ask for: one at a time and never nested, later texts after it,
// a bounded backlog whose losses are logged; and a flood over the real socket leaves the program
// responsive, with flat memory.
#include "programfixture.h"

#include "platform/copydatachannel.h"
#include "shell/inputcapture.h"
#include "shell/warningqueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

QStringList warnings;
// The logging category of each warning.
QStringList categories;
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg) {
        warnings << text;
        categories << QString::fromLatin1(context.category ? context.category : "");
    }
    if (previousHandler)
        previousHandler(type, context, text);
}

QStringList strings(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out << QString::fromLatin1(i);
    return out;
}

QList<QMessageBox*> visibleBoxes()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes << box;
    return boxes;
}

// Closes the open box with its button, as a user would; its text.
QString closeBox(WarningQueue& queue)
{
    QMessageBox* box = queue.currentBox();
    if (!box)
        return {};
    const QString text = box->text();
    box->button(QMessageBox::Ok)->click();
    return text;
}

// Closes every box in turn until none is open or waiting; their texts in order.
QStringList drain(WarningQueue& queue)
{
    QStringList shown;
    for (;;) {
        QCoreApplication::processEvents();
        if (!queue.currentBox() && queue.waitingCount() == 0)
            return shown;
        if (!QTest::qWaitFor([&] { return queue.currentBox() != nullptr; }, 10000))
            return shown << QStringLiteral("<no box came>");
        if (visibleBoxes().size() != 1)
            return shown << QStringLiteral("<%1 boxes open>").arg(visibleBoxes().size());
        shown << closeBox(queue);
    }
}

qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

void copyDataCallback(const CopyDataRecord& record, void* userData)
{
    static_cast<Widget*>(userData)->onCopyData(record);
}

} // namespace

class TestWarningQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(recordMessage); }
    void init()
    {
        warnings.clear();
        categories.clear();
    }

    void oneBoxAtATime_data();
    void oneBoxAtATime();
    void floodOverTheSocket();
};

void TestWarningQueue::oneBoxAtATime_data()
{
    // "|" waits until the box of the first text is open.
    QTest::addColumn<QStringList>("posts");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("dropped");

    QTest::newRow("one") << strings({"a"}) << strings({"a"}) << 0;
    QTest::newRow("later texts wait for the open box")
        << strings({"a", "|", "b", "c"}) << strings({"a", "b", "c"}) << 0;
    QTest::newRow("texts open or waiting are not repeated")
        << strings({"a", "a", "|", "a", "b", "a", "b"}) << strings({"a", "b"}) << 0;
    QStringList many = strings({"first", "|"}), kept = strings({"first"});
    const int n = WarningQueue::kMaxWaiting + 40;
    for (int i = 0; i < n; ++i)
        many << QStringLiteral("t%1").arg(i);
    for (int i = 0; i < WarningQueue::kMaxWaiting - 1; ++i)
        kept << QStringLiteral("t%1").arg(i);
    kept << QStringLiteral("t%1").arg(n - 1);
    QTest::newRow("full backlog: the newest text takes the last place")
        << many << kept << n - WarningQueue::kMaxWaiting;
}

void TestWarningQueue::oneBoxAtATime()
{
    QFETCH(QStringList, posts);
    QFETCH(QStringList, shown);
    QFETCH(int, dropped);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Meridax Mouse"));
    WarningQueue queue(&window);
    const int level = QThread::currentThread()->loopLevel();
    int deepest = level;
    QObject::connect(&queue, &WarningQueue::boxShown, [&](QMessageBox* box) {
        deepest = qMax(deepest, QThread::currentThread()->loopLevel());
        QCOMPARE(box->windowTitle(), QStringLiteral("Meridax Mouse"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QVERIFY(!box->parent());
    });
    for (const QString& p : std::as_const(posts)) {
        if (p == QLatin1String("|"))
            QTRY_VERIFY(queue.currentBox());
        else
            queue.post(p); // returns at once: nothing runs a loop of its own
        QVERIFY(queue.waitingCount() <= WarningQueue::kMaxWaiting);
    }
    QCOMPARE(drain(queue), shown);
    QCOMPARE(deepest, level);
    QCOMPARE(queue.droppedCount(), qint64(dropped));
    const QStringList reports = warnings.filter(QStringLiteral("dropped"));
    if (dropped) {
        QCOMPARE(
            reports,
            QStringList{
                QStringLiteral("Copy-data warnings: %1 text(s) dropped while the backlog was full")
                    .arg(dropped)});
        // In the window's own category, where QT_LOGGING_RULES finds it.
        QCOMPARE(categories.at(warnings.indexOf(reports.first())), QStringLiteral("mouse.shell"));
    } else
        QVERIFY(reports.isEmpty());
}

void TestWarningQueue::floodOverTheSocket()
{
    VirtualHidBackend backend;
    ProgramFixture p(backend);
    RecordingWidget& w = p.start();
    WarningQueue& queue = *w.warnings();

    // Wired as the program wires it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copydata"));
    CopyDataServer server;
    InputCapture capture(nullptr);
    capture.registerCopyDataCallback(copyDataCallback, &w);
    int received = 0;
    server.setHandler([&](const CopyDataRecord& r) {
        ++received;
        capture.copyDataProc(r);
    });
    QVERIFY(server.listen(path));

    // What the GUI thread does meanwhile: its timers fire, at most one box is ever open, the
    // backlog stays bounded, and no event loop runs inside another.
    const int level = QThread::currentThread()->loopLevel();
    int ticksWithBoxOpen = 0, mostBoxes = 0, mostWaiting = 0, deepest = level;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const int boxes = int(visibleBoxes().size());
        mostBoxes = qMax(mostBoxes, boxes);
        ticksWithBoxOpen += boxes > 0 ? 1 : 0;
        mostWaiting = qMax(mostWaiting, queue.waitingCount());
        deepest = qMax(deepest, QThread::currentThread()->loopLevel());
    });
    sampler.start(0);

    // A raw client: 10,000 different texts of 4 KiB on one connection, as fast as it can.
    constexpr int kMessages = 10000;
    auto text = [](int i) {
        QByteArray t = "flood " + QByteArray::number(i) + ' ';
        return t + QByteArray(4096 - t.size(), 'x');
    };
    const QByteArray socketPath = QFile::encodeName(path);
    const qint64 before = residentKiB();
    std::atomic<int> sent{0};
    std::thread client([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, socketPath.constData(), sizeof addr.sun_path);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            for (int i = 0; i < kMessages; ++i) {
                const QByteArray t = text(i);
                const QByteArray f = copyDataHeader(kCopyDataTextTag, uint32_t(t.size())) + t;
                qsizetype done = 0;
                while (done < f.size()) {
                    const ssize_t n =
                        ::send(fd, f.constData() + done, size_t(f.size() - done), MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    done += n;
                }
                if (done < f.size())
                    break;
                ++sent;
            }
        }
        ::close(fd);
    });
    QTRY_COMPARE_WITH_TIMEOUT(received, kMessages, 120000);
    client.join();
    QCOMPARE(sent.load(), kMessages);
    const qint64 after = residentKiB();
    sampler.stop();

    QCOMPARE(mostBoxes, 1);
    QVERIFY(ticksWithBoxOpen > 0);
    QVERIFY(mostWaiting <= WarningQueue::kMaxWaiting);
    QCOMPARE(deepest, level);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // 40 MB of text went through; what is kept is the open box and the backlog. (The sanitizers
    // hold freed memory back on purpose, so only a plain build can tell.)
    QVERIFY2(after - before < 32 * 1024,
             qPrintable(QStringLiteral("%1 KiB more").arg(after - before)));
#else
    Q_UNUSED(before);
    Q_UNUSED(after);
#endif

    // The first text, then the backlog in order, ending with the last text.
    const QStringList shown = drain(queue);
    QVERIFY(shown.size() >= 2 && shown.size() <= WarningQueue::kMaxWaiting + 1);
    QCOMPARE(shown.first(), QString::fromUtf8(text(0)));
    QCOMPARE(shown.last(), QString::fromUtf8(text(kMessages - 1)));
    QCOMPARE(queue.droppedCount(), qint64(kMessages - shown.size()));
    qint64 reported = 0;
    const QRegularExpression count(QStringLiteral("^Copy-data warnings: (\\d+) text"));
    for (const QString& line : std::as_const(warnings))
        if (const QRegularExpressionMatch m = count.match(line); m.hasMatch())
            reported += m.captured(1).toLongLong();
    QCOMPARE(reported, queue.droppedCount());
}

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestWarningQueue t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_warningqueue.moc"
