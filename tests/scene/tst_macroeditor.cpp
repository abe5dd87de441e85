// The macro editor on the real bridge and window: the macro list and its file, recording through
// the global input capture, editing the actions, and every change reaching the macro files and
// the buttons that run the macro on the virtual mouse.
#include "buttonsdriver.h"

#include "buttons/keycodestring.h"
#include "scene/qtfiledialogs.h"

#include <QApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString P1 = QStringLiteral("setting/p1.bin");

// Builds a QStringList from UTF-8 literals, so names, actions and expected lines can be written
// inline.
QStringList list(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Gives Macro_0 to Macro_{count−1}, the names New would pick in order, to fill the list up to a
// given size.
QStringList numbered(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("Macro_%1").arg(i);
    return out;
}

// Five actions: press A, 50 ms, release A, press B, release B.
QStringList fiveActions()
{
    // Each record is type,value: 1 press, 2 release, 0 a delay in ms, and 3 and 4 a mouse key
    // press and release, as the insert rows show. Each macro file ends with one more line, the
    // Times value.
    return list({"1,A", "0,50", "2,A", "1,B", "2,B"});
}

} // namespace

// Each test builds its own SceneFixture and ButtonsDriver, seeds the macro files and names before
// start, then drives the editor and checks the list, the files and what the mouse holds.
class TestMacroEditor : public QObject {
    Q_OBJECT

private slots:
    void initShowsStoredNames_data();
    void initShowsStoredNames();
    void newMacro_data();
    void newMacro();
    void selectLoadsActions();
    void recording_data();
    void recording();
    void recordingStopsAt126Bytes();
    void fullMacroTakesTheReleaseOfAHeldKey_data();
    void fullMacroTakesTheReleaseOfAHeldKey();
    void closingWhileRecordingSaves();
    void editActions_data();
    void editActions();
    void insertKeyKeepsItsName();
    void editDelayInPlace_data();
    void editDelayInPlace();
    void timesSavedAndSent();
    void rename_data();
    void rename();
    void deleteMacroUsedByTwoButtons();
    void importAndExport();
    void oversizedMacroIsCutAtTheBlock();
    void fileDeletedBehindTheEditor();
    void pathLikeNameInTheStoredList();
    void languageWithoutPageGroups();
    void fileDialogsStartOnTheDesktop();
    void recordingNothingKeepsTheMacro_data();
    void recordingNothingKeepsTheMacro();
    void recordingStopsWhenATextFieldTakesTheFocus_data();
    void recordingStopsWhenATextFieldTakesTheFocus();
    void timesIsAtLeastOne_data();
    void timesIsAtLeastOne();
    void refusalsSayWhy_data();
    void refusalsSayWhy();
};

// "quillmarker" is the name list's sentinel. It is stored with a single name and never shown.
void TestMacroEditor::initShowsStoredNames_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("one name and the sentinel") << list({"M", "quillmarker"}) << list({"M"});
    QTest::newRow("three names") << list({"b", "a", "c"}) << list({"b", "a", "c"});
}

void TestMacroEditor::initShowsStoredNames()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, shown);
    SceneFixture f;
    ButtonsDriver b(f);
    if (!stored.isEmpty())
        b.writeNames(stored);
    QVERIFY(f.start());
    QCOMPARE(b.names(), shown);
    // Startup selects no macro, so currentMacro is −1. The key-assignment dialog's list counts the
    // same shown names.
    QCOMPARE(b.currentMacro(), -1);
    // The key assignment dialog offers the same names.
    QCOMPARE(f.eval(QStringLiteral("keyAssigmentMain.macroList.count")).toInt(), shown.size());
}

// created is the first free Macro_N: with Macro_0 and Macro_2 taken it is Macro_1. With 100 names
// the list is full and New adds nothing.
void TestMacroEditor::newMacro_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("created"); // empty: nothing created

    QTest::newRow("empty list") << QStringList{} << QStringLiteral("Macro_0");
    QTest::newRow("0 and 2 taken") << list({"Macro_0", "Macro_2"}) << QStringLiteral("Macro_1");
    QTest::newRow("one name") << list({"Mine", "quillmarker"}) << QStringLiteral("Macro_0");
    QTest::newRow("99 names") << numbered(99) << QStringLiteral("Macro_99");
    QTest::newRow("100 names: full") << numbered(100) << QString();
}

void TestMacroEditor::newMacro()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, created);
    SceneFixture f;
    ButtonsDriver b(f);
    if (!stored.isEmpty())
        b.writeNames(stored);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    const QStringList before = b.names();
    // A snapshot of every module file lets the refused case prove New wrote nothing at all.
    const auto files = f.modules.snapshot();

    f.click(QStringLiteral("macroNew"));
    if (created.isEmpty()) {
        QCOMPARE(b.names(), before);
        QCOMPARE(f.modules.snapshot(), files);
        return;
    }
    // The new name goes to the end of the list and becomes the selection.
    QCOMPARE(b.names(), before + QStringList{created});
    QCOMPARE(b.currentMacro(), before.size());
    // A new macro's file holds only its Times line, "1", and the Times field shows the same.
    QCOMPARE(b.macroOnDisk(created), QStringList{QStringLiteral("1")});
    QCOMPARE(b.actions(), QStringList{});
    QCOMPARE(f.item(QStringLiteral("macroTimes"))->property("textValue").toString(),
             QStringLiteral("1"));
    // A list of exactly one name is stored with the sentinel after it; longer lists are stored as
    // shown.
    const QStringList written =
        b.names().size() == 1 ? QStringList{created, QStringLiteral("quillmarker")} : b.names();
    QCOMPARE(b.storedNames(), written);
    QCOMPARE(f.eval(QStringLiteral("keyAssigmentMain.macroList.count")).toInt(), b.names().size());
}

void TestMacroEditor::selectLoadsActions()
{
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeMacro(QStringLiteral("A"), fiveActions(), 7);
    // Records the editor cannot show are left out; the rest loads.
    b.writeMacro(QStringLiteral("B"), list({"9,X", "1,C", "x", "2,C"}), 2);
    b.writeNames(list({"A", "B"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    QCOMPARE(b.actions(), fiveActions());
    QCOMPARE(f.item(QStringLiteral("macroTimes"))->property("textValue").toString(),
             QStringLiteral("7"));
    // A delay row reads as "<ms> ms" and a key row as the key's name, here "50 ms" and "B".
    QCOMPARE(f.item(QStringLiteral("actionText1"))->property("text").toString(),
             QStringLiteral("50 ms"));
    QCOMPARE(f.item(QStringLiteral("actionText3"))->property("text").toString(),
             QStringLiteral("B"));
    b.selectMacro(1);
    QCOMPARE(b.actions(), list({"1,C", "2,C"}));
    QCOMPARE(f.item(QStringLiteral("macroTimes"))->property("textValue").toString(),
             QStringLiteral("2"));
}

void TestMacroEditor::recording_data()
{
    QTest::addColumn<bool>("delays");
    QTest::addColumn<QStringList>("recorded");
    QTest::newRow("without delays") << false << list({"1,A", "2,A", "1,LCtrl", "2,LCtrl"});
    // With delays, the first press gets none even after 30 ticks. 12 ticks before the release give
    // "0,120", 0 ticks still give "0,0", and 3 give "0,30".
    QTest::newRow("with delays") << true
                                 << list({"1,A", "0,120", "2,A", "0,0", "1,LCtrl", "0,30",
                                          "2,LCtrl"});
}

// Keys from the global input capture are recorded while a macro is selected; with the Delay
// switch set, the 10-ms ticks between two keys become a delay. The first key has none.
void TestMacroEditor::recording()
{
    QFETCH(bool, delays);
    QFETCH(QStringList, recorded);
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeMacro(QStringLiteral("M"), fiveActions());
    b.writeNames(list({"M", "quillmarker"}));
    b.assignMacro(2, 2, QStringLiteral("M"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();

    // Recording without a selected macro receives nothing.
    f.click(QStringLiteral("recordButton"));
    // Record mode switches on even with nothing selected, but the tap below adds no action.
    QVERIFY(f.eval(QStringLiteral("macroEditorMain.isInputting")).toBool());
    b.tap(0x04);
    QCOMPARE(b.actions(), QStringList{});
    f.click(QStringLiteral("recordButton"));

    b.selectMacro(0);
    // One click turns the Delay switch on; the rows without delays leave it off.
    if (delays)
        f.click(QStringLiteral("delaySwitch"));
    QQuickItem* button = f.item(QStringLiteral("recordButton"));
    f.click(QStringLiteral("recordButton"));
    QCOMPARE(b.actions(), QStringList{}); // cleared; the file is not touched yet
    // The file still has six lines, the five actions and Times, until recording stops.
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")).size(), 6);
    QCOMPARE(button->property("text").toString(), QStringLiteral("Stop Record"));
    QVERIFY(f.eval(QStringLiteral("macroEditorMain.recordTimer.running")).toBool());
    QTRY_VERIFY(f.eval(QStringLiteral("macroEditorMain.tickCount")).toInt() > 0);

    // The ticks are set here rather than waited for.
    const auto ticks = [&](int n) {
        // The timer is stopped before tickCount is set, so the tick count stays at the value given
        // until the next key reads it.
        f.eval(QStringLiteral("macroEditorMain.recordTimer.stop(); macroEditorMain.tickCount = %1")
                   .arg(n));
    };
    ticks(30);
    b.key(true, 0x04);
    ticks(12);
    b.key(false, 0x04);
    ticks(0);
    b.key(true, 0xE0);
    ticks(3);
    b.key(false, 0xE0);
    // A code without a name is not recorded.
    b.key(true, 0x86);
    QCOMPARE(b.actions(), recorded);

    f.clearTrace();
    f.click(QStringLiteral("recordButton"));
    QVERIFY(!f.eval(QStringLiteral("macroEditorMain.isInputting")).toBool());
    QCOMPARE(button->property("text").toString(), QStringLiteral("Start Record"));
    // Stopping writes the recorded actions with Times 1.
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")), recorded + QStringList{QStringLiteral("1")});
    // Saved and sent to button 2, which runs it: id 3.
    const QByteArray sent =
        delays ? block("0001 0C04 8104 03E0 81E0 0000") : block("0001 0104 8104 01E0 81E0 0000");
    QCOMPARE(b.macroOnMouse(3), sent);
    // Not recording: keys are not taken.
    b.tap(0x05);
    QCOMPARE(b.actions(), recorded);
}

void TestMacroEditor::recordingStopsAt126Bytes()
{
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "quillmarker"}));
    b.writeMacro(QStringLiteral("M"), {});
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    f.click(QStringLiteral("recordButton"));
    // 2 + 2 per action + 2: 61 actions make 126 bytes, after which keys are dropped; only the
    // release of the key pressed last still goes in, so that the macro leaves no key held.
    for (int i = 0; i < 40; ++i)
        b.tap(0x04 + i % 26);
    // The 40 taps offer 80 actions. The press of tap 30, which the expectations name E, is the
    // 61st and fills the 126 bytes, its release is the 62nd, and every later key is dropped.
    QCOMPARE(b.actions().size(), 62);
    QCOMPARE(b.actions().mid(60), list({"1,E", "2,E"}));
    // The count is 2 + 2 × 62 + 2 = 128: the kept release sits on top of the full 126.
    QCOMPARE(f.eval(QStringLiteral("macroEditorMain.recordCount()")).toInt(), 128);
    f.click(QStringLiteral("recordButton"));
    // 63 lines: the 62 actions and Times.
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")).size(), 63);

    // Inserting is refused too; deleting is not.
    b.actionMenu(60, 1);
    b.actionMenu(60, 3);
    QCOMPARE(b.actions().size(), 62);
    b.actionMenu(60, 0);
    QCOMPARE(b.actions().size(), 61);
    // The deletion is saved at once, leaving 61 actions and Times in 62 lines.
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")).size(), 62);
}

void TestMacroEditor::fullMacroTakesTheReleaseOfAHeldKey_data()
{
    QTest::addColumn<bool>("delays");
    QTest::addColumn<int>("ticks"); // before the press of Z
    QTest::addColumn<QStringList>("last");
    QTest::addColumn<int>("bytes");
    QTest::newRow("no delays") << false << 2 << list({"2,Y", "1,Z", "2,Z"}) << 128;
    // Short delays add no bytes: the 60 Y actions with 10 ms between them count 124, as without
    // delays. That is 2 + 2 × 60 + 2.
    QTest::newRow("short delays") << true << 2 << list({"2,Y", "0,20", "1,Z", "2,Z"}) << 128;
    // The long delay before Z takes 4 more bytes: the release no longer fits the block and stays
    // out; the mouse gets the macro cut before the press.
    QTest::newRow("long delay") << true << 200 << list({"2,Y", "0,2000", "1,Z"}) << 130;
}

// Pressed at 124 bytes, Z makes the macro full; its release still goes in where it fits.
void TestMacroEditor::fullMacroTakesTheReleaseOfAHeldKey()
{
    QFETCH(bool, delays);
    QFETCH(int, ticks);
    QFETCH(QStringList, last);
    QFETCH(int, bytes);
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "quillmarker"}));
    b.writeMacro(QStringLiteral("M"), {});
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    if (delays)
        f.click(QStringLiteral("delaySwitch"));
    f.click(QStringLiteral("recordButton"));
    const auto setTicks = [&](int n) {
        f.eval(QStringLiteral("macroEditorMain.recordTimer.stop(); macroEditorMain.tickCount = %1")
                   .arg(n));
    };
    // 30 presses and releases of Y, 10 ms apart: 124 bytes.
    for (int i = 0; i < 60; ++i) {
        // One tick before each key gives each a 10 ms delay when Delay is on and nothing when it
        // is off.
        setTicks(1);
        b.key(i % 2 == 0, 0x1C);
    }
    QCOMPARE(f.eval(QStringLiteral("macroEditorMain.recordCount()")).toInt(), 124);
    // 2 ticks make 20 ms before Z, which stays free. 200 ticks make 2000 ms, which the row's 130
    // shows costs 4 bytes more.
    setTicks(ticks);
    // Z's press takes the count from 124 to 126, or to 130 with the long delay, and the macro is
    // full.
    b.key(true, 0x1D);
    setTicks(1);
    b.key(true, 0x1C);  // full
    b.key(false, 0x1C); // Y is not held
    // Z is still held, so its release is offered: at 126 it fits and the count reaches 128, at 130
    // it stays out.
    b.key(false, 0x1D);
    QCOMPARE(b.actions().mid(b.actions().size() - last.size()), last);
    QCOMPARE(f.eval(QStringLiteral("macroEditorMain.recordCount()")).toInt(), bytes);
}

void TestMacroEditor::closingWhileRecordingSaves()
{
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "quillmarker"}));
    b.writeMacro(QStringLiteral("M"), fiveActions());
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    f.click(QStringLiteral("recordButton"));
    // The expectations name this code D. Closing must keep it, replacing the five actions that
    // were there.
    b.tap(0x07);
    f.click(QStringLiteral("macroEditorClose"));
    QVERIFY(!f.item(QStringLiteral("macroEditorMain"))->isVisible());
    QVERIFY(!f.item(QStringLiteral("mask"))->isVisible());
    QVERIFY(!f.eval(QStringLiteral("macroEditorMain.isInputting")).toBool());
    QVERIFY(!f.eval(QStringLiteral("macroEditorMain.recordTimer.running")).toBool());
    // Closing mid-recording ends it, stops the timer, hides editor and mask, and saves what was
    // recorded with Times 1.
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")), list({"1,D", "2,D", "1"}));
}

// Action menu entries as these rows use them: 0 delete, 1 insert delay, 2 insert key, 3, 4 and 5
// insert left, middle and right mouse key.
void TestMacroEditor::editActions_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("entry"); // of the action menu
    QTest::addColumn<int>("key");   // pressed in the insert-key dialog, 0 for none
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<int>("selected");

    // selected is the index selected after the edit. Left Key on row 3 adds the pair at 4 and 5
    // and selects 5.
    QTest::newRow("Insert Left Key on 3 of 5")
        << 3 << 3 << 0 << list({"1,A", "0,50", "2,A", "1,B", "3,MS-L", "4,MS-L", "2,B"}) << 5;
    QTest::newRow("Insert Right Key on the last")
        << 4 << 5 << 0 << list({"1,A", "0,50", "2,A", "1,B", "2,B", "3,MS-R", "4,MS-R"}) << 6;
    QTest::newRow("Insert Middle Key on 0")
        << 0 << 4 << 0 << list({"1,A", "3,MS-M", "4,MS-M", "0,50", "2,A", "1,B", "2,B"}) << 2;
    QTest::newRow("Insert Key on 3 of 5")
        << 3 << 2 << 0x06 << list({"1,A", "0,50", "2,A", "1,C", "2,C", "1,B", "2,B"}) << 5;
    QTest::newRow("Insert Key on the last")
        << 4 << 2 << 0x06 << list({"1,A", "0,50", "2,A", "1,B", "2,B", "1,C", "2,C"}) << 6;
    // Insert Key with no key pressed changes nothing, and the selection stays on row 3.
    QTest::newRow("Insert Key without a key") << 3 << 2 << 0 << fiveActions() << 3;
    // The inserted delay is 50 ms, the same as the delay already in the macro.
    QTest::newRow("Insert Delay on 2")
        << 2 << 1 << 0 << list({"1,A", "0,50", "0,50", "2,A", "1,B", "2,B"}) << 2;
    QTest::newRow("Delete 1") << 1 << 0 << 0 << list({"1,A", "2,A", "1,B", "2,B"}) << 1;
}

// Each edit is saved at once and re-sent to the button that runs the macro.
void TestMacroEditor::editActions()
{
    QFETCH(int, row);
    QFETCH(int, entry);
    QFETCH(int, key);
    QFETCH(QStringList, result);
    QFETCH(int, selected);

    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "quillmarker"}));
    b.writeMacro(QStringLiteral("M"), fiveActions());
    // Button 5 runs M, and its macro is read from the mouse under id 6.
    b.assignMacro(5, 5, QStringLiteral("M"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    // Cleared so an edit that changes nothing can be shown to send nothing.
    f.clearTrace();

    b.actionMenu(row, entry);
    // Entry 2 opens the insert-key dialog, and isInsertting holds while it is open.
    if (entry == 2) {
        QVERIFY(f.item(QStringLiteral("insertKeyDialog"))->isVisible());
        QVERIFY(f.eval(QStringLiteral("macroEditorMain.isInsertting")).toBool());
        if (key) {
            // The key chosen for this case is 0x06, which the dialog shows as "C". The 0xF1 press
            // in between is ignored.
            b.key(true, key);
            // Mouse buttons are not taken here.
            b.key(true, 0xF1);
            b.key(false, key);
        }
        QCOMPARE(f.item(QStringLiteral("insertKeyName"))->property("text").toString(),
                 key ? QStringLiteral("C") : QString());
        f.click(QStringLiteral("insertKeyOk"));
        QVERIFY(!f.item(QStringLiteral("insertKeyDialog"))->isVisible());
        QVERIFY(!f.eval(QStringLiteral("macroEditorMain.isInsertting")).toBool());
    }
    QCOMPARE(b.actions(), result);
    QCOMPARE(b.currentAction(), selected);
    // An edit that leaves the five actions as they were neither writes nor sends.
    if (result == fiveActions()) {
        QVERIFY(f.lines().isEmpty());
        return;
    }
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")), result + QStringList{QStringLiteral("1")});
    QStringList records = result;
    // The expected mouse block is built by the view's own macroDeCode from the result with repeat
    // 1, then zero-padded to the 128-byte block.
    const QVariantList bytes = f.view()->macroDeCode(QVariantList(records.begin(), records.end()),
                                                     1, KeyCodeString::builtInNames());
    QByteArray expected;
    for (const QVariant& v : bytes)
        expected.append(char(v.toInt()));
    expected.resize(128, '\0');
    QCOMPARE(b.macroOnMouse(6), expected);
}

void TestMacroEditor::insertKeyKeepsItsName()
{
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "quillmarker"}));
    b.writeMacro(QStringLiteral("M"), {});
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    // An empty list: the menu opens on the list's empty area and inserts at the end.
    f.clickAt(f.centreOf(f.item(QStringLiteral("actionListArea"))), Qt::RightButton);
    f.click(QStringLiteral("actionMenu2"));
    // The expectations name this code "1", so the dialog inserts the pair "1,1" and "2,1".
    b.key(true, 0x1E);
    f.click(QStringLiteral("insertKeyOk"));
    QCOMPARE(b.actions(), list({"1,1", "2,1"}));
    // OK without a key inserts the name shown before.
    b.actionMenu(1, 2);
    f.click(QStringLiteral("insertKeyOk"));
    QCOMPARE(b.actions(), list({"1,1", "2,1", "1,1", "2,1"}));
}

void TestMacroEditor::editDelayInPlace_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter"); // else a click elsewhere in the panel ends the edit
    QTest::addColumn<QString>("delay");
    QTest::newRow("250") << QStringLiteral("250") << true << QStringLiteral("250");
    QTest::newRow("65535") << QStringLiteral("65535") << true << QStringLiteral("65535");
    // Confirming an empty edit keeps the old delay, 50.
    QTest::newRow("nothing: the old value") << QString() << true << QStringLiteral("50");
    QTest::newRow("70, a click elsewhere") << QStringLiteral("70") << false << QStringLiteral("70");
}

void TestMacroEditor::editDelayInPlace()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QString, delay);
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "quillmarker"}));
    b.writeMacro(QStringLiteral("M"), fiveActions());
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    QQuickItem* editor = f.item(QStringLiteral("delayEditor"));

    // Only a delay can be edited.
    f.doubleClickAt(f.centreOf(f.item(QStringLiteral("actionRow0"))));
    QVERIFY(!editor->isVisible());
    f.doubleClickAt(f.centreOf(f.item(QStringLiteral("actionRow1"))));
    QVERIFY(editor->isVisible());
    // Delete removes the editor's text before the new value goes in.
    QTest::keyClick(f.view(), Qt::Key_Delete);
    if (enter) {
        b.type(typed);
    } else {
        QTest::keyClicks(f.view(), typed);
        // A click at 320, 440 inside the editor panel ends the in-place edit and takes what was
        // typed.
        f.clickAt(f.pointIn(f.item(QStringLiteral("macroEditorMain")), 320, 440));
    }
    QVERIFY(!editor->isVisible());
    QCOMPARE(b.actions().at(1), QStringLiteral("0,") + delay);
    // The new delay is written to the file at once, at the same index 1.
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")).at(1), QStringLiteral("0,") + delay);
}

void TestMacroEditor::timesSavedAndSent()
{
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "quillmarker"}));
    b.writeMacro(QStringLiteral("M"), list({"1,A", "2,A"}));
    b.assignMacro(3, 3, QStringLiteral("M"));
    b.assignMacro(6, 6, QStringLiteral("M"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    f.click(QStringLiteral("macroTimes"));
    // Clicking Times and replacing its text with 300 saves the macro at once and re-sends it.
    b.replaceText(QStringLiteral("300"));
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")), list({"1,A", "2,A", "300"}));
    // Both buttons that run it get it, each under its own id.
    QCOMPARE(b.macroOnMouse(4), block("012C 0104 8104 0000"));
    QCOMPARE(b.macroOnMouse(7), block("012C 0104 8104 0000"));
    QVERIFY(f.lines(WireTrace::Error).isEmpty());
}

void TestMacroEditor::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a new name") << QStringLiteral("Fire") << true;
    QTest::newRow("another macro's name") << QStringLiteral("Other") << false;
    QTest::newRow("the same name") << QStringLiteral("M") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("a path") << QStringLiteral("../../setting/p1") << false;
    QTest::newRow("a parent folder") << QStringLiteral("..") << false;
    QTest::newRow("the name list's sentinel") << QStringLiteral("quillmarker") << false;
    // Stale has a file in the macro folder but no entry in the list. Its name is still refused, so
    // no existing file is overwritten.
    QTest::newRow("a macro file not in the list") << QStringLiteral("Stale") << false;
}

void TestMacroEditor::rename()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "Other"}));
    b.writeMacro(QStringLiteral("M"), list({"1,A", "2,A"}));
    b.writeMacro(QStringLiteral("Other"), {});
    b.writeMacro(QStringLiteral("Stale"), list({"1,Z", "2,Z"}));
    b.assignMacro(2, 2, QStringLiteral("M"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    // Taken after startup, so a refused rename must leave every module file as it was.
    const auto before = f.modules.snapshot();
    QQuickItem* editor = f.item(QStringLiteral("macroNameEditor"));

    f.doubleClickAt(f.centreOf(f.item(QStringLiteral("macroRow0"))));
    QVERIFY(editor->isVisible());
    // The in-place editor opens with the whole name selected.
    QCOMPARE(editor->property("selectedText").toString(), QStringLiteral("M"));
    QTest::keyClick(f.view(), Qt::Key_Delete);
    b.type(typed);
    QVERIFY(!editor->isVisible());

    // A refused name leaves the list, the button panel and every file unchanged.
    if (!accepted) {
        QCOMPARE(b.names(), list({"M", "Other"}));
        QCOMPARE(b.panelText(2), QStringLiteral("M"));
        f.sync();
        QCOMPARE(f.modules.snapshot(), before);
        return;
    }
    QCOMPARE(b.names(), QStringList({typed, QStringLiteral("Other")}));
    QCOMPARE(b.storedNames(), QStringList({typed, QStringLiteral("Other")}));
    QCOMPARE(b.panelText(2), typed);
    // The profile entry of button 2 follows the new name.
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseMacroKey/2")).toString(), typed);
    // The old file is gone, and the new one holds the same actions with Times 1.
    QVERIFY(!QFile::exists(b.macroPath(QStringLiteral("M"))));
    QCOMPARE(b.macroOnDisk(typed), list({"1,A", "2,A", "1"}));
    QCOMPARE(
        f.eval(QStringLiteral("keyAssigmentMain.macroList.mdItems.get(0).textValue")).toString(),
        typed);

    // A click on the mask ends an edit as well.
    f.doubleClickAt(f.centreOf(f.item(QStringLiteral("macroRow1"))));
    QTest::keyClicks(f.view(), QStringLiteral("Spray"));
    // 20, 620 lies on the mask outside the panel. That click takes "Spray" as the new name of row
    // 1.
    f.clickAt(QPoint(20, 620));
    QVERIFY(!editor->isVisible());
    QCOMPARE(b.names(), QStringList({typed, QStringLiteral("Spray")}));
}

// Both buttons running the macro get their factory entries, each sent once.
void TestMacroEditor::deleteMacroUsedByTwoButtons()
{
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"A", "M", "C"}));
    for (const char* name : {"A", "M", "C"})
        b.writeMacro(QString::fromLatin1(name), list({"1,A", "2,A"}));
    b.assignMacro(2, 2, QStringLiteral("M"));
    b.assignMacro(6, 6, QStringLiteral("M"));
    b.assignMacro(4, 4, QStringLiteral("C"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(1);
    f.clearTrace();

    // macroMenu(1, 0) deletes the selected M through the list's menu.
    b.macroMenu(1, 0);
    // Counting trace lines with that prefix gives one write per button that ran M, two in all, so
    // neither button is sent twice.
    QCOMPARE(f.lines(WireTrace::FeatureOut).filter(QStringLiteral("> 00 12 ")).size(), 2);
    // Button 2 goes back to its factory entry, shown as Middle Key.
    QCOMPARE(b.panelEntry(2), QStringLiteral("0000F200"));
    QCOMPARE(b.panelText(2), QStringLiteral("Middle Key"));
    QCOMPARE(b.panelEntry(6), QStringLiteral("05000200"));
    // Button 4 runs C, not M, and keeps its entry.
    QCOMPARE(b.panelEntry(4), QStringLiteral("04000400"));
    QCOMPARE(b.onMouse(2), QStringLiteral("0100F200"));
    QCOMPARE(b.onMouse(6), QStringLiteral("07000200"));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseKeyMatrix/6")).toStringList(),
             list({"5", "0", "2", "0"}));
    QVERIFY(!QFile::exists(b.macroPath(QStringLiteral("M"))));
    QCOMPARE(b.names(), list({"A", "C"}));
    QCOMPARE(b.storedNames(), list({"A", "C"}));
    // The selection passes to the name that took its place.
    QCOMPARE(b.currentMacro(), 1);
    QCOMPARE(b.actions(), list({"1,A", "2,A"}));

    // The Delete button; the last name passes the selection to the new last.
    f.click(QStringLiteral("macroDelete"));
    QCOMPARE(b.names(), list({"A"}));
    QCOMPARE(b.storedNames(), list({"A", "quillmarker"}));
    QCOMPARE(b.currentMacro(), 0);
    // Deleting C also resets button 4, the button that ran it.
    QCOMPARE(b.panelEntry(4), QStringLiteral("0000F300"));
    f.click(QStringLiteral("macroDelete"));
    QCOMPARE(b.names(), QStringList{});
    QCOMPARE(b.currentMacro(), -1);
    QCOMPARE(b.storedNames(), QStringList{});
    // Delete with an empty list does nothing and logs no error.
    f.click(QStringLiteral("macroDelete"));
    QVERIFY(f.lines(WireTrace::Error).isEmpty());
}

void TestMacroEditor::importAndExport()
{
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"Macro_0", "Macro_2"}));
    b.writeMacro(QStringLiteral("Macro_0"), {});
    b.writeMacro(QStringLiteral("Macro_2"), list({"1,Q", "2,Q"}), 4);
    // The import source is a copy of Macro_2's file (actions Q and Times 4) placed outside the
    // macro folder.
    const QString mc = f.modules.file(QStringLiteral("../spray.mc"));
    QVERIFY(QFile::copy(b.macroPath(QStringLiteral("Macro_2")), mc));
    // The fake dialogs answer in order: first the .mc path, then an empty string, which counts as
    // cancelled.
    f.dialogs.answers << mc << QString();
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(1);

    // Imported before the selected name, under the first free name.
    b.macroMenu(1, 1);
    // Each dialog call is logged as kind|title|filter.
    QCOMPARE(f.dialogs.asked, list({"open|Open File|Macro(*.mc)"}));
    QCOMPARE(b.names(), list({"Macro_0", "Macro_1", "Macro_2"}));
    QCOMPARE(b.currentMacro(), 1);
    QCOMPARE(b.actions(), list({"1,Q", "2,Q"}));
    // Three names are stored exactly as shown, with no sentinel.
    QCOMPARE(b.storedNames(), b.names());

    // Cancelled: an empty macro of the next free name.
    b.macroMenu(0, 1);
    QCOMPARE(b.names(), list({"Macro_3", "Macro_0", "Macro_1", "Macro_2"}));
    // A cancelled import still adds an empty macro, at row 0, under the first free name, Macro_3.
    QCOMPARE(b.macroOnDisk(QStringLiteral("Macro_3")), list({"1"}));

    // Export: a copy of the file.
    const QString target = f.modules.file(QStringLiteral("../out.mc"));
    f.dialogs.answers << target;
    // Entry 2 exports row 2, which is Macro_1 after the two inserts.
    b.macroMenu(2, 2);
    QCOMPARE(f.dialogs.asked.last(), QStringLiteral("save|Save File|Macro(*.mc)"));
    QFile copy(target);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), f.modules.read(QStringLiteral("macro/Macro_1.bin")));

    // A full list imports nothing and asks nothing, nor adds a new one; the line says why.
    f.eval(QStringLiteral("for (let i = 4; i < 100; ++i) macroEditorMain.macroNames.append("
                          "{ textValue: 'Macro_' + i })"));
    const int asked = int(f.dialogs.asked.size());
    const QString full = QStringLiteral("Not added: there are 100 macros already.");
    b.macroMenu(0, 1);
    QCOMPARE(f.dialogs.asked.size(), asked);
    QCOMPARE(b.names().size(), 100);
    QCOMPARE(b.refusal(), full);
    // The notice is hidden between the two refusals, and New must show the same line again.
    QVERIFY(QMetaObject::invokeMethod(f.item(QStringLiteral("notice")), "hide"));
    f.click(QStringLiteral("macroNew"));
    QCOMPARE(b.names().size(), 100);
    QCOMPARE(b.refusal(), full);
}

// A macro file longer than the block: the mouse gets the whole actions that fit, the file keeps
// all of them, and the editor adds no more.
void TestMacroEditor::oversizedMacroIsCutAtTheBlock()
{
    SceneFixture f;
    ButtonsDriver b(f);
    QStringList records;
    for (int i = 0; i < 50; ++i)
        records << QStringLiteral("1,A") << QStringLiteral("0,5000") << QStringLiteral("2,A");
    b.writeNames(list({"Long", "quillmarker"}));
    b.writeMacro(QStringLiteral("Long"), records);
    b.assignMacro(4, 4, QStringLiteral("Long"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    QCOMPARE(b.actions().size(), 150);
    // Inserting a delay is refused, because the macro is already over the block.
    b.actionMenu(0, 1);
    QCOMPARE(b.actions().size(), 150);

    f.click(QStringLiteral("macroTimes"));
    b.replaceText(QStringLiteral("2"));
    // Saving keeps all 150 actions in the file, plus Times: 151 lines.
    QCOMPARE(b.macroOnDisk(QStringLiteral("Long")).size(), 151);
    const QByteArray sent = b.macroOnMouse(5);
    QCOMPARE(sent.size(), 128);
    // Repeat 2, then whole actions: a press with its long delay (6 bytes), a release (2); 15 of
    // each, then the press that still fits and the release that lets its key go, ending the macro.
    QCOMPARE(sent.left(10), QByteArray::fromHex("0002 0004 0001 00FA 8104"));
    QCOMPARE(sent.mid(114, 12), QByteArray::fromHex("0004 0001 00FA 8104 0104 8104"));
    // The two bytes after the last whole action stay zero.
    QCOMPARE(sent.mid(126), QByteArray(2, '\0'));
    QVERIFY(f.lines(WireTrace::Error).isEmpty());
}

void TestMacroEditor::fileDeletedBehindTheEditor()
{
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "Gone"}));
    b.writeMacro(QStringLiteral("M"), list({"1,A", "2,A"}), 9);
    b.assignMacro(3, 3, QStringLiteral("Gone"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    // The file is removed while the editor still shows M.
    QVERIFY(QFile::remove(b.macroPath(QStringLiteral("M"))));

    // Editing writes the file again with everything shown.
    b.actionMenu(1, 1);
    // The insert writes the file again with all three actions shown and the Times 9 still in the
    // field.
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")), list({"1,A", "0,50", "2,A", "9"}));

    // A name without a file: no actions, Times as it was; nothing is sent for it.
    f.clearTrace();
    b.selectMacro(1);
    QCOMPARE(b.actions(), QStringList{});
    QCOMPARE(f.item(QStringLiteral("macroTimes"))->property("textValue").toString(),
             QStringLiteral("9"));
    // sendMacro is called directly for a name with no file, and it must send nothing.
    f.eval(QStringLiteral("macroEditorMain.sendMacro(3, 'Gone')"));
    QVERIFY(f.lines().isEmpty());
}

// A name that is no plain file name, from a hand-edited name list: it can be selected and edited,
// but no file is read or written for it, inside the macro folder or outside.
void TestMacroEditor::pathLikeNameInTheStoredList()
{
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"../setting/p1", "M"}));
    b.writeMacro(QStringLiteral("M"), list({"1,A", "2,A"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    f.sync();
    // Synced and snapshotted so the end can show that only name.bin changed.
    const auto before = f.modules.snapshot();
    b.selectMacro(0);
    QCOMPARE(b.actions(), QStringList{});
    f.clickAt(f.centreOf(f.item(QStringLiteral("actionListArea"))), Qt::RightButton);
    // Entry 3 from the empty area inserts a left key. It shows in the list, but no file is written
    // for the name.
    f.click(QStringLiteral("actionMenu3"));
    QCOMPARE(b.actions(), list({"3,MS-L", "4,MS-L"}));
    f.click(QStringLiteral("macroDelete"));
    QCOMPARE(b.names(), list({"M"}));
    f.sync();
    auto after = f.modules.snapshot();
    // Only the name list changed.
    const QString names = QStringLiteral("modules/setting/name.bin");
    QVERIFY(after.contains(names));
    after.remove(names);
    auto expected = before;
    expected.remove(names);
    QCOMPARE(after, expected);
}

// Without the dialog's and the editor's groups in the language file, both keep their built-in
// texts and work as before.
void TestMacroEditor::languageWithoutPageGroups()
{
    SceneFixture f;
    ButtonsDriver b(f);
    QByteArray language = f.modules.read(QStringLiteral("i18n/English.ini"));
    // Each group is cut from its header through the newline before the next "[" (end − start + 1
    // includes that newline), so the next header stays intact.
    for (const QByteArray& group : {QByteArray("[keyAssigment]"), QByteArray("[macroEditor]")}) {
        const qsizetype start = language.indexOf(group);
        QVERIFY(start >= 0);
        const qsizetype end = language.indexOf("\n[", start + 1);
        language.remove(start, end - start + 1);
    }
    // The trimmed language file is written before start, so the app loads it without the two
    // groups.
    QVERIFY(f.modules.write(QStringLiteral("i18n/English.ini"), language));
    b.writeNames(list({"M", "quillmarker"}));
    b.writeMacro(QStringLiteral("M"), list({"1,A", "2,A"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());

    b.openEditor();
    QCOMPARE(f.item(QStringLiteral("recordButton"))->property("text").toString(),
             QStringLiteral("Start Record"));
    QCOMPARE(f.item(QStringLiteral("actionMenu2"))->childItems().at(0)->property("text"),
             QVariant(QStringLiteral("Insert Key")));
    b.selectMacro(0);
    f.click(QStringLiteral("macroEditorClose"));

    // The dialog for button 4, whose macro comes back below under id 5.
    b.openDialog(4);
    QCOMPARE(b.inDialog(QStringLiteral("mouseChoice1"))->property("textValue").toString(),
             QStringLiteral("Middle Key"));
    QVERIFY(b.chooseGridCell(QStringLiteral("shortcutGrid"), 2));
    QCOMPARE(b.keyString(), QStringLiteral("Copy"));
    QVERIFY(b.chooseMacro(0));
    b.closeDialog();
    QCOMPARE(b.macroOnMouse(5), block("0001 0104 8104 0000"));
}

void TestMacroEditor::fileDialogsStartOnTheDesktop()
{
    QTemporaryDir home;
    // The old values are kept so the environment can be put back afterwards.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // HOME and the config folder point into an empty temporary folder, so no Desktop exists at
    // first.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());

    // No desktop folder: the home folder, never the program's.
    const QString withoutDesktop = QtFileDialogs::startFolder();
    QDir(home.path()).mkdir(QStringLiteral("Desktop"));
    const QString withDesktop = QtFileDialogs::startFolder();

    // The environment is restored before the checks, because a failing QCOMPARE returns from the
    // test and would leave it changed.
    qputenv("HOME", oldHome);
    // isNull tells an unset variable from an empty one, so it is only unset when it was unset
    // before.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(withoutDesktop, home.path());
    QCOMPARE(withDesktop, home.path() + QStringLiteral("/Desktop"));
}

void TestMacroEditor::recordingNothingKeepsTheMacro_data()
{
    QTest::addColumn<QString>("stop");
    QTest::newRow("Stop Record") << QStringLiteral("recordButton");
    QTest::newRow("the close icon") << QStringLiteral("macroEditorClose");
    // A click on row 1 both selects the other macro N and ends the recording.
    QTest::newRow("another macro") << QStringLiteral("macroRow1");
}

// Start Record and then stopping it with nothing recorded leaves the macro, its file and the
// mouse as they were.
void TestMacroEditor::recordingNothingKeepsTheMacro()
{
    QFETCH(QString, stop);
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "N"}));
    b.writeMacro(QStringLiteral("M"), fiveActions(), 4);
    b.writeMacro(QStringLiteral("N"), list({"1,C", "2,C"}));
    b.assignMacro(2, 2, QStringLiteral("M"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    // The mouse block and the files are taken before recording, so the end can show that none of
    // them changed.
    const QByteArray onMouse = b.macroOnMouse(3);
    f.sync();
    const auto files = f.modules.snapshot();
    f.clearTrace();

    f.click(QStringLiteral("recordButton"));
    QCOMPARE(b.actions(), QStringList{});
    // A key without a name is not recorded either.
    b.key(true, 0x86);
    f.click(stop);
    QVERIFY(!f.eval(QStringLiteral("macroEditorMain.isInputting")).toBool());
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")), fiveActions() + QStringList{QStringLiteral("4")});
    // Row 1 shows N's own actions, then M is selected again to read its restored list.
    if (stop == QStringLiteral("macroRow1")) {
        QCOMPARE(b.actions(), list({"1,C", "2,C"}));
        b.selectMacro(0);
    } else if (stop == QStringLiteral("macroEditorClose")) {
        // After closing, the editor is opened again so its list can be read.
        b.openEditor();
    }
    QCOMPARE(b.actions(), fiveActions());
    f.sync();
    QCOMPARE(f.modules.snapshot(), files);
    QCOMPARE(b.macroOnMouse(3), onMouse);
    QVERIFY(f.lines().isEmpty());
}

void TestMacroEditor::recordingStopsWhenATextFieldTakesTheFocus_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // These are the global-capture codes for the typed characters. They reach the capture while
    // the field has the focus.
    QTest::addColumn<QList<int>>("codes");    // the typed keys as the global capture sees them
    QTest::addColumn<QStringList>("actions"); // once the edit is done
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("name");
    const QList<int> dash{0x07, 0x04, 0x16, 0x0B};
    const QList<int> seventyFive{0x24, 0x22};
    QTest::newRow("the name") << QStringLiteral("name") << QStringLiteral("Dash") << dash
                              << list({"1,A", "0,120", "2,A"}) << QStringLiteral("1")
                              << QStringLiteral("Dash");
    QTest::newRow("a delay") << QStringLiteral("delay") << QStringLiteral("75") << seventyFive
                             << list({"1,A", "0,75", "2,A"}) << QStringLiteral("1")
                             << QStringLiteral("M");
    QTest::newRow("Times") << QStringLiteral("times") << QStringLiteral("75") << seventyFive
                           << list({"1,A", "0,120", "2,A"}) << QStringLiteral("75")
                           << QStringLiteral("M");
}

// An in-place edit or Times taking the focus ends the recording with what was recorded, so the
// keys typed into it, which the global capture sees too, are not recorded.
void TestMacroEditor::recordingStopsWhenATextFieldTakesTheFocus()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QList<int>, codes);
    QFETCH(QStringList, actions);
    QFETCH(QString, repeat);
    QFETCH(QString, name);
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "quillmarker"}));
    b.writeMacro(QStringLiteral("M"), fiveActions());
    b.assignMacro(2, 2, QStringLiteral("M"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    // Delay on, so the 12 ticks below become a 120 ms delay.
    f.click(QStringLiteral("delaySwitch"));
    f.click(QStringLiteral("recordButton"));
    b.key(true, 0x04);
    f.eval(QStringLiteral("macroEditorMain.recordTimer.stop(); macroEditorMain.tickCount = 12"));
    b.key(false, 0x04);
    const QStringList recorded = list({"1,A", "0,120", "2,A"});
    QCOMPARE(b.actions(), recorded);

    if (field == QStringLiteral("name"))
        f.doubleClickAt(f.centreOf(b.row(QStringLiteral("macroRow"), 0)));
    else if (field == QStringLiteral("delay"))
        f.doubleClickAt(f.centreOf(b.row(QStringLiteral("actionRow"), 1)));
    else
        f.click(QStringLiteral("macroTimes"));
    // Focusing the field ends the recording and saves the three actions with Times 1.
    QVERIFY(!f.eval(QStringLiteral("macroEditorMain.isInputting")).toBool());
    QVERIFY(!f.eval(QStringLiteral("macroEditorMain.recordTimer.running")).toBool());
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")), recorded + QStringList{QStringLiteral("1")});

    // Ctrl+A selects the field's whole text, so the typed value replaces it.
    QTest::keyClick(f.view(), Qt::Key_A, Qt::ControlModifier);
    // The capture still sees these taps, but the recording has stopped, so the actions stay as
    // saved.
    for (int code : codes)
        b.tap(code);
    b.type(typed);
    QCOMPARE(b.actions(), actions);
    QCOMPARE(b.names(), QStringList{name});
    QCOMPARE(b.macroOnDisk(name), actions + QStringList{repeat});
    // The expected mouse block is built from the final actions and Times by macroDeCode, then
    // padded to 128 bytes.
    const QVariantList bytes = f.view()->macroDeCode(QVariantList(actions.begin(), actions.end()),
                                                     repeat.toInt(), KeyCodeString::builtInNames());
    QByteArray expected;
    for (const QVariant& v : bytes)
        expected.append(char(v.toInt()));
    expected.resize(128, '\0');
    QCOMPARE(b.macroOnMouse(3), expected);
}

void TestMacroEditor::timesIsAtLeastOne_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("times");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("12") << QStringLiteral("12") << QStringLiteral("12")
                        << block("000C 0104 8104 0000");
    QTest::newRow("0: once") << QStringLiteral("0") << QStringLiteral("1")
                             << block("0001 0104 8104 0000");
    // "00" is zero too and becomes 1.
    QTest::newRow("00: once") << QStringLiteral("00") << QStringLiteral("1")
                              << block("0001 0104 8104 0000");
    QTest::newRow("empty: once") << QString() << QStringLiteral("1")
                                 << block("0001 0104 8104 0000");
}

// The macro editor's Times turns an empty or zero value into 1: in the field, the file and on the
// mouse.
void TestMacroEditor::timesIsAtLeastOne()
{
    QFETCH(QString, typed);
    QFETCH(QString, times);
    QFETCH(QByteArray, sent);
    SceneFixture f;
    ButtonsDriver b(f);
    b.writeNames(list({"M", "quillmarker"}));
    b.writeMacro(QStringLiteral("M"), list({"1,A", "2,A"}), 5);
    b.assignMacro(3, 3, QStringLiteral("M"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    // Select all, then Delete, so the field is empty before the typed value.
    f.click(QStringLiteral("macroTimes"));
    QTest::keyClick(f.view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.view(), Qt::Key_Delete);
    b.type(typed);
    QCOMPARE(f.item(QStringLiteral("macroTimes"))->property("textValue").toString(), times);
    QCOMPARE(b.macroOnDisk(QStringLiteral("M")), list({"1,A", "2,A"}) + QStringList{times});
    QCOMPARE(b.macroOnMouse(4), sent);
}

void TestMacroEditor::refusalsSayWhy_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("what");  // rename, record, insert, insert key
    QTest::addColumn<QString>("typed"); // the new name
    // An empty line means the editor says nothing, as for an unchanged name.
    QTest::addColumn<QString>("line");  // "" for none

    const QString en = QStringLiteral("English");
    const QString taken = QStringLiteral("Not renamed: a macro of that name exists already.");
    const QString unusable = QStringLiteral("Not renamed: that name cannot be a file name.");
    const QString rename = QStringLiteral("rename");
    QTest::newRow("rename: another macro's name")
        << en << rename << QStringLiteral("Other") << taken;
    // A file in the macro folder that is not in the list still counts as a taken name.
    QTest::newRow("rename: a macro file not in the list")
        << en << rename << QStringLiteral("Stale") << taken;
    QTest::newRow("rename: empty")
        << en << rename << QString() << QStringLiteral("Not renamed: the name is empty.");
    QTest::newRow("rename: a path") << en << rename << QStringLiteral("../p1") << unusable;
    // The sentinel cannot be used as a name, and the refusal gives the same reason as for a path.
    QTest::newRow("rename: the list's filler")
        << en << rename << QStringLiteral("quillmarker") << unusable;
    QTest::newRow("rename: unchanged, nothing to say")
        << en << rename << QStringLiteral("M") << QString();
    QTest::newRow("rename: taken, in Chinese")
        << QStringLiteral("ChineseSimplified") << rename << QStringLiteral("Other")
        << QString::fromUtf8("未重命名：已有同名的宏。");
    QTest::newRow("recording past the block") << en << QStringLiteral("record") << QString()
                                              << QStringLiteral("Not recorded: the macro is full.");
    QTest::newRow("inserting past the block") << en << QStringLiteral("insert") << QString()
                                              << QStringLiteral("Not inserted: the macro is full.");
    QTest::newRow("Insert Key with no key") << en << QStringLiteral("insert key") << QString()
                                            << QStringLiteral("Not inserted: no key was pressed.");
}

// What the macro editor refuses, it says why in the screen's one line, and it changes nothing.
void TestMacroEditor::refusalsSayWhy()
{
    QFETCH(QString, language);
    QFETCH(QString, what);
    QFETCH(QString, typed);
    QFETCH(QString, line);
    SceneFixture f;
    ButtonsDriver b(f);
    f.setting(QStringLiteral("setting/apConfig.bin"), QStringLiteral("common/language"), language);
    b.writeNames(list({"M", "Other"}));
    // 61 actions: the byte budget is spent.
    QStringList full;
    // Presses and releases alternate: 2 + 2 × 61 + 2 = 126 bytes, the budget already spent.
    for (int i = 0; i < 61; ++i)
        full << (i % 2 ? QStringLiteral("2,A") : QStringLiteral("1,A"));
    // The insert case starts full. The insert-key case starts with a short macro and a dialog that
    // has no key yet. The rest start with the five actions.
    const QStringList start = what == QStringLiteral("insert")       ? full
                              : what == QStringLiteral("insert key") ? list({"1,A", "2,A"})
                                                                     : fiveActions();
    b.writeMacro(QStringLiteral("M"), start);
    b.writeMacro(QStringLiteral("Other"), list({"1,A", "2,A"}));
    b.writeMacro(QStringLiteral("Stale"), list({"1,Z", "2,Z"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openEditor();
    b.selectMacro(0);
    f.sync();
    const auto files = f.modules.snapshot();
    // No refusal line is shown before the action.
    QCOMPARE(b.refusal(), QString());
    f.clearTrace();

    if (what == QStringLiteral("rename")) {
        f.doubleClickAt(f.centreOf(b.row(QStringLiteral("macroRow"), 0)));
        QTest::keyClick(f.view(), Qt::Key_Delete);
        b.type(typed);
    } else if (what == QStringLiteral("record")) {
        f.click(QStringLiteral("recordButton"));
        // 61 actions fill the budget; the press after them is dropped, and said so.
        for (int i = 0; i < 30; ++i)
            b.tap(0x04 + i % 26);
        // Recording clears the list, and the 30 taps give 60 actions. This press is the 61st and
        // fits, so nothing is said.
        b.key(true, 0x1E);
        QCOMPARE(b.refusal(), QString());
        // The release of the held key goes in too, as the 62nd action.
        b.key(false, 0x1E);
        // The next press is refused and the line says why.
        b.key(true, 0x1F);
        QCOMPARE(b.refusal(), line);
        QCOMPARE(b.actions().size(), 62);
        // Stopping saves the recording, so this case returns before the check that the files are
        // unchanged.
        f.click(QStringLiteral("recordButton"));
        return;
    } else if (what == QStringLiteral("insert")) {
        // Entry 1 tries to insert a delay into the full macro.
        b.actionMenu(3, 1);
    } else {
        // OK with no key pressed in this fresh dialog is refused.
        b.actionMenu(1, 2);
        f.click(QStringLiteral("insertKeyOk"));
    }
    // Each refusal shows its line and leaves names, actions, files and the mouse untouched.
    QCOMPARE(b.refusal(), line);
    QCOMPARE(b.names(), list({"M", "Other"}));
    QCOMPARE(b.actions(), start);
    f.sync();
    QCOMPARE(f.modules.snapshot(), files);
    QVERIFY(f.lines().isEmpty());
}

int main(int argc, char* argv[])
{
    // As in the light-page test, the software scene graph is set before any window exists.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    TestMacroEditor test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_macroeditor.moc"
