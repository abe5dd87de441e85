// The lighting page on the real main screen, bridge and virtual mouse: the effect list and its
// rows, the five-stop sliders, the colour blocks, the hue bar dragged with the pointer, the R, G, B
// fields, the overlay, the reset button and what Save stores and sends.
#include "pagetest.h"

#include <QApplication>
#include <QQuickWindow>
#include <QtTest>

using namespace pagetest;

namespace {

// Settings files and keys that the tests seed with f.setting and read back with storedList or
// modules.read. P1 is the profile shown at startup. P2 is the one loaded when profileList row 1 is
// chosen, as storedEffectShowsItsRows shows.
const QString ApConfig = QStringLiteral("setting/apConfig.bin");
const QString P1 = QStringLiteral("setting/p1.bin");
const QString P2 = QStringLiteral("setting/p2.bin");
// A list of three strings in the order effect, speed step, brightness step. {"5", "2", "1"} is
// what Save stores for Wave, speed step 2, brightness step 1.
const QString LightValue = QStringLiteral("mouse/lightValue");
// Twenty-four numbers, three per colour block in block order, so block i is entries 3i to 3i+2.
// Block 1 is read with mid(3, 3).
const QString ColorValue = QStringLiteral("mouse/colorValue");

// Effect positions in the list.
enum Effect { Static = 0, Breath = 1, Off = 3, Wave = 5, VerticalFlipping = 8 };

// Looks up the page's items through the fixture by objectName on every call, so each accessor
// reflects the scene as it is now. It keeps a reference, so it must not outlive the SceneFixture
// it wraps.
struct LightPage {
    SceneFixture& f;

    QQuickItem* page() const { return f.item(QStringLiteral("lightControlMain")); }
    QQuickItem* effects() const { return f.item(QStringLiteral("lightModel")); }
    // name is a row's objectName, such as "speedRow" or "brightnessRow". box and slider look
    // inside that row.
    QQuickItem* row(const char* name) const { return f.item(QString::fromLatin1(name)); }
    // The percentage text shown beside a row's slider. The tests expect step × 25, so step 2 reads
    // "50%".
    QString box(const char* rowName) const
    {
        return text(child(row(rowName), QStringLiteral("stepBox")));
    }
    QQuickItem* slider(const char* rowName) const
    {
        return child(row(rowName), QStringLiteral("stepSlider"));
    }
    // The editable child of one of the redField, greenField or blueField items. The tests type
    // into it and read it back.
    QQuickItem* field(const char* name) const
    {
        return child(f.item(QString::fromLatin1(name)), QStringLiteral("field"));
    }
    // Gives the R, G and B fields in that order as displayed text, so a test compares what the
    // user sees rather than the stored colour.
    QStringList fields() const
    {
        return {text(field("redField")), text(field("greenField")), text(field("blueField"))};
    }
    QQuickItem* block(int i) const { return f.item(QStringLiteral("colorBlock%1").arg(i)); }
    // Block i's displayed swatch colour, where i runs from 0 to 7. Only the first four blocks are
    // visible on a single-colour mouse.
    QColor colour(int i) const
    {
        return child(block(i), QStringLiteral("swatch"))->property("color").value<QColor>();
    }
    QQuickItem* hueBar() const { return f.item(QStringLiteral("hueBar")); }
    // Reads the page's markerPositions through QML: one entry per block, in pixels along the hue
    // bar. The drag test expects values from 0 to 183.
    int markerAt(int i) const
    {
        return f.eval(QStringLiteral("lightControlMain.markerPositions[%1]").arg(i)).toInt();
    }
    // Every hue-bar position in the tests is this offset p, passed to pointIn with 5 as the other
    // coordinate.
    QPoint onBar(int p) const { return f.pointIn(hueBar(), p, 5); }
    // While the overlay shows, clicks and typing on the blocks, bar and fields change nothing (see
    // overlaySwallowsClicks).
    bool overlay() const { return f.item(QStringLiteral("colorOverlay"))->isVisible(); }
    // True while there is a change Save has not written. Save clears it, and only some actions set
    // it: a release after a drag, a click on the bar, a typed value, a new effect, a reset.
    bool isSave() const { return f.eval(QStringLiteral("lightControlMain.isSave")).toBool(); }
    int selected() const
    {
        return f.eval(QStringLiteral("lightControlMain.selectedBlock")).toInt();
    }
    // The number of entries in the effect list. It is 11 on the default colourful mouse and 4 once
    // isColorful is false.
    int effectCount() const { return effects()->property("count").toInt(); }
    int effect() const { return effects()->property("currentSelect").toInt(); }
};

// The colour write the tests expect: one feature report carrying type and 24, the colour bytes,
// with a settle after each. The whole sequence is expected twice. Every call here passes 24 bytes,
// eight R, G, B triples.
QStringList colourCommand(int type, const QByteArray& colours)
{
    const QStringList once = QStringList{wire::feature({0x10, type, 24})} + wire::settle() +
                             wire::out(colours) + wire::settle();
    return once + once;
}

// char(v) keeps only the low eight bits. Every value given here is from 0 to 255, so each byte
// equals its number.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

class TestLightPage : public QObject {
    Q_OBJECT
private slots:
    void rowsFollowTheEffect_data();
    void rowsFollowTheEffect();
    void storedEffectShowsItsRows();
    void hueBarDraggedWithThePointer();
    void hueBarClickMovesTheMarker();
    void typedColourPlacesTheMarker();
    void overlaySwallowsClicks();
    void typedColourIsNeverLost_data();
    void typedColourIsNeverLost();
    void effectItemsAreAddedOnce();
    void singleColourMouse();
    void stepSlidersAndSave();
    void resetShowsFactoryLighting();
    void badStoredValues();
};

void TestLightPage::rowsFollowTheEffect_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<bool>("speedRow");
    QTest::addColumn<bool>("brightnessRow");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("brightness");
    // The expected page height follows the visible rows: 176 with neither row, 224 with one, 264
    // with both.
    QTest::addColumn<int>("height");
    // Whether the colour overlay covers the blocks after the change. In the table it is shown for
    // Neon, OFF, Wave and Gliding.
    QTest::addColumn<bool>("covered");

    // From Breath with speed 50 %, brightness 100 % (the shipped profile).
    QTest::newRow("Static") << 0 << false << true << "50%"
                            << "100%" << 224 << false;
    // Choosing Neon shows only the speed row, and its box reads 0% rather than the 50% stored for
    // Breath.
    QTest::newRow("Neon") << 2 << true << false << "0%"
                          << "100%" << 224 << true;
    QTest::newRow("OFF") << 3 << false << false << "50%"
                         << "0%" << 176 << true;
    QTest::newRow("Twinkling") << 4 << false << true << "50%"
                               << "100%" << 224 << false;
    QTest::newRow("Wave") << 5 << true << true << "0%"
                          << "100%" << 264 << true;
    QTest::newRow("Gliding") << 6 << false << false << "0%"
                             << "100%" << 176 << true;
    QTest::newRow("YO-YO") << 9 << true << true << "0%"
                           << "100%" << 264 << false;
}

// Starts each row from the shipped profile (Breath, speed 50%, brightness 100%), picks the effect
// from the drop-down and checks rows, boxes, height and overlay.
void TestLightPage::rowsFollowTheEffect()
{
    QFETCH(int, effect);
    QFETCH(bool, speedRow);
    QFETCH(bool, brightnessRow);
    QFETCH(QString, speed);
    QFETCH(QString, brightness);
    QFETCH(int, height);
    QFETCH(bool, covered);

    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    QCOMPARE(page.effect(), int(Breath));
    QCOMPARE(page.box("speedRow"), QStringLiteral("50%"));
    // Clearing the trace here means lines() below holds only what choosing the effect sent.
    f.clearTrace();

    QVERIFY(f.chooseInDropDown(page.effects(), effect));
    QCOMPARE(page.row("speedRow")->isVisible(), speedRow);
    QCOMPARE(page.row("brightnessRow")->isVisible(), brightnessRow);
    QCOMPARE(page.box("speedRow"), speed);
    QCOMPARE(page.box("brightnessRow"), brightness);
    QCOMPARE(page.page()->height(), qreal(height));
    QCOMPARE(page.overlay(), covered);
    // Choosing an effect counts as an unsaved change, yet nothing goes to the mouse until Save.
    QVERIFY(page.isSave());
    QVERIFY(f.lines().isEmpty());
}

void TestLightPage::storedEffectShowsItsRows()
{
    SceneFixture f;
    f.setting(QStringLiteral("setting/name.bin"), QStringLiteral("profile/profileName"),
              list({"Standard0", "A1"}));
    // {"0", "0", "3"} is Static with brightness step 3, shown as 3 × 25 = 75%. Static has no speed
    // row.
    f.setting(P1, LightValue, list({"0", "0", "3"}));
    // {"8", "1", "2"} is VerticalFlipping with speed step 1 (25%) and brightness step 2 (50%). It
    // only shows once profile row 1 is chosen.
    f.setting(P2, LightValue, list({"8", "1", "2"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    QVERIFY(!page.row("speedRow")->isVisible());
    QCOMPARE(page.box("brightnessRow"), QStringLiteral("75%"));

    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 1));
    QCOMPARE(page.effect(), int(VerticalFlipping));
    QVERIFY(page.row("speedRow")->isVisible());
    QVERIFY(page.row("brightnessRow")->isVisible());
    QCOMPARE(page.box("speedRow"), QStringLiteral("25%"));
    QCOMPARE(page.box("brightnessRow"), QStringLiteral("50%"));
    // Both rows are visible, so the page takes the two-row height, as Wave and YO-YO do in
    // rowsFollowTheEffect.
    QCOMPARE(page.page()->height(), 264.0);
}

void TestLightPage::hueBarDraggedWithThePointer()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    // Block 2 is orange, 255, 128, 0: its marker sits at 15.
    f.click(QStringLiteral("colorBlock1"));
    QCOMPARE(page.selected(), 1);
    QCOMPARE(page.markerAt(1), 15);
    QCOMPARE(page.fields(), list({"255", "128", "0"}));
    // Selecting a block only loads its colour into the marker and fields; it is not a change to
    // save.
    QVERIFY(!page.isSave());
    f.clearTrace();

    // Grabbed beside its middle, the marker keeps the grip while it moves.
    const QPoint grip = page.onBar(16);
    // The pointer is moved first, so the press lands where the hover state already is.
    QTest::mouseMove(f.view(), grip);
    QTest::mousePress(f.view(), Qt::LeftButton, {}, grip);
    // The press at 16, one pixel right of the marker at 15, grabs it without moving it. From here
    // on the marker sits at the pointer minus that one-pixel grip: 46 gives 45, 121 gives 120.
    QCOMPARE(page.markerAt(1), 15);
    QCOMPARE(page.colour(1), QColor(255, 128, 0));

    // Each move gives the pointer offset, the expected marker position after the grip and
    // clamping, and the block colour. 400 and −100 stop at the bar's ends, 183 (white) and 0
    // (red).
    const struct {
        int to;
        int at;
        QColor colour;
    } moves[] = {
        {46, 45, QColor(128, 255, 0)},     {1, 0, QColor(255, 0, 0)},
        {184, 183, QColor(255, 255, 255)}, {400, 183, QColor(255, 255, 255)},
        {-100, 0, QColor(255, 0, 0)},      {121, 120, QColor(0, 0, 255)},
    };
    for (const auto& m : moves) {
        QTest::mouseMove(f.view(), page.onBar(m.to));
        QCOMPARE(page.markerAt(1), m.at);
        // The marker frame is centred on its position and shows the block's colour.
        QCOMPARE(f.item(QStringLiteral("marker"))->x(), page.hueBar()->x() + m.at - 4);
        QCOMPARE(page.colour(1), m.colour);
        QCOMPARE(page.fields(),
                 (QStringList{QString::number(m.colour.red()), QString::number(m.colour.green()),
                              QString::number(m.colour.blue())}));
        // Moving the marker during the drag changes colour and fields live but is not yet an
        // unsaved change. Only the release below marks it.
        QVERIFY(!page.isSave());
    }
    // Releasing at 121 leaves the marker at 120, blue. The release alone sends nothing to the
    // mouse.
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, page.onBar(121));
    QVERIFY(page.isSave());
    QVERIFY(f.lines().isEmpty());

    f.click(QStringLiteral("saveButton"));
    // Block 1's colour lands in entries 3 to 5 of colorValue and bytes 3 to 5 of the first
    // ledColors entry.
    QCOMPARE(storedList(f, ColorValue).mid(3, 3), list({"0", "0", "255"}));
    QCOMPARE(f.mouse->memory().ledColors.value(0).mid(3, 3), bytes({0, 0, 255}));
}

void TestLightPage::hueBarClickMovesTheMarker()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    QCOMPARE(page.markerAt(0), 0);

    // A click beside the marker puts it there.
    f.clickAt(page.onBar(45));
    // A click away from the marker has no grip offset: the marker goes to the clicked offset
    // itself, 45, and the colour follows.
    QCOMPARE(page.markerAt(0), 45);
    QCOMPARE(page.colour(0), QColor(128, 255, 0));
    QVERIFY(page.isSave());

    // A click on the marker itself changes nothing.
    f.click(QStringLiteral("saveButton"));
    QVERIFY(!page.isSave());
    // The marker frame starts four pixels left of its position (x = bar x + position − 4). So 47
    // lies on the marker at 45 and is taken as grabbing it, not as a move.
    f.clickAt(page.onBar(47));
    QCOMPARE(page.markerAt(0), 45);
    QCOMPARE(page.colour(0), QColor(128, 255, 0));
    QVERIFY(!page.isSave());
}

void TestLightPage::typedColourPlacesTheMarker()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    // Block 2 is yellow in the factory colours (255, 255, 0), which puts its marker at 30.
    f.click(QStringLiteral("colorBlock2"));
    QCOMPARE(page.markerAt(2), 30);

    type(f, page.field("redField"), QStringLiteral("128"));
    type(f, page.field("greenField"), QStringLiteral("128"));
    // Each confirmed field applies at once, so two fields typed already make an unsaved change
    // before blue is entered.
    QVERIFY(page.isSave());
    type(f, page.field("blueField"), QStringLiteral("128"));
    QCOMPARE(page.colour(2), QColor(128, 128, 128));
    // Grey is no colour of the bar: the marker goes to its left end.
    QCOMPARE(page.markerAt(2), 0);

    // Over 255 cannot be typed; an emptied field is 0.
    type(f, page.field("redField"), QStringLiteral("300"));
    // Typing "300" keeps only "30": the third digit is refused because the value would pass 255.
    QCOMPARE(text(page.field("redField")), QStringLiteral("30"));
    type(f, page.field("greenField"), QString());
    QCOMPARE(text(page.field("greenField")), QStringLiteral("0"));
    QCOMPARE(page.colour(2), QColor(30, 0, 128));

    // A field left by pressing the window's empty area is taken as well.
    type(f, page.field("blueField"), QStringLiteral("255"), false);
    f.clickAt(QPoint(600, 600));
    QCOMPARE(page.colour(2), QColor(30, 0, 255));
    // On the ramp from blue to magenta: 4 × 30.5 + 30 × 30.5 / 256.
    QCOMPARE(page.markerAt(2), 125);
}

void TestLightPage::typedColourIsNeverLost_data()
{
    QTest::addColumn<QString>("wayOut");
    QTest::newRow("Save pressed") << QStringLiteral("save");
    QTest::newRow("an effect chosen, then Save") << QStringLiteral("list");
    QTest::newRow("the window closed, then Save") << QStringLiteral("close");
}

// A colour typed and not confirmed with Enter is taken whichever way the user leaves the field:
// Save stores and sends it.
void TestLightPage::typedColourIsNeverLost()
{
    // Block 0 starts red. The value 12 is typed into red without Enter, then each row leaves the
    // field its own way before Save.
    QFETCH(QString, wayOut);
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    f.click(QStringLiteral("colorBlock0"));
    type(f, page.field("redField"), QStringLiteral("12"), false);
    // Typed, not yet taken.
    QCOMPARE(text(page.field("redField")), QStringLiteral("12"));
    QCOMPARE(page.colour(0), QColor(255, 0, 0));

    if (wayOut == QLatin1String("list")) {
        QVERIFY(f.chooseInDropDown(page.effects(), Static));
    } else if (wayOut == QLatin1String("close")) {
        // Closing and showing the window again is one way out. The typed 12 must survive it and
        // reach Save.
        f.widget->closeWindow();
        f.widget->show();
    }
    f.click(QStringLiteral("saveButton"));
    // Block 0 is entries 0 to 2 of colorValue and bytes 0 to 2 of the first ledColors entry.
    QCOMPARE(storedList(f, ColorValue).mid(0, 3), list({"12", "0", "0"}));
    QCOMPARE(f.mouse->memory().ledColors.value(0).mid(0, 3), bytes({12, 0, 0}));
}

void TestLightPage::overlaySwallowsClicks()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    QVERIFY(f.chooseInDropDown(page.effects(), Off));
    QVERIFY(page.overlay());
    // With OFF chosen, Save clears isSave, so any change the swallowed clicks might make would
    // show below.
    f.click(QStringLiteral("saveButton"));
    QVERIFY(!page.isSave());

    f.click(QStringLiteral("colorBlock3"));
    f.clickAt(page.onBar(90));
    f.clickAt(f.centreOf(page.field("redField")));
    QTest::keyClicks(f.view(), QStringLiteral("9"));
    QTest::keyClick(f.view(), Qt::Key_Return);
    // The block click, the bar click and the typed 9 with Return were all swallowed. Selection,
    // marker, colour and fields are unchanged and nothing is marked for saving.
    QCOMPARE(page.selected(), 0);
    QCOMPARE(page.markerAt(0), 0);
    QCOMPARE(page.colour(0), QColor(255, 0, 0));
    QCOMPARE(page.fields(), list({"255", "0", "0"}));
    QVERIFY(!page.isSave());

    // Static uncovers it.
    QVERIFY(f.chooseInDropDown(page.effects(), Static));
    QVERIFY(!page.overlay());
    f.click(QStringLiteral("colorBlock3"));
    QCOMPARE(page.selected(), 3);
}

void TestLightPage::effectItemsAreAddedOnce()
{
    SceneFixture f;
    f.setting(QStringLiteral("setting/name.bin"), QStringLiteral("profile/profileName"),
              list({"Standard0", "A1"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    // The default colourful mouse lists 11 effects. Each step below could add items again and must
    // leave that count.
    QCOMPARE(page.effectCount(), 11);
    f.click(QStringLiteral("lightReset"));
    f.click(QStringLiteral("lightReset"));
    QCOMPARE(page.effectCount(), 11);
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 1));
    QVERIFY(f.chooseInDropDown(f.item(QStringLiteral("profileList")), 0));
    QCOMPARE(page.effectCount(), 11);
    // Entry 10 must still be Spotlight, so the list is neither doubled nor reordered.
    QCOMPARE(
        f.eval(QStringLiteral("lightControlMain.lightModel.mdItems.get(10).textValue")).toString(),
        QStringLiteral("Spotlight"));
    // A later initUI adds nothing either.
    f.view()->initUI();
    // Waits until the view reports disabled after initUI before counting again.
    QTRY_VERIFY(!f.view()->isEnabled());
    QCOMPARE(page.effectCount(), 11);
    // All eight colour blocks stay visible on the colourful mouse.
    for (int i = 0; i < 8; ++i)
        QVERIFY(page.block(i)->isVisible());
}

void TestLightPage::singleColourMouse()
{
    SceneFixture f;
    // With isColorful false and a dpiCount of 4, the page lists 4 effects and shows only blocks 0
    // to 3.
    f.setting(ApConfig, QStringLiteral("mouse/isColorful"), false);
    f.setting(P1, QStringLiteral("mouse/dpiCount"), 4);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    QCOMPARE(page.effectCount(), 4);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(page.block(i)->isVisible(), i < 4);

    // Its colours go out as type 1.
    f.clearTrace();
    // Calls the page's saveData directly, with the same arguments badStoredValues uses, rather
    // than clicking Save.
    f.eval(QStringLiteral("lightControlMain.saveData(true, 0)"));
    // All 24 colour bytes still go out, though only four blocks are shown, and the colour write
    // carries type 1 where the colourful mouse uses 0.
    QCOMPARE(f.lines(),
             QStringList{wire::feature({0x0D, 2, 3, 2})} + wire::settle() +
                 colourCommand(1, bytes({255, 0,   0, 255, 128, 0,   255, 255, 0,   0,   255, 0, 0,
                                         255, 255, 0, 0,   255, 160, 0,   255, 255, 255, 255})));
}

void TestLightPage::stepSlidersAndSave()
{
    SceneFixture f;
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    QVERIFY(f.chooseInDropDown(page.effects(), Wave));
    // Saving right after choosing Wave clears isSave, so the slider changes below are what sets it
    // again.
    f.click(QStringLiteral("saveButton"));
    QVERIFY(!page.isSave());
    f.clearTrace();

    // Dragged, the knob snaps to a stop when released; the box follows then.
    QQuickItem* speed = page.slider("speedRow");
    // A drag of 40 pixels ends on stop 2 once released, and only then does the box show 50%.
    dragKnob(f, speed, 40);
    QCOMPARE(page.box("speedRow"), QStringLiteral("50%"));
    QCOMPARE(speed->property("segmentValue").toInt(), 2);
    // The five stops, 0 to 4, are 78 / 4 = 19.5 pixels apart from x = 3. So stop 2 puts the knob
    // at 3 + 39 = 42.
    QCOMPARE(knob(speed)->x(), 3.0 + 2 * 78.0 / 4);
    QVERIFY(page.isSave());
    // A click on the track moves it to the stop there.
    QQuickItem* brightness = page.slider("brightnessRow");
    f.clickAt(f.pointIn(brightness, 20, 3));
    // Polled, since the box is expected to follow the click only after it lands. A click at 20
    // lies on stop 1, 25%.
    QTRY_COMPARE(page.box("brightnessRow"), QStringLiteral("25%"));
    // Moving the sliders sends nothing; only Save does.
    QVERIFY(f.lines().isEmpty());

    f.click(QStringLiteral("saveButton"));
    // Wave, speed step 2 (A: 5), brightness step 1 (64); then the colours.
    QStringList expected = QStringList{wire::feature({0x0D, 5, 64, 5})} + wire::settle();
    expected += colourCommand(0, bytes({255, 0,   0, 255, 128, 0,   255, 255, 0,   0,   255, 0, 0,
                                        255, 255, 0, 0,   255, 160, 0,   255, 255, 255, 255}));
    QCOMPARE(f.lines(), expected);
    // Stored as Wave (5), speed step 2, brightness step 1: the list index and the steps, not the
    // values sent.
    QCOMPARE(storedList(f, LightValue), list({"5", "2", "1"}));
    QVERIFY(!page.isSave());
}

void TestLightPage::resetShowsFactoryLighting()
{
    SceneFixture f;
    // The profile stored OFF and every block as 1, 2, 3, so the reset's factory values differ
    // everywhere the test looks.
    f.setting(P1, LightValue, list({"3", "0", "0"}));
    f.setting(P1, ColorValue, list({"1", "2", "3", "1", "2", "3", "1", "2", "3", "1", "2", "3",
                                    "1", "2", "3", "1", "2", "3", "1", "2", "3", "1", "2", "3"}));
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    QCOMPARE(page.colour(0), QColor(1, 2, 3));
    f.clearTrace();

    f.click(QStringLiteral("lightReset"));
    QCOMPARE(page.effect(), int(Breath));
    QCOMPARE(page.box("speedRow"), QStringLiteral("50%"));
    QCOMPARE(page.colour(0), QColor(255, 0, 0));
    QCOMPARE(page.colour(7), QColor(255, 255, 255));
    QCOMPARE(page.fields(), list({"255", "0", "0"}));
    QVERIFY(page.isSave());
    // Reset only changes what is shown. It sends nothing and the stored effect is still {"3", "0",
    // "0"} until Save.
    QVERIFY(f.lines().isEmpty());
    QCOMPARE(storedList(f, LightValue), list({"3", "0", "0"}));
}

void TestLightPage::badStoredValues()
{
    SceneFixture f;
    // An effect the list does not have, a step out of range, a colour list cut short: each reads
    // as the factory profile's (Breath, speed 2, brightness 4; the factory colours).
    f.setting(P1, LightValue, list({"15", "2", "9"}));
    f.setting(P1, ColorValue, list({"10", "20", "30", "40", "50"}));
    // The raw profile is kept so the test can show that reading the bad values does not write the
    // file.
    const QByteArray before = f.modules.read(P1);
    QVERIFY(f.start());
    QVERIFY(f.finishStartup());
    LightPage page{f};
    // Effect 15 is past the 11 entries and brightness step 9 is past the five stops. Each falls
    // back to the factory value (Breath, brightness 4 shown as 100%), and the speed step 2 is
    // kept.
    QCOMPARE(page.effect(), int(Breath));
    QCOMPARE(page.box("brightnessRow"), QStringLiteral("100%"));
    QCOMPARE(page.slider("speedRow")->property("segmentValue").toInt(), 2);
    // Five numbers are too few for eight blocks, so the whole stored colour list is dropped for
    // the factory colours, not just the missing part.
    QCOMPARE(page.colour(0), QColor(255, 0, 0));
    QCOMPARE(page.colour(1), QColor(255, 128, 0));
    QCOMPARE(page.colour(7), QColor(255, 255, 255));
    // Syncing first lets any pending write reach the file before it is compared with the copy
    // taken before start.
    f.sync();
    QCOMPARE(f.modules.read(P1), before);

    // Saved, the profile holds what is shown.
    QVERIFY(!page.isSave());
    f.eval(QStringLiteral("lightControlMain.saveData(true, 0)"));
    // Saving writes the fallbacks actually shown, 1, 2, 4 and the factory colours, in place of the
    // bad values.
    QCOMPARE(storedList(f, LightValue), list({"1", "2", "4"}));
    QCOMPARE(storedList(f, ColorValue).mid(0, 6), list({"255", "0", "0", "255", "128", "0"}));
    // After the lighting save the profile still holds an eight-entry dpiValueArray.
    QCOMPARE(f.profileValue(0, QStringLiteral("mouse/dpiValueArray")).toStringList().size(), 8);
}

int main(int argc, char* argv[])
{
    // The software scene graph is chosen before QApplication and any window exist, because Qt only
    // honours the choice before the first window is made.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    TestLightPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lightpage.moc"
