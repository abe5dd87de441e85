// The gun editor on the real main screen, bridge and virtual mouse: the gun list and the slots,
// the sends on closing, the aiming dot and its field, the period control, the repeat count, the
// gun file and moving the panel.
#include "model/session.h"
#include "pagetest.h"

#include <QApplication>
#include <QQuickWindow>
#include <QtTest>

using namespace pagetest;

namespace {

const QString ApConfig = QStringLiteral("setting/apConfig.bin");
const QString GunFile = QStringLiteral("gun/gunData.bin");
const QString SelectGun = QStringLiteral("mouse/selectGun");

struct GunPage {
    SceneFixture& f;

    void open() { f.click(QStringLiteral("gunEditorEntry")); }
    void close() { f.click(QStringLiteral("gunControlClose")); }
    QQuickItem* page() const { return f.item(QStringLiteral("gunControlMain")); }
    void clickRow(int row) { f.click(QStringLiteral("gunRow%1").arg(row)); }
    int current() const
    {
        return f.eval(QStringLiteral("gunControlMain.gunNumber_lv.currentIndex")).toInt();
    }
    QQuickItem* slotList() const { return f.item(QStringLiteral("selectGun")); }
    QQuickItem* yField() const { return f.item(QStringLiteral("yField")); }
    QQuickItem* timesField() const { return f.item(QStringLiteral("timesField")); }
    QQuickItem* dot() const { return f.item(QStringLiteral("dot")); }
    QQuickItem* period() const { return f.item(QStringLiteral("periodControl")); }
    bool endness() const
    {
        return f.item(QStringLiteral("endness"))->property("isSelect").toBool();
    }
    bool isSave() const { return f.eval(QStringLiteral("gunControlMain.isSave")).toBool(); }
    QString row(int index, const char* role) const
    {
        return f
            .eval(QStringLiteral("gunControlMain.gunNumberModel.get(%1).%2")
                      .arg(index)
                      .arg(QLatin1String(role)))
            .toString();
    }
    QStringList onDisk(int key) const
    {
        return valueOnDisk(f.modules.file(GunFile), QStringLiteral("gunData/%1").arg(key))
            .toStringList();
    }
    QStringList selectGun() const
    {
        return valueOnDisk(f.modules.file(ApConfig), SelectGun).toStringList();
    }
    // What the 553 mouse got for its gun slots: 04H frames, in order.
    QStringList gunFrames() const
    {
        return f.backend.trace().lines(WireTrace::FeatureOut).filter(QStringLiteral("> 00 04 "));
    }
};

// A 553 gun slot as it is sent: repeat count, horizontal, vertical, slot.
QString gunSlot(int times, int x, int y, int slot)
{
    return wire::feature({0x04, 0, times, x, y, slot});
}

} // namespace

class TestGunPage : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheGunOfSlot1();
    void slotAssignmentIsSentOnClose_data();
    void slotAssignmentIsSentOnClose();
    void closeWithoutChangeSendsNothing();
    void choosingASlotShowsItsGun();
    void dotAndYField();
    void periodControl();
    void storedPeriodIsShown_data();
    void storedPeriodIsShown();
    void repeatCountAndEndness();
    void fieldInEditWhenClosingIsSent();
    void editsAreNeverLost_data();
    void editsAreNeverLost();
    void slottedPeriodsMarkTheAssignmentUnsaved_data();
    void slottedPeriodsMarkTheAssignmentUnsaved();
    void resetSendsTheFactoryPeriods();
    void gunFileWithoutRows();
    void noGunFile();
    void panelStaysInsideTheWindow();
};

void TestGunPage::opensOnTheGunOfSlot1()
{
    SceneFixture f;
    f.setting(ApConfig, SelectGun, list({"4", "1", "2"}));
    f.writeFile(GunFile, "[gunData]\n4=UNP9, L-Click, 12, 0, 33, 5\n");
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    page.open();
    QCOMPARE(page.current(), 4);
    QCOMPARE(page.slotList()->property("textValue").toString(), QStringLiteral("Gun1"));
    QCOMPARE(text(page.yField()), QStringLiteral("33"));
    QCOMPARE(page.dot()->y(), 94.0 * 33 / 64 + 89);
    QCOMPARE(page.period()->property("textValue").toString(), QStringLiteral("12MS"));
    QCOMPARE(text(page.timesField()), QStringLiteral("5"));
    QCOMPARE(text(f.item(QStringLiteral("xField"))), QStringLiteral("0"));
    QVERIFY(!f.item(QStringLiteral("xField"))->property("enabled").toBool());
}

void TestGunPage::slotAssignmentIsSentOnClose_data()
{
    QTest::addColumn<bool>("is560");
    QTest::newRow("553") << false;
    QTest::newRow("560") << true;
}

void TestGunPage::slotAssignmentIsSentOnClose()
{
    QFETCH(bool, is560);

    SceneFixture f({.is560 = is560});
    f.setting(ApConfig, SelectGun, list({"0", "0", "0"}));
    f.writeFile(GunFile,
                "[gunData]\n0=M416, L-Click, 10, 0, 10, 0\n1=AKM, L-Click, 10, 0, 20, 3\n");
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    page.open();
    f.clearTrace();

    // Slot 2, then AKM: AKM goes into slot 2.
    QVERIFY(f.chooseInDropDown(page.slotList(), 1));
    page.clickRow(1);
    QCOMPARE(page.current(), 1);
    QCOMPARE(f.eval(QStringLiteral("gunControlMain.selectGun2")).toInt(), 1);
    QVERIFY(page.isSave());
    f.sync();
    QCOMPARE(page.selectGun(), list({"0", "1", "0"}));
    QCOMPARE(text(page.yField()), QStringLiteral("20"));
    QVERIFY(f.lines().isEmpty());

    // Closing sends slots 1, 2 and 3, with their guns' repeat count and offsets.
    page.close();
    QVERIFY(!page.page()->isVisible());
    QVERIFY(!f.item(QStringLiteral("mask"))->isVisible());
    QVERIFY(!page.isSave());
    if (is560) {
        QCOMPARE(f.steps(), QStringList{QStringLiteral("0c")});
        const VirtualMouse::Memory memory = f.mouse->memory();
        QCOMPARE(memory.profileBlocks[1].mid(78, 4), QByteArray::fromHex("f000000a"));
        QCOMPARE(memory.profileBlocks[2].mid(78, 4), QByteArray::fromHex("f0030014"));
        QCOMPARE(memory.profileBlocks[3].mid(78, 4), QByteArray::fromHex("f000000a"));
    } else {
        QCOMPARE(page.gunFrames(),
                 (QStringList{gunSlot(0, 0, 10, 1), gunSlot(3, 0, 20, 2), gunSlot(0, 0, 10, 3)}));
    }
    QVERIFY(f.backend.trace().lines(WireTrace::Error).isEmpty());
}

void TestGunPage::closeWithoutChangeSendsNothing()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    page.open();
    f.clearTrace();
    const QByteArray before = f.modules.read(GunFile);

    // Looking around: another slot, the gun it already has, a field entered and left as it was.
    QVERIFY(f.chooseInDropDown(page.slotList(), 2));
    page.clickRow(2);
    type(f, page.yField(), QStringLiteral("10"));
    f.clickAt(f.pointIn(page.page(), 300, 300));
    page.close();
    QVERIFY(f.lines().isEmpty());
    f.sync();
    QCOMPARE(f.modules.read(GunFile), before);
}

void TestGunPage::choosingASlotShowsItsGun()
{
    SceneFixture f;
    f.setting(ApConfig, SelectGun, list({"5", "3", "0"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    page.open();
    QCOMPARE(page.current(), 5);
    QVERIFY(f.chooseInDropDown(page.slotList(), 1));
    QCOMPARE(page.current(), 3);
    QVERIFY(f.chooseInDropDown(page.slotList(), 2));
    QCOMPARE(page.current(), 0);
    QVERIFY(!page.isSave());

    // An offset typed for one gun stays with it when another slot is chosen.
    type(f, page.yField(), QStringLiteral("40"), false);
    QVERIFY(f.chooseInDropDown(page.slotList(), 0));
    QCOMPARE(page.row(0, "gunY"), QStringLiteral("40"));
    QCOMPARE(page.row(5, "gunY"), QStringLiteral("10"));
    QCOMPARE(text(page.yField()), QStringLiteral("10"));

    // Reopened, the editor starts on slot 1 again.
    page.close();
    page.open();
    QCOMPARE(page.current(), 5);
    QCOMPARE(page.slotList()->property("currentSelect").toInt(), 0);
}

void TestGunPage::dotAndYField()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    page.open();
    f.clearTrace();
    QQuickItem* dot = page.dot();
    QCOMPARE(dot->y(), 94.0 * 10 / 64 + 89);

    // While dragged, the field follows the dot; the gun keeps its offset until the dot is let go.
    const QPoint from = f.centreOf(dot);
    QTest::mouseMove(f.view(), from);
    QTest::mousePress(f.view(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 10; ++i)
        QTest::mouseMove(f.view(), from + QPoint(0, 20 * i));
    QCOMPARE(dot->y(), 183.0);
    QCOMPARE(dot->x(), 89.0);
    QCOMPARE(text(page.yField()), QStringLiteral("64"));
    QCOMPARE(page.row(0, "gunY"), QStringLiteral("10"));
    QVERIFY(!page.isSave());
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, from + QPoint(0, 200));
    QCOMPARE(page.row(0, "gunY"), QStringLiteral("64"));
    f.sync();
    QCOMPARE(page.onDisk(0).at(4), QStringLiteral("64"));
    QVERIFY(page.isSave());
    // Up past the top.
    drag(f, f.centreOf(dot), f.centreOf(dot) - QPoint(0, 300));
    QCOMPARE(dot->y(), 89.0);
    QCOMPARE(text(page.yField()), QStringLiteral("0"));
    QCOMPARE(page.row(0, "gunY"), QStringLiteral("0"));
    drag(f, f.centreOf(dot), f.centreOf(dot) + QPoint(0, 47));
    QCOMPARE(text(page.yField()), QStringLiteral("32"));
    QCOMPARE(page.row(0, "gunY"), QStringLiteral("32"));
    f.sync();
    QCOMPARE(page.onDisk(0), list({"M416", "L-Click", "10", "0", "32", "0"}));

    // A typed offset moves the dot.
    type(f, page.yField(), QStringLiteral("16"));
    QCOMPARE(dot->y(), 94.0 * 16 / 64 + 89);
    QCOMPARE(page.row(0, "gunY"), QStringLiteral("16"));
    // At most 64.
    type(f, page.yField(), QStringLiteral("99"));
    QCOMPARE(text(page.yField()), QStringLiteral("9"));
    QVERIFY(f.lines().isEmpty());
}

void TestGunPage::periodControl()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    page.open();
    QQuickItem* period = page.period();
    QCOMPARE(period->property("textValue").toString(), QStringLiteral("10MS"));

    f.clickAt(f.pointIn(period, 40, 12));
    QVERIFY(f.waitForAnimation(period));
    QQuickItem* slider = child(period, QStringLiteral("slider"));
    QCOMPARE(knob(slider)->x(), 9.0);
    dragKnob(f, slider, 200);
    QCOMPARE(knob(slider)->x(), 89.0);
    QCOMPARE(period->property("textValue").toString(), QStringLiteral("90MS"));
    QCOMPARE(page.row(0, "gunPeriod"), QStringLiteral("90"));
    f.sync();
    QCOMPARE(page.onDisk(0).at(2), QStringLiteral("90"));
    QVERIFY(page.isSave());

    dragKnob(f, slider, -500);
    QCOMPARE(period->property("textValue").toString(), QStringLiteral("4MS"));
    QCOMPARE(page.row(0, "gunPeriod"), QStringLiteral("4"));

    // Pressing the panel closes it.
    f.clickAt(f.pointIn(page.page(), 300, 300));
    QTRY_VERIFY(!period->property("isDrop").toBool());
}

void TestGunPage::storedPeriodIsShown_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    // The slider's ratio would put the knob a pixel short for 28.
    for (int p : {4, 10, 28, 36, 51, 62, 67, 90})
        QTest::addRow("%d", p) << p << QStringLiteral("%1MS").arg(p);
    QTest::newRow("out of range keeps 10") << 300 << QStringLiteral("10MS");
}

void TestGunPage::storedPeriodIsShown()
{
    QFETCH(int, stored);
    QFETCH(QString, shown);

    SceneFixture f;
    f.writeFile(GunFile,
                QStringLiteral("[gunData]\n0=M416, L-Click, %1, 0, 10, 0\n").arg(stored).toUtf8());
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    page.open();
    QCOMPARE(page.period()->property("textValue").toString(), shown);
}

void TestGunPage::repeatCountAndEndness()
{
    SceneFixture f;
    f.writeFile(GunFile,
                "[gunData]\n0=M416, L-Click, 10, 0, 10, 0\n1=AKM, L-Click, 10, 0, 10, 5\n");
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    page.open();
    QVERIFY(page.endness());

    // "Endness" is ticked exactly when the count is 0, whichever way the count changed: a gun
    // with 5 repeats after one without end, a count typed, the box itself.
    QVERIFY(f.chooseInDropDown(page.slotList(), 1));
    QCOMPARE(page.current(), 1);
    QCOMPARE(text(page.timesField()), QStringLiteral("5"));
    QVERIFY(!page.endness());

    type(f, page.timesField(), QStringLiteral("0"));
    QVERIFY(page.endness());
    QCOMPARE(page.row(1, "gunTimes"), QStringLiteral("0"));
    type(f, page.timesField(), QStringLiteral("7"));
    QVERIFY(!page.endness());
    QCOMPARE(page.row(1, "gunTimes"), QStringLiteral("7"));
    f.sync();
    QCOMPARE(page.onDisk(1).at(5), QStringLiteral("7"));

    // Checking makes it endless; unchecking gives a count of 1.
    f.click(QStringLiteral("endness"));
    QVERIFY(page.endness());
    QCOMPARE(text(page.timesField()), QStringLiteral("0"));
    QCOMPARE(page.row(1, "gunTimes"), QStringLiteral("0"));
    f.sync();
    QCOMPARE(page.onDisk(1).at(5), QStringLiteral("0"));
    f.click(QStringLiteral("endness"));
    QVERIFY(!page.endness());
    QCOMPARE(text(page.timesField()), QStringLiteral("1"));
    QCOMPARE(page.row(1, "gunTimes"), QStringLiteral("1"));

    // Unchecked with a count typed and not yet taken: that count.
    f.click(QStringLiteral("endness"));
    QVERIFY(page.endness());
    type(f, page.timesField(), QStringLiteral("3"), false);
    f.click(QStringLiteral("endness"));
    QVERIFY(!page.endness());
    QCOMPARE(text(page.timesField()), QStringLiteral("3"));
    QCOMPARE(page.row(1, "gunTimes"), QStringLiteral("3"));

    // Back on slot 1: M416 is without end again.
    QVERIFY(f.chooseInDropDown(page.slotList(), 0));
    QVERIFY(page.endness());
}

void TestGunPage::fieldInEditWhenClosingIsSent()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    page.open();
    f.clearTrace();

    // Typed, not finished, and the panel closed at once: the new offset goes out with the slots.
    type(f, page.yField(), QStringLiteral("20"), false);
    page.close();
    QCOMPARE(page.row(0, "gunY"), QStringLiteral("20"));
    QCOMPARE(page.gunFrames(),
             (QStringList{gunSlot(0, 0, 20, 1), gunSlot(0, 0, 10, 2), gunSlot(0, 0, 10, 3)}));
    QVERIFY(!page.isSave());
}

void TestGunPage::editsAreNeverLost_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("wayOut");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("times");

    const struct {
        const char* name;
        int y;
        int times;
    } edits[] = {{"offset typed", 20, 0}, {"times typed", 10, 4}, {"dot dragged", 32, 0}};
    for (const auto& e : edits) {
        for (const char* way : {"close", "mask", "save", "switch", "window"})
            QTest::addRow("%s, then %s", e.name, way)
                << QString::fromLatin1(e.name) << QString::fromLatin1(way) << e.y << e.times;
    }
}

// What the user typed into a field of the gun editor, or set with the dot, is the gun's whichever
// way the user leaves: the close icon, a press on the mask (Save lies under it), a profile switch
// from outside, the window closed. It is in the gun file at once and goes to the mouse with the
// slots when the editor closes.
void TestGunPage::editsAreNeverLost()
{
    QFETCH(QString, edit);
    QFETCH(QString, wayOut);
    QFETCH(int, y);
    QFETCH(int, times);

    SceneFixture f;
    f.setting(QStringLiteral("setting/name.bin"), QStringLiteral("profile/profileName"),
              list({"Standard0", "A1"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    page.open();
    f.clearTrace();

    if (edit == QLatin1String("offset typed")) {
        type(f, page.yField(), QStringLiteral("20"), false);
    } else if (edit == QLatin1String("times typed")) {
        type(f, page.timesField(), QStringLiteral("4"), false);
    } else {
        QQuickItem* dot = page.dot();
        drag(f, f.centreOf(dot), f.centreOf(dot) + QPoint(0, 33));
    }

    if (wayOut == QLatin1String("close"))
        page.close();
    else if (wayOut == QLatin1String("mask"))
        f.clickAt(QPoint(40, 600));
    else if (wayOut == QLatin1String("save"))
        f.click(QStringLiteral("saveButton"));
    else if (wayOut == QLatin1String("switch"))
        QVERIFY(f.view()->session().switchProfile(1));
    else
        f.widget->closeWindow();

    QCOMPARE(page.row(0, "gunY"), QString::number(y));
    QCOMPARE(page.row(0, "gunTimes"), QString::number(times));
    f.sync();
    QCOMPARE(page.onDisk(0),
             (QStringList{QStringLiteral("M416"), QStringLiteral("L-Click"), QStringLiteral("10"),
                          QStringLiteral("0"), QString::number(y), QString::number(times)}));
    if (wayOut == QLatin1String("window"))
        f.widget->show();
    if (page.page()->isVisible())
        page.close();
    QCOMPARE(page.gunFrames(),
             (QStringList{gunSlot(times, 0, y, 1), gunSlot(0, 0, 10, 2), gunSlot(0, 0, 10, 3)}));
}

void TestGunPage::slottedPeriodsMarkTheAssignmentUnsaved_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<QList<int>>("periods"); // what matrices 2 and 3 fire at after Save

    // Slots 1 to 3 hold M416, AKM and M16A4; M416 fires at 10 ms and AKM at 20 ms.
    QTest::newRow("period of the gun in slot 1")
        << 0 << QStringLiteral("period") << true << QList<int>{90, 20};
    QTest::newRow("period of the gun in slot 2")
        << 1 << QStringLiteral("period") << true << QList<int>{10, 90};
    QTest::newRow("another gun into slot 1")
        << 0 << QStringLiteral("AKM") << true << QList<int>{20, 20};
    QTest::newRow("the gun it has into slot 2")
        << 1 << QStringLiteral("AKM") << false << QList<int>{};
}

// The fire periods of the slotted guns go out with the button assignment: changing them, or the
// gun in a slot, leaves the assignment unsaved until Save sends it.
void TestGunPage::slottedPeriodsMarkTheAssignmentUnsaved()
{
    QFETCH(int, slot);
    QFETCH(QString, change);
    QFETCH(bool, unsaved);
    QFETCH(QList<int>, periods);

    SceneFixture f;
    f.setting(ApConfig, SelectGun, list({"0", "1", "2"}));
    f.writeFile(GunFile, "[gunData]\n1=AKM, L-Click, 20, 0, 10, 0\n");
    // Button 4 switches the guns: the matrices of the gun slots go out with matrix 1.
    f.setting(QStringLiteral("setting/p1.bin"), QStringLiteral("mouseKeyMatrix/3"),
              list({"8", "0", "1", "0"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    QQuickItem* save = f.item(QStringLiteral("saveButton"));
    QVERIFY(!save->property("alert").toBool());
    page.open();
    if (slot > 0)
        QVERIFY(f.chooseInDropDown(page.slotList(), slot));
    QVERIFY(!save->property("alert").toBool());

    if (change == QLatin1String("period")) {
        QQuickItem* period = page.period();
        f.clickAt(f.pointIn(period, 40, 12));
        QVERIFY(f.waitForAnimation(period));
        dragKnob(f, child(period, QStringLiteral("slider")), 200);
        QCOMPARE(page.row(page.current(), "gunPeriod"), QStringLiteral("90"));
    } else {
        page.clickRow(1);
    }
    page.close();
    QCOMPARE(save->property("alert").toBool(), unsaved);
    QCOMPARE(f.eval(QStringLiteral("keyMatrixMain.isSave")).toBool(), unsaved);

    f.clearTrace();
    f.click(QStringLiteral("saveButton"));
    QVERIFY(!save->property("alert").toBool());
    if (unsaved) {
        // Matrices 2 and 3 fire the left button at the periods of the guns in slots 1 and 2.
        for (int k : {2, 3})
            QCOMPARE(f.mouse->memory().keyMatrices.value(k).left(4),
                     QByteArray::fromHex("0af0") + char(periods[k - 2]) + char(0));
    } else {
        QVERIFY(f.lines().isEmpty());
    }
    QVERIFY(f.backend.trace().lines(WireTrace::Error).isEmpty());
}

// The factory reset puts the guns back before it sends the button assignment: what the mouse gets
// does not depend on the periods the guns had before.
void TestGunPage::resetSendsTheFactoryPeriods()
{
    const auto resetTrace = [](const QByteArray& gunFile) {
        SceneFixture f;
        f.writeFile(GunFile, gunFile);
        // The factory assignment gives button 4 the gun switch, so its matrices carry the periods.
        f.setting(QStringLiteral("setting/pD.bin"), QStringLiteral("mouseKeyMatrix/3"),
                  list({"8", "0", "1", "0"}));
        if (!f.start() || !f.finishStartup())
            return QStringList{QStringLiteral("no start")};
        f.clearTrace();
        f.click(QStringLiteral("resetButton"));
        f.click(QStringLiteral("resetOk"));
        return f.lines(WireTrace::kDefault | WireTrace::Note | WireTrace::Error);
    };
    const QStringList fromOwn = resetTrace("[gunData]\n0=M416, L-Click, 30, 0, 10, 0\n"
                                           "1=AKM, L-Click, 40, 0, 10, 0\n"
                                           "2=M16A4, L-Click, 50, 0, 10, 0\n");
    const QStringList fromFactory = resetTrace("[gunData]\n0=M416, L-Click, 9, 0, 5, 0\n"
                                               "1=AKM, L-Click, 9, 0, 7, 0\n"
                                               "2=M16A4, L-Click, 9, 0, 8, 0\n");
    QVERIFY(fromOwn.size() > 20);
    QCOMPARE(fromOwn, fromFactory);
}

void TestGunPage::gunFileWithoutRows()
{
    SceneFixture f;
    f.writeFile(GunFile, "[gunData]\n3=, , 500, x, 99, -1\n");
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    const QStringList names = {QStringLiteral("M416"),  QStringLiteral("AKM"),
                               QStringLiteral("M16A4"), QStringLiteral("SCAR-L"),
                               QStringLiteral("UNP9"),  QStringLiteral("Thomson")};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(page.row(i, "gunName"), names[i]);
        QCOMPARE(page.row(i, "gunPeriod"), QStringLiteral("10"));
        QCOMPARE(page.row(i, "gunY"), QStringLiteral("10"));
        QCOMPARE(page.row(i, "gunTimes"), QStringLiteral("0"));
    }
    page.open();
    page.clickRow(3);
    QCOMPARE(text(page.yField()), QStringLiteral("10"));
    // An edit writes the row whole.
    type(f, page.yField(), QStringLiteral("12"));
    f.sync();
    QCOMPARE(page.onDisk(3), list({"SCAR-L", "L-Click", "10", "0", "12", "0"}));
}

void TestGunPage::noGunFile()
{
    // The same rows, and edits go nowhere; the slots are still sent.
    SceneFixture f;
    QVERIFY(QFile::remove(f.modules.file(GunFile)));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    QCOMPARE(page.row(5, "gunName"), QStringLiteral("Thomson"));
    page.open();
    f.clearTrace();
    type(f, page.yField(), QStringLiteral("12"));
    page.close();
    QVERIFY(!QFile::exists(f.modules.file(GunFile)));
    QCOMPARE(page.gunFrames(),
             (QStringList{gunSlot(0, 0, 12, 1), gunSlot(0, 0, 10, 2), gunSlot(0, 0, 10, 3)}));
}

void TestGunPage::panelStaysInsideTheWindow()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    GunPage page{f};
    page.open();
    QCOMPARE(f.pointIn(page.page(), 0, 0), QPoint(192, 96));
    const QPoint grab = f.pointIn(page.page(), 600, 420);
    drag(f, grab, grab + QPoint(-30, 20));
    QCOMPARE(f.pointIn(page.page(), 0, 0), QPoint(162, 116));
    drag(f, f.pointIn(page.page(), 600, 420), QPoint(1020, 635));
    QCOMPARE(f.pointIn(page.page(), 0, 0), QPoint(1024 - 640, 640 - 448));
    drag(f, f.pointIn(page.page(), 600, 420), QPoint(0, 0));
    QCOMPARE(f.pointIn(page.page(), 0, 0), QPoint(0, 0));
}

int main(int argc, char* argv[])
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    TestGunPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gunpage.moc"
