// The native side's requests to the scene, without a scene: what the session answers by itself,
// which signal each request gives the scene with which arguments, that queued requests wait for
// the device command under way and keep their order, and what the desktop's commands are told
// changed.
#include "model/session.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <deque>

namespace {

QStringList messages;

void collect(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    messages << QString::fromLatin1(context.category ? context.category : "default") +
                    QStringLiteral(": ") + text;
}

// A scene stand-in: every request signal it receives, as one line ("switch 1"). When it takes
// a switch, it makes the slot the one in use, as the screen's switch does.
struct Scene : QObject {
    QStringList got;
    bool switches = true;

    explicit Scene(Session& s)
    {
        connect(&s, &Session::profileSwitchRequested, this, [this, &s](int slot) {
            got << QStringLiteral("switch %1").arg(slot);
            if (switches)
                s.setProfileNo(slot);
        });
        const auto line = [this](const QString& text) { got << text; };
        connect(&s, &Session::dpiStageRequested, this,
                [line](int n) { line(QStringLiteral("dpiStage %1").arg(n)); });
        connect(&s, &Session::reportRateRequested, this,
                [line](int n) { line(QStringLiteral("rate %1").arg(n)); });
        connect(&s, &Session::restoreReloadRequested, this,
                [line] { line(QStringLiteral("reload")); });
        connect(&s, &Session::languageReloadRequested, this,
                [line](const QString& code) { line(QStringLiteral("language ") + code); });
        connect(&s, &Session::editsCommitRequested, this,
                [line] { line(QStringLiteral("commit")); });
        connect(&s, &Session::refusalShown, this,
                [line](const QString& text) { line(QStringLiteral("refusal ") + text); });
        connect(&s, &Session::protectRequested, this,
                [line](int ms) { line(QStringLiteral("protect %1").arg(ms)); });
        connect(&s, &Session::currentDpiShown, this,
                [line](int n) { line(QStringLiteral("currentDpi %1").arg(n)); });
        connect(&s, &Session::initRequested, this, [line] { line(QStringLiteral("initUI")); });
        connect(&s, &Session::runRequested, this, [line] { line(QStringLiteral("run")); });
        connect(&s, &Session::keyCaptured, this, [line](bool down, int code) {
            line(QStringLiteral("key %1 %2").arg(down).arg(code));
        });
        connect(&s, &Session::mouseButtonCaptured, this, [line](bool down, int code, int x, int y) {
            line(QStringLiteral("button %1 %2 %3,%4").arg(down).arg(code).arg(x).arg(y));
        });
    }
};

// A session over the list Standard/0, Game/1, Work/3, slot 0 in use, whose device link can be
// held busy: what waits for it runs once it is released.
struct Fixture {
    // As stored: each name followed by its slot.
    QStringList names{QStringLiteral("Standard0"), QStringLiteral("Game1"),
                      QStringLiteral("Work3")};
    Session session{namesOnly()};
    bool linkBusy = false;
    std::deque<std::function<void()>> waiting;

    Fixture()
    {
        session.setRequestQueue([this](std::function<void()> f) {
            if (linkBusy)
                waiting.push_back(std::move(f));
            else
                f();
        });
        session.init(QStringLiteral("Standard"), 0);
    }

    Session::Seams namesOnly()
    {
        Session::Seams seams;
        seams.readNames = [this] { return names; };
        return seams;
    }

    void releaseLink()
    {
        linkBusy = false;
        while (!waiting.empty()) {
            const std::function<void()> f = std::move(waiting.front());
            waiting.pop_front();
            f();
        }
    }
};

using Request = std::function<void(Session&)>;

QStringList lines(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Request)

class TestSessionRequests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void switchProfile_data();
    void switchProfile();
    void requests_data();
    void requests();
    void queuedWaitForTheLinkInOrder();
    void withoutAScene();
    void mouseState_data();
    void mouseState();
};

void TestSessionRequests::init()
{
    messages.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("mouse.scene.debug=true"));
    qInstallMessageHandler(collect);
}

void TestSessionRequests::switchProfile_data()
{
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("sceneSwitches");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<QStringList>("got");

    const QStringList none;
    QTest::newRow("listed, not in use") << true << true << 1 << true << lines({"switch 1"});
    QTest::newRow("slot past a gap") << true << true << 3 << true << lines({"switch 3"});
    QTest::newRow("the one in use") << true << true << 0 << false << none;
    QTest::newRow("free slot") << true << true << 2 << false << none;
    QTest::newRow("beyond the list") << true << true << 9 << false << none;
    QTest::newRow("negative") << true << true << -1 << false << none;
    QTest::newRow("screen not set up") << false << true << 1 << false << none;
    // Asked, but the screen did not make it the one in use: not reported as done.
    QTest::newRow("scene did not switch") << true << false << 1 << false << lines({"switch 1"});
}

void TestSessionRequests::switchProfile()
{
    QFETCH(bool, ready);
    QFETCH(bool, sceneSwitches);
    QFETCH(int, slot);
    QFETCH(bool, switched);
    QFETCH(QStringList, got);

    Fixture f;
    Scene scene(f.session);
    scene.switches = sceneSwitches;
    f.session.setReady(ready);
    QCOMPARE(f.session.switchProfile(slot), switched);
    QCOMPARE(scene.got, got);
    QCOMPARE(f.session.profileNo(), switched ? slot : 0);
}

void TestSessionRequests::requests_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<bool>("queued");
    QTest::addColumn<QString>("got");
    QTest::addColumn<QString>("logged");

    const auto add = [](const char* name, Request r, bool queued, const char* got,
                        const char* logged) {
        QTest::newRow(name) << std::move(r) << queued << QString::fromUtf8(got)
                            << QString::fromUtf8(logged);
    };
    add(
        "dpi stage", [](Session& s) { s.chooseDpiStage(3); }, false, "dpiStage 3",
        "setDpiStage(3) direct");
    add(
        "report rate", [](Session& s) { s.chooseReportRate(2); }, false, "rate 2",
        "setReportRate(2) direct");
    add(
        "reload now", [](Session& s) { s.reloadAfterRestoreNow(); }, false, "reload",
        "reloadAfterRestore() direct");
    add(
        "reload", [](Session& s) { s.reloadAfterRestore(); }, true, "reload",
        "reloadAfterRestore() queued");
    add(
        "language", [](Session& s) { s.reloadLanguage(QStringLiteral("German")); }, false,
        "language German", "reloadLanguage(German) direct");
    add(
        "commit", [](Session& s) { s.commitEdits(); }, false, "commit", "commitEdits() direct");
    add(
        "refusal", [](Session& s) { s.showRefusal(QStringLiteral("Name taken")); }, false,
        "refusal Name taken", "showRefusal(Name taken) direct");
    add(
        "protect", [](Session& s) { s.protectUI(1000); }, false, "protect 1000",
        "setProtectUI(1000) direct");
    add(
        "dpi button", [](Session& s) { s.showCurrentDpi(4); }, false, "currentDpi 4",
        "setCurrentDPI(4) direct");
    add(
        "initUI", [](Session& s) { s.initUI(); }, true, "initUI", "initUI() queued");
    add(
        "run", [](Session& s) { s.run(); }, true, "run", "run() queued");
    add(
        "key", [](Session& s) { s.captureKey(true, 0x04); }, true, "key 1 4",
        "detectKeyboard(true, 4) queued");
    add(
        "mouse button", [](Session& s) { s.captureMouseButton(false, 0xF0, -3, 40); }, true,
        "button 0 240 -3,40", "detectMouse(false, 240, -3, 40) queued");
}

void TestSessionRequests::requests()
{
    QFETCH(Request, request);
    QFETCH(bool, queued);
    QFETCH(QString, got);
    QFETCH(QString, logged);

    Fixture f;
    Scene scene(f.session);
    request(f.session);
    QVERIFY(messages.contains(QStringLiteral("mouse.scene: ") + logged));
    if (queued) {
        QVERIFY(scene.got.isEmpty()); // never before the event loop
        QCoreApplication::processEvents();
    }
    QCOMPARE(scene.got, QStringList{got});
}

void TestSessionRequests::queuedWaitForTheLinkInOrder()
{
    // A command under way: queued requests wait for its end and then run in the order made;
    // direct ones run at once.
    Fixture f;
    Scene scene(f.session);
    f.linkBusy = true;
    f.session.captureKey(true, 0x04);
    f.session.initUI();
    f.session.captureKey(false, 0x04);
    f.session.protectUI(500);
    QCoreApplication::processEvents();
    QCOMPARE(scene.got, lines({"protect 500"}));
    f.releaseLink();
    QCOMPARE(scene.got, lines({"protect 500", "key 1 4", "initUI", "key 0 4"}));

    // A session gone before the link is free: what waited does nothing.
    auto gone = std::make_unique<Fixture>();
    Scene lost(gone->session);
    gone->linkBusy = true;
    gone->session.initUI();
    QCoreApplication::processEvents();
    std::deque<std::function<void()>> waiting = std::move(gone->waiting);
    gone.reset();
    for (const std::function<void()>& run : waiting)
        run();
    QVERIFY(lost.got.isEmpty());
}

void TestSessionRequests::withoutAScene()
{
    // Nothing takes the requests: each is refused in the log, and a switch is not reported done.
    Fixture f;
    f.session.setReady(true);
    QVERIFY(!f.session.switchProfile(1));
    QCOMPARE(f.session.profileNo(), 0);
    f.session.showCurrentDpi(2);
    f.session.initUI();
    QCoreApplication::processEvents();
    for (const char* shown : {"switchProfile(1)", "setCurrentDPI(2)", "initUI()"})
        QVERIFY2(messages.contains(QStringLiteral("mouse.scene: ") + QLatin1String(shown) +
                                   QStringLiteral(" not taken: there is no scene")),
                 shown);
}

void TestSessionRequests::mouseState_data()
{
    QTest::addColumn<Request>("change");
    QTest::addColumn<bool>("changed");

    QTest::newRow("ready") << Request([](Session& s) { s.setReady(true); }) << true;
    QTest::newRow("ready again") << Request([](Session& s) { s.setReady(false); }) << false;
    QTest::newRow("dpi stage") << Request([](Session& s) { s.setDpiStage(2); }) << true;
    QTest::newRow("dpi stages") << Request([](Session& s) { s.setDpiStages(5); }) << true;
    QTest::newRow("rate") << Request([](Session& s) { s.setRateIndex(1); }) << true;
    QTest::newRow("same rate") << Request([](Session& s) { s.setRateIndex(-1); }) << false;
    QTest::newRow("profile in use") << Request([](Session& s) { s.setProfileNo(3); }) << true;
    QTest::newRow("renamed") << Request([](Session& s) { s.rename(1, QStringLiteral("Race")); })
                             << true;
    QTest::newRow("added") << Request([](Session& s) { s.newProfile(); }) << true;
    QTest::newRow("window") << Request([](Session& s) { s.setWindowShown(false); }) << false;
}

void TestSessionRequests::mouseState()
{
    // What the desktop's commands see: each change is announced, a value set again is not.
    QFETCH(Request, change);
    QFETCH(bool, changed);

    Fixture f;
    QSignalSpy spy(&f.session, &Session::mouseStateChanged);
    change(f.session);
    QCOMPARE(!spy.isEmpty(), changed);
}

QTEST_GUILESS_MAIN(TestSessionRequests)
#include "tst_sessionrequests.moc"
