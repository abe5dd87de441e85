// The one object that calls the scene's root functions: arguments reach typed and untyped
// functions, results come back, and a call the scene does not take is refused and said so.
#include "model/mousemodel.h"
#include "scene/sceneroot.h"
#include "tests/support/modulescopy.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList messages;

void collect(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    const QString category = QString::fromLatin1(context.category ? context.category : "default");
    messages << (category == QLatin1String("default") ? text
                                                      : category + QStringLiteral(": ") + text);
}

// Functions as main.qml declares them, and typed ones as a scene compiled ahead of time may.
const char* const kRoot = "import QtQuick\n"
                          "Item {\n"
                          "    property var got: null\n"
                          "    signal fired(var x)\n"
                          "    function untyped(a, b) { got = [a, b]; return 'u' }\n"
                          "    function typed(stage: int, on: bool): bool {\n"
                          "        got = [stage, on]; return stage > 1 }\n"
                          "    function text(t: string): string { got = [t]; return t + '!' }\n"
                          "    function initUI() { got = ['initUI'] }\n"
                          "    function run() { got = ['run'] }\n"
                          "    function setProtectUI(interval) { got = ['protect', interval] }\n"
                          "    function setCurrentDPI(dpiValue) { got = ['dpi', dpiValue] }\n"
                          "    function detectKeyboard(isDown, usbCode) {\n"
                          "        got = ['key', isDown, usbCode] }\n"
                          "    function detectMouse(isDown, buttonCode, x, y) {\n"
                          "        got = ['mouse', isDown, buttonCode, x, y] }\n"
                          "}\n";

} // namespace

class TestSceneRoot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void callFunction_data();
    void callFunction();
    void typedMethods();
    void withoutAScene();

private:
    QTemporaryDir dir_;
    QString rootFile_;
};

void TestSceneRoot::initTestCase()
{
    qInstallMessageHandler(collect);
    QLoggingCategory::setFilterRules(QStringLiteral("mouse.scene.debug=true"));
    rootFile_ = dir_.filePath(QStringLiteral("root.qml"));
    QFile f(rootFile_);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kRoot);
}

void TestSceneRoot::init()
{
    messages.clear();
}

void TestSceneRoot::callFunction_data()
{
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QVariant>("got");
    QTest::addColumn<QString>("warning");

    const QVariant untouched;
    QTest::newRow("untyped: the variants as they are")
        << QByteArray("untyped") << QVariantList{3, QStringLiteral("x")} << true
        << QVariant(QStringLiteral("u")) << QVariant(QVariantList{3, QStringLiteral("x")})
        << QString();
    QTest::newRow("typed: each argument converted")
        << QByteArray("typed") << QVariantList{QStringLiteral("2"), 1} << true << QVariant(true)
        << QVariant(QVariantList{2, true}) << QString();
    QTest::newRow("typed: its result")
        << QByteArray("typed") << QVariantList{1, false} << true << QVariant(false)
        << QVariant(QVariantList{1, false}) << QString();
    QTest::newRow("a number for a text")
        << QByteArray("text") << QVariantList{5} << true << QVariant(QStringLiteral("5!"))
        << QVariant(QVariantList{QStringLiteral("5")}) << QString();
    QTest::newRow("an argument that is no int")
        << QByteArray("typed") << QVariantList{QStringLiteral("two"), true} << false << QVariant()
        << untouched
        << QStringLiteral("mouse.scene: typed(two, true) not taken: argument 1 is no int");
    QTest::newRow("no such function")
        << QByteArray("showNothing") << QVariantList{} << false << QVariant() << untouched
        << QStringLiteral("mouse.scene: showNothing() not taken: the scene has no such function of "
                          "0 arguments");
    QTest::newRow("too few arguments")
        << QByteArray("untyped") << QVariantList{1} << false << QVariant() << untouched
        << QStringLiteral(
               "mouse.scene: untyped(1) not taken: the scene has no such function of 1 arguments");
    QTest::newRow("a signal is no function")
        << QByteArray("fired") << QVariantList{1} << false << QVariant() << untouched
        << QStringLiteral(
               "mouse.scene: fired(1) not taken: the scene has no such function of 1 arguments");
}

void TestSceneRoot::callFunction()
{
    QFETCH(QByteArray, function);
    QFETCH(QVariantList, args);
    QFETCH(bool, taken);
    QFETCH(QVariant, result);
    QFETCH(QVariant, got);
    QFETCH(QString, warning);

    QQuickWidget host;
    host.setSource(QUrl::fromLocalFile(rootFile_));
    QVERIFY(host.rootObject());

    const std::optional<QVariant> r =
        SceneRoot::callFunction(host.rootObject(), function.constData(), args);
    QCOMPARE(r.has_value(), taken);
    if (taken)
        QCOMPARE(*r, result);
    const QVariant recorded = host.rootObject()->property("got");
    QCOMPARE(recorded.isNull(), got.isNull());
    if (!got.isNull())
        QCOMPARE(recorded.toList(), got.toList());
    if (warning.isEmpty())
        QCOMPARE(messages, QStringList());
    else
        QCOMPARE(messages, QStringList{warning});
}

void TestSceneRoot::typedMethods()
{
    ModulesCopy modules;
    MouseModel model({.modulesDir = modules.dir()});
    QQuickWidget host;
    host.setSource(QUrl::fromLocalFile(rootFile_));
    QVERIFY(host.rootObject());
    SceneRoot root(host, model);
    const auto got = [&] { return host.rootObject()->property("got").toList(); };

    // Direct: done when the method returns.
    QVERIFY(root.setProtectUI(1000));
    QCOMPARE(got(), (QVariantList{QStringLiteral("protect"), 1000}));
    QVERIFY(root.setCurrentDPI(3));
    QCOMPARE(got(), (QVariantList{QStringLiteral("dpi"), 3}));

    // Queued: from the event loop, in the order posted.
    root.detectKeyboard(true, 4);
    root.detectMouse(false, 0xF0, 12, -3);
    QCOMPARE(got(), (QVariantList{QStringLiteral("dpi"), 3}));
    QTRY_COMPARE(got(), (QVariantList{QStringLiteral("mouse"), false, 0xF0, 12, -3}));
    root.initUI();
    QTRY_COMPARE(got(), QVariantList{QStringLiteral("initUI")});
    root.run();
    QTRY_COMPARE(got(), QVariantList{QStringLiteral("run")});

    QCOMPARE(messages,
             (QStringList{QStringLiteral("mouse.scene: setProtectUI(1000) direct"),
                          QStringLiteral("mouse.scene: setCurrentDPI(3) direct"),
                          QStringLiteral("mouse.scene: detectKeyboard(true, 4) queued"),
                          QStringLiteral("mouse.scene: detectMouse(false, 240, 12, -3) queued"),
                          QStringLiteral("mouse.scene: initUI() queued"),
                          QStringLiteral("mouse.scene: run() queued")}));
}

void TestSceneRoot::withoutAScene()
{
    // Before the scene is loaded, or when it failed to load: nothing runs, and the log says so.
    ModulesCopy modules;
    MouseModel model({.modulesDir = modules.dir()});
    QQuickWidget host;
    SceneRoot root(host, model);
    QVERIFY(!root.setCurrentDPI(2));
    root.detectKeyboard(false, 5);
    QTRY_COMPARE(messages.size(), 4);
    QCOMPARE(
        messages,
        (QStringList{
            QStringLiteral("mouse.scene: setCurrentDPI(2) direct"),
            QStringLiteral("mouse.scene: setCurrentDPI(2) not taken: there is no scene"),
            QStringLiteral("mouse.scene: detectKeyboard(false, 5) queued"),
            QStringLiteral("mouse.scene: detectKeyboard(false, 5) not taken: there is no scene")}));
}

QTEST_MAIN(TestSceneRoot)
#include "tst_sceneroot.moc"
