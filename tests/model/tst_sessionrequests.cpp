// The native side's requests, without a scene: what the session does by itself (the switch, the
// DPI stage, the report rate, the reload after a restore), which signal each other request gives
// the scene with which arguments, that queued requests wait for the device command under way and
// keep their order, and what the desktop's commands are told changed.
#include "model/session.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>

#include <deque>
#include <optional>

namespace {

QStringList messages;

void collect(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    messages << QString::fromLatin1(context.category ? context.category : "default") +
                    QStringLiteral(": ") + text;
}

// A scene stand-in: every request signal it receives, and what the session's sequences ask of it,
// as one line ("reload"). When it takes the reload after a restore, it reads everything again and
// is ready, as the screen's initPages is.
struct Scene : QObject {
    QStringList got;

    explicit Scene(Session& s)
    {
        const auto line = [this](const QString& text) { got << text; };
        connect(&s, &Session::restoreReloadRequested, this, [line, &s] {
            line(QStringLiteral("reload"));
            s.setReady(true);
        });
        connect(&s, &Session::languageReloadRequested, this,
                [line](const QString& code) { line(QStringLiteral("language ") + code); });
        connect(&s, &Session::editsCommitRequested, this,
                [line] { line(QStringLiteral("commit")); });
        connect(&s, &Session::refusalShown, this,
                [line](const QString& text) { line(QStringLiteral("refusal ") + text); });
        connect(&s, &Session::protectRequested, this,
                [line](int ms) { line(QStringLiteral("protect %1").arg(ms)); });
        connect(&s, &Session::initRequested, this, [line] { line(QStringLiteral("initUI")); });
        connect(&s, &Session::runRequested, this, [line] { line(QStringLiteral("run")); });
        connect(&s, &Session::keyCaptured, this, [line](bool down, int code) {
            line(QStringLiteral("key %1 %2").arg(down).arg(code));
        });
        connect(&s, &Session::mouseButtonCaptured, this, [line](bool down, int code, int x, int y) {
            line(QStringLiteral("button %1 %2 %3,%4").arg(down).arg(code).arg(x).arg(y));
        });
        connect(&s, &Session::typedFieldCommitRequested, this,
                [line] { line(QStringLiteral("commit typed")); });
        connect(&s, &Session::busyChanged, this,
                [line](bool busy) { line(QStringLiteral("busy %1").arg(busy)); });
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
using Check = std::function<bool(Session&)>;

QStringList lines(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Request)
Q_DECLARE_METATYPE(Check)

class TestSessionRequests : public QObject {
    Q_OBJECT
private slots:
    void init();
    void switchProfile_data();
    void switchProfile();
    void nativeRequests_data();
    void nativeRequests();
    void reloadAfterRestore_data();
    void reloadAfterRestore();
    void requests_data();
    void requests();
    void queuedWaitForTheLinkInOrder();
    void withoutAScene();
    void mouseState_data();
    void mouseState();
    void hidingTheWindowEndsARecording();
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
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<QStringList>("got");

    const QStringList none;
    const QStringList sequence = lines({"commit typed", "busy 1", "busy 0"});
    QTest::newRow("listed, not in use") << true << 1 << true << sequence;
    QTest::newRow("slot past a gap") << true << 3 << true << sequence;
    QTest::newRow("the one in use") << true << 0 << false << none;
    QTest::newRow("free slot") << true << 2 << false << none;
    QTest::newRow("beyond the list") << true << 9 << false << none;
    QTest::newRow("negative") << true << -1 << false << none;
    QTest::newRow("screen not set up") << false << 1 << false << none;
}

void TestSessionRequests::switchProfile()
{
    // The session switches by itself, as the title bar's list does; the scene is only asked to
    // commit a field being typed and to block input meanwhile.
    QFETCH(bool, ready);
    QFETCH(int, slot);
    QFETCH(bool, switched);
    QFETCH(QStringList, got);

    Fixture f;
    Scene scene(f.session);
    f.session.setReady(ready);
    QCOMPARE(f.session.switchProfile(slot), switched);
    QCOMPARE(scene.got, got);
    QCOMPARE(f.session.profileNo(), switched ? slot : 0);
    QCOMPARE(f.session.activePosition(), f.session.positionOf(f.session.profileNo()));
    QVERIFY(messages.contains(QStringLiteral("mouse.scene: switchProfile(%1) direct").arg(slot)));
}

void TestSessionRequests::nativeRequests_data()
{
    QTest::addColumn<Request>("request");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<Check>("check");

    QTest::newRow("dpi stage") << Request([](Session& s) { s.chooseDpiStage(3); })
                               << QStringLiteral("setDpiStage(3) direct") << Check([](Session& s) {
                                      return s.dpi()->stageInUse() == 2 && s.dpiStage() == 3;
                                  });
    QTest::newRow("report rate") << Request([](Session& s) { s.chooseReportRate(2); })
                                 << QStringLiteral("setReportRate(2) direct")
                                 << Check([](Session& s) { return s.rateIndex() == 2; });
    QTest::newRow("dpi button") << Request([](Session& s) { s.showCurrentDpi(4); })
                                << QStringLiteral("setCurrentDPI(4) direct")
                                << Check([](Session& s) {
                                       return s.dpi()->stageInUse() == 3 && s.dpiStage() == 4;
                                   });
    // A stage of 0 names none: the stage shown stays.
    QTest::newRow("dpi button, no stage")
        << Request([](Session& s) { s.showCurrentDpi(0); })
        << QStringLiteral("setCurrentDPI(0) direct")
        << Check([](Session& s) { return s.dpi()->stageInUse() == 0 && s.dpiStage() == 1; });
}

void TestSessionRequests::nativeRequests()
{
    // Done by the session itself, with or without a scene: the scene is asked nothing, and nothing
    // is refused for want of one.
    QFETCH(Request, request);
    QFETCH(QString, logged);
    QFETCH(Check, check);

    for (const bool withScene : {true, false}) {
        messages.clear();
        Fixture f;
        std::optional<Scene> scene;
        if (withScene)
            scene.emplace(f.session);
        request(f.session);
        QCoreApplication::processEvents();
        QVERIFY(messages.contains(QStringLiteral("mouse.scene: ") + logged));
        QVERIFY2(check(f.session), qPrintable(logged));
        if (scene)
            QCOMPARE(scene->got, QStringList());
        for (const QString& m : std::as_const(messages))
            QVERIFY2(!m.contains(QLatin1String("not taken")), qPrintable(m));
    }
}

void TestSessionRequests::reloadAfterRestore_data()
{
    QTest::addColumn<bool>("queued");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QStringList>("got");

    const QStringList sequence = lines({"busy 1", "reload", "busy 0"});
    QTest::newRow("direct") << false << true << sequence;
    QTest::newRow("queued") << true << true << sequence;
    // Before the screen was set up its first initUI reads the files: nothing to do.
    QTest::newRow("direct, screen not set up") << false << false << QStringList();
    QTest::newRow("queued, screen not set up") << true << false << QStringList();
}

void TestSessionRequests::reloadAfterRestore()
{
    // Input is blocked around it; the scene reads its part again within it, before the profile is
    // sent, and is ready again afterwards.
    QFETCH(bool, queued);
    QFETCH(bool, ready);
    QFETCH(QStringList, got);

    Fixture f;
    Scene scene(f.session);
    f.session.setReady(ready);
    if (queued) {
        f.session.reloadAfterRestore();
        QVERIFY(scene.got.isEmpty()); // never before the event loop
        QCoreApplication::processEvents();
    } else {
        f.session.reloadAfterRestoreNow();
    }
    QCOMPARE(scene.got, got);
    QCOMPARE(f.session.ready(), ready);
    QVERIFY(messages.contains(QStringLiteral("mouse.scene: reloadAfterRestore() ") +
                              QLatin1String(queued ? "queued" : "direct")));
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
    // Nothing takes the requests that need a scene: each is refused in the log. A switch needs
    // none.
    Fixture f;
    f.session.setReady(true);
    QVERIFY(f.session.switchProfile(1));
    QCOMPARE(f.session.profileNo(), 1);
    f.session.showRefusal(QStringLiteral("No"));
    f.session.initUI();
    QCoreApplication::processEvents();
    for (const char* shown : {"showRefusal(No)", "initUI()"})
        QVERIFY2(messages.contains(QStringLiteral("mouse.scene: ") + QLatin1String(shown) +
                                   QStringLiteral(" not taken: there is no scene")),
                 shown);
    QVERIFY(!messages.contains(
        QStringLiteral("mouse.scene: switchProfile(1) not taken: there is no scene")));
    // The reload after a restore needs the scene's part: without one nothing is read or sent,
    // and the screen stays ready.
    f.session.reloadAfterRestoreNow();
    QVERIFY(f.session.ready());
    QVERIFY(messages.contains(
        QStringLiteral("mouse.scene: reloadAfterRestore() not taken: there is no scene")));
}

void TestSessionRequests::mouseState_data()
{
    QTest::addColumn<Request>("change");
    QTest::addColumn<bool>("changed");

    QTest::newRow("ready") << Request([](Session& s) { s.setReady(true); }) << true;
    QTest::newRow("ready again") << Request([](Session& s) { s.setReady(false); }) << false;
    QTest::newRow("dpi stage") << Request([](Session& s) { s.setDpiStage(2); }) << true;
    QTest::newRow("dpi stages") << Request([](Session& s) { s.setDpiStages(5); }) << true;
    QTest::newRow("dpi area's stage")
        << Request([](Session& s) { s.dpi()->setStageInUse(3); }) << true;
    QTest::newRow("dpi area's stage again")
        << Request([](Session& s) { s.dpi()->setStageInUse(0); }) << false;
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

void TestSessionRequests::hidingTheWindowEndsARecording()
{
    // Its clock would tick on unseen in the tray; showing the window again starts none.
    Fixture f;
    MacroRecorder& recorder = *f.session.macros()->recorder();
    f.session.macros()->toggleRecord(0);
    QVERIFY(recorder.recording());
    f.session.setWindowShown(false);
    QVERIFY(!recorder.recording());
    f.session.setWindowShown(true);
    QVERIFY(!recorder.recording());
}

QTEST_GUILESS_MAIN(TestSessionRequests)
#include "tst_sessionrequests.moc"
