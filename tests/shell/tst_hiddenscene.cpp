// The scene exists while it is seen: a moment after the window hides it goes (engine, root item,
// images) and showing the window builds it again over the same session, on virtual mice.
#include "programfixture.h"

#include "model/dpiarea.h"
#include "model/session.h"

#include <QApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

namespace {

QStringList frames(const VirtualHidBackend& backend)
{
    return backend.trace().lines(WireTrace::FeatureOut);
}

QObject* screenOf(Widget& w)
{
    QQuickItem* root = w.view()->rootObject();
    return root ? root->property("screen").value<QObject*>() : nullptr;
}

// The window on one connected mouse, its screen initialised and shown; the scene goes releaseMs
// after a hide.
bool startConnected(ProgramFixture& p, int releaseMs)
{
    p.configure = [releaseMs](Widget::Options& o) { o.sceneReleaseMs = releaseMs; };
    RecordingWidget& w = p.start();
    w.show();
    w.checkDevice();
    return QTest::qWaitFor([&w] { return w.view()->session().ready(); }, 30000) &&
           QTest::qWaitFor([&w] { return w.view()->isEnabled(); }, 30000);
}

// Hides the window and waits until the scene has gone.
bool hideUntilReleased(Widget& w)
{
    w.hide();
    return QTest::qWaitFor([&w] { return !w.sceneBuilt(); }, 10000);
}

// A DPI value for the first stage other than the one shown.
int otherDpi(DpiArea& dpi)
{
    const int shown = dpi.values().value(0).toInt();
    for (int v : {800, 1600, 3200, 2400})
        if (v != shown && v >= dpi.minDpi() && v <= dpi.maxDpi())
            return v;
    return dpi.minDpi();
}

} // namespace

class TestHiddenScene : public QObject {
    Q_OBJECT
private slots:
    void sceneGoesAndComesBack_data();
    void sceneGoesAndComesBack();
    void unsavedChangeOutlivesTheScene();
    void requestsWhileTheSceneIsGone_data();
    void requestsWhileTheSceneIsGone();
    void firstConnectionWhileTheSceneIsGone();
    void aGoneSceneTakesNothing();
    void startsInTheStoredLanguage();
};

void TestHiddenScene::sceneGoesAndComesBack_data()
{
    QTest::addColumn<int>("releaseMs");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("hidden past the delay: a new engine") << 20 << true;
    QTest::newRow("shown again within the delay: the same scene") << 600000 << false;
}

void TestHiddenScene::sceneGoesAndComesBack()
{
    QFETCH(int, releaseMs);
    QFETCH(bool, rebuilt);
    VirtualHidBackend backend;
    backend.addMouse({});
    ProgramFixture p(backend);
    QVERIFY(startConnected(p, releaseMs));
    RecordingWidget& w = *p.widget;

    const QPointer<QQmlEngine> engine = w.view()->engine();
    const QPointer<QQuickItem> root = w.view()->rootObject();
    const QPointer<QObject> screen = screenOf(w);
    QVERIFY(screen);
    const int sentBefore = frames(backend).size();

    if (rebuilt) {
        QVERIFY(hideUntilReleased(w));
        QVERIFY(engine.isNull());
        QVERIFY(root.isNull());
        QVERIFY(screen.isNull());
    } else {
        w.hide();
        QCoreApplication::processEvents();
        QVERIFY(w.sceneBuilt());
    }

    w.show();
    QVERIFY(w.sceneBuilt());
    QCOMPARE(engine.isNull(), rebuilt);
    QVERIFY(w.view()->engine());
    // The first frame shows the whole screen, initialised, input open: no logo, no busy period.
    QObject* now = screenOf(w);
    QVERIFY(now);
    QCOMPARE(now == screen.data(), !rebuilt);
    QQuickItem* newRoot = w.view()->rootObject();
    QVERIFY(newRoot->property("isPownOn").toBool());
    QVERIFY(newRoot->property("startupDone").toBool());
    QVERIFY(newRoot->isVisible());
    QVERIFY(w.view()->session().ready());
    QVERIFY(w.view()->isEnabled());
    // Building the scene again says nothing to the mouse.
    QCOMPARE(frames(backend).size(), sentBefore);
    QVERIFY(backend.trace().errors().isEmpty());
}

void TestHiddenScene::unsavedChangeOutlivesTheScene()
{
    // The same change saved with the scene kept and with the scene let go in between: the same
    // bytes go to the mouse.
    QStringList sentBySave[2];
    for (int rebuild = 0; rebuild < 2; ++rebuild) {
        VirtualHidBackend backend;
        backend.addMouse({});
        ProgramFixture p(backend);
        QVERIFY(startConnected(p, 20));
        RecordingWidget& w = *p.widget;
        DpiArea& dpi = *w.view()->session().dpi();
        const int value = otherDpi(dpi);
        dpi.setValue(0, value);
        QVERIFY(dpi.dirty());
        const QVariantList shown = dpi.values();

        if (rebuild) {
            QVERIFY(hideUntilReleased(w));
            w.show();
            QVERIFY(w.sceneBuilt());
        }
        QVERIFY(dpi.dirty());
        QCOMPARE(dpi.values(), shown);
        QVERIFY(w.view()->rootObject()->property("isUnsaved").toBool());

        const int before = frames(backend).size();
        QVERIFY(QMetaObject::invokeMethod(screenOf(w), "saveAll"));
        QTRY_VERIFY(w.view()->isEnabled());
        QVERIFY(!dpi.dirty());
        QCOMPARE(dpi.savedValues(), shown);
        sentBySave[rebuild] = frames(backend).mid(before);
        QVERIFY(!sentBySave[rebuild].isEmpty());
    }
    QCOMPARE(sentBySave[1], sentBySave[0]);
}

void TestHiddenScene::requestsWhileTheSceneIsGone_data()
{
    using Request = std::function<bool(Session&, VirtualMouse&)>;
    QTest::addColumn<Request>("request");
    QTest::addColumn<bool>("sends");      // the request sends to the mouse
    QTest::addColumn<bool>("needsScene"); // it runs in the scene, built hidden for it
    QTest::addColumn<int>("stageShown");  // the DPI stage the window shows then; 0: any
    QTest::newRow("DPI stage from the bus") << Request([](Session& s, VirtualMouse&) {
        s.chooseDpiStage(3);
        return true;
    }) << true << false << 3;
    QTest::newRow("automatic profile switch") << Request([](Session& s, VirtualMouse&) {
        const int slot = s.numberAt(1);
        return s.switchProfile(slot) && s.profileNo() == slot;
    }) << true << false << 0;
    QTest::newRow("DPI button on the mouse") << Request([](Session&, VirtualMouse& m) {
        m.pressDpiButton(3);
        return true;
    }) << false << false << 3;
}

void TestHiddenScene::requestsWhileTheSceneIsGone()
{
    using Request = std::function<bool(Session&, VirtualMouse&)>;
    QFETCH(Request, request);
    QFETCH(bool, sends);
    QFETCH(bool, needsScene);
    QFETCH(int, stageShown);
    VirtualHidBackend backend;
    VirtualMouse& mouse = backend.addMouse({});
    ProgramFixture p(backend);
    QVERIFY(startConnected(p, 20));
    RecordingWidget& w = *p.widget;
    Session& session = w.view()->session();
    QVERIFY(session.newProfile()); // a second profile to switch to
    QTRY_VERIFY(w.view()->isEnabled());
    QTRY_VERIFY(mouse.blockedReaders() > 0); // the listener waits for a report
    QVERIFY(hideUntilReleased(w));
    const int sentBefore = frames(backend).size();
    const int balloonsBefore = w.balloons.size();

    QVERIFY(request(session, mouse));
    if (sends)
        QTRY_VERIFY(frames(backend).size() > sentBefore);
    else
        QTRY_COMPARE(w.balloons.size(), balloonsBefore + 1);
    QCOMPARE(w.sceneBuilt(), needsScene);
    QVERIFY(!w.isVisible());
    // A scene built for a request goes again once it is done.
    QTRY_VERIFY(!w.sceneBuilt());

    // The window then shows the outcome.
    w.show();
    QVERIFY(w.sceneBuilt());
    QVERIFY(w.view()->rootObject()->property("isPownOn").toBool());
    QVERIFY(screenOf(w));
    QVERIFY(w.view()->session().ready());
    if (stageShown)
        QCOMPARE(w.view()->session().dpiStage(), stageShown);
    QVERIFY(backend.trace().errors().isEmpty());
}

void TestHiddenScene::firstConnectionWhileTheSceneIsGone()
{
    // Started without a mouse, the window waits in the tray and the scene goes; the mouse
    // plugged in then is set up by a scene built hidden for it, which goes again once done.
    VirtualHidBackend backend;
    ProgramFixture p(backend);
    p.configure = [](Widget::Options& o) { o.sceneReleaseMs = 20; };
    RecordingWidget& w = p.start();
    w.show();
    w.checkDevice();
    QVERIFY(!w.isVisible());
    QTRY_VERIFY(!w.sceneBuilt());

    backend.addMouse({});
    w.checkDevice();
    QVERIFY(w.deviceConnected());
    QTRY_VERIFY_WITH_TIMEOUT(w.view()->session().ready(), 30000);
    QVERIFY(!w.isVisible());
    QTRY_VERIFY(!w.sceneBuilt());
    QVERIFY(w.view()->session().dpi()->loads() > 0);

    w.show();
    QVERIFY(w.sceneBuilt());
    QVERIFY(w.view()->rootObject()->property("isPownOn").toBool());
    QTRY_VERIFY(w.view()->isEnabled());
    QVERIFY(backend.trace().errors().isEmpty());
}

QStringList warnings;

void TestHiddenScene::aGoneSceneTakesNothing()
{
    // The scene's connections to the session go with it: with the scene gone, what only a scene
    // shows is refused as having none, and a sequence runs without one, quietly.
    VirtualHidBackend backend;
    backend.addMouse({});
    ProgramFixture p(backend);
    QVERIFY(startConnected(p, 20));
    RecordingWidget& w = *p.widget;
    QVERIFY(hideUntilReleased(w));
    Session& s = w.view()->session();
    DpiArea& dpi = *s.dpi();
    dpi.setValue(0, otherDpi(dpi));

    warnings.clear();
    const QtMessageHandler before =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg && type != QtInfoMsg)
                warnings << text;
        });
    s.showRefusal(QStringLiteral("No"));
    s.commitEdits();
    s.protectUI(5);
    s.reloadLanguage(QStringLiteral("English"));
    s.saveAll();
    qInstallMessageHandler(before);

    QVERIFY(!dpi.dirty());
    QVERIFY(!w.sceneBuilt());
    for (const char* request :
         {"showRefusal(No)", "commitEdits()", "setProtectUI(5)", "reloadLanguage(English)"})
        QVERIFY2(warnings.contains(QLatin1String(request) +
                                   QStringLiteral(" not taken: there is no scene")),
                 qPrintable(warnings.join(u'\n')));
    // Nothing reached a scene item that is gone.
    for (const QString& warning : std::as_const(warnings))
        QVERIFY2(!warning.contains(QLatin1String("qrc:")), qPrintable(warning));
}

void TestHiddenScene::startsInTheStoredLanguage()
{
    VirtualHidBackend backend;
    backend.addMouse({});
    ProgramFixture p(backend);
    p.setGlobal(QStringLiteral("common/language"), QStringLiteral("German"));
    RecordingWidget& w = p.start();
    // Before any mouse: the scene's language is the stored one from its first binding.
    QCOMPARE(w.view()->rootObject()->property("language").toString(), QStringLiteral("German"));
}

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    TestHiddenScene t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_hiddenscene.moc"
