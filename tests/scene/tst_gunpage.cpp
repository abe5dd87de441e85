// The gun editor on the real main screen, bridge and virtual mouse: the gun list and the slots,
// the sends on closing, the aiming dot and its field, the period control, the repeat count, the
// gun file and moving the panel.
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

    // Dragged to the bottom: the field shows 64, the gun keeps 10 for now.
    drag(f, f.centreOf(dot), f.centreOf(dot) + QPoint(0, 200));
    QCOMPARE(dot->y(), 183.0);
    QCOMPARE(dot->x(), 89.0);
    QCOMPARE(text(page.yField()), QStringLiteral("64"));
    QCOMPARE(page.row(0, "gunY"), QStringLiteral("10"));
    QCOMPARE(page.onDisk(0).at(4), QStringLiteral("10"));
    QVERIFY(!page.isSave());
    // Up past the top.
    drag(f, f.centreOf(dot), f.centreOf(dot) - QPoint(0, 300));
    QCOMPARE(dot->y(), 89.0);
    QCOMPARE(text(page.yField()), QStringLiteral("0"));
    drag(f, f.centreOf(dot), f.centreOf(dot) + QPoint(0, 47));
    QCOMPARE(text(page.yField()), QStringLiteral("32"));

    // The field had the focus and lost it: now the gun takes it.
    f.clickAt(f.centreOf(page.yField()));
    QTest::keyClick(f.view(), Qt::Key_Return);
    QCOMPARE(page.row(0, "gunY"), QStringLiteral("32"));
    f.sync();
    QCOMPARE(page.onDisk(0), list({"M416", "L-Click", "10", "0", "32", "0"}));
    QVERIFY(page.isSave());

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

    // A gun with 5 repeats after one without end: the box stays checked.
    QVERIFY(f.chooseInDropDown(page.slotList(), 1));
    QCOMPARE(page.current(), 1);
    QCOMPARE(text(page.timesField()), QStringLiteral("5"));
    QVERIFY(page.endness());

    type(f, page.timesField(), QStringLiteral("7"));
    QCOMPARE(page.row(1, "gunTimes"), QStringLiteral("7"));
    f.sync();
    QCOMPARE(page.onDisk(1).at(5), QStringLiteral("7"));

    // Unchecking changes nothing else; checking makes it endless.
    f.click(QStringLiteral("endness"));
    QVERIFY(!page.endness());
    QCOMPARE(page.row(1, "gunTimes"), QStringLiteral("7"));
    f.click(QStringLiteral("endness"));
    QVERIFY(page.endness());
    QCOMPARE(text(page.timesField()), QStringLiteral("0"));
    QCOMPARE(page.row(1, "gunTimes"), QStringLiteral("0"));
    f.sync();
    QCOMPARE(page.onDisk(1).at(5), QStringLiteral("0"));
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
