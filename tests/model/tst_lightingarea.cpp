// The lighting area without a scene: what it reads from a profile, when it is dirty, and what Save
// stores and sends, against the lighting operations called directly on a second virtual mouse.
#include "model/lightingarea.h"
#include "model/mousemodel.h"
#include "tests/support/linkfixture.h"
#include "tests/support/modulescopy.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QString P1 = QStringLiteral("setting/p1.bin");
const QString LightValue = QStringLiteral("mouse/lightValue");
const QString ColorValue = QStringLiteral("mouse/colorValue");

const QList<int> kShippedColours{255, 0,   0,   255, 128, 0,   255, 255, 0,   0,   255, 0,
                                 0,   255, 255, 0,   0,   255, 160, 0,   255, 255, 255, 255};

QList<int> ints(const QVariantList& list)
{
    QList<int> out;
    for (const QVariant& v : list)
        out << v.toInt();
    return out;
}

QStringList texts(std::initializer_list<int> values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out;
}

// A mouse model over a copy of the shipped modules folder and a virtual 553 mouse.
struct Fixture {
    ModulesCopy modules;
    LinkFixture link;
    std::unique_ptr<MouseModel> model;
    std::unique_ptr<LightingArea> area;

    explicit Fixture(bool colourful = true, const QVariant& light = QStringLiteral("keep"),
                     const QVariant& colours = QStringLiteral("keep"))
    {
        {
            QSettings global(modules.file(QStringLiteral("setting/apConfig.bin")),
                             QSettings::IniFormat);
            global.setValue(QStringLiteral("mouse/isColorful"), colourful);
            QSettings p1(modules.file(P1), QSettings::IniFormat);
            if (light != QVariant(QStringLiteral("keep")))
                p1.setValue(LightValue, light);
            if (colours != QVariant(QStringLiteral("keep")))
                p1.setValue(ColorValue, colours);
        }
        model = std::make_unique<MouseModel>(MouseModel::Seams{.modulesDir = modules.dir()});
        model->setDeviceLink(link.link.get());
        area = std::make_unique<LightingArea>(model.get());
        link.backend.trace().clear();
    }

    QStringList lines() const { return link.lines(); }
    QStringList stored(const QString& key)
    {
        model->store().syncAll();
        return QSettings(modules.file(P1), QSettings::IniFormat).value(key).toStringList();
    }
};

// The wire of the lighting operations called with these values, as the page called them.
QStringList sentDirectly(bool colourful, int effect, int speed, int brightness,
                         const QList<int>& colours)
{
    Fixture f(colourful);
    f.model->lighting().mouseSetRGBEffect(uchar(effect), uchar(speed), uchar(brightness));
    std::array<qint64, lighting::kColourValues> values{};
    std::copy(colours.cbegin(), colours.cend(), values.begin());
    f.model->lighting().mouseSetRGBColor(colourful ? 0 : 1, values);
    return f.lines();
}

} // namespace

class TestLightingArea : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void dirty_data();
    void dirty();
    void saveStoresAndSends_data();
    void saveStoresAndSends();
    void factoryIsShownNotSaved();
    void saveParts_data();
    void saveParts();
    void pickAndSelect();
    void withoutModel();
};

void TestLightingArea::load_data()
{
    QTest::addColumn<bool>("colourful");
    QTest::addColumn<QVariant>("light");
    QTest::addColumn<QVariant>("colours");
    QTest::addColumn<QList<int>>("steps"); // effect, speed, brightness shown
    QTest::addColumn<QList<int>>("first"); // colour of block 1 shown
    QTest::addColumn<int>("effects");
    QTest::addColumn<bool>("dirty");

    QTest::newRow("shipped") << true << QVariant(QStringLiteral("keep"))
                             << QVariant(QStringLiteral("keep")) << QList<int>{1, 2, 4}
                             << QList<int>{255, 0, 0} << 11 << false;
    QTest::newRow("Vertical Flipping, one colour changed")
        << true << QVariant(texts({8, 1, 2}))
        << QVariant(texts({1, 2,   3,   255, 128, 0,   255, 255, 0,   0,   255, 0,
                           0, 255, 255, 0,   0,   255, 160, 0,   255, 255, 255, 255}))
        << QList<int>{8, 1, 2} << QList<int>{1, 2, 3} << 11 << false;
    // Absent keys: the profile lacks what is shown, so Save has something to store.
    QTest::newRow("absent") << true << QVariant() << QVariant() << QList<int>{0, 0, 4}
                            << QList<int>{255, 0, 0} << 11 << true;
    // Out of the store's ranges: the store gives the factory profile's values.
    QTest::newRow("out of range") << true << QVariant(texts({15, 2, 9}))
                                  << QVariant(texts({10, 20, 30, 40, 50})) << QList<int>{1, 2, 4}
                                  << QList<int>{255, 0, 0} << 11 << false;
    // A single-colour mouse offers four effects: a multicolour effect keeps the one shown.
    QTest::newRow("single colour, Wave")
        << false << QVariant(texts({5, 3, 1})) << QVariant(QStringLiteral("keep"))
        << QList<int>{0, 3, 1} << QList<int>{255, 0, 0} << 4 << true;
    QTest::newRow("single colour, Neon")
        << false << QVariant(texts({2, 3, 1})) << QVariant(QStringLiteral("keep"))
        << QList<int>{2, 3, 1} << QList<int>{255, 0, 0} << 4 << false;
}

// A load shows the profile as stored, sends nothing and writes nothing.
void TestLightingArea::load()
{
    QFETCH(bool, colourful);
    QFETCH(QVariant, light);
    QFETCH(QVariant, colours);
    QFETCH(QList<int>, steps);
    QFETCH(QList<int>, first);
    QFETCH(int, effects);
    QFETCH(bool, dirty);

    Fixture f(colourful, light, colours);
    f.model->store().syncAll();
    const auto before = f.modules.snapshot();
    f.area->load(false);
    QCOMPARE((QList<int>{f.area->effect(), f.area->speed(), f.area->brightness()}), steps);
    QCOMPARE(ints(f.area->colours()).mid(0, 3), first);
    QCOMPARE(f.area->effectCount(), effects);
    QCOMPARE(f.area->dirty(), dirty);
    QCOMPARE(f.area->selectedBlock(), 0);
    QCOMPARE(f.lines(), QStringList());
    f.model->store().syncAll();
    QCOMPARE(f.modules.snapshot(), before);
}

void TestLightingArea::dirty_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("back");

    // From the shipped profile: Breath, speed 2, brightness 4.
    QTest::newRow("effect") << "effect 0"
                            << "effect 1 speed 2";
    QTest::newRow("speed") << "speed 3"
                           << "speed 2";
    QTest::newRow("brightness") << "brightness 0"
                                << "brightness 4";
    QTest::newRow("typed colour") << "colour 1 2 3"
                                  << "colour 255 0 0";
    QTest::newRow("picked colour") << "pick 120 0 0 255"
                                   << "pick 0 255 0 0";
}

// Dirty is shown ≠ saved: an edit makes it, the edit undone clears it, and so do Save and a load.
void TestLightingArea::dirty()
{
    QFETCH(QString, edit);
    QFETCH(QString, back);

    const auto apply = [](LightingArea& area, const QString& what) {
        const QStringList w = what.split(u' ');
        for (int i = 0; i < w.size();) {
            const QString& op = w[i];
            if (op == QLatin1String("effect")) {
                area.chooseEffect(w[i + 1].toInt());
                i += 2;
            } else if (op == QLatin1String("speed")) {
                area.setSpeed(w[i + 1].toInt());
                i += 2;
            } else if (op == QLatin1String("brightness")) {
                area.setBrightness(w[i + 1].toInt());
                i += 2;
            } else if (op == QLatin1String("colour")) {
                area.setColour({w[i + 1], w[i + 2], w[i + 3]});
                i += 4;
            } else {
                area.pick(w[i + 1].toInt(), {w[i + 2].toInt(), w[i + 3].toInt(), w[i + 4].toInt()});
                i += 5;
            }
        }
    };

    Fixture f;
    f.area->load(false);
    QSignalSpy changes(f.area.get(), &LightingArea::dirtyChanged);
    QVERIFY(!f.area->dirty());
    apply(*f.area, edit);
    QVERIFY(f.area->dirty());
    apply(*f.area, back);
    QVERIFY(!f.area->dirty());
    QCOMPARE(changes.size(), 2);

    apply(*f.area, edit);
    f.area->save();
    QVERIFY(!f.area->dirty());
    apply(*f.area, back);
    QVERIFY(f.area->dirty());
    f.area->load(false);
    QVERIFY(!f.area->dirty());
    QVERIFY(f.area->shown() == f.area->saved());
}

void TestLightingArea::saveStoresAndSends_data()
{
    QTest::addColumn<bool>("colourful");
    QTest::addColumn<int>("effect");
    QTest::addColumn<QList<int>>("steps"); // effect, speed, brightness after the edits

    // Choosing an effect sets its steps; the speed is then set to 2 and the brightness to 1.
    QTest::newRow("Wave") << true << 5 << QList<int>{5, 2, 1};
    QTest::newRow("Static") << true << 0 << QList<int>{0, 2, 1};
    QTest::newRow("Spotlight") << true << 10 << QList<int>{10, 2, 1};
    QTest::newRow("single colour, Neon") << false << 2 << QList<int>{2, 2, 1};
    QTest::newRow("single colour, OFF") << false << 3 << QList<int>{3, 2, 1};
}

// Save stores both lists and sends the effect, then the colours (type 0 multicolour, 1 single),
// byte for byte as the lighting operations send them.
void TestLightingArea::saveStoresAndSends()
{
    QFETCH(bool, colourful);
    QFETCH(int, effect);
    QFETCH(QList<int>, steps);

    Fixture f(colourful);
    f.area->load(false);
    f.area->chooseEffect(effect);
    f.area->setSpeed(2);
    f.area->setBrightness(1);
    f.area->selectBlock(2);
    f.area->setColour({QStringLiteral("7"), 8, QStringLiteral(" 9 ")});
    QList<int> colours = kShippedColours;
    colours[6] = 7;
    colours[7] = 8;
    colours[8] = 9;

    f.area->send();
    const QStringList expected = sentDirectly(colourful, steps[0], steps[1], steps[2], colours);
    QCOMPARE(f.lines(), expected);
    // Sending stores nothing and leaves the area dirty.
    QCOMPARE(f.stored(LightValue), texts({1, 2, 4}));
    QVERIFY(f.area->dirty());

    f.link.backend.trace().clear();
    f.area->save();
    QCOMPARE(f.lines(), expected);
    QCOMPARE(f.stored(LightValue), texts({steps[0], steps[1], steps[2]}));
    QCOMPARE(f.stored(ColorValue).mid(6, 3), texts({7, 8, 9}));
    QCOMPARE(f.stored(ColorValue).size(), 24);
    QVERIFY(!f.area->dirty());
    QCOMPARE(ints(f.area->savedColours()), colours);
}

// The factory profile is shown, not saved: Save then stores it in the profile in use.
void TestLightingArea::factoryIsShownNotSaved()
{
    Fixture f(true, texts({3, 0, 0}),
              texts({1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}));
    f.area->load(false);
    QCOMPARE(ints(f.area->colours()).mid(0, 3), (QList<int>{1, 2, 3}));
    f.area->selectBlock(4);
    f.area->load(true);
    QCOMPARE(f.area->effect(), 1);
    QCOMPARE(ints(f.area->colours()), kShippedColours);
    QCOMPARE(f.area->savedEffect(), 3);
    QCOMPARE(f.area->selectedBlock(), 0);
    QVERIFY(f.area->dirty());
    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.stored(LightValue), texts({3, 0, 0}));

    f.area->save();
    QCOMPARE(f.stored(LightValue), texts({1, 2, 4}));
    QVERIFY(!f.area->dirty());
    // Shown again, the factory profile is what is saved now.
    f.area->load(true);
    QVERIFY(!f.area->dirty());
}

void TestLightingArea::saveParts_data()
{
    QTest::addColumn<bool>("sendToo");
    QTest::addColumn<int>("part");
    QTest::addColumn<QStringList>("light");   // stored afterwards
    QTest::addColumn<QString>("firstColour"); // stored afterwards
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("dirty");

    const QStringList effect{QStringLiteral("0d")};
    const QStringList colour{QStringLiteral("10")};
    QTest::newRow("all, stored") << false << 0 << texts({0, 2, 4}) << "9" << QStringList() << false;
    QTest::newRow("all, sent") << true << 0 << texts({0, 2, 4}) << "9" << effect + colour << false;
    QTest::newRow("effect") << true << 1 << texts({0, 2, 4}) << "255" << effect << true;
    QTest::newRow("colours") << true << 2 << texts({1, 2, 4}) << "9" << colour << true;
    QTest::newRow("effect, stored")
        << false << 1 << texts({0, 2, 4}) << "255" << QStringList() << true;
}

// saveData(isSendData, isStep): the effect, the colours or both, stored and perhaps sent; what
// was stored is saved, the rest stays dirty.
void TestLightingArea::saveParts()
{
    QFETCH(bool, sendToo);
    QFETCH(int, part);
    QFETCH(QStringList, light);
    QFETCH(QString, firstColour);
    QFETCH(QStringList, commands);
    QFETCH(bool, dirty);

    Fixture f;
    f.area->load(false);
    f.area->chooseEffect(0);
    f.area->setColour({9, 0, 0});
    f.area->saveParts(sendToo, part);
    QCOMPARE(f.stored(LightValue), light);
    QCOMPARE(f.stored(ColorValue).value(0), firstColour);
    QStringList sent;
    for (const QString& line : f.link.lines(WireTrace::FeatureOut)) {
        // The command byte; the colour table goes out twice.
        const QString command = line.section(u' ', 2, 2);
        if (sent.isEmpty() || sent.last() != command)
            sent << command;
    }
    QCOMPARE(sent, commands);
    QCOMPARE(f.area->dirty(), dirty);
}

// A colour picked on the hue bar keeps the marker where it was picked until another block, a
// typed colour or a load puts it where the colour lies.
void TestLightingArea::pickAndSelect()
{
    Fixture f;
    f.area->load(false);
    f.area->selectBlock(1);
    QCOMPARE(f.area->pickedAt(), -1);
    f.area->pick(120, {0, 0, 255});
    QCOMPARE(f.area->pickedAt(), 120);
    QCOMPARE(ints(f.area->colours()).mid(3, 3), (QList<int>{0, 0, 255}));
    // Beyond the bar: its end. A colour that is none: nothing changes.
    f.area->pick(400, {255, 255, 255});
    QCOMPARE(f.area->pickedAt(), 183);
    f.area->pick(10, {256, 0, 0});
    QCOMPARE(f.area->pickedAt(), 183);
    QCOMPARE(ints(f.area->colours()).mid(3, 3), (QList<int>{255, 255, 255}));
    f.area->setColour({QStringLiteral("300"), QStringLiteral("x"), QString()});
    QCOMPARE(ints(f.area->colours()).mid(3, 3), (QList<int>{0, 0, 0}));
    QCOMPARE(f.area->pickedAt(), -1);
    f.area->selectBlock(8);
    QCOMPARE(f.area->selectedBlock(), 1);
    f.area->pick(30, {255, 255, 0});
    f.area->load(false);
    QCOMPARE(f.area->selectedBlock(), 0);
    QCOMPARE(f.area->pickedAt(), -1);
    // Steps and effects the page does not offer change nothing.
    f.area->setSpeed(5);
    f.area->setBrightness(-1);
    f.area->chooseEffect(11);
    QVERIFY(!f.area->dirty());
}

// Without a model the area shows its own values and does nothing else.
void TestLightingArea::withoutModel()
{
    LightingArea area;
    area.load(false);
    area.save();
    QCOMPARE(area.effectCount(), 4);
    QCOMPARE(ints(area.colours()), kShippedColours);
    area.setSpeed(3);
    QVERIFY(area.dirty());
}

QTEST_GUILESS_MAIN(TestLightingArea)
#include "tst_lightingarea.moc"
