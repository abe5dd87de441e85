// The real program on a desktop with a tray and on one without: it can always be reached, says
// what is wrong, and ends through its own quit when the session ends it.
#include "programprocess.h"
#include "tests/platform/xvfb.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

using namespace programprocess;

namespace {

const QString kConnected = QStringLiteral("mouse.scene: run() queued");

// A tray of the kind that embeds icons (XEmbed), at the bottom edge, as wide as its icons.
class Tray {
public:
    explicit Tray(const Xvfb& xvfb) : xvfb_(xvfb) {}
    ~Tray()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool start()
    {
        const QString exe = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (exe.isEmpty())
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb_.display()));
        process_.setProcessEnvironment(env);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(exe, {QStringLiteral("--edge"), QStringLiteral("bottom"),
                             QStringLiteral("--widthtype"), QStringLiteral("request")});
        return process_.waitForStarted(10000) &&
               xvfb_.xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                              QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                              QStringLiteral("trayer")});
    }
    // A left click on the one icon it holds.
    bool clickIcon() const
    {
        return xvfb_.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                              QStringLiteral("--class"), QStringLiteral("trayer"),
                              QStringLiteral("mousemove"), QStringLiteral("--window"),
                              QStringLiteral("%1"), QStringLiteral("12"), QStringLiteral("12"),
                              QStringLiteral("click"), QStringLiteral("1")});
    }

private:
    const Xvfb& xvfb_;
    QProcess process_;
};

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        xvfb_ = std::make_unique<Xvfb>();
        if (!xvfb_->start())
            QSKIP("Xvfb is not installed");
    }
    void cleanup() { xvfb_.reset(); }

    void noMouseAndNoTray();
    void closedToTheTrayAndBack();
    void startedInTheTrayConnects();
    void mouseThatCannotBeOpenedIsShown();
    void sigtermEndsThroughQuit();

private:
    bool windowVisible() const
    {
        return xvfb_->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--name"), QStringLiteral("^Meridax Mouse$")});
    }
    // Clicks at a point of the program's window.
    bool clickWindow(int x, int y) const
    {
        return xvfb_->xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--name"), QStringLiteral("^Meridax Mouse$"),
                               QStringLiteral("mousemove"), QStringLiteral("--window"),
                               QStringLiteral("%1"), QString::number(x), QString::number(y),
                               QStringLiteral("click"), QStringLiteral("1")});
    }

    // Clicks the scene's × until the window is gone: the first clicks may fall into the busy
    // period that follows a connection.
    bool closeWithX() const
    {
        return QTest::qWaitFor(
            [this] {
                if (!windowVisible())
                    return true;
                clickWindow(991, 23);
                return false;
            },
            10000);
    }

    std::unique_ptr<Xvfb> xvfb_;
};

void TestDesktop::noMouseAndNoTray()
{
    // No tray to wait in: the window stays, saying that no mouse is there, and a second start
    // finds the running program rather than nothing.
    Program p(xvfb_->display());
    QVERIFY(p.ok());
    QVERIFY(p.start({})); // the system's HID devices: no such mouse here
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.link: no supported mouse found")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("Device DisConnect")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(windowVisible(), 10000);
    QCOMPARE(p.secondStart({}), 1);
    QVERIFY(p.process().state() == QProcess::Running);
    QVERIFY(windowVisible());
}

void TestDesktop::closedToTheTrayAndBack()
{
    Tray tray(*xvfb_);
    if (!tray.start())
        QSKIP("trayer is not installed");
    Program p(xvfb_->display());
    QVERIFY(p.ok());
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(kConnected), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(windowVisible(), 10000);

    // The scene's × (top right) sends the window to the tray; a second start brings it back.
    QVERIFY(closeWithX());
    QCOMPARE(p.secondStart(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(windowVisible(), 10000);

    // A single click on the tray icon does too.
    QVERIFY(closeWithX());
    QVERIFY(tray.clickIcon());
    QTRY_VERIFY_WITH_TIMEOUT(windowVisible(), 10000);
    QVERIFY(p.process().state() == QProcess::Running);
}

void TestDesktop::startedInTheTrayConnects()
{
    // Started at login: no window and so no first frame to wait for; the mouse is connected all
    // the same, and the window comes when asked for.
    Tray tray(*xvfb_);
    if (!tray.start())
        QSKIP("trayer is not installed");
    Program p(xvfb_->display());
    QVERIFY(p.ok());
    QVERIFY(p.start({QStringLiteral("--virtual-mouse"), QStringLiteral("--hidden")}));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(kConnected), 20000);
    QCOMPARE(p.countOf(QStringLiteral("Device Connect")), 1);
    QVERIFY(!windowVisible());
    QCOMPARE(p.secondStart(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(windowVisible(), 10000);
}

void TestDesktop::mouseThatCannotBeOpenedIsShown()
{
    // With a tray, a mouse the user may not open keeps the window in view, with the fix; it is
    // never taken for no mouse.
    Tray tray(*xvfb_);
    if (!tray.start())
        QSKIP("trayer is not installed");
    Program p(xvfb_->display());
    QVERIFY(p.ok());
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(kConnected), 20000);
    QVERIFY(p.send(QStringLiteral("unplug")));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("Device removed")), 10000);
    QVERIFY(p.send(QStringLiteral("refuse Permission denied")));
    QVERIFY(p.send(QStringLiteral("plug")));
    QTRY_VERIFY_WITH_TIMEOUT(
        p.saw(QStringLiteral("mouse.link: a supported mouse at virtual:demo:cmd cannot be "
                             "opened: Permission denied")),
        20000);
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("Device DisConnect")), 10000);
    QVERIFY(!p.saw(QStringLiteral("mouse.link: no supported mouse found")));
    QVERIFY(windowVisible());

    // Given access, it connects, and the window goes on as before.
    QVERIFY(p.send(QStringLiteral("accept")));
    QTRY_COMPARE_WITH_TIMEOUT(p.countOf(QStringLiteral("Device Connect")), 2, 20000);
    QVERIFY(windowVisible());
}

void TestDesktop::sigtermEndsThroughQuit()
{
    // Logging out sends SIGTERM: the program ends as from the tray, with status 0, and the
    // virtual mouse keeps what it was set to.
    Program p(xvfb_->display());
    QVERIFY(p.ok());
    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(kConnected), 20000);
    QVERIFY(p.send(QStringLiteral("dpi 3")));
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: setCurrentDPI(3) direct")), 10000);

    p.process().terminate();
    QVERIFY(p.process().waitForFinished(10000));
    QCOMPARE(p.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.process().exitCode(), 0);
    QVERIFY(p.saw(QStringLiteral("mouse.platform: ending on signal 15")));

    QFile memory(p.dataFile(QStringLiteral("virtual-mouse-configured.json")));
    QVERIFY2(memory.open(QIODevice::ReadOnly), qPrintable(memory.fileName()));
    const QJsonObject saved = QJsonDocument::fromJson(memory.readAll()).object();
    QVERIFY2(!saved.isEmpty(), qPrintable(memory.fileName()));
    QCOMPARE(saved.value(QStringLiteral("currentDpi")).toInt(), 3);
}

QTEST_GUILESS_MAIN(TestDesktop)
#include "tst_desktop.moc"
