// The DPI page on the real main screen, bridge and virtual mouse: sliders dragged with the pointer,
// the stage-count list, the reset button, what Save stores and sends, and the stage in use.
#include "pagetest.h"

#include <QApplication>
#include <QQuickWindow>
#include <QtTest>

using namespace pagetest;

namespace {

const QString P1 = QStringLiteral("setting/p1.bin");
const QString P2 = QStringLiteral("setting/p2.bin");
const QString DpiValues = QStringLiteral("mouse/dpiValueArray");

const QColor Orange(QStringLiteral("#cf3e00"));
const QColor Blue(QStringLiteral("#09347f"));

// Looks up the DPI page's items by object name through the fixture it refers to, so it must not
// outlive that fixture. Every list helper walks all eight stages, 0 to 7, whether or not a stage
// is in use.
struct DpiPage {
    SceneFixture& f;

    QQuickItem* slider(int stage) const { return f.item(QStringLiteral("dpiSlider%1").arg(stage)); }
    QString label(int stage) const
    {
        return f.item(QStringLiteral("dpiLabel%1").arg(stage))->property("text").toString();
    }
    QStringList labels() const
    {
        QStringList out;
        for (int i = 0; i < 8; ++i)
            out << label(i);
        return out;
    }
    QList<bool> visible() const
    {
        QList<bool> out;
        for (int i = 0; i < 8; ++i)
            out << slider(i)->isVisible();
        return out;
    }
    // The knob's x within its slider: the tests find 3.0 at the low end and 161.0 at the high end.
    qreal knobAt(int stage) const { return knob(slider(stage))->x(); }
    // True while the page holds a change not yet saved: a drag, a track click, a count choice or a
    // reset sets it, and Save clears it.
    bool isSave() const { return f.eval(QStringLiteral("dpiSettingMain.isSave")).toBool(); }
    QQuickItem* segment() const { return f.item(QStringLiteral("dpiSegment")); }
    int segmentCount() const { return segment()->property("count").toInt(); }
};

// The 553 stage block: codes of sensor 3360 (v / 100 − 1), 0x80 for stages not in use.
QByteArray stageBlock(const QList<int>& values, int count)
{
    QByteArray block;
    for (int i = 0; i < 8; ++i)
        block.append(char(i < count ? values[i] / 100 - 1 : 0x80));
    return block;
}

// The frames Save is expected to send: the header carries the stage count and 8, and the block
// carries all eight stages. storedStageCount checks that first frame alone.
QStringList dpiCommand(const QList<int>& values, int count)
{
    return wire::blockCommand({0x11, count, 8}, stageBlock(values, count));
}

// Picks a profile by its position in the profile drop-down, not by its slot number.
bool choosePosition(SceneFixture& f, int position)
{
    return f.chooseInDropDown(f.item(QStringLiteral("profileList")), position);
}

} // namespace

class TestDpiPage : public QObject {
    Q_OBJECT
private slots:
    void knobEndsAndOnlySaveSends();
    void clickOnTrack();
    void storedValuesAreShownAsStored_data();
    void storedValuesAreShownAsStored();
    void stageCount();
    void countItemsNeverComeBack();
    void resetShowsFactoryValuesAndKeepsCount();
    void stageInUseIsOrange();
    void profileWithoutValues();
    void storedStageCount_data();
    void storedStageCount();
    void switchSendsTheNewProfilesStages();
};

void TestDpiPage::knobEndsAndOnlySaveSends()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    DpiPage page{f};
    QCOMPARE(page.labels(), list({"500", "1000", "1500", "2000", "3000", "4000", "5000", "6000"}));
    QCOMPARE(page.visible(), (QList<bool>{true, true, true, true, false, false, false, false}));
    f.clearTrace();

    // Stage 1 down to its end, stage 2 up to its end.
    dragKnob(f, page.slider(0), -300);
    // Dragged past the track's end, the knob stops at its lowest point and the label clamps to
    // 200, the bottom of the range.
    QCOMPARE(page.knobAt(0), 3.0);
    QCOMPARE(page.label(0), QStringLiteral("200"));
    dragKnob(f, page.slider(1), 300);
    QCOMPARE(page.knobAt(1), 161.0);
    QCOMPARE(page.label(1), QStringLiteral("6000"));
    // Dragging shows; only Save sends and stores.
    QVERIFY(page.isSave());
    QVERIFY(f.lines().isEmpty());
    // The stored list still starts with the factory 500, since the drag changed only what is
    // shown.
    QCOMPARE(storedList(f, DpiValues).first(), QStringLiteral("500"));

    f.click(QStringLiteral("saveButton"));
    // Stages 5 to 8 keep their stored values in the profile, but with count 4 they cross the wire
    // as 0x80.
    const QList<int> values{200, 6000, 1500, 2000, 3000, 4000, 5000, 6000};
    QCOMPARE(f.lines(), dpiCommand(values, 4));
    QVERIFY(!page.isSave());
    QCOMPARE(storedList(f, DpiValues),
             list({"200", "6000", "1500", "2000", "3000", "4000", "5000", "6000"}));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/currentDpiCount")).toString(),
             QStringLiteral("4"));
    // The virtual mouse keeps its stage blocks by count, so the block just sent sits under key 4.
    QCOMPARE(f.mouse->memory().dpiSets.value(4), stageBlock(values, 4));
    QVERIFY(f.backend.trace().lines(WireTrace::Error).isEmpty());
}

void TestDpiPage::clickOnTrack()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    DpiPage page{f};
    f.clearTrace();

    // A click high on the track sends the knob there; when it arrives the page is changed.
    QQuickItem* slider = page.slider(2);
    // Clicks 150 pixels along and 3 down inside the third slider. The knob moves there over time,
    // so the following checks wait with QTRY rather than reading at once.
    f.clickAt(f.pointIn(slider, 150, 3));
    QTRY_COMPARE(page.knobAt(2), 144.0);
    QTRY_VERIFY(page.isSave());
    // Knob at 144 on a track from 3 to 161 gives the 5350 shown.
    QCOMPARE(page.label(2), QStringLiteral("5350"));
    QVERIFY(f.lines().isEmpty());
}

void TestDpiPage::storedValuesAreShownAsStored_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("shown");

    // The stored 50 is below the range and shows as 200; every other value within the range shows
    // unchanged.
    QTest::newRow("800 and others")
        << list({"800", "200", "6000", "250", "5950", "3100", "50", "6000"})
        << list({"800", "200", "6000", "250", "5950", "3100", "200", "6000"});
    // Outside the range: the knob stops at the end, and the end's value is shown.
    QTest::newRow("beyond the range")
        << list({"9000", "100", "800", "800", "800", "800", "800", "800"})
        << list({"6000", "200", "800", "800", "800", "800", "800", "800"});
}

void TestDpiPage::storedValuesAreShownAsStored()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, shown);

    SceneFixture f;
    f.setting(P1, DpiValues, stored);
    // finishStartup is not called here, so the trace below holds only what startup itself sent.
    QVERIFY(f.start());
    DpiPage page{f};
    QCOMPARE(page.labels(), shown);
    // Showing sends and stores nothing.
    QCOMPARE(f.backend.trace().lines(WireTrace::FeatureOut), QStringList{wire::feature({0x8B})});
    QCOMPARE(storedList(f, DpiValues), stored);
}

void TestDpiPage::stageCount()
{
    SceneFixture f;
    // A largest count of 6 makes the stage-count list offer six entries, while the count in use
    // stays at the default 4.
    f.setting(P1, QStringLiteral("mouse/dpiCount"), 6);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    DpiPage page{f};
    QCOMPARE(page.segmentCount(), 6);
    QCOMPARE(page.segment()->property("textValue").toString(), QStringLiteral("4"));
    f.clearTrace();

    // Entry 2 of the list is a count of 3, because the entries start at one stage.
    QVERIFY(f.chooseInDropDown(page.segment(), 2));
    QCOMPARE(page.visible(), (QList<bool>{true, true, true, false, false, false, false, false}));
    QVERIFY(page.isSave());
    QVERIFY(f.lines().isEmpty());
    // Columns spread over the page as the count changes.
    const qreal x1 = f.pointIn(page.slider(0), 0, 0).x();
    const qreal x2 = f.pointIn(page.slider(1), 0, 0).x();
    // Measured on the scene's coordinates: with three columns the first two lie at least 40 pixels
    // apart.
    QVERIFY2(x2 - x1 >= 40, qPrintable(QString::number(x2 - x1)));

    f.click(QStringLiteral("saveButton"));
    QCOMPARE(f.lines(), dpiCommand({500, 1000, 1500, 2000, 3000, 4000, 5000, 6000}, 3));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/currentDpiCount")).toString(),
             QStringLiteral("3"));
}

void TestDpiPage::countItemsNeverComeBack()
{
    SceneFixture f;
    f.setting(QStringLiteral("setting/name.bin"), QStringLiteral("profile/profileName"),
              list({"Standard0", "A1"}));
    f.setting(P1, QStringLiteral("mouse/dpiCount"), 6);
    f.setting(P2, QStringLiteral("mouse/dpiCount"), 8);
    f.setting(P2, QStringLiteral("mouse/currentDpiCount"), 8);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    DpiPage page{f};
    QCOMPARE(page.segmentCount(), 6);

    // The second profile stores 8 as its largest count and as its count in use; after the switch
    // the list still offers six entries while all eight sliders show.
    QVERIFY(choosePosition(f, 1));
    QCOMPARE(f.eval(QStringLiteral("dpiSettingMain.dpiCount")).toInt(), 8);
    QCOMPARE(page.segmentCount(), 6);
    // The count in use stays one the list offers.
    QCOMPARE(f.eval(QStringLiteral("dpiSettingMain.currentDpiCount")).toInt(), 8);
    QCOMPARE(page.visible(), QList<bool>(8, true));
}

void TestDpiPage::resetShowsFactoryValuesAndKeepsCount()
{
    SceneFixture f;
    f.setting(P1, DpiValues, list({"800", "800", "800", "800", "800", "800", "800", "800"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    DpiPage page{f};
    // Entry 1 is a count of 2. The save that follows makes 2 the stored count, so the reset is
    // checked against a count that is not the default.
    QVERIFY(f.chooseInDropDown(page.segment(), 1));
    f.click(QStringLiteral("saveButton"));
    QVERIFY(!page.isSave());
    f.clearTrace();

    // The reset puts back the factory values but keeps count 2; like a drag, it sends and stores
    // nothing until Save.
    f.click(QStringLiteral("dpiReset"));
    QCOMPARE(page.labels(), list({"500", "1000", "1500", "2000", "3000", "4000", "5000", "6000"}));
    QCOMPARE(f.eval(QStringLiteral("dpiSettingMain.currentDpiCount")).toInt(), 2);
    QCOMPARE(page.segment()->property("textValue").toString(), QStringLiteral("2"));
    QVERIFY(page.isSave());
    QVERIFY(f.lines().isEmpty());
    QCOMPARE(storedList(f, DpiValues).first(), QStringLiteral("800"));

    f.click(QStringLiteral("saveButton"));
    QCOMPARE(f.lines(), dpiCommand({500, 1000, 1500, 2000, 3000, 4000, 5000, 6000}, 2));
}

void TestDpiPage::stageInUseIsOrange()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    DpiPage page{f};
    // colorS is the slider's fill: Orange marks the stage the mouse reports in use, and Blue marks
    // every other stage.
    const auto fill = [&](int stage) {
        return page.slider(stage)->property("colorS").value<QColor>();
    };
    QCOMPARE(fill(0), Orange);
    QCOMPARE(fill(1), Blue);

    // The stage given here counts from one, so 3 marks the slider with index 2.
    f.view()->setCurrentDPI(3);
    QCOMPARE(fill(0), Blue);
    QCOMPARE(fill(2), Orange);

    // The mouse did not answer: no stage is marked.
    f.eval(QStringLiteral("dpiSettingMain.currentDPI = -1"));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(fill(i), Blue);
}

void TestDpiPage::profileWithoutValues()
{
    SceneFixture f;
    // The profile has no value list and a count that is not a number; the page falls back to its
    // own values and to 4 stages.
    f.setting(P1, DpiValues, QVariant());
    f.setting(P1, QStringLiteral("mouse/currentDpiCount"), QStringLiteral("many"));
    const QByteArray before = f.modules.read(P1);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    DpiPage page{f};
    // The page's own values, the count it had.
    QCOMPARE(page.labels(), list({"500", "1000", "1500", "2000", "3000", "4000", "5000", "6000"}));
    QCOMPARE(page.visible(), (QList<bool>{true, true, true, true, false, false, false, false}));
    f.sync();
    // Startup left the damaged profile file byte for byte as it was.
    QCOMPARE(f.modules.read(P1), before);

    // Saved, they complete the profile; nothing else of it changes.
    f.click(QStringLiteral("dpiReset"));
    f.click(QStringLiteral("saveButton"));
    QCOMPARE(storedList(f, DpiValues),
             list({"500", "1000", "1500", "2000", "3000", "4000", "5000", "6000"}));
    // Report rate and lights keep their stored values, so Save wrote only the DPI keys.
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/reportRate")).toString(), QStringLiteral("3"));
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/lightValue")).toStringList(),
             list({"1", "2", "4"}));
}

void TestDpiPage::storedStageCount_data()
{
    QTest::addColumn<QVariant>("dpiCount");
    QTest::addColumn<QVariant>("current");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("shown");

    QTest::newRow("2 of 6") << QVariant(6) << QVariant(2) << 6 << 2;
    // A count in use the list does not offer would send stages not offered.
    QTest::newRow("7 in use of 5") << QVariant(5) << QVariant(7) << 5 << 5;
    // Counts outside 1 … 8 read as the factory profile's (8 and 4).
    QTest::newRow("0 in use") << QVariant(8) << QVariant(0) << 8 << 4;
    QTest::newRow("no number in use") << QVariant(8) << QVariant(QStringLiteral("x")) << 8 << 4;
    // A largest count of 0 or 12 falls outside 1 to 8 and gives a list of eight entries, while the
    // valid 3 in use is kept.
    QTest::newRow("largest 0") << QVariant(0) << QVariant(3) << 8 << 3;
    QTest::newRow("largest 12") << QVariant(12) << QVariant(3) << 8 << 3;
}

void TestDpiPage::storedStageCount()
{
    QFETCH(QVariant, dpiCount);
    QFETCH(QVariant, current);
    QFETCH(int, items);
    QFETCH(int, shown);

    SceneFixture f;
    f.setting(P1, QStringLiteral("mouse/dpiCount"), dpiCount);
    f.setting(P1, QStringLiteral("mouse/currentDpiCount"), current);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    DpiPage page{f};
    QCOMPARE(page.segmentCount(), items);
    QCOMPARE(page.visible().count(true), shown);
    QCOMPARE(page.segment()->property("textValue").toString(), QString::number(shown));

    // Saved, the count shown is the one sent.
    f.clearTrace();
    // Calls the page's save directly, with no click, so each data row sends whatever count the
    // page shows.
    f.eval(QStringLiteral("dpiSettingMain.saveData(true)"));
    QVERIFY(!f.lines().isEmpty());
    QCOMPARE(f.lines().first(), wire::feature({0x11, shown, 8}));
}

void TestDpiPage::switchSendsTheNewProfilesStages()
{
    SceneFixture f;
    f.setting(QStringLiteral("setting/name.bin"), QStringLiteral("profile/profileName"),
              list({"Standard0", "A1"}));
    f.setting(P2, DpiValues, list({"400", "800", "1600", "3200", "4000", "5000", "6000", "6000"}));
    f.setting(P2, QStringLiteral("mouse/currentDpiCount"), 4);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    DpiPage page{f};
    // An unsaved change is dropped by the switch.
    dragKnob(f, page.slider(0), 100);
    f.clearTrace();

    QVERIFY(choosePosition(f, 1));
    QCOMPARE(page.labels(), list({"400", "800", "1600", "3200", "4000", "5000", "6000", "6000"}));
    const QStringList sent = f.lines();
    const QStringList dpi = dpiCommand({400, 800, 1600, 3200, 4000, 5000, 6000, 6000}, 4);
    // The stage frames must appear together and in order somewhere in what the switch sends, among
    // the other frames the profile re-send sends.
    QVERIFY2(sent.join(u'\n').contains(dpi.join(u'\n')), qPrintable(sent.join(u'\n')));
    // The first profile still holds its factory 500, since the unsaved drag was never written.
    QCOMPARE(f.profileValue(0, DpiValues).toStringList().first(), QStringLiteral("500"));
}

int main(int argc, char* argv[])
{
    // Qt requires the graphics API to be chosen before any window exists, so the software renderer
    // is set before the application is built.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    TestDpiPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dpipage.moc"
