// The desktop pointer area without a scene: what it reads from a profile, when it is dirty, what
// it stores and what it applies to the desktop, against desktop settings that note each call.
#include "model/mousemodel.h"
#include "model/pointerarea.h"
#include "platform/pointersettings.h"
#include "tests/support/modulescopy.h"

#include <QSettings>
#include <QTest>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Path of the first profile's file inside the modules folder, read and written as an INI file by
// the fixture and by the assertions that compare its bytes or values.
const QString P1 = QStringLiteral("setting/p1.bin");
// Key of the stored pointer-speed knob position. The saveData rows show it as a track position
// such as 155, not the desktop's 1 to 20 speed.
const QString MouseRate = QStringLiteral("mouse/mouseRate");
// Key of the stored double-click knob position. The shipped profile holds 188, which the desktop
// receives as 480.
const QString DoubleRate = QStringLiteral("mouse/doubleRate");
// Key of the stored scroll value: a row count up to 100, or 1000 for a screen at a time.
const QString ScrollRate = QStringLiteral("mouse/scrollRate");

using Settings = QList<QPair<QString, QVariant>>;

// Builds a QStringList from UTF-8 literals, so table rows can list expected calls and edits
// briefly.
QStringList list(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Desktop settings that note each call in the desktop's own terms.
class NotingPointer : public PointerSettings {
public:
    // Each applied setting is appended in call order. Tests compare the whole list, so an empty
    // list proves nothing reached the desktop.
    QStringList calls;
    // Answer for each setting, indexed by the PointerSetting value cast to size_t. All three start
    // as Now, and the applies test overwrites them.
    std::array<PointerApplies, 3> applies_{PointerApplies::Now, PointerApplies::Now,
                                           PointerApplies::Now};
    bool setMouseSpeed(int speed) override { return note(QStringLiteral("speed %1").arg(speed)); }
    bool setDoubleClickTime(int ms) override { return note(QStringLiteral("double %1").arg(ms)); }
    bool setWheelScrollLines(unsigned lines) override
    {
        return note(QStringLiteral("wheel %1").arg(lines));
    }
    // Indexes the three-entry array directly by the setting's value.
    PointerApplies applies(PointerSetting setting) override { return applies_[size_t(setting)]; }

private:
    // Records the call and always reports success, so no test here exercises a refused setting.
    bool note(const QString& text)
    {
        calls << text;
        return true;
    }
};

// A mouse model over a copy of the shipped modules folder, the first profile changed as given.
struct Fixture {
    // A copy of the modules folder, so the profile edits below never touch the shipped files.
    ModulesCopy modules;
    NotingPointer desktop;
    std::unique_ptr<MouseModel> model;
    // Declared after model, so it is destroyed first, while the model it was built on still
    // exists.
    std::unique_ptr<PointerArea> area;

    // The settings are written in order. The inner scope ends the QSettings before the model opens
    // the folder, so the model reads the edited file.
    explicit Fixture(const Settings& settings = {})
    {
        {
            QSettings p1(modules.file(P1), QSettings::IniFormat);
            for (const auto& [key, value] : settings)
                p1.setValue(key, value);
        }
        // The model reads the copied folder and applies through the noting desktop. The area is
        // built on that model.
        model = std::make_unique<MouseModel>(
            MouseModel::Seams{.modulesDir = modules.dir(), .pointerSettings = &desktop});
        area = std::make_unique<PointerArea>(model.get());
    }

    // Flushes the model's store before reading raw bytes. Comparing two results proves that
    // nothing in between wrote the profile.
    QByteArray file()
    {
        model->store().syncAll();
        return modules.read(P1);
    }
    // The three stored values, as text.
    QStringList stored()
    {
        // Flushes first, then reads through QSettings as text, so a stored 155 and a stored "155"
        // both compare as "155".
        model->store().syncAll();
        QSettings p1(modules.file(P1), QSettings::IniFormat);
        return {p1.value(MouseRate).toString(), p1.value(DoubleRate).toString(),
                p1.value(ScrollRate).toString()};
    }
};

// Applies one edit of the form "speed 200", "double 20", "rows 12", "screen", "byRows", "save",
// "load" or "factory".
void edit(PointerArea& area, const QString& step)
{
    // The first word is the operation and the rest is its argument. For example, "rows 03" gives
    // op "rows" and arg "03", and "screen" gives an empty arg.
    const QString op = step.section(u' ', 0, 0);
    const QString arg = step.section(u' ', 1);
    if (op == QLatin1String("speed"))
        area.setMouseRate(arg.toDouble());
    else if (op == QLatin1String("double"))
        area.setDoubleRate(arg.toDouble());
    else if (op == QLatin1String("rows"))
        area.setRows(arg);
    else if (op == QLatin1String("screen"))
        area.setByRows(false);
    else if (op == QLatin1String("byRows"))
        area.setByRows(true);
    else if (op == QLatin1String("save"))
        area.save();
    else if (op == QLatin1String("load"))
        area.load(false);
    else if (op == QLatin1String("factory"))
        area.load(true);
    else
        QFAIL(qPrintable(QStringLiteral("no such edit: ") + step));
}

} // namespace

class TestPointerArea : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void dirty_data();
    void dirty();
    void saveData_data();
    void saveData();
    void sendStoresNothing();
    void rowsField_data();
    void rowsField();
    void knobStaysOnTrack_data();
    void knobStaysOnTrack();
    void applies();
    void withoutModel();
};

// Each row writes the given keys into the profile, loads either the profile or the factory
// profile, and checks the shown values and whether they differ from what is stored.
void TestPointerArea::load_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<bool>("factory");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("doubleClick");
    QTest::addColumn<bool>("byRows");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<bool>("dirty");

    // The shipped profile reads as speed 155, double-click 188, and three rows.
    QTest::newRow("shipped") << Settings{} << false << 155.0 << 188.0 << true << "3" << false;
    // Stored 0 and 352 lie off the track, so they show at its ends, 3 and 337, which are the same
    // bounds knobStaysOnTrack finds.
    QTest::newRow("ends beyond the track kept on it")
        << Settings{{MouseRate, 0}, {DoubleRate, 352}} << false << 3.0 << 337.0 << true << "3"
        << false;
    // Surrounding spaces are tolerated: " 42 " shows as 42.
    QTest::newRow("spaces around a number") << Settings{{MouseRate, QStringLiteral(" 42 ")}}
                                            << false << 42.0 << 188.0 << true << "3" << false;
    // What the profile may not hold reads as the factory profile's.
    QTest::newRow("not a number") << Settings{{MouseRate, QStringLiteral("far")}} << false << 155.0
                                  << 188.0 << true << "3" << false;
    // 41.5 is not a whole position, so the double-click reads as the factory's 188.
    QTest::newRow("a fraction") << Settings{{DoubleRate, QStringLiteral("41.5")}} << false << 155.0
                                << 188.0 << true << "3" << false;
    // Zero is not a row count, so the factory's 3 rows are shown.
    QTest::newRow("no row count") << Settings{{ScrollRate, 0}} << false << 155.0 << 188.0 << true
                                  << "3" << false;
    // Above the rows' maximum: a screen at a time; the field keeps its text.
    QTest::newRow("a screen") << Settings{{ScrollRate, 1000}} << false << 155.0 << 188.0 << false
                              << "1" << false;
    // One line above the maximum of 100 already means a screen at a time.
    QTest::newRow("101 lines") << Settings{{ScrollRate, 101}} << false << 155.0 << 188.0 << false
                               << "1" << false;
    // 100 is still a row count: the field shows "100" and rows stay selected.
    QTest::newRow("100 rows") << Settings{{ScrollRate, 100}} << false << 155.0 << 188.0 << true
                              << "100" << false;
    // Nothing stored keeps what is shown: the area's own.
    QTest::newRow("lines absent") << Settings{{ScrollRate, QVariant()}} << false << 155.0 << 188.0
                                  << true << "1" << false;
    // The factory's are shown over the profile's until saved.
    QTest::newRow("factory over a changed profile")
        << Settings{{MouseRate, 3}, {DoubleRate, 337}, {ScrollRate, 1000}} << true << 155.0 << 188.0
        << true << "3" << true;
    // The factory values equal the shipped profile, so loading them is not dirty.
    QTest::newRow("factory over the shipped profile")
        << Settings{} << true << 155.0 << 188.0 << true << "3" << false;
}

void TestPointerArea::load()
{
    QFETCH(Settings, settings);
    QFETCH(bool, factory);
    QFETCH(double, speed);
    QFETCH(double, doubleClick);
    QFETCH(bool, byRows);
    QFETCH(QString, rows);
    QFETCH(bool, dirty);

    Fixture f(settings);
    const QByteArray before = f.file();
    // The factory's are loaded over the profile's, as a reset does.
    if (factory)
        f.area->load(false);
    // For factory rows the profile is loaded first, then the factory. Dirty then compares the
    // factory values with what is stored: for example, stored 3/337/1000 against shown 155/188/3
    // is dirty.
    f.area->load(factory);
    QCOMPARE(f.area->mouseRate(), speed);
    QCOMPARE(f.area->doubleRate(), doubleClick);
    QCOMPARE(f.area->byRows(), byRows);
    QCOMPARE(f.area->rows(), rows);
    QCOMPARE(f.area->dirty(), dirty);
    // Reading stores and applies nothing.
    QVERIFY(f.desktop.calls.isEmpty());
    // Identical bytes before and after prove that loading, even the factory profile, wrote
    // nothing.
    QCOMPARE(f.file(), before);
}

// Each row applies its edits in order to a freshly loaded shipped profile (155, 188, 3 rows), then
// checks dirty.
void TestPointerArea::dirty_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("dirty");

    QTest::newRow("speed moved") << list({"speed 200"}) << true;
    // Returning to the stored 155 clears dirty. It is not sticky.
    QTest::newRow("speed moved and back") << list({"speed 200", "speed 155"}) << false;
    // Dirty is what Save would store: a knob position rounds to the pixel.
    QTest::newRow("less than half a pixel") << list({"speed 155.4"}) << false;
    // 155.5 rounds to 156, which differs from the stored 155, while 155.4 rounds back to 155.
    QTest::newRow("half a pixel") << list({"speed 155.5"}) << true;
    QTest::newRow("double-click moved") << list({"double 20"}) << true;
    QTest::newRow("a screen") << list({"screen"}) << true;
    QTest::newRow("a screen and back to rows") << list({"screen", "byRows"}) << false;
    QTest::newRow("rows typed") << list({"rows 12"}) << true;
    // "03" reads as the stored 3 rows, so the text differing alone is not a change.
    QTest::newRow("the same rows written otherwise") << list({"rows 03"}) << false;
    // 150 rows would be stored as 100, the maximum, which still differs from 3.
    QTest::newRow("rows beyond the maximum") << list({"rows 150"}) << true;
    QTest::newRow("rows typed, then a screen") << list({"rows 12", "screen"}) << true;
    QTest::newRow("saved") << list({"speed 200", "rows 12", "save"}) << false;
    // After the save the stored speed is 200, so moving back to 155 is now a change.
    QTest::newRow("saved, then moved back") << list({"speed 200", "save", "speed 155"}) << true;
    // Reloading replaces both edits with the stored values.
    QTest::newRow("loaded again") << list({"speed 200", "screen", "load"}) << false;
    // The factory's 155 differs from the 200 just saved.
    QTest::newRow("factory after a save") << list({"speed 200", "save", "factory"}) << true;
    QTest::newRow("factory, saved") << list({"speed 200", "save", "factory", "save"}) << false;
}

void TestPointerArea::dirty()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, dirty);

    Fixture f;
    f.area->load(false);
    QVERIFY(!f.area->dirty());
    // Each announcement says a change: the values announced alternate and end on the final one.
    QList<bool> announced;
    // Records dirty() at each dirtyChanged, so the test can check that each announcement was a
    // real flip.
    connect(f.area.get(), &PointerArea::dirtyChanged, [&] { announced << f.area->dirty(); });
    for (const QString& e : edits)
        edit(*f.area, e);
    QCOMPARE(f.area->dirty(), dirty);
    // Starting clean, the first announcement must be true, then false, and so on. A signal emitted
    // without a change would break the alternation.
    for (qsizetype i = 0; i < announced.size(); ++i)
        QCOMPARE(announced[i], i % 2 == 0);
    // With no announcements the final state must be clean, because the area started clean.
    QCOMPARE(announced.isEmpty() ? false : announced.last(), dirty);
}

// Each row edits, then saves with sendToo and a step. Calls are what the desktop receives; stored
// is what the profile holds afterwards.
void TestPointerArea::saveData_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("sendToo");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("stored");

    const QStringList shipped = list({"155", "188", "3"});
    // Step 0 with sending applies all three settings: 155 becomes speed 10, 188 becomes 480, and 3
    // rows become wheel 3.
    QTest::newRow("all three") << list({}) << true << 0
                               << list({"speed 10", "double 480", "wheel 3"}) << shipped;
    // Pointer speed 1 … 20 by the knob's step.
    QTest::newRow("speed at the left end")
        << list({"speed 3"}) << true << 1 << list({"speed 1"}) << list({"3", "188", "3"});
    // Position 4, one pixel right of the left end, already gives speed 2, while 3 gives 1.
    QTest::newRow("speed at the first pixel of step 1")
        << list({"speed 4"}) << true << 1 << list({"speed 2"}) << list({"4", "188", "3"});
    // The right end, 337, gives the highest speed, 20.
    QTest::newRow("speed at the right end")
        << list({"speed 337"}) << true << 1 << list({"speed 20"}) << list({"337", "188", "3"});
    // 36.5 is stored as 37, and that position gives speed 4.
    QTest::newRow("half a pixel rounds up into the next step")
        << list({"speed 36.5"}) << true << 1 << list({"speed 4"}) << list({"37", "188", "3"});
    // Step 2 sends only the double-click, yet the speed edit is stored too. Position 20 sends 830,
    // so the time falls as the knob moves right: 20→830, 188→480, 337→200.
    QTest::newRow("double-click only") << list({"speed 300", "double 20"}) << true << 2
                                       << list({"double 830"}) << list({"300", "20", "3"});
    // A screen at a time is stored and sent as 1000 lines.
    QTest::newRow("a screen at a time")
        << list({"screen"}) << true << 3 << list({"wheel 1000"}) << list({"155", "188", "1000"});
    // 150 typed rows are both stored and sent as the maximum, 100.
    QTest::newRow("rows beyond the maximum")
        << list({"rows 150"}) << true << 3 << list({"wheel 100"}) << list({"155", "188", "100"});
    // Without sending, the edits are stored and the desktop is not called.
    QTest::newRow("stored, not applied")
        << list({"speed 300", "rows 12"}) << false << 0 << list({}) << list({"300", "188", "12"});
    // An unknown step sends nothing but still stores.
    QTest::newRow("no such step: stored only")
        << list({"speed 300"}) << true << 4 << list({}) << list({"300", "188", "3"});
}

void TestPointerArea::saveData()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, sendToo);
    QFETCH(int, step);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, stored);

    Fixture f;
    f.area->load(false);
    for (const QString& e : edits)
        edit(*f.area, e);
    // Stores, then applies the chosen step when sendToo is set.
    f.area->saveData(sendToo, step);
    QCOMPARE(f.desktop.calls, calls);
    QCOMPARE(f.stored(), stored);
    // A save always leaves the area clean, whether or not anything was sent.
    QVERIFY(!f.area->dirty());
    // The area's saved values must match the file exactly, since dirty is computed against them.
    QCOMPARE((QStringList{QString::number(f.area->savedMouseRate()),
                          QString::number(f.area->savedDoubleRate()),
                          QString::number(f.area->savedScrollValue())}),
             stored);
}

void TestPointerArea::sendStoresNothing()
{
    // The profile holds a screen at a time (1000), which send must pass on unchanged.
    Fixture f({{ScrollRate, 1000}});
    f.area->load(false);
    f.area->setMouseRate(3);
    f.area->setDoubleRate(337);
    const QByteArray before = f.file();
    f.area->send();
    // Send applies all three shown values: position 3 gives speed 1, 337 gives 200 ms, and the
    // stored 1000 gives wheel 1000.
    QCOMPARE(f.desktop.calls, (list({"speed 1", "double 200", "wheel 1000"})));
    // The profile bytes are unchanged, and so the edits still count as unsaved.
    QCOMPARE(f.file(), before);
    QVERIFY(f.area->dirty());
}

// Each row types into the rows field and checks both the text kept and the line count that would
// be stored.
void TestPointerArea::rowsField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("lines");

    QTest::newRow("a number") << "12"
                              << "12" << 12;
    // An empty field shows "1" and counts one line.
    QTest::newRow("empty") << ""
                           << "1" << 1;
    QTest::newRow("zero") << "0"
                          << "1" << 1;
    QTest::newRow("below zero") << "-3"
                                << "1" << 1;
    QTest::newRow("no number") << "abc"
                               << "1" << 1;
    // The typed "150" is kept as text, but the count is capped at 100.
    QTest::newRow("beyond the maximum") << "150"
                                        << "150" << 100;
    // A fraction keeps its text yet counts as one line.
    QTest::newRow("a fraction") << "2.5"
                                << "2.5" << 1;
}

void TestPointerArea::rowsField()
{
    QFETCH(QString, typed);
    QFETCH(QString, rows);
    QFETCH(int, lines);

    Fixture f;
    f.area->load(false);
    f.area->setRows(typed);
    QCOMPARE(f.area->rows(), rows);
    QCOMPARE(f.area->scrollValue(), lines);
    f.area->setByRows(false);
    // Choosing a screen at a time gives 1000 whatever the field holds.
    QCOMPARE(f.area->scrollValue(), 1000);
}

void TestPointerArea::knobStaysOnTrack_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("shown");

    QTest::newRow("on the track") << 200.25 << 200.25;
    // Positions past either end are pulled back to the track, 3 to 337.
    QTest::newRow("left of it") << -5.0 << 3.0;
    QTest::newRow("right of it") << 400.0 << 337.0;
    // NaN is ignored, so each knob keeps its loaded value: 155 for speed and 188 for double-click.
    QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << 155.0;
}

void TestPointerArea::knobStaysOnTrack()
{
    QFETCH(double, x);
    QFETCH(double, shown);

    Fixture f;
    f.area->load(false);
    f.area->setMouseRate(x);
    f.area->setDoubleRate(x);
    QCOMPARE(f.area->mouseRate(), shown);
    // Only the NaN row leaves the two knobs apart, because their loaded values differ.
    QCOMPARE(f.area->doubleRate(), shown == 155.0 ? 188.0 : shown);
}

void TestPointerArea::applies()
{
    Fixture f;
    f.desktop.applies_ = {PointerApplies::Later, PointerApplies::Never, PointerApplies::Now};
    // Before readApplies the area reports zeros, even though the desktop would answer Later and
    // Never.
    QCOMPARE(f.area->applies(), (QVariantList{0, 0, 0}));
    f.area->readApplies();
    // After reading, Later shows as 1, Never as 2 and Now as 0, each in the position of the
    // desktop's array entry.
    QCOMPARE(f.area->applies(), (QVariantList{1, 2, 0}));
    // Asking applies nothing.
    QVERIFY(f.desktop.calls.isEmpty());
}

// A page on its own shows its values and reaches nothing.
void TestPointerArea::withoutModel()
{
    // An area with no model still loads and shows its own values.
    PointerArea area;
    area.load(false);
    // Its own speed is the track's left end, 3, and its rows field is "1".
    QCOMPARE(area.mouseRate(), 3.0);
    QCOMPARE(area.rows(), QStringLiteral("1"));
    area.setMouseRate(200);
    area.save();
    area.send();
    // Save has nowhere to store, so the edit stays dirty and no saved value moves.
    QVERIFY(area.dirty());
    area.readApplies();
    // With no desktop to ask, readApplies leaves all three at 0.
    QCOMPARE(area.applies(), (QVariantList{0, 0, 0}));
}

QTEST_GUILESS_MAIN(TestPointerArea)
#include "tst_pointerarea.moc"
