// The key function panel, the mouse picture and the key assignment dialog on the real bridge and
// window: choices and captures driven with the pointer and captured keys, checked in the panel,
// in the profile file and on the virtual mouse's wire.
#include "buttonsdriver.h"

#include <QApplication>
#include <QQuickWindow>
#include <QtTest>

namespace {

// Settings file the tests seed with key matrix entries and macro names before start, so the panel
// loads them; for example, mouseMacroKey/3 = "Mine" makes entry 04000300 read "Mine" in
// keyCodeToString.
const QString P1 = QStringLiteral("setting/p1.bin");
// Settings file holding the factory assignment: the restore icons bring back its entries, so
// restoreIcons and restoreComparesTheBytes seed it to set what a restore yields.
const QString PD = QStringLiteral("setting/pD.bin");

// Shorthand that turns UTF-8 literals into QString, keeping the data table rows on one or two
// lines.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Turns an entry written as eight hex digits into the four decimal strings the profile file
// stores, so it can be compared with profileValue(...).toStringList(); for example "01040A05"
// gives {"1", "4", "10", "5"}.
QStringList entryList(const QString& hex)
{
    QStringList out;
    // Two hex digits per byte, four bytes per entry; only the first eight characters are read.
    for (int i = 0; i < 4; ++i)
        out << QString::number(hex.mid(2 * i, 2).toInt(nullptr, 16));
    return out;
}

} // namespace

// Each private slot is one QTest case run by qExec in declaration order; a slot ending in _data
// fills the table that the slot of the same name without it reads row by row with QFETCH.
class TestKeyAssignment : public QObject {
    Q_OBJECT

private slots:
    void fixedChoice_data();
    void fixedChoice();
    void emptyGridCellChangesNothing();
    void radioButtonsClearOnlyTheirSection();
    void closingWithoutChange();
    void oneLeftClickRule();
    void pictureAndPanel_data();
    void pictureAndPanel();
    void macroChoice();
    void fireCapture();
    void comboCapture_data();
    void comboCapture();
    void keyCodeToString_data();
    void keyCodeToString();
    void restoreIcons();
    void restoreComparesTheBytes();
    void timesTypedThenClosedIsSaved();
    void endnessFollowsTimes_data();
    void endnessFollowsTimes();
    void macroEditorFromTheDialog();
    void gunSection_data();
    void gunSection();
    void dragStaysInWindow();
};

// Each row pairs a control in the dialog with the entry it writes in the scene's form and the
// entry that button then has on the mouse after Save; the two forms differ for some choices, e.g.
// middle key 0000F200 in the scene becomes 0100F200 on the mouse, and sniper 05000400 becomes
// 0B000101.
void TestKeyAssignment::fixedChoice_data()
{
    // A cell of -1 means the control is clicked directly; any other value is the grid cell to
    // choose.
    QTest::addColumn<QString>("control"); // radio button, or grid with a cell
    QTest::addColumn<int>("cell");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("entry"); // scene form
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("device"); // device form in key matrix 1

    // Button is the zero-based index; the dialog title counts from 1, so button 4 shows "Key 5 :
    // Middle Key".
    QTest::newRow("middle key") << s("mouseChoice1") << -1 << 4 << s("0000F200") << s("Middle Key")
                                << s("0100F200");
    QTest::newRow("double fire") << s("mouseChoice5") << -1 << 3 << s("00F01E02")
                                 << s("Double Fire") << s("0AF01E02");
    QTest::newRow("player") << s("mediaGrid") << 0 << 4 << s("03008301") << s("Player")
                            << s("03008301");
    // The expected text keeps the spelling the scene uses.
    QTest::newRow("volume down") << s("mediaGrid") << 7 << 2 << s("0300EA00") << s("Volumn-")
                                 << s("0300EA00");
    QTest::newRow("sniper") << s("dpiChoice3") << -1 << 5 << s("05000400") << s("Sniper Key")
                            << s("0B000101");
    QTest::newRow("max") << s("windowsGrid") << 3 << 1 << s("06042C1B") << s("Max")
                         << s("00042C1B");
    QTest::newRow("select all") << s("shortcutGrid") << 9 << 6 << s("0700E004") << s("Select All")
                                << s("0000E004");
    QTest::newRow("three guns") << s("gunChoice2") << -1 << 7 << s("08000300") << s("Three Gun")
                                << s("08000101");
}

// A fixed choice writes its entry and text; closing puts it into the panel, Save sends it.
void TestKeyAssignment::fixedChoice()
{
    QFETCH(QString, control);
    QFETCH(int, cell);
    QFETCH(int, button);
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QFETCH(QString, device);

    // The driver wraps the fixture and is made before start; the tests that write macros or names
    // through it need those files in place before the scene loads.
    SceneFixture f;
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openDialog(button);
    // The branch picks between a radio button and a grid cell using the row's cell column.
    if (cell < 0)
        b.clickInDialog(control);
    else
        QVERIFY(b.chooseGridCell(control, cell));
    QCOMPARE(b.entry(), entry);
    QCOMPARE(b.keyString(), text);
    QCOMPARE(f.item(QStringLiteral("keyAssigmentTitle"))->property("text").toString(),
             QStringLiteral("Key %1 : %2").arg(button + 1).arg(text));
    // The dialog's own keyCode property must hold the same entry string the driver reads.
    QCOMPARE(f.eval(QStringLiteral("keyAssigmentMain.keyCode")).toString(), entry);

    // Cleared here so that lines() afterwards holds only what closing the dialog sent, which must
    // be nothing until Save.
    f.clearTrace();
    b.closeDialog();
    QVERIFY(!b.dialog()->isVisible());
    QVERIFY(!f.item(QStringLiteral("mask"))->isVisible());
    QCOMPARE(b.panelEntry(button), entry);
    QCOMPARE(b.panelText(button), text);
    QCOMPARE(f.item(QStringLiteral("keyText%1").arg(button))->property("text").toString(), text);
    QVERIFY(b.isSave());
    // Closing leaves no button selected on the picture.
    QCOMPARE(f.eval(QStringLiteral("mouseMain.selectKey")).toInt(), -1);
    // Nothing reaches the mouse before Save.
    QVERIFY(f.lines().isEmpty());

    b.save();
    QVERIFY(!b.isSave());
    // After Save the mouse holds the device form and the profile file holds the scene form as four
    // decimal numbers.
    QCOMPARE(b.onMouse(button), device);
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseKeyMatrix/%1").arg(button)).toStringList(),
             entryList(entry));
    QVERIFY(f.lines(WireTrace::Error).isEmpty());
}

void TestKeyAssignment::emptyGridCellChangesNothing()
{
    SceneFixture f;
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    // Player from the media grid and then DPI+ from the DPI section leave the entry at DPI+ while
    // the media grid still shows Player.
    b.openDialog(4);
    QVERIFY(b.chooseGridCell(QStringLiteral("mediaGrid"), 0));
    b.clickInDialog(QStringLiteral("dpiChoice0"));
    QCOMPARE(b.entry(), QStringLiteral("05000100"));

    // The ninth media cell has no choice: the entry stays, the grid still shows its choice.
    QVERIFY(b.chooseGridCell(QStringLiteral("mediaGrid"), 8));
    QCOMPARE(b.entry(), QStringLiteral("05000100"));
    QCOMPARE(b.keyString(), QStringLiteral("DPI+"));
    QQuickItem* grid = b.inDialog(QStringLiteral("mediaGrid"));
    QCOMPARE(grid->property("textValue").toString(), QStringLiteral("Player"));
    // QTRY_COMPARE retries until the grid reports cell 0 again or times out.
    QTRY_COMPARE(grid->property("currentSelect").toInt(), 0);
    // The shown choice chosen again applies again.
    QVERIFY(b.chooseGridCell(QStringLiteral("mediaGrid"), 0));
    QCOMPARE(b.entry(), QStringLiteral("03008301"));
}

// Each group of radio buttons (mouse choices, DPI choices, run modes) keeps its own selection: a
// click clears only the other buttons of its group.
void TestKeyAssignment::radioButtonsClearOnlyTheirSection()
{
    SceneFixture f;
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    const auto selected = [&](const QString& name) {
        return b.inDialog(name)->property("isSelect").toBool();
    };
    b.openDialog(4);
    b.clickInDialog(QStringLiteral("mouseChoice0"));
    b.clickInDialog(QStringLiteral("mouseChoice2"));
    QVERIFY(!selected(QStringLiteral("mouseChoice0")));
    QVERIFY(selected(QStringLiteral("mouseChoice2")));
    // mouseChoice2 writes 0000F100; mouseChoice0 loses its mark.
    QCOMPARE(b.entry(), QStringLiteral("0000F100"));

    b.clickInDialog(QStringLiteral("dpiChoice1"));
    QVERIFY(selected(QStringLiteral("dpiChoice1")));
    QVERIFY(selected(QStringLiteral("mouseChoice2")));
    // The run mode group keeps its default mark while other groups change.
    QVERIFY(selected(QStringLiteral("runMode0")));
    QCOMPARE(b.entry(), QStringLiteral("05000200"));
    QCOMPARE(b.keyString(), QStringLiteral("DPI-"));
}

void TestKeyAssignment::closingWithoutChange()
{
    // The trace is cleared before the dialog opens, so the final check covers opening, choosing
    // and closing.
    SceneFixture f;
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    f.clearTrace();
    b.openDialog(5);
    // Choosing what the button already has is no change either.
    b.clickInDialog(QStringLiteral("dpiChoice0"));
    b.closeDialog();
    QVERIFY(!b.isSave());
    // Button 5 starts with DPI+ (05000100), which dpiChoice0 writes again, so the Save flag stays
    // clear.
    QCOMPARE(b.panelEntry(5), QStringLiteral("05000100"));
    QVERIFY(f.lines().isEmpty());
}

void TestKeyAssignment::oneLeftClickRule()
{
    SceneFixture f;
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());

    // The only left-click button: its row opens nothing, its label on the picture does.
    b.openDialog(0);
    QVERIFY(!b.dialog()->isVisible());
    QVERIFY(!f.item(QStringLiteral("mask"))->isVisible());
    // The picture's label opens the dialog for button 0 even when its row does not, and marks it
    // as the selected key.
    f.click(QStringLiteral("keyLabel0"));
    QVERIFY(b.dialog()->isVisible());
    QVERIFY(f.item(QStringLiteral("mask"))->isVisible());
    QCOMPARE(f.eval(QStringLiteral("mouseMain.selectKey")).toInt(), 0);
    QCOMPARE(b.keyString(), QStringLiteral("Left Key"));
    b.closeDialog();

    // With a second left-click button either row opens.
    b.openDialog(4);
    // mouseChoice0 gives button 4 a left click (0000F000), so button 0 is no longer the only one.
    b.clickInDialog(QStringLiteral("mouseChoice0"));
    b.closeDialog();
    b.openDialog(0);
    QVERIFY(b.dialog()->isVisible());
    // Button 0 is moved off the left click, which leaves button 4 as the only left-click button.
    b.clickInDialog(QStringLiteral("mouseChoice2"));
    b.closeDialog();
    // Button 4 is now the only one.
    b.openDialog(4);
    QVERIFY(!b.dialog()->isVisible());
}

void TestKeyAssignment::pictureAndPanel_data()
{
    // The key count comes from apConfig.bin and sets how many rows and labels the panel and
    // picture show.
    QTest::addColumn<int>("keyCount");
    QTest::newRow("8 buttons") << 8;
    QTest::newRow("5 buttons") << 5;
}

void TestKeyAssignment::pictureAndPanel()
{
    QFETCH(int, keyCount);
    SceneFixture f;
    f.setting(QStringLiteral("setting/apConfig.bin"), QStringLiteral("mouse/keyCount"), keyCount);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    // Panel height is 40 + 26 per key + 6: 254 for 8 keys, 176 for 5.
    QCOMPARE(f.item(QStringLiteral("keyMatrixMain"))->height(), 40 + 26 * keyCount + 6);
    for (int i = 0; i < 8; ++i) {
        // Rows and labels from keyCount up to 7 are hidden.
        QCOMPARE(f.item(QStringLiteral("keyRow%1").arg(i))->isVisible(), i < keyCount);
        QCOMPARE(f.item(QStringLiteral("keyLabel%1").arg(i))->isVisible(), i < keyCount);
    }

    // A hovered row or label lights its button and label.
    const auto lit = [&](int i) { return f.item(QStringLiteral("keyLit%1").arg(i))->isVisible(); };
    f.hover(f.centreOf(f.item(QStringLiteral("keyRow2"))));
    QVERIFY(lit(2));
    QVERIFY(f.item(QStringLiteral("keyLabel2"))
                ->property("source")
                .toString()
                .endsWith(QLatin1String("keyLabelH.png")));
    f.hover(f.centreOf(f.item(QStringLiteral("keyLabel1"))));
    QVERIFY(lit(1));
    QVERIFY(!lit(2));
    // A point away from every row and label; no button may stay lit.
    f.hover(QPoint(600, 620));
    for (int i = 0; i < 8; ++i)
        QVERIFY(!lit(i));
}

// A macro for button 5 with run mode 2: entry 04 02 04 00; on closing the macro goes to the mouse
// as id 5 and its name is stored for slot 4.
void TestKeyAssignment::macroChoice()
{
    SceneFixture f;
    ButtonsDriver b(f);
    // Two macros: M with the default third argument and N with 300, which appears as 012C in the
    // first two bytes sent for N where M has 0001.
    b.writeMacro(QStringLiteral("M"),
                 {QStringLiteral("1,A"), QStringLiteral("0,50"), QStringLiteral("2,A")});
    b.writeMacro(QStringLiteral("N"), {QStringLiteral("1,B"), QStringLiteral("2,B")}, 300);
    // The names file lists both macros, so the dialog's macro list has two entries.
    b.writeNames({QStringLiteral("M"), QStringLiteral("N")});
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QCOMPARE(b.inDialog(QStringLiteral("macroList"))->property("count").toInt(), 2);

    b.openDialog(4);
    b.clickInDialog(QStringLiteral("runMode2"));
    QCOMPARE(b.entry(), QStringLiteral("0000F300")); // a run mode alone changes no other entry
    QVERIFY(b.chooseMacro(0));
    // Type 04, run mode 2 and then 04, the zero-based index of button 5.
    QCOMPARE(b.entry(), QStringLiteral("04020400"));
    QCOMPARE(b.keyString(), QStringLiteral("M"));
    // A run mode chosen now changes the macro entry.
    b.clickInDialog(QStringLiteral("runMode1"));
    QCOMPARE(b.entry(), QStringLiteral("04010400"));
    b.clickInDialog(QStringLiteral("runMode2"));

    f.clearTrace();
    b.closeDialog();
    // The macro goes out as soon as the dialog closes, under the button index plus one; the key
    // entry waits for Save.
    QCOMPARE(b.macroOnMouse(5), block("0001 0504 8104 0000"));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseMacroKey/4")).toString(), QStringLiteral("M"));
    QCOMPARE(b.panelText(4), QStringLiteral("M"));
    QVERIFY(b.isSave());
    // No frame beginning 00 12 went out on closing.
    QVERIFY(f.lines(WireTrace::FeatureOut).filter(QStringLiteral("> 00 12 ")).isEmpty());
    b.save();
    // On the mouse the entry becomes 09, the run mode, and the macro id 5.
    QCOMPARE(b.onMouse(4), QStringLiteral("09020500"));

    // Another macro with the same run mode has the same bytes; it is still a change.
    b.openDialog(4);
    QVERIFY(b.chooseMacro(1));
    b.closeDialog();
    QCOMPARE(b.macroOnMouse(5), block("012C 0105 8105 0000"));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseMacroKey/4")).toString(), QStringLiteral("N"));
    QCOMPARE(b.panelText(4), QStringLiteral("N"));

    // The dialog keeps its run mode: the next button gets mode 2 and its own slot.
    b.openDialog(2);
    QVERIFY(b.inDialog(QStringLiteral("runMode2"))->property("isSelect").toBool());
    QVERIFY(b.chooseMacro(0));
    // Button 2 with run mode 2 gives 04020200, and its macro goes out under id 3.
    QCOMPARE(b.entry(), QStringLiteral("04020200"));
    b.closeDialog();
    QCOMPARE(b.macroOnMouse(3), block("0001 0504 8104 0000"));
    QVERIFY(f.lines(WireTrace::Error).isEmpty());
}

void TestKeyAssignment::fireCapture()
{
    SceneFixture f;
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openDialog(4);
    QQuickItem* box = b.inDialog(QStringLiteral("fireInput"));
    b.clickInDialog(QStringLiteral("fireInput"));
    // Clicking the box starts capturing the next key.
    QVERIFY(f.eval(QStringLiteral("keyAssigmentMain.isFireInput")).toBool());

    // A code the name table does not know is no key; the capture goes on.
    b.key(true, 0x86);
    QVERIFY(f.eval(QStringLiteral("keyAssigmentMain.isFireInput")).toBool());
    // The press ends the capture; the release that follows is not seen.
    b.key(true, 0x05);
    QVERIFY(!f.eval(QStringLiteral("keyAssigmentMain.isFireInput")).toBool());
    b.key(false, 0x06);
    QCOMPARE(b.entry(), QStringLiteral("01050A00"));
    QCOMPARE(b.keyString(), QStringLiteral("B"));
    QCOMPARE(box->property("text").toString(), QStringLiteral("B"));

    // The rate: a click on the slider's track at 50 puts the knob's left edge at 44: 45 ms.
    QQuickItem* rate = b.inDialog(QStringLiteral("rateSlider"));
    QCOMPARE(rate->property("textValue").toString(), QStringLiteral("10ms"));
    b.reveal(rate);
    f.clickAt(f.pointIn(rate, rate->width() / 2, 12));
    QVERIFY(f.waitForAnimation(rate));
    QQuickItem* track = ButtonsDriver::find(rate, QStringLiteral("slider"));
    f.clickAt(f.pointIn(track, 50, 3));
    QTRY_COMPARE(rate->property("textValue").toString(), QStringLiteral("45MS"));
    // 45 ms is 0x2D in the third byte.
    QCOMPARE(b.entry(), QStringLiteral("01052D00"));
    f.clickAt(f.pointIn(track, 0, 3));
    // The track's left end gives the lowest rate, 4 ms, and its right end 80 ms (0x50).
    QTRY_COMPARE(rate->property("textValue").toString(), QStringLiteral("4MS"));
    f.clickAt(f.pointIn(track, track->width(), 3));
    QTRY_COMPARE(rate->property("textValue").toString(), QStringLiteral("80MS"));
    QCOMPARE(b.entry(), QStringLiteral("01055000"));

    // Times: 3 clears Endness; setting Endness makes it 0 again.
    QQuickItem* endness = b.inDialog(QStringLiteral("endness"));
    QVERIFY(endness->property("isSelect").toBool());
    b.clickInDialog(QStringLiteral("timesInput"));
    b.replaceText(QStringLiteral("3"));
    // The typed count lands in the last byte.
    QCOMPARE(b.entry(), QStringLiteral("01055003"));
    QVERIFY(!endness->property("isSelect").toBool());
    b.clickInDialog(QStringLiteral("endness"));
    QVERIFY(endness->property("isSelect").toBool());
    QCOMPARE(b.inDialog(QStringLiteral("timesInput"))->property("textValue").toString(),
             QStringLiteral("0"));
    QCOMPARE(b.entry(), QStringLiteral("01055000"));

    // A new capture takes the rate and times shown.
    b.clickInDialog(QStringLiteral("timesInput"));
    b.replaceText(QStringLiteral("7"));
    b.clickInDialog(QStringLiteral("fireInput"));
    QCOMPARE(box->property("text").toString(), QStringLiteral("Click Input"));
    // Here the capture takes a release of 0xE1 (LShift), and the entry keeps the shown rate 0x50
    // and count 7.
    b.key(false, 0xE1);
    QCOMPARE(b.entry(), QStringLiteral("01E15007"));
    QCOMPARE(b.keyString(), QStringLiteral("LShift"));

    // The rate of a mouse-click entry does not change with the slider.
    b.clickInDialog(QStringLiteral("mouseChoice0"));
    // Choosing a mouse choice runs an animation in the rate control; the test waits for it before
    // clicking again.
    QVERIFY(f.waitForAnimation(rate));
    f.clickAt(f.pointIn(rate, rate->width() / 2, 12));
    QVERIFY(f.waitForAnimation(rate));
    f.clickAt(f.pointIn(track, 20, 3));
    QTRY_COMPARE(rate->property("textValue").toString(), QStringLiteral("15MS"));
    // The slider now shows 15MS, but the left-click entry keeps 0000F000.
    QCOMPARE(b.entry(), QStringLiteral("0000F000"));

    b.closeDialog();
    QCOMPARE(b.panelEntry(4), QStringLiteral("0000F000"));
}

void TestKeyAssignment::comboCapture_data()
{
    QTest::addColumn<QList<int>>("events"); // code, negative for a release
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("shown");     // in the dialog's box
    QTest::addColumn<QString>("panelText"); // in the panel after it was loaded again

    // Only the modifier byte and two keys are kept: LCtrl gives 01, A and B give 04 and 05, and C
    // is dropped from both the entry and the box.
    QTest::newRow("LCtrl A B C") << QList<int>{0xE0, 0x04, 0x05, 0x06} << true << s("02010405")
                                 << s("LCtrl + A + B") << s("LCtrl+A+B");
    // Pressing LCtrl again after a release shows it twice in the box, but the entry holds only the
    // modifier byte 01 and no key.
    QTest::newRow("LCtrl twice") << QList<int>{0xE0, -0xE0, 0xE0} << true << s("02010000")
                                 << s("LCtrl + LCtrl") << s("LCtrl");
    // The split literal reads 02841E00: 84 combines RWin (80) and LAlt (04). The box lists keys in
    // the order pressed, while the panel, rebuilt from the byte, puts LAlt first.
    QTest::newRow("RWin and LAlt, then a key") << QList<int>{0xE7, 0xE2, 0x1E} << true
                                               << s("0284"
                                                    "1E"
                                                    "00")
                                               << s("RWin + LAlt + 1") << s("LAlt+RWin+1");
    // With releases only, or after Cancel, the button keeps its starting entry 0000F300 (Back
    // Key).
    QTest::newRow("releases only")
        << QList<int>{-0x04} << true << s("0000F300") << s("Click Input") << s("Back Key");
    QTest::newRow("cancelled") << QList<int>{0xE0, 0x04} << false << s("0000F300")
                               << s("Click Input") << s("Back Key");
}

void TestKeyAssignment::comboCapture()
{
    QFETCH(QList<int>, events);
    QFETCH(bool, confirm);
    QFETCH(QString, entry);
    QFETCH(QString, shown);
    QFETCH(QString, panelText);

    SceneFixture f;
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openDialog(4);
    QQuickItem* box = b.inDialog(QStringLiteral("comboInput"));
    b.clickInDialog(QStringLiteral("comboInput"));
    QVERIFY(f.eval(QStringLiteral("keyAssigmentMain.isComboInput")).toBool());
    QCOMPARE(box->property("text").toString(), QString());
    QVERIFY(b.inDialog(QStringLiteral("comboConfirm"))->isVisible());

    // A negative number is a release of that code; qAbs gives the code.
    for (int e : events)
        b.key(e > 0, qAbs(e));
    // Both Confirm and Cancel end the capture and hide the confirm button.
    b.clickInDialog(confirm ? QStringLiteral("comboConfirm") : QStringLiteral("comboCancel"));
    QVERIFY(!f.eval(QStringLiteral("keyAssigmentMain.isComboInput")).toBool());
    QVERIFY(!b.inDialog(QStringLiteral("comboConfirm"))->isVisible());
    QCOMPARE(b.entry(), entry);
    QCOMPARE(box->property("text").toString(), shown);

    // Keys after the capture has ended change nothing.
    b.key(true, 0x07);
    QCOMPARE(b.entry(), entry);

    b.closeDialog();
    b.save();
    // Reloading the panel from the saved data, so panelText shows what is built from the stored
    // bytes rather than the dialog's box.
    f.eval(QStringLiteral("keyMatrixMain.init(false, false)"));
    QCOMPARE(b.panelText(4), panelText);
}

void TestKeyAssignment::keyCodeToString_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");

    QTest::newRow("left") << s("0000F000") << s("Left Key");
    QTest::newRow("forward") << s("0000F400") << s("Forward Key");
    QTest::newRow("double fire") << s("00F01E02") << s("Double Fire");
    // A type-00 entry outside the table still reads Double Fire.
    QTest::newRow("other mouse code") << s("00001200") << s("Double Fire");
    QTest::newRow("fire key") << s("01040A00") << s("A");
    QTest::newRow("fire key outside the table") << s("01860A00") << s("");
    QTest::newRow("combination") << s("02050400") << s("LCtrl+LAlt+A");
    QTest::newRow("combination, second key only") << s("0280001E") << s("RWin+1");
    QTest::newRow("media") << s("03008301") << s("Player");
    QTest::newRow("media pair not in the table") << s("03001200") << s("");
    // The third byte picks the macro slot; slot 3 gets its name from the setting seeded in
    // keyCodeToString.
    QTest::newRow("stored macro name") << s("04000300") << s("Mine");
    // A slot with no stored name gives an empty text.
    QTest::newRow("macro slot without a name") << s("04000900") << s("");
    QTest::newRow("sniper") << s("05000400") << s("Sniper Key");
    QTest::newRow("DPI beyond the table") << s("05000700") << s("");
    QTest::newRow("windows") << s("06002302") << s("Index");
    QTest::newRow("windows, p1 not compared") << s("06002C11") << s("Min");
    QTest::newRow("shortcut") << s("0700E016") << s("Save");
    QTest::newRow("shortcut not in the table") << s("0700E099") << s("");
    QTest::newRow("gun") << s("08000200") << s("Two Gun");
    QTest::newRow("gun beyond the table") << s("08000400") << s("");
    QTest::newRow("type FF") << s("FF000100") << s("");
    QTest::newRow("type 09") << s("09000000") << s("");
}

// Each row's entry becomes four decimal arguments for the QML function; for example "0700E016" is
// passed as 7, 0, 224, 22.
void TestKeyAssignment::keyCodeToString()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    SceneFixture f;
    // Gives macro slot 3 the name that the "stored macro name" row expects.
    f.setting(P1, QStringLiteral("mouseMacroKey/3"), QStringLiteral("Mine"));
    QVERIFY(f.start());
    const QStringList bytes = entryList(entry);
    QCOMPARE(f.eval(QStringLiteral("keyAssigmentMain.keyCodeToString(%1)")
                        .arg(bytes.join(QLatin1String(", "))))
                 .toString(),
             text);
}

void TestKeyAssignment::restoreIcons()
{
    SceneFixture f;
    ButtonsDriver b(f);
    // The factory assignment of button 6 is a macro; the profile has DPI- there.
    b.writeMacro(QStringLiteral("M"), {QStringLiteral("1,A"), QStringLiteral("2,A")});
    // In the factory assignment button 6 uses macro slot 6 (04 00 06 00); the profile names that
    // macro M.
    f.setting(PD, QStringLiteral("mouseKeyMatrix/6"),
              QStringList{QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("6"),
                          QStringLiteral("0")});
    f.setting(P1, QStringLiteral("mouseMacroKey/6"), QStringLiteral("M"));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    QCOMPARE(b.panelText(6), QStringLiteral("DPI-"));

    // The dialog's icon: the factory entry, into the dialog and the panel; no macro is sent.
    b.openDialog(4);
    b.clickInDialog(QStringLiteral("dpiChoice0"));
    f.clearTrace();
    f.click(QStringLiteral("keyAssigmentRestore"));
    // Button 4's factory entry is 0000F300 (Back Key), and the restore writes it both into the
    // dialog and into the panel.
    QCOMPARE(b.entry(), QStringLiteral("0000F300"));
    QCOMPARE(b.keyString(), QStringLiteral("Back Key"));
    QCOMPARE(b.panelEntry(4), QStringLiteral("0000F300"));
    // The factory entry is the one saved: nothing waits for Save.
    QVERIFY(!b.isSave());
    b.closeDialog();
    QVERIFY(f.lines().isEmpty());

    // Nothing to restore: the flag stays as it was.
    b.save();
    b.openDialog(4);
    f.click(QStringLiteral("keyAssigmentRestore"));
    b.closeDialog();
    QVERIFY(!b.isSave());

    // The panel's icon: every button; the factory macro goes to the mouse with its name.
    b.openDialog(2);
    b.clickInDialog(QStringLiteral("mouseChoice0"));
    b.closeDialog();
    f.clearTrace();
    // The panel's restore resets every button at once: button 2 goes back to 0000F200 and button 6
    // to macro M, which goes out under id 7.
    f.click(QStringLiteral("keyMatrixRestore"));
    QCOMPARE(b.panelEntry(2), QStringLiteral("0000F200"));
    QCOMPARE(b.panelEntry(6), QStringLiteral("04000600"));
    QCOMPARE(b.panelText(6), QStringLiteral("M"));
    QCOMPARE(b.macroOnMouse(7), block("0001 0104 8104 0000"));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseMacroKey/6")).toString(), QStringLiteral("M"));
    QVERIFY(b.isSave());
    b.save();
    // After Save the mouse holds 09 00 07 00 for button 6.
    QCOMPARE(b.onMouse(6), QStringLiteral("09000700"));
}

// An entry with the factory entry's text but other bytes (a fire key with a count) is restored.
void TestKeyAssignment::restoreComparesTheBytes()
{
    SceneFixture f;
    ButtonsDriver b(f);
    // The factory assignment of button 4 is fire key A, endless.
    f.setting(PD, QStringLiteral("mouseKeyMatrix/4"),
              QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("10"),
                          QStringLiteral("0")});
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openDialog(4);
    b.clickInDialog(QStringLiteral("timesInput"));
    b.replaceText(QStringLiteral("5"));
    b.clickInDialog(QStringLiteral("fireInput"));
    b.key(true, 0x04);
    // Same key and text as the factory entry, but with a count of 5 in the last byte.
    QCOMPARE(b.entry(), QStringLiteral("01040A05"));
    QCOMPARE(b.keyString(), QStringLiteral("A"));
    b.closeDialog();
    b.save();
    QCOMPARE(b.panelEntry(4), QStringLiteral("01040A05"));
    QVERIFY(!b.isSave());

    b.openDialog(4);
    f.click(QStringLiteral("keyAssigmentRestore"));
    QCOMPARE(b.entry(), QStringLiteral("01040A00"));
    QCOMPARE(b.panelEntry(4), QStringLiteral("01040A00"));
    // The restored entry differs from the saved 01040A05, so Save is flagged again.
    QVERIFY(b.isSave());
    b.closeDialog();
    b.save();
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseKeyMatrix/4")).toStringList(),
             entryList(QStringLiteral("01040A00")));
    QCOMPARE(b.onMouse(4).right(2), QStringLiteral("00"));
}

// Key 4, Fire Function, B, Times 5 typed and left by the dialog's close icon, then Save: the
// count is stored and sent.
void TestKeyAssignment::timesTypedThenClosedIsSaved()
{
    SceneFixture f;
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openDialog(3);
    b.clickInDialog(QStringLiteral("fireInput"));
    b.key(true, 0x05);
    b.clickInDialog(QStringLiteral("timesInput"));
    // Ctrl+A selects the field's text so that "5" replaces it.
    QTest::keyClick(f.view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f.view(), QStringLiteral("5"));
    QVERIFY(!b.inDialog(QStringLiteral("endness"))->property("isSelect").toBool());
    b.closeDialog();
    // Closing the dialog takes the count without Enter: 01 05 0A 05.
    QCOMPARE(b.panelEntry(3), QStringLiteral("01050A05"));
    f.clearTrace();
    b.save();
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseKeyMatrix/3")).toStringList(),
             entryList(QStringLiteral("01050A05")));
    QCOMPARE(b.onMouse(3).right(2), QStringLiteral("05"));
    // Save sent frames and none of them failed.
    QVERIFY(!f.lines().isEmpty());
    QVERIFY(f.lines(WireTrace::Error).isEmpty());

    // Opened again, the dialog still shows 5 with Endness clear.
    b.openDialog(3);
    QCOMPARE(b.inDialog(QStringLiteral("timesInput"))->property("textValue").toString(),
             QStringLiteral("5"));
    QVERIFY(!b.inDialog(QStringLiteral("endness"))->property("isSelect").toBool());
}

void TestKeyAssignment::endnessFollowsTimes_data()
{
    QTest::addColumn<QString>("first"); // typed into Times first, then Enter
    QTest::addColumn<QString>("typed"); // typed into Times next (null: Endness is clicked)
    QTest::addColumn<QString>("leave"); // how the edit is left: Enter, close, click
    QTest::addColumn<QString>("times"); // Times shown afterwards
    QTest::addColumn<QString>("entry"); // of the fire key B
    QTest::addColumn<bool>("endness");

    // A null typed value means Endness is clicked instead of typing; s("") gives an empty but
    // non-null string, so the "emptied" rows type nothing rather than clicking Endness. The test
    // tells the two apart with isNull.
    const auto row = [](const char* name, const char* first, const char* typed, const char* leave,
                        const char* times, const char* entry, bool endness) {
        QTest::newRow(name) << s(first) << (typed ? s(typed) : QString()) << s(leave) << s(times)
                            << s(entry) << endness;
    };
    row("typed 5, Enter", "0", "5", "Enter", "5", "01050A05", false);
    row("typed 5, close", "0", "5", "close", "5", "01050A05", false);
    row("typed 5, a click elsewhere", "0", "5", "click", "5", "01050A05", false);
    row("typed 0", "7", "0", "Enter", "0", "01050A00", true);
    // An emptied field counts as 0, so Endness is ticked and the last byte is 00.
    row("emptied", "7", "", "Enter", "0", "01050A00", true);
    row("emptied, close", "7", "", "close", "0", "01050A00", true);
    row("Endness set", "7", nullptr, "", "0", "01050A00", true);
    // Clearing Endness when the count is 0 sets the count to 1 (01050A01).
    row("Endness cleared", "0", nullptr, "", "1", "01050A01", false);
}

// Endness is ticked exactly while Times is 0, whichever way Times changed.
void TestKeyAssignment::endnessFollowsTimes()
{
    QFETCH(QString, first);
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    QFETCH(QString, times);
    QFETCH(QString, entry);
    QFETCH(bool, endness);
    SceneFixture f;
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openDialog(3);
    b.clickInDialog(QStringLiteral("fireInput"));
    b.key(true, 0x05);
    QQuickItem* box = b.inDialog(QStringLiteral("endness"));
    QQuickItem* field = b.inDialog(QStringLiteral("timesInput"));
    b.clickInDialog(QStringLiteral("timesInput"));
    b.replaceText(first);
    // After the first value is taken, Endness is ticked only when it is 0.
    QCOMPARE(box->property("isSelect").toBool(), first == QStringLiteral("0"));

    if (typed.isNull()) {
        b.clickInDialog(QStringLiteral("endness"));
    } else {
        b.clickInDialog(QStringLiteral("timesInput"));
        // Ctrl+A then Delete empties the field before typing, so an empty typed value leaves it
        // blank.
        QTest::keyClick(f.view(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.view(), Qt::Key_Delete);
        QTest::keyClicks(f.view(), typed);
        if (leave == QStringLiteral("Enter"))
            QTest::keyClick(f.view(), Qt::Key_Return);
        else if (leave == QStringLiteral("close"))
            b.closeDialog();
        else // the dialog's empty background, right of the fields
            f.clickAt(f.pointIn(b.dialog(), b.dialog()->width() - 24, 200));
    }
    QCOMPARE(field->property("textValue").toString(), times);
    QCOMPARE(box->property("isSelect").toBool(), endness);
    // The close branch has already shut the dialog; the other branches close it here.
    if (b.dialog()->isVisible())
        b.closeDialog();
    QCOMPARE(b.panelEntry(3), entry);
    // However the edit was left, the field must not keep focus.
    QVERIFY(!field->property("activeFocus").toBool());
    b.save();
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseKeyMatrix/3")).toStringList(),
             entryList(entry));
    // Only the count byte is compared on the mouse, since the first three bytes are in device
    // form.
    QCOMPARE(b.onMouse(3).right(2), entry.right(2));
}

// The editor opens over the dialog; a macro made there can be chosen at once.
void TestKeyAssignment::macroEditorFromTheDialog()
{
    SceneFixture f;
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openDialog(3);
    b.clickInDialog(QStringLiteral("openMacroEditor"));
    QQuickItem* editor = f.item(QStringLiteral("macroEditorMain"));
    QVERIFY(editor->isVisible());
    // The editor is centred in the 1024 by 640 view: (1024 - 640) / 2 = 192 and (640 - 448) / 2 =
    // 96.
    QCOMPARE(f.pointIn(editor, 0, 0), QPoint((1024 - 640) / 2, (640 - 448) / 2));
    QVERIFY(editor->z() > b.dialog()->z());
    f.click(QStringLiteral("macroNew"));
    // A new macro shows up in the dialog's list at once, without reopening it.
    QCOMPARE(b.inDialog(QStringLiteral("macroList"))->property("count").toInt(), 1);

    // Closing the editor leaves the dialog over the mask.
    f.click(QStringLiteral("macroEditorClose"));
    QVERIFY(!editor->isVisible());
    QVERIFY(b.dialog()->isVisible());
    QVERIFY(f.item(QStringLiteral("mask"))->isVisible());
    QVERIFY(b.chooseMacro(0));
    // Button 3 with the default run mode takes macro slot 3.
    QCOMPARE(b.entry(), QStringLiteral("04000300"));
    QCOMPARE(b.keyString(), QStringLiteral("Macro_0"));
    b.closeDialog();
    QVERIFY(!f.item(QStringLiteral("mask"))->isVisible());
    // An empty macro: the repeat count and the end.
    QCOMPARE(b.macroOnMouse(4), block("0001"));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouseMacroKey/3")).toString(),
             QStringLiteral("Macro_0"));
}

void TestKeyAssignment::gunSection_data()
{
    QTest::addColumn<bool>("isGun");
    QTest::newRow("gun feature") << true;
    QTest::newRow("no gun feature") << false;
}

void TestKeyAssignment::gunSection()
{
    QFETCH(bool, isGun);
    // Only the second option of the fixture changes between rows; the first stays false.
    SceneFixture f({false, isGun});
    // Button 3 starts with gun entry 08 00 02 00, which reads "Two Gun".
    f.setting(P1, QStringLiteral("mouseKeyMatrix/3"),
              QStringList{QStringLiteral("8"), QStringLiteral("0"), QStringLiteral("2"),
                          QStringLiteral("0")});
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openDialog(4);
    // The gun choices are shown only when the gun feature is on.
    QCOMPARE(b.inDialog(QStringLiteral("gunChoice0"))->isVisible(), isGun);
    // An existing gun entry shows its text either way.
    QCOMPARE(b.panelText(3), QStringLiteral("Two Gun"));
}

void TestKeyAssignment::dragStaysInWindow()
{
    SceneFixture f;
    ButtonsDriver b(f);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    b.openDialog(4);
    QQuickItem* dialog = b.dialog();
    // The dialog is grabbed at (100, 20) inside it.
    const QPoint start = f.pointIn(dialog, 100, 20);
    QTest::mousePress(f.view(), Qt::LeftButton, {}, start);
    // Ten moves of (-60, -30), 600 by 300 in all, which is more than the dialog's distance to the
    // window's top-left corner.
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(f.view(), start + QPoint(-60 * step, -30 * step));
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, start + QPoint(-600, -300));
    // The dialog stops at the window's top-left corner instead of leaving the window.
    QCOMPARE(dialog->x(), 0.0);
    QCOMPARE(dialog->y(), 0.0);
    QVERIFY(dialog->isVisible());
}

int main(int argc, char* argv[])
{
    // The software scene graph backend is chosen before the application and any window exist, so
    // the scenes render without a GPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    TestKeyAssignment test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keyassignment.moc"
