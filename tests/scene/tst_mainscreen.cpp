// The main screen on the real bridge and window, attached to the virtual mouse: start-up, the
// report rate, Save, the factory reset, the help menu, dragging, key routing, the macro editor's
// events, busy periods and the language fallback.
#include "model/session.h"
#include "scenefixture.h"

#include "shell/ui_controler.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlprivate.h>
#include <QtTest>

namespace {

// The global settings file: the tests write the window name, the help address, the language and
// model flags here, and resetDialog reads the stored gun slots back from it on disk.
const QString ApConfig = QStringLiteral("setting/apConfig.bin");
// The settings file of the first profile; the scene's profile 0 shows and stores what is written
// here, as reportRateShowsStoredIndex and resetDialog check through profileValue(0, …).
const QString P1 = QStringLiteral("setting/p1.bin");

// An unsaved edit of the key matrix: button 10 becomes fire key End.
constexpr char kKeyEdit[] =
    "keyMatrixMain.modKeys.set(9, {keyCode0: 1, keyCode1: 0x4D, keyCode2: 10, keyCode3: 0})";

// The Save button's fill: red while any page holds an unsaved change, even under the pointer;
// orange under the pointer when nothing is unsaved, including right after a save; blue otherwise.
const QColor SaveRed(QStringLiteral("#ff3030"));
const QColor Blue(QStringLiteral("#09347f"));
const QColor Orange(QStringLiteral("#cf3e00"));

// The main texts the scene falls back on when the language file gives none. All fifteen entries
// are compared at once with mainLang, so the list's length and the four empty tail entries must
// match it; entry 4 is what configButton shows.
QStringList builtInMainTexts()
{
    return {QStringLiteral("Editor"),
            QStringLiteral("Macro Editor"),
            QStringLiteral("Gun Editor"),
            QStringLiteral("Report Rate"),
            QStringLiteral("Config"),
            QStringLiteral("Reset"),
            QStringLiteral("Reset factory setting"),
            QStringLiteral("Cancel"),
            QStringLiteral("OK"),
            QStringLiteral("System setting"),
            QStringLiteral("Save"),
            QString(),
            QString(),
            QString(),
            QString()};
}

// Documents the engine found no compiled form of and had to compile from their source. The
// program's compiled documents are asked first; a lookup reaches this hook only when none of them
// is the document asked for.
QStringList compiledFromSource;

// Returning nullptr tells the engine this hook holds no cached unit, so the lookup goes on and the
// document is still compiled and loaded; the hook only records the address it was asked about.
const QQmlPrivate::CachedQmlUnit* noteCompiledFromSource(const QUrl& url)
{
    compiledFromSource.append(url.toString());
    return nullptr;
}

// Messages of the qt.qml.diskcache category, caught while noteCacheMessage is installed;
// otherMessages keeps the handler it replaced, so it can be put back afterwards.
QStringList cacheMessages;
QtMessageHandler otherMessages = nullptr;

// Keeps only disk-cache messages; every other message goes on to the previous handler, or is
// dropped if there was none.
void noteCacheMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (qstrcmp(context.category, "qt.qml.diskcache") == 0)
        cacheMessages.append(message);
    else if (otherMessages)
        otherMessages(type, context, message);
}

} // namespace

// Receives what the scene hands to the system's web browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every address handed over, in order; helpMenu expects exactly one after two clicks.
    QList<QUrl> opened;
public slots:
    // The slot's name must match the "open" passed to QDesktopServices::setUrlHandler, which then
    // calls it with the address instead of starting a browser.
    void open(const QUrl& url) { opened.append(url); }
};

// Each test slot builds its own SceneFixture, so no state carries over between slots; each _data
// slot supplies the rows of the slot with the same name, and main below runs them all under the
// software renderer.
class TestMainScreen : public QObject {
    Q_OBJECT

private slots:
    void startupShowsLogoUntilFirstBusyPeriodEnds();
    void firstInitUISendsNothingButReads_data();
    void firstInitUISendsNothingButReads();
    void laterInitUIOnlyBlocksAndRefreshesStage();
    void layoutFollowsTable();
    void reportRateStoresAndSends_data();
    void reportRateStoresAndSends();
    void reportRateShowsStoredIndex_data();
    void reportRateShowsStoredIndex();
    void saveButton_data();
    void saveButton();
    void resetDialog();
    void resetWithoutGun();
    void helpMenu();
    void titleBarButtons();
    void pressOnEmptyAreaClosesWhatIsOpen();
    void draggingMovesWindow();
    void dialogsOpenCentredOverMask();
    void keyMatrixRowOpensKeyAssignment();
    void capturedKeysReachRecordingPages();
    void macroEditorEvents();
    void currentDpiStage();
    void languageFallback_data();
    void languageFallback();
    void longTextsStayInTheirBoxes();
    void refusalLine();
    void busyPeriodBlocksInput();
    void busyPeriodAndSequenceOverlap();
    void sceneIsLoadedAsByteCode();
};

void TestMainScreen::startupShowsLogoUntilFirstBusyPeriodEnds()
{
    SceneFixture f;
    // The window title is taken from common/name in the global file.
    f.setting(ApConfig, QStringLiteral("common/name"), QStringLiteral("My Mouse"));
    // The one-second period runs on the clock; a slow build must not spend it building the screen.
    f.screenFirst = true;
    // start returns while the first busy period is still running, so the checks below see the
    // start-up state.
    QVERIFY(f.start());
    QCOMPARE(f.widget->windowTitle(), QStringLiteral("My Mouse"));
    // Every coordinate in the layout and dialog checks below assumes this fixed 1024×640 window.
    QCOMPARE(f.widget->size(), QSize(1024, 640));

    // The first busy period: only the logo and the busy indicator.
    QVERIFY(f.root()->isVisible());
    QVERIFY(f.item(QStringLiteral("powerOn"))->isVisible());
    QVERIFY(f.item(QStringLiteral("busy"))->isVisible());
    // During a busy period the whole view is disabled, so no input reaches the scene.
    QVERIFY(!f.view()->isEnabled());
    // The parts of the screen that stay hidden until the first busy period ends.
    const QStringList hidden = {QStringLiteral("environment"), QStringLiteral("leftPanel"),
                                QStringLiteral("rightPanel"),  QStringLiteral("bottomBar"),
                                QStringLiteral("upItem"),      QStringLiteral("mouseMain")};
    for (const QString& name : hidden)
        QVERIFY2(!f.item(name)->isVisible(), qPrintable(name));

    // Its own timer ends it; then the whole screen shows at once.
    QTRY_VERIFY_WITH_TIMEOUT(f.view()->isEnabled(), 10000);
    QVERIFY(!f.item(QStringLiteral("powerOn"))->isVisible());
    QVERIFY(!f.item(QStringLiteral("busy"))->isVisible());
    for (const QString& name : hidden)
        QVERIFY2(f.item(name)->isVisible(), qPrintable(name));
}

// Each row pairs a mouse model with the exact feature reports that start-up sends to it.
void TestMainScreen::firstInitUISendsNothingButReads_data()
{
    QTest::addColumn<SceneModel>("model");
    QTest::addColumn<QStringList>("sent");

    // The default model is the 553 with a gun; it gets a single read of the DPI stage.
    QTest::newRow("553: reads the DPI stage") << SceneModel{} << QStringList{wire::feature({0x8B})};
    // A 560 already on profile 1 is only read; one on profile 2 gets one more report between the
    // two reads, switching it back to profile 1.
    QTest::newRow("560 on profile 1: nothing switched")
        << SceneModel{.is560 = true, .isGun = false, .onBoardProfile = 1}
        << QStringList{wire::feature({0x82}), wire::feature({0x84, 1})};
    QTest::newRow("560 on profile 2: back to profile 1")
        << SceneModel{.is560 = true, .isGun = false, .onBoardProfile = 2}
        << QStringList{wire::feature({0x82}), wire::feature({0x02, 1}), wire::feature({0x84, 1})};
}

void TestMainScreen::firstInitUISendsNothingButReads()
{
    QFETCH(SceneModel, model);
    QFETCH(QStringList, sent);

    SceneFixture f(model);
    QVERIFY(f.start());
    // Only outgoing feature reports are compared, in order, so any switch sent beyond the row's
    // list fails the test.
    QCOMPARE(f.backend.trace().lines(WireTrace::FeatureOut), sent);
    // Start-up sends no pointer notes either.
    QVERIFY(f.pointerNotes().isEmpty());
    // Every row ends with the mouse on profile 1, including the row that started on profile 2.
    QCOMPARE(f.mouse->memory().currentProfile, uint8_t(1));

    // The pages show the stored profile and the model flags came from the global file.
    QCOMPARE(f.eval(QStringLiteral("icType")).toString(),
             model.is560 ? QStringLiteral("560") : QStringLiteral("553-24"));
    QCOMPARE(f.eval(QStringLiteral("isGun")).toBool(), model.isGun);
    QCOMPARE(f.eval(QStringLiteral("isColorful")).toBool(), true);
    QCOMPARE(f.eval(QStringLiteral("mouseMain.keyCount")).toInt(), 8);
    QCOMPARE(f.item(QStringLiteral("reportRateList"))->property("textValue").toString(),
             QStringLiteral("1000Hz"));
    // The scene starts on DPI stage 0 and profile 0.
    QCOMPARE(f.eval(QStringLiteral("dpiSettingMain.currentDPI")).toInt(), 0);
    QCOMPARE(f.eval(QStringLiteral("profileMain.profileNo")).toInt(), 0);
    QCOMPARE(f.eval(QStringLiteral("upItem.profileBtn.textValue")).toString(),
             QStringLiteral("Standard"));
}

void TestMainScreen::laterInitUIOnlyBlocksAndRefreshesStage()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());

    // What a second initUI would pick up if it read anything again.
    f.writeFile(QStringLiteral("i18n/English.ini"), "[main]\ntotal=1\n0=Changed\n");
    f.setting(ApConfig, QStringLiteral("mouse/isGun"), false);
    // Switching away and back leaves the profile where it was while giving the scene a change it
    // must not send again.
    f.view()->setCurrentProfile(1); // a stray change the scene must not repeat
    f.view()->setCurrentProfile(0);
    // The mouse now reports DPI value 4; the scene shows one less, stage 3, as currentDpiStage
    // also shows.
    VirtualMouse::Memory memory = f.mouse->memory();
    memory.currentDpi = 4;
    f.mouse->setMemory(memory);
    // Clearing the trace here means only initUI's own traffic is compared below.
    f.clearTrace();

    f.view()->initUI();
    // QTRY_VERIFY, since the view may be disabled a little after initUI returns.
    QTRY_VERIFY(!f.view()->isEnabled());
    QVERIFY(f.item(QStringLiteral("busy"))->isVisible());
    // The DPI stage read is the only report a later initUI sends.
    QCOMPARE(f.backend.trace().lines(WireTrace::FeatureOut), QStringList{wire::feature({0x8B})});
    QCOMPARE(f.eval(QStringLiteral("dpiSettingMain.currentDPI")).toInt(), 3);
    // The old texts, the old gun flag and the old profile list stay, though the files now say
    // otherwise.
    QCOMPARE(f.eval(QStringLiteral("mainLang[0]")).toString(), QStringLiteral("Editor"));
    QCOMPARE(f.eval(QStringLiteral("isGun")).toBool(), true);
    QCOMPARE(f.eval(QStringLiteral("profileMain.profileDataModel0.count")).toInt(), 1);
    // The screen stays as it was, only blocked for a while.
    QVERIFY(f.item(QStringLiteral("leftPanel"))->isVisible());
    // The 10 s timeout leaves room for the busy period to end on its timer.
    QTRY_VERIFY_WITH_TIMEOUT(f.view()->isEnabled(), 10000);
    QVERIFY(f.pointerNotes().isEmpty());
}

void TestMainScreen::layoutFollowsTable()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());

    // An item's rectangle in window coordinates: its origin mapped through pointIn, its size cut
    // to whole pixels; a missing item gives an empty rectangle, so the comparison fails instead of
    // crashing.
    const auto at = [&](const QString& name) {
        QQuickItem* i = f.item(name);
        return i ? QRect(f.pointIn(i, 0, 0), QSize(int(i->width()), int(i->height()))) : QRect();
    };
    QCOMPARE(at(QStringLiteral("leftPanel")).topLeft(), QPoint(24, 88));
    QCOMPARE(at(QStringLiteral("keyMatrixMain")).topLeft(), QPoint(24, 88));
    const QRect keys = at(QStringLiteral("keyMatrixMain"));
    // QRect::bottom() is top + height − 1, so bottom() + 1 + 8 places the next box 8 pixels below;
    // if the key matrix starts at 88 with height h, the editor box starts at 88 + h + 8.
    QCOMPARE(at(QStringLiteral("editorBox")), QRect(24, keys.bottom() + 1 + 8, 232, 100));
    const QRect editor = at(QStringLiteral("editorBox"));
    QCOMPARE(at(QStringLiteral("reportRate")), QRect(24, editor.bottom() + 1 + 8, 232, 42));
    QCOMPARE(at(QStringLiteral("reportRateList")).width(), 120);
    const QRect rate = at(QStringLiteral("reportRate"));
    QCOMPARE(at(QStringLiteral("systemSettingButton")), QRect(24, rate.bottom() + 1 + 8, 232, 24));
    QCOMPARE(at(QStringLiteral("rightPanel")).topLeft(), QPoint(768, 56));
    const QRect dpi = at(QStringLiteral("dpiSettingMain"));
    QCOMPARE(dpi.topLeft(), QPoint(768, 56));
    QCOMPARE(at(QStringLiteral("lightControlMain")).topLeft(), QPoint(768, dpi.bottom() + 1 + 8));
    QCOMPARE(at(QStringLiteral("upItem")).topLeft(), QPoint(920, 16));
    QCOMPARE(at(QStringLiteral("profileList")).size(), QSize(144, 24));

    // Bottom bar: Config, Reset, Save, 16 apart, the last ending 24 from the right, 8 from below.
    const QRect config = at(QStringLiteral("configButton"));
    const QRect reset = at(QStringLiteral("resetButton"));
    const QRect save = at(QStringLiteral("saveButton"));
    // Save at x 1024 − 24 − 64 = 936 and y 640 − 8 − 24 = 608, 64×24.
    QCOMPARE(save, QRect(1024 - 24 - 64, 640 - 8 - 24, 64, 24));
    // Each button lies 64 + 16 = 80 left of the next: Reset at 856 and Config at 776.
    QCOMPARE(reset, save.translated(-64 - 16, 0));
    QCOMPARE(config, reset.translated(-64 - 16, 0));

    QQuickItem* mask = f.item(QStringLiteral("mask"));
    QCOMPARE(at(QStringLiteral("mask")), QRect(0, 0, 1024, 640));
    // The mask covers the whole window in black at alpha 0x90 and stays hidden until a dialog
    // opens.
    QCOMPARE(mask->property("color").value<QColor>(), QColor(0, 0, 0, 0x90));
    QVERIFY(!mask->isVisible());
}

// Each row gives a model and the reports one change of the report rate sends to it.
void TestMainScreen::reportRateStoresAndSends_data()
{
    QTest::addColumn<SceneModel>("model");
    QTest::addColumn<QStringList>("sent");

    // The 553 gets one report, followed by the settle lines.
    QTest::newRow("553") << SceneModel{}
                         << (QStringList{wire::feature({0x01, 4})} + wire::settle());
    QTest::newRow("560 with gun: profile 1")
        << SceneModel{.is560 = true} << (QStringList{wire::feature({0x03, 1, 4})} + wire::settle());
    // A 560 without a gun gets the rate on each of its four profiles, each report followed by
    // settle lines.
    QStringList all;
    for (int k = 1; k <= 4; ++k)
        all << wire::feature({0x03, k, 4}) << wire::settle();
    QTest::newRow("560 without gun: profiles 1 to 4")
        << SceneModel{.is560 = true, .isGun = false} << all;
}

void TestMainScreen::reportRateStoresAndSends()
{
    QFETCH(SceneModel, model);
    QFETCH(QStringList, sent);

    SceneFixture f(model);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    f.clearTrace();

    // The rate goes out with the click on its row, while the list still slides shut (a slide
    // made to outlast the test).
    QQuickItem* list = f.item(QStringLiteral("reportRateList"));
    // The list's slide animation, found by its object name so its duration can be changed.
    QObject* slide = list->findChild<QObject*>(QStringLiteral("slideAnimation"));
    // A click 12 pixels down, in the middle of the 24-pixel header row, opens the list.
    f.clickAt(f.pointIn(list, list->width() / 2, 12));
    QTRY_VERIFY(list->property("isDrop").toBool());
    // Waiting for the opening slide to end means the next click hits the entry at its final place.
    QVERIFY(f.waitForAnimation(list));
    // The closing slide is set to ten minutes, so at the check below it is certainly still running
    // and the rate can only have gone out with the click.
    slide->setProperty("duration", 600000);
    // y = 24 + 24 + 12 is the middle of the second entry under the header, index 1; it is stored
    // as "1" and reaches the mouse as rate byte 4.
    f.clickAt(f.pointIn(list, 20, 24 + 24 + 12));
    QVERIFY(!list->property("isDrop").toBool());
    QTRY_COMPARE(f.lines(), sent);
    QVERIFY(slide->property("running").toBool());
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/reportRate")).toString(), QStringLiteral("1"));
    // The 560 keeps one rate per profile, read here at index 1; the 553 has a single rate.
    QCOMPARE(model.is560 ? f.mouse->memory().reportRates[1] : f.mouse->memory().reportRate,
             uint8_t(4));
}

// Valid stored indexes show their entry; an index out of range, a text or no value at all shows
// 1000Hz.
void TestMainScreen::reportRateShowsStoredIndex_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("0") << QVariant(0) << QStringLiteral("125Hz");
    QTest::newRow("2") << QVariant(2) << QStringLiteral("500Hz");
    // What cannot be shown shows the entry whose rate byte is sent: 1000Hz.
    QTest::newRow("7") << QVariant(7) << QStringLiteral("1000Hz");
    QTest::newRow("text") << QVariant(QStringLiteral("fast")) << QStringLiteral("1000Hz");
    QTest::newRow("absent") << QVariant() << QStringLiteral("1000Hz");
}

void TestMainScreen::reportRateShowsStoredIndex()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);

    SceneFixture f;
    f.setting(P1, QStringLiteral("mouse/reportRate"), stored);
    QVERIFY(f.start());
    QCOMPARE(f.item(QStringLiteral("reportRateList"))->property("textValue").toString(), shown);
    // Showing sends nothing; the stored value stays as it was.
    QCOMPARE(f.backend.trace().lines(WireTrace::FeatureOut), QStringList{wire::feature({0x8B})});
    // Settings come back as strings, so a stored number is compared as its text; an absent value
    // stays absent rather than being written.
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/reportRate")),
             stored.isValid() ? QVariant(stored.toString()) : QVariant());
}

// Each row names the pages given an unsaved change and the command steps one click on Save must
// send.
void TestMainScreen::saveButton_data()
{
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<QStringList>("steps");

    const QString keys = QStringLiteral("keyMatrixMain");
    const QString dpi = QStringLiteral("dpiSettingMain");
    const QString light = QStringLiteral("lightControlMain");
    // With nothing unsaved a click sends nothing.
    QTest::newRow("nothing unsaved") << QStringList{} << QStringList{};
    QTest::newRow("key matrix") << QStringList{keys} << QStringList{QStringLiteral("12")};
    QTest::newRow("DPI") << QStringList{dpi} << QStringList{QStringLiteral("11")};
    QTest::newRow("lighting") << QStringList{light}
                              << QStringList{QStringLiteral("0d"), QStringLiteral("10")};
    // Always key matrix, DPI, lighting, whatever order the changes were made in.
    QTest::newRow("all three") << QStringList{light, dpi, keys}
                               << QStringList{QStringLiteral("12"), QStringLiteral("11"),
                                              QStringLiteral("0d"), QStringLiteral("10")};
}

void TestMainScreen::saveButton()
{
    QFETCH(QStringList, flags);
    QFETCH(QStringList, steps);

    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QQuickItem* save = f.item(QStringLiteral("saveButton"));
    // Reads the fill at the time of the call, so each use sees the current state.
    const auto colour = [save] { return save->property("color").value<QColor>(); };
    QCOMPARE(colour(), Blue);

    // An unsaved change on each page: a value of its area.
    const QMap<QString, QString> change{
        // The key matrix is unsaved once a button's entry differs from the saved one.
        {QStringLiteral("keyMatrixMain"), QString::fromLatin1(kKeyEdit)},
        {QStringLiteral("dpiSettingMain"), QStringLiteral("Session.dpi.setValue(7, 5950)")},
        {QStringLiteral("lightControlMain"), QStringLiteral("Session.lighting.setSpeed(3)")}};
    // Each change turns the button red, in whatever order the row lists the pages.
    for (const QString& page : flags) {
        f.eval(change.value(page));
        QCOMPARE(colour(), SaveRed);
    }
    // Unsent changes stay red under the pointer.
    f.hover(f.centreOf(save));
    // With nothing unsaved the pointer gives orange; with something unsaved it stays red.
    QCOMPARE(colour(), flags.isEmpty() ? Orange : SaveRed);

    f.clearTrace();
    f.clickAt(f.centreOf(save));
    // The whole list of steps is compared, so both the order and anything extra count.
    QCOMPARE(f.steps(), steps);
    // Saving clears isSave on every page, including pages that had nothing to save.
    for (const QString& page : {QStringLiteral("keyMatrixMain"), QStringLiteral("dpiSettingMain"),
                                QStringLiteral("lightControlMain")})
        QVERIFY(!f.eval(page + QStringLiteral(".isSave")).toBool());
    // Orange, because the pointer is still over the button after the click.
    QCOMPARE(colour(), Orange);
    f.hover(QPoint(600, 600));
    QCOMPARE(colour(), Blue);
    QVERIFY(f.view()->isEnabled());
    QVERIFY(!f.item(QStringLiteral("busy"))->isVisible());
    // Saving the DPI page also stores the stage count in profile 0.
    if (flags.contains(QStringLiteral("dpiSettingMain")))
        QCOMPARE(f.profileValue(0, QStringLiteral("mouse/currentDpiCount")).toString(),
                 QStringLiteral("4"));
}

void TestMainScreen::resetDialog()
{
    SceneFixture f;
    // Values that differ from the factory profile, so that the reset can be seen to replace them.
    f.setting(P1, QStringLiteral("mouse/reportRate"), 0);
    f.setting(P1, QStringLiteral("mouse/dpiValueArray"),
              QStringList{QStringLiteral("800"), QStringLiteral("800"), QStringLiteral("800"),
                          QStringLiteral("800"), QStringLiteral("800"), QStringLiteral("800"),
                          QStringLiteral("800"), QStringLiteral("800")});
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    // All three pages are left unsaved, so the reset has to clear each of their flags.
    f.eval(QString::fromLatin1(kKeyEdit) +
           QStringLiteral("; Session.dpi.setValue(7, 5950); Session.lighting.setSpeed(3)"));

    QQuickItem* dialog = f.item(QStringLiteral("resetDialog"));
    QQuickItem* mask = f.item(QStringLiteral("mask"));
    f.clearTrace();
    f.click(QStringLiteral("resetButton"));
    QVERIFY(dialog->isVisible());
    QVERIFY(mask->isVisible());
    // The dialog opens centred: ((1024 − 427) / 2, (640 − 102) / 2) = (298, 269) with integer
    // division.
    QCOMPARE(f.pointIn(dialog, 0, 0), QPoint((1024 - 427) / 2, (640 - 102) / 2));
    QCOMPARE(QSizeF(dialog->width(), dialog->height()), QSizeF(427, 102));

    // It can be dragged, never beyond the window.
    const QPoint grab = f.pointIn(dialog, 200, 60);
    QTest::mousePress(f.view(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(f.view(), grab + QPoint(-20, -20));
    QTest::mouseMove(f.view(), grab + QPoint(-600, -600));
    QTest::mouseMove(f.view(), grab + QPoint(-950, -950));
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, grab + QPoint(-950, -950));
    QCOMPARE(f.pointIn(dialog, 0, 0), QPoint(0, 0));

    // Cancel: nothing happens.
    f.click(QStringLiteral("resetCancel"));
    QVERIFY(!dialog->isVisible());
    QVERIFY(!mask->isVisible());
    QVERIFY(f.lines().isEmpty());
    // The stored rate is still the "0" set above, so Cancel left the profile alone.
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/reportRate")).toString(), QStringLiteral("0"));

    // OK: the active profile becomes the factory profile and all of it is sent, then stage 2.
    f.click(QStringLiteral("resetButton"));
    // Opening the dialog again centres it again, wherever it was dragged before.
    QCOMPARE(f.pointIn(dialog, 0, 0), QPoint((1024 - 427) / 2, (640 - 102) / 2));
    f.click(QStringLiteral("resetOk"));
    QVERIFY(!dialog->isVisible());
    QVERIFY(!mask->isVisible());
    QStringList expected = resendSteps553Gun();
    expected << QStringLiteral("0b");
    // Only the start of the steps is compared: the full resend, then "0b"; the gun page's reports
    // follow after it.
    QCOMPARE(f.steps().mid(0, expected.size()), expected);
    // Then the gun page's reset sends the three gun slots.
    QCOMPARE(
        f.backend.trace().lines(WireTrace::FeatureOut).filter(QStringLiteral("> 00 04 ")).size(),
        3);
    QVERIFY(f.backend.trace().lines(WireTrace::FeatureOut).contains(wire::feature({0x0B, 2})));
    // The factory profile stores rate "3" and a first DPI of 500, while the mouse holds rate byte
    // 1 and DPI value 2, which the scene shows as stage 1.
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/reportRate")).toString(), QStringLiteral("3"));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/dpiValueArray")).toStringList().first(),
             QStringLiteral("500"));
    QCOMPARE(f.mouse->memory().reportRate, uint8_t(1));
    QCOMPARE(f.mouse->memory().currentDpi, uint8_t(2));
    QCOMPARE(f.eval(QStringLiteral("dpiSettingMain.currentDPI")).toInt(), 1);
    for (const QString& page : {QStringLiteral("keyMatrixMain"), QStringLiteral("dpiSettingMain"),
                                QStringLiteral("lightControlMain")})
        QVERIFY(!f.eval(page + QStringLiteral(".isSave")).toBool());
    QVERIFY(f.view()->isEnabled());
    QVERIFY(!f.item(QStringLiteral("busy"))->isVisible());
    // Only the active slot was reset.
    QCOMPARE(f.model().store().currentProfile(), 0);

    // The gun page's reset stores the slots 0, 1, 2 as a list the program can read back.
    f.sync();
    QCOMPARE(
        valueOnDisk(f.modules.file(ApConfig), QStringLiteral("mouse/selectGun")).toStringList(),
        (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
}

void TestMainScreen::resetWithoutGun()
{
    SceneFixture f({.isGun = false});
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    // Without a gun the editor box is 76 high, since the gun editor entry is hidden.
    QCOMPARE(f.item(QStringLiteral("editorBox"))->height(), 76.0);
    QVERIFY(!f.item(QStringLiteral("gunEditorEntry"))->isVisible());
    f.clearTrace();
    f.click(QStringLiteral("resetButton"));
    f.click(QStringLiteral("resetOk"));
    // No key matrix switch and reset without the gun feature.
    QCOMPARE(f.steps().mid(0, 7),
             (QStringList{QStringLiteral("12"), QStringLiteral("01"), QStringLiteral("11"),
                          QStringLiteral("0d"), QStringLiteral("10"), QStringLiteral("pointer"),
                          QStringLiteral("0b")}));
}

void TestMainScreen::helpMenu()
{
    SceneFixture f;
    f.setting(ApConfig, QStringLiteral("common/url"), QStringLiteral("https://example.org/help"));
    UrlCatcher browser;
    // https addresses now reach browser.open; the handler is process-wide, so it is removed again
    // at the end of the test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());

    QQuickItem* menu = f.item(QStringLiteral("helpMenu"));
    QVERIFY(!menu->isVisible());
    f.click(QStringLiteral("helpButton"));
    QVERIFY(menu->isVisible());
    // The menu lies at x 1024 − 300 = 724 and y 30, 240 wide and five rows of 24 = 120 tall.
    QCOMPARE(QRect(f.pointIn(menu, 0, 0), QSize(int(menu->width()), int(menu->height()))),
             QRect(1024 - 300, 30, 240, 5 * 24));
    // Entry 0 shows the address from common/url; entry 1 shows the version.
    QCOMPARE(f.item(QStringLiteral("helpEntry0"))->property("textValue").toString(),
             QStringLiteral("https://example.org/help"));
    QCOMPARE(f.item(QStringLiteral("helpEntry1"))->property("textValue").toString(),
             QStringLiteral("verison:1.0"));

    // Clicking the version entry closes the menu and opens nothing.
    f.click(QStringLiteral("helpEntry1"));
    QVERIFY(!menu->isVisible());
    QVERIFY(browser.opened.isEmpty());

    f.click(QStringLiteral("helpButton"));
    f.click(QStringLiteral("helpEntry0"));
    QVERIFY(!menu->isVisible());
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/help"))});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void TestMainScreen::titleBarButtons()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    f.click(QStringLiteral("minimizeButton"));
    QTRY_VERIFY(f.widget->isMinimized());
    // Restoring the window brings it back for the close check that follows.
    f.widget->showNormal();
    QTRY_VERIFY(!f.widget->isMinimized());
    // Closing hides the window; the program goes on in the tray.
    f.click(QStringLiteral("closeButton"));
    QVERIFY(!f.widget->isVisible());
}

void TestMainScreen::pressOnEmptyAreaClosesWhatIsOpen()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    // A point with nothing on it, used to close what is open.
    const QPoint empty(600, 600);

    const QStringList dropDowns = {QStringLiteral("reportRateList"), QStringLiteral("profileList"),
                                   QStringLiteral("dpiSegment"), QStringLiteral("lightModel")};
    // Each drop-down is opened and then closed by a click outside; the trace is cleared after
    // opening, so only the closing click is checked.
    for (const QString& name : dropDowns) {
        QQuickItem* list = f.item(name);
        f.clickAt(f.pointIn(list, list->width() / 2, 12));
        QTRY_VERIFY(list->property("isDrop").toBool());
        QVERIFY(f.waitForAnimation(list));
        f.clearTrace();
        f.clickAt(empty);
        QVERIFY2(!list->property("isDrop").toBool(), qPrintable(name));
        QVERIFY(f.waitForAnimation(list));
        // Closing is no choice.
        QVERIFY(f.lines().isEmpty());
    }

    f.click(QStringLiteral("helpButton"));
    QVERIFY(f.item(QStringLiteral("helpMenu"))->isVisible());
    f.clickAt(empty);
    QVERIFY(!f.item(QStringLiteral("helpMenu"))->isVisible());

    // Opening another drop-down closes the open one.
    QQuickItem* rate = f.item(QStringLiteral("reportRateList"));
    QQuickItem* profiles = f.item(QStringLiteral("profileList"));
    // x 20 on the header row opens the profile list.
    f.clickAt(f.pointIn(profiles, 20, 12));
    QVERIFY(f.waitForAnimation(profiles));
    f.clickAt(f.pointIn(rate, 20, 12));
    QVERIFY(!profiles->property("isDrop").toBool());
    QVERIFY(rate->property("isDrop").toBool());
}

void TestMainScreen::draggingMovesWindow()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    const QPoint start = f.widget->pos();

    // Pressing on an empty spot and moving by (30, 20) moves the window by the same amount.
    const QPoint press(600, 600);
    QTest::mousePress(f.view(), Qt::LeftButton, {}, press);
    QTest::mouseMove(f.view(), press + QPoint(30, 20));
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, press + QPoint(30, 20));
    QCOMPARE(f.widget->pos(), start + QPoint(30, 20));

    // Over an open dialog the mask moves the window the same way.
    f.click(QStringLiteral("configButton"));
    QVERIFY(f.item(QStringLiteral("mask"))->isVisible());
    const QPoint moved = f.widget->pos();
    // The profile dialog, 415×288, sits centred at (304, 176) and reaches down to y 464, so (50,
    // 600) lies on the mask.
    QTest::mousePress(f.view(), Qt::LeftButton, {}, QPoint(50, 600));
    QTest::mouseMove(f.view(), QPoint(40, 590));
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, QPoint(40, 590));
    QCOMPARE(f.widget->pos(), moved + QPoint(-10, -10));
    // Dragging the mask leaves the dialog open.
    QVERIFY(f.item(QStringLiteral("profileMain"))->isVisible());
}

void TestMainScreen::dialogsOpenCentredOverMask()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QQuickItem* mask = f.item(QStringLiteral("mask"));

    // The item that opens the dialog, the dialog itself, the item that closes it, and the dialog's
    // expected size.
    struct Case {
        QString opener, dialog, closer;
        QSize size;
    };
    const QList<Case> cases = {
        {QStringLiteral("macroEditorEntry"), QStringLiteral("macroEditorMain"),
         QStringLiteral("macroEditorClose"), QSize(640, 448)},
        {QStringLiteral("gunEditorEntry"), QStringLiteral("gunControlMain"),
         QStringLiteral("gunControlClose"), QSize(640, 448)},
        {QStringLiteral("systemSettingButton"), QStringLiteral("systemSettingMain"),
         QStringLiteral("systemSettingClose"), QSize(416, 312)},
        {QStringLiteral("configButton"), QStringLiteral("profileMain"),
         QStringLiteral("profileClose"), QSize(415, 288)},
    };
    for (const Case& c : cases) {
        // An open drop-down closes when a dialog opens.
        QQuickItem* rate = f.item(QStringLiteral("profileList"));
        f.clickAt(f.pointIn(rate, 20, 12));
        QVERIFY(f.waitForAnimation(rate));
        f.click(c.opener);
        QVERIFY(!rate->property("isDrop").toBool());
        QVERIFY(f.waitForAnimation(rate));

        QQuickItem* dialog = f.item(c.dialog);
        QVERIFY2(dialog->isVisible(), qPrintable(c.dialog));
        QVERIFY(mask->isVisible());
        QCOMPARE(QSize(int(dialog->width()), int(dialog->height())), c.size);
        // Centred, e.g. for 640×448: ((1024 − 640) / 2, (640 − 448) / 2) = (192, 96).
        QCOMPARE(f.pointIn(dialog, 0, 0),
                 QPoint((1024 - c.size.width()) / 2, (640 - c.size.height()) / 2));
        f.click(c.closer);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!mask->isVisible());
    }

    // The gun page opens on the gun of the first gun slot.
    f.eval(QStringLiteral("gunSlots.selectGun1 = 4"));
    f.click(QStringLiteral("gunEditorEntry"));
    QCOMPARE(f.eval(QStringLiteral("gunControlMain.gunNumber_lv.currentIndex")).toInt(), 4);
}

void TestMainScreen::keyMatrixRowOpensKeyAssignment()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QQuickItem* dialog = f.item(QStringLiteral("keyAssigmentMain"));

    // Hovering a row lights its button; leaving clears it.
    f.hover(f.centreOf(f.item(QStringLiteral("keyRow2"))));
    // selectKey holds the index of the hovered row's button, and −1 when no row is hovered.
    QCOMPARE(f.eval(QStringLiteral("mouseMain.selectKey")).toInt(), 2);
    f.hover(QPoint(600, 600));
    QCOMPARE(f.eval(QStringLiteral("mouseMain.selectKey")).toInt(), -1);

    // The only left-click button cannot be opened from the list.
    f.click(QStringLiteral("keyRow0"));
    QVERIFY(!dialog->isVisible());
    QVERIFY(!f.item(QStringLiteral("mask"))->isVisible());

    f.click(QStringLiteral("keyRow4"));
    QVERIFY(dialog->isVisible());
    QVERIFY(f.item(QStringLiteral("mask"))->isVisible());
    // Centred across: (1024 − 416) / 2 = 304.
    QCOMPARE(f.pointIn(dialog, 0, 0).x(), (1024 - 416) / 2);
    QCOMPARE(f.eval(QStringLiteral("keyAssigmentMain.keyIndex")).toInt(), 4);
    // The dialog takes the row's index, its key code and the name shown for it.
    QCOMPARE(f.eval(QStringLiteral("keyAssigmentMain.keyCode2")).toInt(), 0xF3);
    QCOMPARE(f.eval(QStringLiteral("keyAssigmentMain.keyString")).toString(),
             QStringLiteral("Back Key"));
    // While it is open, leaving the row keeps the button lit.
    f.hover(QPoint(600, 600));
    QCOMPARE(f.eval(QStringLiteral("mouseMain.selectKey")).toInt(), 4);
}

void TestMainScreen::capturedKeysReachRecordingPages()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    // Hands a key to the session as captured, then processes events so it reaches the scene before
    // the checks.
    const auto key = [&](bool isDown, int code) {
        f.view()->session().captureKey(isDown, code);
        QCoreApplication::processEvents();
    };
    const auto value = [&](const QString& expression) { return f.eval(expression).toString(); };
    // The first three key codes of the assignment page, joined into one text.
    const QString entry = QStringLiteral("[keyAssigmentMain.keyCode0, keyAssigmentMain.keyCode1, "
                                         "keyAssigmentMain.keyCode2].join(' ')");
    const QString actions = QStringLiteral("macroEditorMain.actions.count");

    // Nobody records: nothing is delivered.
    key(true, 0x04);
    QCOMPARE(value(entry), QStringLiteral("0 0 0"));
    QCOMPARE(value(actions), QStringLiteral("0"));

    // Fire key: the capture ends at the first event.
    f.eval(QStringLiteral("keyAssigmentMain.isFireInput = true"));
    // The press of 0x05 is captured and ends the capture, so the release of 0x06 is ignored; the
    // entry becomes "1 5 10".
    key(true, 0x05);
    key(false, 0x06);
    QCOMPARE(value(entry), QStringLiteral("1 5 10"));
    QVERIFY(!f.eval(QStringLiteral("keyAssigmentMain.isFireInput")).toBool());

    // Key combination: presses count, releases do not.
    f.eval(QStringLiteral("keyAssigmentMain.startComboInput(-1)"));
    // Pressing 0xE0 shows as LCtrl with mask 1; its release changes nothing.
    key(true, 0xE0);
    key(false, 0xE0);
    QCOMPARE(value(QStringLiteral("keyAssigmentMain.comboText")), QStringLiteral("LCtrl"));
    QCOMPARE(value(QStringLiteral("keyAssigmentMain.comboMask")), QStringLiteral("1"));
    // Cancelled, so later keys no longer go to the combination.
    f.eval(QStringLiteral("keyAssigmentMain.cancelCombo()"));

    // The macro editor gets keys only while a macro is selected.
    f.eval(QStringLiteral("macroEditorMain.toggleRecord(0)"));
    key(true, 0x06);
    QCOMPARE(value(actions), QStringLiteral("0"));
    // Selecting ends a recording: it starts again on the macro selected.
    f.eval(QStringLiteral("macroEditorMain.macroNames.append({ textValue: 'M' }); "
                          "macroEditorMain.macros.select(0); macroEditorMain.toggleRecord(0)"));
    key(true, 0x06);
    QCOMPARE(value(actions), QStringLiteral("1"));
    // Once recording has stopped and insert mode is on, a release adds no action but sets the name
    // to insert.
    f.eval(QStringLiteral("macroEditorMain.stopRecord(); macroEditorMain.isInsertting = true"));
    key(false, 0x07);
    QCOMPARE(value(actions), QStringLiteral("1"));
    QCOMPARE(value(QStringLiteral("macroEditorMain.insertName")), QStringLiteral("D"));

    // Mouse buttons are announced on msg_MS only.
    QSignalSpy buttons(f.root(), SIGNAL(msg_MS(QVariant, QVariant, QVariant, QVariant)));
    QSignalSpy keys(f.root(), SIGNAL(msg_KB(QVariant, QVariant)));
    f.view()->session().captureMouseButton(true, 0xF0, 12, 34);
    // QTRY_COMPARE, since the signal may arrive after captureMouseButton returns.
    QTRY_COMPARE(buttons.size(), 1);
    QCOMPARE(buttons.first(), (QVariantList{true, 0xF0, 12, 34}));
    QCOMPARE(keys.size(), 0);
    // A mouse button does not change the name to insert.
    QCOMPARE(value(QStringLiteral("macroEditorMain.insertName")), QStringLiteral("D"));
}

void TestMainScreen::macroEditorEvents()
{
    SceneFixture f;
    // Buttons 2 and 4 play macro "M1" (button 2 from macro slot 7), button 3 plays "M2".
    const auto entry = [](int b0, int b1, int b2, int b3) {
        return QStringList{QString::number(b0), QString::number(b1), QString::number(b2),
                           QString::number(b3)};
    };
    f.setting(P1, QStringLiteral("mouseKeyMatrix/2"), entry(4, 1, 7, 0));
    f.setting(P1, QStringLiteral("mouseKeyMatrix/3"), entry(4, 1, 3, 0));
    f.setting(P1, QStringLiteral("mouseKeyMatrix/4"), entry(4, 0, 4, 0));
    f.setting(P1, QStringLiteral("mouseMacroKey/7"), QStringLiteral("M1"));
    f.setting(P1, QStringLiteral("mouseMacroKey/3"), QStringLiteral("M2"));
    f.setting(P1, QStringLiteral("mouseMacroKey/4"), QStringLiteral("M1"));
    // M1's file holds two steps, played once.
    f.writeFile(QStringLiteral("macro/M1.bin"),
                "[config]\ntotal=2\nrepeat=1\n[macro]\n0=\"1,A\"\n1=\"2,A\"\n");
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());

    // Changed steps go to every button that plays the macro, by button index: ids 3 and 5.
    f.eval(QStringLiteral("macroEditorMain.modifyMacroData('M1')"));
    // The expected data, padded with zeros to 128 bytes.
    QByteArray m1 = QByteArray::fromHex("0001 0104 8104 0000");
    m1.resize(128, '\0');
    // Only ids 3 and 5 were written; button 3, playing M2, got nothing.
    QCOMPARE(f.mouse->memory().macros.keys(), (QList<int>{3, 5}));
    QCOMPARE(f.mouse->memory().macros.value(3), m1);
    QCOMPARE(f.mouse->memory().macros.value(5), m1);

    // A new name is stored for those buttons and shown on them.
    f.eval(QStringLiteral("macroEditorMain.modifyMacroName('M1', 'Mx')"));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseMacroKey/7")).toString(), QStringLiteral("Mx"));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseMacroKey/4")).toString(), QStringLiteral("Mx"));
    // The button playing M2 keeps its name.
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseMacroKey/3")).toString(), QStringLiteral("M2"));
    QCOMPARE(f.eval(QStringLiteral("keyMatrixMain.modKeys.get(2).keyText")).toString(),
             QStringLiteral("Mx"));
    QCOMPARE(f.eval(QStringLiteral("keyMatrixMain.modKeys.get(4).keyText")).toString(),
             QStringLiteral("Mx"));

    // Deleting it gives both buttons back their factory entries and sends the matrix each time.
    f.clearTrace();
    f.eval(QStringLiteral("macroEditorMain.deleteMacro('Mx')"));
    // Two matrix reports starting 00 12, one for each button that played the macro.
    QCOMPARE(
        f.backend.trace().lines(WireTrace::FeatureOut).filter(QStringLiteral("> 00 12 ")).size(),
        2);
    // Button 2 is back to its factory Middle Key and button 4 to its factory entry; button 3,
    // playing M2, keeps its macro entry.
    QCOMPARE(f.eval(QStringLiteral("keyMatrixMain.modKeys.get(2).keyCode2")).toInt(), 0xF2);
    QCOMPARE(f.eval(QStringLiteral("keyMatrixMain.modKeys.get(2).keyText")).toString(),
             QStringLiteral("Middle Key"));
    QCOMPARE(f.eval(QStringLiteral("keyMatrixMain.modKeys.get(4).keyCode0")).toInt(), 0);
    QCOMPARE(f.eval(QStringLiteral("keyMatrixMain.modKeys.get(4).keyCode2")).toInt(), 0xF3);
    QCOMPARE(f.eval(QStringLiteral("keyMatrixMain.modKeys.get(3).keyCode0")).toInt(), 4);
}

void TestMainScreen::currentDpiStage()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    const auto stage = [&] { return f.eval(QStringLiteral("dpiSettingMain.currentDPI")).toInt(); };

    // The scene shows the mouse's value minus one: 3 gives stage 2 and 8 gives stage 7, while 0
    // changes nothing.
    f.view()->setCurrentDPI(3);
    QCOMPARE(stage(), 2);
    f.view()->setCurrentDPI(0);
    QCOMPARE(stage(), 2);
    f.view()->setCurrentDPI(8);
    QCOMPARE(stage(), 7);

    // The mouse's DPI button, through the report listener.
    f.mouse->pressDpiButton(5);
    QTRY_COMPARE(stage(), 4);
}

void TestMainScreen::languageFallback_data()
{
    QTest::addColumn<QByteArray>("languageFile");
    QTest::addColumn<QStringList>("mainTexts");
    QTest::addColumn<QString>("standardName");

    QStringList builtIn = builtInMainTexts();
    // A file lacking the main and profile groups, and no file at all, both give the built-in texts
    // and the name Standard.
    QTest::newRow("groups missing")
        << QByteArray("[keyMatrix]\ntotal=1\n0=Taste\n") << builtIn << QStringLiteral("Standard");
    QTest::newRow("no file") << QByteArray() << builtIn << QStringLiteral("Standard");

    // Only the first two main texts are replaced, the rest come from the built-in list, and
    // profile entry 5 names the standard profile.
    QStringList shortList = builtIn;
    shortList[0] = QStringLiteral("Éditeur");
    shortList[1] = QStringLiteral("Macros");
    QTest::newRow("shorter than the built-in list")
        << QByteArray("[main]\ntotal=2\n0=\xc3\x89"
                      "diteur\n1=Macros\n"
                      "[profile]\ntotal=6\n0=a\n1=b\n2=c\n3=d\n4=e\n5=Norm\n")
        << shortList << QStringLiteral("Norm");
}

void TestMainScreen::languageFallback()
{
    QFETCH(QByteArray, languageFile);
    QFETCH(QStringList, mainTexts);
    QFETCH(QString, standardName);

    SceneFixture f;
    // The language is set to Test, so the scene looks for i18n/Test.ini.
    f.setting(ApConfig, QStringLiteral("common/language"), QStringLiteral("Test"));
    // The "no file" row writes nothing at all.
    if (!languageFile.isEmpty())
        f.writeFile(QStringLiteral("i18n/Test.ini"), languageFile);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());

    QCOMPARE(f.eval(QStringLiteral("mainLang")).toStringList(), mainTexts);
    QCOMPARE(f.eval(QStringLiteral("profileMain.profileDataModel0.get(0).textValue")).toString(),
             standardName);
    // The other pages keep their own English texts, and the key names their table.
    QCOMPARE(f.eval(QStringLiteral("dpiSettingMain.dpiSettingLang[0]")).toString(),
             QStringLiteral("DPI"));
    QCOMPARE(f.eval(QStringLiteral("keyAssigmentMain.keyAssigmentLang[56]")).toString(),
             QStringLiteral("Sniper Key"));
    QCOMPARE(f.eval(QStringLiteral("_KeyCodeString.keycodeTostr(0xF0)")).toString(),
             QStringLiteral("MS-L"));
    // configButton shows entry 4 of the main texts, whichever list is in force.
    QCOMPARE(f.item(QStringLiteral("configButton"))->property("text").toString(), mainTexts[4]);
}

namespace {
// The first text item below `from` that shows a text starting with `start`.
QQuickItem* textShowing(QQuickItem* from, const QString& start)
{
    // Searches depth first, the item itself before its children, and returns the first match, or
    // nullptr when none is found or the start item is null.
    if (!from)
        return nullptr;
    // Only items with a truncated property count, so an item that has a text property but is no
    // text item is passed over.
    if (from->property("text").toString().startsWith(start) &&
        from->property("truncated").isValid())
        return from;
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = textShowing(child, start))
            return found;
    }
    return nullptr;
}
} // namespace

// A language file may hold anything: a text of half a megabyte (a larger file is not read at all),
// or just too long for its box, is shown cut short inside its box.
void TestMainScreen::longTextsStayInTheirBoxes()
{
    SceneFixture f;
    // One text of 512 × 1024 characters, and others of 1000.
    const QString huge(512 * 1024, u'W');
    const QString long_(1000, u'W');
    struct Place {
        const char* key;  // group/index in the language file
        const char* item; // the item whose box shows it
    };
    const Place places[] = {
        {"main/4", "configButton"},
        {"main/10", "saveButton"},
        {"dpiSetting/0", "dpiSettingMain"},
        {"keyMatrix/1", "keyMatrixMain"},
        {"profile/5", "profileList"},
        {"lightControl/2", "lightModel"},
        {"systemSetting/0", "systemSettingMain"},
        {"macroEditor/8", "recordButton"},
        {"keyAssigment/1", "keyAssigmentMain"},
    };
    // The first place, the one whose address is places, gets the huge text; every other place gets
    // the long one.
    for (const Place& place : places)
        f.setting(QStringLiteral("i18n/English.ini"), QString::fromLatin1(place.key),
                  &place == places ? huge : long_);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());

    for (const Place& place : places) {
        const QString name = QString::fromLatin1(place.item);
        QQuickItem* box = f.item(name);
        QVERIFY2(box, place.item);
        // Four W's are enough to find the item showing the text.
        QQuickItem* text = textShowing(box, QStringLiteral("WWWW"));
        QVERIFY2(text, place.item);
        // The text is cut short, and it lies within the left and right edges of its box.
        QVERIFY2(text->property("truncated").toBool(), place.key);
        const QRectF shown = text->mapRectToItem(box, QRectF(0, 0, text->width(), text->height()));
        QVERIFY2(shown.left() >= 0 && shown.right() <= box->width(), place.key);
    }
}

// The root function showRefusal(text): one line over everything on the screen, dialogs and mask
// included, gone by itself after a while; a new refusal replaces it.
void TestMainScreen::refusalLine()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QQuickItem* notice = f.item(QStringLiteral("notice"));
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());

    // The reset dialog opens the mask, so the line below is tested over the mask and a dialog.
    f.click(QStringLiteral("resetButton"));
    QVERIFY(f.item(QStringLiteral("mask"))->isVisible());
    f.clearTrace();
    f.view()->session().showRefusal(QStringLiteral("That name is taken"));
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->property("text").toString(), QStringLiteral("That name is taken"));
    // A second refusal replaces the text of the first.
    f.view()->session().showRefusal(QStringLiteral("The macro is full"));
    QCOMPARE(notice->property("text").toString(), QStringLiteral("The macro is full"));

    // Drawn over the mask: its frame has the accent colour where the mask darkens the screen.
    const QRect frame(f.pointIn(notice, 0, 0), QSize(int(notice->width()), int(notice->height())));
    QVERIFY(QRect(0, 0, 1024, 640).contains(frame));
    // A grab of the drawn frame: the top edge at the middle of the line must show the accent
    // colour, not the darkened one.
    const QImage shown = f.view()->grabFramebuffer();
    QCOMPARE(shown.pixelColor(frame.center().x(), frame.top()).rgb(), Orange.rgb());
    // Saying so sends nothing and blocks nothing.
    QVERIFY(f.lines().isEmpty());
    QVERIFY(f.view()->isEnabled());

    // The line disappears by itself; the 20 s timeout leaves room for that.
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), 20000);
}

void TestMainScreen::busyPeriodBlocksInput()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    // The key matrix is left unsaved, so a Save that got through during the period would send its
    // step.
    f.eval(QString::fromLatin1(kKeyEdit));
    f.clearTrace();

    // A period of 1000 ms; every click and key below lands inside it.
    f.view()->setBusy(1000);
    QVERIFY(!f.view()->isEnabled());
    QVERIFY(f.item(QStringLiteral("busy"))->isVisible());
    f.click(QStringLiteral("saveButton"));
    f.click(QStringLiteral("configButton"));
    QTest::keyClick(f.view(), Qt::Key_Return);
    QQuickItem* rate = f.item(QStringLiteral("reportRateList"));
    f.clickAt(f.pointIn(rate, 20, 12));
    f.clickAt(f.pointIn(rate, 20, 24 + 12));
    QVERIFY(!rate->property("isDrop").toBool());
    QVERIFY(f.lines().isEmpty());
    // Still unsaved, no dialog opened, and the stored rate unchanged: nothing got through.
    QVERIFY(f.eval(QStringLiteral("keyMatrixMain.isSave")).toBool());
    QVERIFY(!f.item(QStringLiteral("profileMain"))->isVisible());
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/reportRate")).toString(), QStringLiteral("3"));

    // When the period is over, the same click works.
    QTRY_VERIFY_WITH_TIMEOUT(f.view()->isEnabled(), 10000);
    QVERIFY(!f.item(QStringLiteral("busy"))->isVisible());
    f.click(QStringLiteral("saveButton"));
    // After the period the same Save sends just the key matrix step.
    QCOMPARE(f.steps(), QStringList{QStringLiteral("12")});
}

void TestMainScreen::busyPeriodAndSequenceOverlap()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());

    // A protect period ending inside a command sequence leaves input blocked until it ends.
    f.eval(QStringLiteral("controlUIEnable(false)"));
    f.view()->setBusy(0);
    // Once the period's timer has stopped, input stays blocked because the sequence is still open.
    QTRY_VERIFY(!f.eval(QStringLiteral("busyTimer.running")).toBool());
    QVERIFY(!f.view()->isEnabled());
    QVERIFY(f.item(QStringLiteral("busy"))->isVisible());
    f.eval(QStringLiteral("controlUIEnable(true)"));
    QVERIFY(f.view()->isEnabled());
    QVERIFY(!f.item(QStringLiteral("busy"))->isVisible());

    // A sequence ending inside a protect period leaves input blocked until the period ends.
    f.view()->setBusy(60000);
    f.eval(QStringLiteral("controlUIEnable(false)"));
    f.eval(QStringLiteral("controlUIEnable(true)"));
    QVERIFY(!f.view()->isEnabled());
    // A zero-length period set through the controller replaces the long one, and input comes back.
    f.widget->controller()->setBusy(0);
    QTRY_VERIFY(f.view()->isEnabled());
    QVERIFY(!f.item(QStringLiteral("busy"))->isVisible());
}

void TestMainScreen::sceneIsLoadedAsByteCode()
{
    // A static, so the hook is registered only once per process even if this test runs more than
    // once.
    static const bool hooked = [] {
        QQmlPrivate::RegisterQmlUnitCacheHook hook{0, &noteCompiledFromSource};
        QQmlPrivate::qmlregister(QQmlPrivate::QmlUnitCacheHookRegistration, &hook);
        return true;
    }();
    QVERIFY(hooked);
    compiledFromSource.clear();
    cacheMessages.clear();
    // A compiled document built for another engine version is refused with a message.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qml.diskcache.debug=true"));
    // Keeps the old handler, to forward other messages and to reinstall it later.
    otherMessages = qInstallMessageHandler(noteCacheMessage);

    SceneFixture f;
    // Results are kept rather than checked at once, so the handler and filter rules are always
    // restored before any check can end the test.
    const bool started = f.start() && f.finishStartup();
    // The check sees a document that has no compiled form.
    QTemporaryDir dir;
    // A new file on disk has no compiled form, so loading it must reach the hook, showing that the
    // hook is in use.
    const QString probe = dir.filePath(QStringLiteral("Probe.qml"));
    QFile file(probe);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write("import QtQml\nQtObject {}\n") > 0;
    file.close();
    QQmlComponent component(f.view()->engine(), QUrl::fromLocalFile(probe));
    std::unique_ptr<QObject> probed(component.create());

    qInstallMessageHandler(otherMessages);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(started);
    QVERIFY(written);
    QVERIFY(probed);
    // The probe was recorded by the hook.
    QVERIFY(compiledFromSource.contains(QUrl::fromLocalFile(probe).toString()));

    // No document of the scene under qrc:/modules/qml/ reached the hook, and no compiled document
    // was refused.
    const QStringList scene = compiledFromSource.filter(QStringLiteral("qrc:/modules/qml/"));
    QVERIFY2(scene.isEmpty(), qPrintable(scene.join(u' ')));
    QVERIFY2(cacheMessages.filter(QStringLiteral("pre-compiled")).isEmpty(),
             qPrintable(cacheMessages.join(u'\n')));
    // Every document of the scene was asked for: the screen and its pages were built.
    QVERIFY(f.item(QStringLiteral("macroEditorMain")));
}

int main(int argc, char* argv[])
{
    // The software renderer is chosen before the application and any window exist, so the tests
    // run without a GPU and grabFramebuffer returns the drawn frame.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    TestMainScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainscreen.moc"
