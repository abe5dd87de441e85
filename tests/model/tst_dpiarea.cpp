// The DPI area without a scene: what it reads from a profile and the global file, when it is
// dirty, and what Save stores and sends, against the DPI operation called directly on a second
// virtual mouse.
#include "model/dpiarea.h"
#include "model/mousemodel.h"
#include "scene/pagemath.h"
#include "tests/support/linkfixture.h"
#include "tests/support/modulescopy.h"
#include "tests/support/wirelines.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

const QString P1 = QStringLiteral("setting/p1.bin");
const QString Values = QStringLiteral("mouse/dpiValueArray");
const QString Count = QStringLiteral("mouse/currentDpiCount");

using Settings = QList<QPair<QString, QVariant>>;

QList<int> ints(const QVariantList& list)
{
    QList<int> out;
    for (const QVariant& v : list)
        out << v.toInt();
    return out;
}

QStringList texts(const QList<int>& values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out;
}

// As the page's upright slider shows a stored value: the knob placed for it, one pixel on.
int shownOnKnob(int value, int minDpi, int maxDpi, int dpiBase)
{
    const double knob =
        pagemath::kDpiKnobMin + 1 +
        std::trunc(pagemath::kDpiKnobSpan * pagemath::dpiRatio(value, minDpi, maxDpi));
    return pagemath::dpiForKnob(knob, minDpi, maxDpi, dpiBase);
}

// A mouse model over a copy of the shipped modules folder (profile and global settings changed as
// given: keys under "global/" go to the global file, under "p2/" to the second profile) and a
// virtual 553 mouse.
struct Fixture {
    ModulesCopy modules;
    LinkFixture link;
    std::unique_ptr<MouseModel> model;
    std::unique_ptr<DpiArea> area;

    explicit Fixture(const Settings& settings = {})
    {
        {
            QSettings global(modules.file(QStringLiteral("setting/apConfig.bin")),
                             QSettings::IniFormat);
            QSettings p1(modules.file(P1), QSettings::IniFormat);
            QSettings p2(modules.file(QStringLiteral("setting/p2.bin")), QSettings::IniFormat);
            for (const auto& [key, value] : settings) {
                if (key.startsWith(QLatin1String("global/")))
                    global.setValue(key.mid(7), value);
                else if (key.startsWith(QLatin1String("p2/")))
                    p2.setValue(key.mid(3), value);
                else
                    p1.setValue(key, value);
            }
        }
        model = std::make_unique<MouseModel>(MouseModel::Seams{.modulesDir = modules.dir()});
        model->setDeviceLink(link.link.get());
        area = std::make_unique<DpiArea>(model.get());
        area->setShownValue(shownOnKnob);
        link.backend.trace().clear();
    }

    QStringList lines() const { return link.lines(); }
    QVariant stored(const QString& key)
    {
        model->store().syncAll();
        return QSettings(modules.file(P1), QSettings::IniFormat).value(key);
    }
};

QStringList sentDirectly(int count, const QString& sensor, const QList<int>& values)
{
    Fixture f;
    std::array<qint64, dpi::kStageCount> v{};
    std::copy(values.cbegin(), values.cend(), v.begin());
    f.model->dpi().mouseSetDpi(count, sensor, v);
    return f.lines();
}

} // namespace

class TestDpiArea : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void dirty_data();
    void dirty();
    void saveStoresAndSends_data();
    void saveStoresAndSends();
    void factoryKeepsCountAndLimits();
    void offeredStagesNeverGrow();
    void stageInUse();
};

void TestDpiArea::load_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("limits"); // largest count, min, max, base
    QTest::addColumn<bool>("dirty");

    const QList<int> shipped{500, 1000, 1500, 2000, 3000, 4000, 5000, 6000};
    QTest::newRow("shipped") << Settings{} << shipped << 4 << QList<int>{8, 200, 6000, 50} << false;
    // As the knob shows them: multiples of the step back, others on the knob's pixel, the ends
    // for values beyond the range.
    QTest::newRow("shown as on the knob")
        << Settings{{Values, texts({800, 825, 9000, 50, 5950, 3100, 200, 6000})}}
        << QList<int>{800, 850, 6000, 200, 5950, 3100, 200, 6000} << 4
        << QList<int>{8, 200, 6000, 50} << false;
    QTest::newRow("count in use beyond the largest")
        << Settings{{QStringLiteral("mouse/dpiCount"), 5}, {Count, 7}} << shipped << 5
        << QList<int>{5, 200, 6000, 50} << false;
    QTest::newRow("the model's range and step")
        << Settings{{QStringLiteral("global/mouse/minDPI"), 100},
                    {QStringLiteral("global/mouse/maxDPI"), 16000},
                    {QStringLiteral("global/mouse/dpiBase"), 100}}
        << QList<int>{shownOnKnob(500, 100, 16000, 100),  shownOnKnob(1000, 100, 16000, 100),
                      shownOnKnob(1500, 100, 16000, 100), shownOnKnob(2000, 100, 16000, 100),
                      shownOnKnob(3000, 100, 16000, 100), shownOnKnob(4000, 100, 16000, 100),
                      shownOnKnob(5000, 100, 16000, 100), shownOnKnob(6000, 100, 16000, 100)}
        << 4 << QList<int>{8, 100, 16000, 100} << false;
    // Limits that make no sense keep the ones before.
    QTest::newRow("range upside down, step 0")
        << Settings{{QStringLiteral("global/mouse/minDPI"), 7000},
                    {QStringLiteral("global/mouse/dpiBase"), 0}}
        << shipped << 4 << QList<int>{8, 200, 6000, 50} << false;
    // Without stored values the area's own show; the profile lacks them until saved.
    QTest::newRow("no values") << Settings{{Values, QVariant()}} << shipped << 4
                               << QList<int>{8, 200, 6000, 50} << true;
}

// A load shows the profile as stored, sends nothing and writes nothing.
void TestDpiArea::load()
{
    QFETCH(Settings, settings);
    QFETCH(QList<int>, shown);
    QFETCH(int, count);
    QFETCH(QList<int>, limits);
    QFETCH(bool, dirty);

    Fixture f(settings);
    f.model->store().syncAll();
    const auto before = f.modules.snapshot();
    QSignalSpy loaded(f.area.get(), &DpiArea::loaded);
    f.area->load(false);
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(ints(f.area->values()), shown);
    QCOMPARE(f.area->stageCount(), count);
    QCOMPARE(
        (QList<int>{f.area->maxStages(), f.area->minDpi(), f.area->maxDpi(), f.area->dpiBase()}),
        limits);
    QCOMPARE(f.area->sensorType(), QStringLiteral("3360"));
    QCOMPARE(f.area->dirty(), dirty);
    QCOMPARE(f.lines(), QStringList());
    f.model->store().syncAll();
    QCOMPARE(f.modules.snapshot(), before);
}

void TestDpiArea::dirty_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("count");

    QTest::newRow("a value") << 0 << 800 << 4;
    QTest::newRow("the last value") << 7 << 5950 << 4;
    QTest::newRow("the count") << 0 << 500 << 2;
    QTest::newRow("both") << 3 << 200 << 8;
}

// Dirty is shown ≠ saved: an edit makes it, the edit undone clears it, and so do Save and a load.
void TestDpiArea::dirty()
{
    QFETCH(int, stage);
    QFETCH(int, value);
    QFETCH(int, count);

    Fixture f;
    f.area->load(false);
    const int before = ints(f.area->values())[stage];
    QSignalSpy changes(f.area.get(), &DpiArea::dirtyChanged);
    f.area->setValue(stage, value);
    f.area->setStageCount(count);
    QVERIFY(f.area->dirty());
    f.area->setValue(stage, before);
    f.area->setStageCount(4);
    QVERIFY(!f.area->dirty());
    QCOMPARE(changes.size(), 2);

    f.area->setValue(stage, value);
    f.area->setStageCount(count);
    f.area->save();
    QVERIFY(!f.area->dirty());
    QCOMPARE(ints(f.area->savedValues())[stage], value);
    QCOMPARE(f.area->savedStageCount(), count);
    f.area->setStageCount(count == 8 ? 1 : 8);
    QVERIFY(f.area->dirty());
    f.area->load(false);
    QVERIFY(!f.area->dirty());
    // Stages and counts the page has not change nothing.
    f.area->setValue(8, 100);
    f.area->setValue(-1, 100);
    f.area->setStageCount(0);
    f.area->setStageCount(9);
    QVERIFY(!f.area->dirty());
}

void TestDpiArea::saveStoresAndSends_data()
{
    QTest::addColumn<QString>("sensor");
    QTest::addColumn<int>("count");

    QTest::newRow("3360, 4 stages") << "3360" << 4;
    QTest::newRow("4090, 8 stages") << "4090" << 8;
    QTest::newRow("3050, 1 stage") << "3050" << 1;
    QTest::newRow("another sensor, 3 stages") << "PMW9" << 3;
}

// Save stores the eight values and the count, and sends them for the model's sensor, byte for
// byte as the DPI operation sends them; send() alone stores nothing.
void TestDpiArea::saveStoresAndSends()
{
    QFETCH(QString, sensor);
    QFETCH(int, count);

    Fixture f({{QStringLiteral("global/mouse/sensorType"), sensor}});
    f.area->load(false);
    f.area->setValue(1, 5350);
    f.area->setStageCount(count);
    const QList<int> values{500, 5350, 1500, 2000, 3000, 4000, 5000, 6000};
    const QStringList expected = sentDirectly(count, sensor, values);

    f.area->send();
    QCOMPARE(f.lines(), expected);
    QCOMPARE(f.stored(Values).toStringList(),
             texts({500, 1000, 1500, 2000, 3000, 4000, 5000, 6000}));
    QVERIFY(f.area->dirty());

    f.link.backend.trace().clear();
    f.area->save();
    QCOMPARE(f.lines(), expected);
    QCOMPARE(f.stored(Values).toStringList(), texts(values));
    QCOMPARE(f.stored(Count).toString(), QString::number(count));
    QVERIFY(!f.area->dirty());

    // saveData(false) stores without sending.
    f.area->setValue(0, 800);
    f.link.backend.trace().clear();
    f.area->saveData(false);
    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.stored(Values).toStringList().first(), QStringLiteral("800"));
    QVERIFY(!f.area->dirty());
}

// The factory profile's values are shown over the ones read; the count in use and the limits stay
// as read from the profile, and Save stores the factory values.
void TestDpiArea::factoryKeepsCountAndLimits()
{
    Fixture f({{Values, texts({800, 800, 800, 800, 800, 800, 800, 800})},
               {QStringLiteral("mouse/dpiCount"), 6}});
    f.area->load(false);
    f.area->setStageCount(2);
    f.area->load(true);
    QCOMPARE(ints(f.area->values()), (QList<int>{500, 1000, 1500, 2000, 3000, 4000, 5000, 6000}));
    QCOMPARE(f.area->stageCount(), 2);
    QCOMPARE(f.area->maxStages(), 6);
    QCOMPARE(ints(f.area->savedValues()).first(), 800);
    QVERIFY(f.area->dirty());
    QCOMPARE(f.lines(), QStringList());

    f.area->save();
    // Sensor 3360: v / 100 − 1, stages beyond the count unused.
    QCOMPARE(f.lines(), wire::blockCommand({0x11, 2, 8}, QByteArray::fromHex("0409808080808080")));
    QCOMPARE(f.stored(Values).toStringList().first(), QStringLiteral("500"));
}

// The list of counts drops what a profile with fewer stages lacks, and never takes it back.
void TestDpiArea::offeredStagesNeverGrow()
{
    Fixture f({{QStringLiteral("mouse/dpiCount"), 6},
               {QStringLiteral("p2/mouse/dpiCount"), 8},
               {QStringLiteral("p2/") + Count, 8}});
    QCOMPARE(f.area->offeredStages(), 8);
    f.area->load(false);
    QCOMPARE(f.area->offeredStages(), 6);
    f.model->store().setCurrentProfile(1);
    f.area->load(false);
    QCOMPARE(f.area->maxStages(), 8);
    QCOMPARE(f.area->offeredStages(), 6);
    // The count in use is the profile's, also beyond what the list offers.
    QCOMPARE(f.area->stageCount(), 8);
}

// The stage in use is the session's to set; the area only keeps and announces it.
void TestDpiArea::stageInUse()
{
    DpiArea area;
    QSignalSpy changed(&area, &DpiArea::stageInUseChanged);
    QCOMPARE(area.stageInUse(), 0);
    area.setStageInUse(2);
    area.setStageInUse(2);
    area.setStageInUse(-1);
    QCOMPARE(area.stageInUse(), -1);
    QCOMPARE(changed.size(), 2);
    // Without a model nothing is read or sent.
    area.load(false);
    area.save();
    QCOMPARE(area.loads(), 0);
    QCOMPARE(ints(area.values()), QList<int>(8, 2000));
}

QTEST_GUILESS_MAIN(TestDpiArea)
#include "tst_dpiarea.moc"
