// The button assignment without a scene: what it reads from the profile, what it stores and sends
// (against the button assignment's own send over a second virtual mouse), when it is unsaved, the
// factory restore and the one-left-click rule.
#include "buttons/keycodestring.h"
#include "model/keymatrixarea.h"
#include "model/mousemodel.h"
#include "tests/support/linkfixture.h"
#include "tests/support/modulescopy.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

using Codes = std::array<int, 4>;

const QString P1 = QStringLiteral("setting/p1.bin");
const QString PD = QStringLiteral("setting/pD.bin");

QStringList list(const char* values)
{
    return QString::fromLatin1(values).split(u' ');
}

QString matrixKey(int n)
{
    return QStringLiteral("mouseKeyMatrix/%1").arg(n);
}

void setValue(const ModulesCopy& modules, const QString& file, const QString& key,
              const QVariant& value)
{
    QSettings s(modules.file(file), QSettings::IniFormat);
    s.setValue(key, value);
}

QVariant value(const ModulesCopy& modules, const QString& file, const QString& key)
{
    return QSettings(modules.file(file), QSettings::IniFormat).value(key);
}

// A model over a virtual mouse of either family, on a private copy of the shipped data (written
// before the model reads it), and the area over the model.
struct AreaFixture {
    ModulesCopy modules;
    LinkFixture link;
    std::unique_ptr<MouseModel> model;
    std::unique_ptr<KeyMatrixArea> area;
    int refusals = 0;

    explicit AreaFixture(bool is560 = false,
                         const std::function<void(const ModulesCopy&)>& prepare = {})
        : link(is560 ? LinkFixture::family560() : VirtualMouse::Config{})
    {
        setValue(modules, QStringLiteral("setting/apConfig.bin"), QStringLiteral("mouse/icType"),
                 is560 ? QStringLiteral("560") : QStringLiteral("553-24"));
        if (prepare)
            prepare(modules);
        model = std::make_unique<MouseModel>(MouseModel::Seams{.modulesDir = modules.dir()});
        model->setDeviceLink(link.link.get());
        KeyMatrixArea::Seams seams = KeyMatrixArea::seamsOf(*model);
        seams.refuseNoLeftClick = [this] { ++refusals; };
        area = std::make_unique<KeyMatrixArea>(std::move(seams));
        area->setTexts(entryTexts());
        link.backend.trace().clear();
    }

    Codes shown(int n) const { return area->entries()->rows()[n].codes; }
    QString text(int n) const { return area->entries()->rows()[n].text; }
    Codes factory(int n) const { return area->factoryEntries()->rows()[n].codes; }

    static QStringList entryTexts()
    {
        QStringList t;
        for (int i = 0; i < 80; ++i)
            t << QStringLiteral("t%1").arg(i);
        return t;
    }
};

// What the button assignment itself sends for a matrix, over a fresh mouse of the same family.
QStringList referenceTrace(bool is560, const keymatrix::Matrix& m,
                           const std::array<uint8_t, 3>& periods)
{
    AreaFixture ref(is560);
    ref.model->buttons().sendKeyMatrix(m, periods);
    return ref.link.lines();
}

} // namespace

class TestKeyMatrixArea : public QObject {
    Q_OBJECT
private slots:
    void storedEntries_data();
    void storedEntries();
    void loadReadsProfileAndFactory();
    void sendAndSave_data();
    void sendAndSave();
    void noLeftClickIsStoredNotSent();
    void dirty_data();
    void dirty();
    void periodsBeforeTheFirstLoadAreNotAChange();
    void periodsAsTheSceneGivesThem_data();
    void periodsAsTheSceneGivesThem();
    void restoreFactory();
    void texts();
    void oneLeftKey_data();
    void oneLeftKey();
    void rowEditsOfTheScreen();
};

void TestKeyMatrixArea::storedEntries_data()
{
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<Codes>("codes");

    QTest::newRow("numbers") << QVariantList{1, 4, 10, 5} << Codes{1, 4, 10, 5};
    QTest::newRow("texts") << QVariantList{QStringLiteral("0"), QStringLiteral(" 240"),
                                           QStringLiteral("30"), QStringLiteral("2")}
                           << Codes{0, 240, 30, 2};
    QTest::newRow("trailing text is left out")
        << QVariantList{QStringLiteral("12abc"), QStringLiteral("3.7"), QStringLiteral("+7"),
                        QStringLiteral("0x10")}
        << Codes{12, 3, 7, 0};
    QTest::newRow("cut to a byte")
        << QVariantList{256, 300, QStringLiteral("-1"), QStringLiteral("99999999999999999999")}
        << Codes{0, 44, 255, 255}; // 10^20 − 1
    QTest::newRow("unreadable is 0")
        << QVariantList{QStringLiteral(""), QStringLiteral("x"), QVariant(), QStringLiteral("-")}
        << Codes{0, 0, 0, 0};
    QTest::newRow("short entry") << QVariantList{4, 1} << Codes{4, 1, 0, 0};
    QTest::newRow("long entry") << QVariantList{1, 2, 3, 4, 5} << Codes{1, 2, 3, 4};
    QTest::newRow("none") << QVariantList{} << Codes{0, 0, 0, 0};
}

void TestKeyMatrixArea::storedEntries()
{
    QFETCH(QVariantList, stored);
    QFETCH(Codes, codes);
    QCOMPARE(KeyMatrixArea::entryOf(stored), codes);
}

// Shown = saved = the profile (or the factory profile); the factory copy is always the factory
// profile's; nothing goes out.
void TestKeyMatrixArea::loadReadsProfileAndFactory()
{
    AreaFixture f(false, [](const ModulesCopy& m) {
        setValue(m, P1, matrixKey(3), list("1 4 10 0"));
        setValue(m, P1, matrixKey(5), QStringLiteral("not a list"));
        setValue(m, PD, matrixKey(3), list("0 0 244 0"));
    });
    QSignalSpy dirty(f.area.get(), &KeyMatrixArea::dirtyChanged);

    f.area->load(false);
    QCOMPARE(f.shown(3), (Codes{1, 4, 10, 0}));
    // The store gives the factory entry for one that is no list.
    QCOMPARE(f.shown(5), (Codes{5, 0, 1, 0}));
    QCOMPARE(f.shown(0), (Codes{0, 0, 240, 0}));
    QCOMPARE(f.factory(3), (Codes{0, 0, 244, 0}));
    QVERIFY(!f.area->dirty());

    f.area->load(true);
    QCOMPARE(f.shown(3), (Codes{0, 0, 244, 0}));
    QCOMPARE(f.shown(5), (Codes{5, 0, 1, 0}));
    QVERIFY(!f.area->dirty());
    QCOMPARE(dirty.count(), 0);
    QCOMPARE(f.link.lines(), QStringList());
}

void TestKeyMatrixArea::sendAndSave_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<bool>("gunSwitch");
    QTest::addColumn<bool>("save");

    for (const bool is560 : {false, true}) {
        for (const bool gun : {false, true}) {
            const QByteArray name =
                QByteArray(is560 ? "560" : "553") + (gun ? " with a gun switch" : " plain");
            QTest::newRow((name + ", send").constData()) << is560 << gun << false;
            QTest::newRow((name + ", save").constData()) << is560 << gun << true;
        }
    }
}

// Send and save both store the 16 entries and send exactly what the button assignment sends for
// that matrix and those periods; only save makes the edit the saved state.
void TestKeyMatrixArea::sendAndSave()
{
    QFETCH(bool, is560);
    QFETCH(bool, gunSwitch);
    QFETCH(bool, save);

    AreaFixture f(is560);
    f.area->load(false);
    f.area->setGunPeriods({20, 30, 40});
    f.area->setEntry(2, 0x01, 0x04, 10, 5); // fire key A at 10 ms, 5 times
    if (gunSwitch)
        f.area->setEntry(3, 0x08, 0x00, 0x01, 0x00);
    QVERIFY(f.area->dirty());
    f.link.backend.trace().clear();

    save ? f.area->save() : f.area->send();

    const keymatrix::Matrix m = f.area->matrix();
    QCOMPARE(m[8], uint8_t(0x01));
    QCOMPARE(m[11], uint8_t(5));
    QCOMPARE(f.link.lines(), referenceTrace(is560, m, {20, 30, 40}));
    QCOMPARE(f.link.errors(), QStringList());
    QCOMPARE(f.refusals, 0);
    f.model->store().syncAll();
    QCOMPARE(value(f.modules, P1, matrixKey(2)).toStringList(), (list("1 4 10 5")));
    QCOMPARE(f.area->dirty(), !save);
}

// A matrix without the left click never reaches the mouse, but the profile keeps it, and the user
// is told.
void TestKeyMatrixArea::noLeftClickIsStoredNotSent()
{
    AreaFixture f;
    f.area->load(false);
    f.area->setEntry(0, 0x00, 0x00, 0xF1, 0x00);
    f.area->save();
    QCOMPARE(f.refusals, 1);
    QCOMPARE(f.link.lines(), QStringList());
    QVERIFY(!f.area->dirty());
    f.model->store().syncAll();
    QCOMPARE(value(f.modules, P1, matrixKey(0)).toStringList(), (list("0 0 241 0")));
}

void TestKeyMatrixArea::dirty_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<bool>("dirty");

    // e: button 2 gets another entry; b: button 2 gets its saved entry back; s: save; l: load;
    // n: send; p: a slotted gun's period changes; q: the period goes back; m: button 6 runs
    // another macro in the same run mode; t: button 2's text alone changes.
    QTest::newRow("edit") << QStringLiteral("e") << true;
    QTest::newRow("edit back") << QStringLiteral("eb") << false;
    QTest::newRow("edit, save") << QStringLiteral("es") << false;
    QTest::newRow("edit, load") << QStringLiteral("el") << false;
    QTest::newRow("edit, send") << QStringLiteral("en") << true;
    QTest::newRow("period") << QStringLiteral("p") << true;
    QTest::newRow("period back") << QStringLiteral("pq") << false;
    QTest::newRow("period, send") << QStringLiteral("pn") << false;
    QTest::newRow("period, load") << QStringLiteral("pl") << false;
    QTest::newRow("period, save, period back") << QStringLiteral("psq") << true;
    QTest::newRow("another macro, same codes") << QStringLiteral("m") << true;
    QTest::newRow("another text, same codes") << QStringLiteral("t") << false;
}

void TestKeyMatrixArea::dirty()
{
    QFETCH(QString, steps);
    QFETCH(bool, dirty);

    AreaFixture f(false, [](const ModulesCopy& m) {
        setValue(m, P1, matrixKey(6), list("4 0 6 0"));
        setValue(m, P1, QStringLiteral("mouseMacroKey/6"), QStringLiteral("Mine"));
    });
    f.area->setGunPeriods({10, 10, 10});
    f.area->load(false);
    QCOMPARE(f.text(6), QStringLiteral("Mine"));
    QVERIFY(!f.area->dirty());
    const Codes saved = f.shown(2);
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'e':
            f.area->setEntry(2, 0x05, 0x00, 0x01, 0x00);
            break;
        case 'b':
            f.area->setEntry(2, saved[0], saved[1], saved[2], saved[3]);
            break;
        case 's':
            f.area->save();
            break;
        case 'l':
            f.area->load(false);
            break;
        case 'n':
            f.area->send();
            break;
        case 'p':
            f.area->setGunPeriods({10, 90, 10});
            break;
        case 'q':
            f.area->setGunPeriods({10, 10, 10});
            break;
        case 'm':
            f.area->setEntry(6, 4, 0, 6, 0, QStringLiteral("Other"));
            break;
        case 't':
            f.area->setEntryText(2, QStringLiteral("Anything"));
            break;
        }
    }
    QCOMPARE(f.area->dirty(), dirty);
}

// At start the guns are read before the matrix: their periods are no change of the assignment.
void TestKeyMatrixArea::periodsBeforeTheFirstLoadAreNotAChange()
{
    AreaFixture f;
    f.area->setGunPeriods({10, 10, 10});
    f.area->setGunPeriods({9, 9, 9});
    QVERIFY(!f.area->dirty());
    f.area->load(false);
    f.area->setGunPeriods({9, 9, 8});
    QVERIFY(f.area->dirty());
}

void TestKeyMatrixArea::periodsAsTheSceneGivesThem_data()
{
    QTest::addColumn<QVariantList>("given");
    QTest::addColumn<QList<int>>("periods");

    QTest::newRow("numbers") << QVariantList{20, 30.0, 40} << QList<int>{20, 30, 40};
    QTest::newRow("texts") << QVariantList{QStringLiteral("9"), 9, 9} << QList<int>{9, 9, 9};
    QTest::newRow("short") << QVariantList{15} << QList<int>{15, 0, 0};
    QTest::newRow("long") << QVariantList{1, 2, 3, 4} << QList<int>{1, 2, 3};
}

// The scene binds the periods as a script array: they arrive as a list of variants.
void TestKeyMatrixArea::periodsAsTheSceneGivesThem()
{
    QFETCH(QVariantList, given);
    QFETCH(QList<int>, periods);

    AreaFixture f;
    f.area->load(false);
    QVERIFY(f.area->setProperty("gunPeriods", given));
    QCOMPARE(f.area->gunPeriods(), periods);
    QVERIFY(f.area->dirty());
}

// Every button takes its factory entry; a factory macro entry stores its name for its slot and is
// announced, in button order.
void TestKeyMatrixArea::restoreFactory()
{
    AreaFixture f(false, [](const ModulesCopy& m) {
        setValue(m, PD, matrixKey(6), list("4 0 6 0"));
        // The text of a macro entry is the name the profile in use stores for its slot.
        setValue(m, P1, QStringLiteral("mouseMacroKey/6"), QStringLiteral("M"));
        setValue(m, P1, matrixKey(2), list("5 0 1 0"));
    });
    f.area->load(false);
    QSignalSpy restored(f.area.get(), &KeyMatrixArea::factoryMacroRestored);

    f.area->restoreFactory();
    for (int n = 0; n < keymatrix::kEntries; ++n)
        QCOMPARE(f.shown(n), f.factory(n));
    QCOMPARE(restored.count(), 1);
    QCOMPARE(restored.first().value(0).toInt(), 6);
    QCOMPARE(restored.first().value(1).toString(), QStringLiteral("M"));
    QVERIFY(f.area->dirty());
    f.model->store().syncAll();
    QCOMPARE(value(f.modules, P1, QStringLiteral("mouseMacroKey/6")).toString(),
             QStringLiteral("M"));
    QCOMPARE(f.link.lines(), QStringList());
}

// Texts follow the language; what is unsaved stays unsaved.
void TestKeyMatrixArea::texts()
{
    AreaFixture f;
    f.area->load(false);
    QCOMPARE(f.text(0), QStringLiteral("t2")); // the left key
    f.area->setEntry(2, 0x01, 0x04, 10, 0);
    QCOMPARE(f.text(2), QStringLiteral("A"));
    QSignalSpy rows(f.area->entries(), &QAbstractItemModel::dataChanged);

    QStringList names = KeyCodeString::builtInNames();
    names[names.indexOf(QStringLiteral("A"))] = QStringLiteral("Ä");
    f.area->setKeyNames(names);
    QCOMPARE(f.text(2), QStringLiteral("Ä"));
    QStringList texts = AreaFixture::entryTexts();
    texts[2] = QStringLiteral("Links");
    f.area->setTexts(texts);
    QCOMPARE(f.text(0), QStringLiteral("Links"));
    QCOMPARE(f.area->factoryEntries()->get(0).value(QStringLiteral("keyText")).toString(),
             QStringLiteral("Links"));
    QVERIFY(rows.count() >= 2);
    QVERIFY(f.area->dirty());
}

void TestKeyMatrixArea::oneLeftKey_data()
{
    QTest::addColumn<QList<int>>("lefts"); // buttons given the left click; 0 holds it at start
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("only");

    QTest::newRow("the only left click") << QList<int>{0} << 0 << true;
    QTest::newRow("another button") << QList<int>{0} << 1 << false;
    QTest::newRow("two left clicks") << QList<int>{0, 4} << 0 << false;
    QTest::newRow("none") << QList<int>{} << 0 << false;
    QTest::newRow("moved to button 3") << QList<int>{3} << 3 << true;
}

void TestKeyMatrixArea::oneLeftKey()
{
    QFETCH(QList<int>, lefts);
    QFETCH(int, selected);
    QFETCH(bool, only);

    AreaFixture f;
    f.area->load(false);
    f.area->setEntry(0, 0x00, 0x00, 0xF1, 0x00);
    for (int n : lefts)
        f.area->setEntry(n, 0x00, 0x00, 0xF0, 0x00);
    QCOMPARE(f.area->checkOneLeftKey(selected), only);
}

// The rows as the screen edits them: set and setProperty go through the area; the factory copy
// takes no edit; out of range does nothing.
void TestKeyMatrixArea::rowEditsOfTheScreen()
{
    AreaFixture f;
    f.area->load(false);
    KeyEntryModel* rows = f.area->entries();
    rows->set(9, {{QStringLiteral("keyCode0"), 1},
                  {QStringLiteral("keyCode1"), 0x14D},
                  {QStringLiteral("keyCode2"), 10}});
    QCOMPARE(f.shown(9), (Codes{1, 0x4D, 10, 0}));
    QCOMPARE(rows->get(9).value(QStringLiteral("keyText")).toString(), QStringLiteral("End"));
    QVERIFY(f.area->dirty());
    rows->setProperty(9, QStringLiteral("keyText"), QStringLiteral("Renamed"));
    QCOMPARE(f.text(9), QStringLiteral("Renamed"));
    rows->setProperty(9, QStringLiteral("keyCode3"), 3);
    QCOMPARE(f.shown(9), (Codes{1, 0x4D, 10, 3}));
    rows->set(16, {{QStringLiteral("keyCode0"), 1}});
    rows->set(-1, {{QStringLiteral("keyCode0"), 1}});
    QCOMPARE(rows->get(16), QVariantMap());

    const Codes factory = f.factory(9);
    f.area->factoryEntries()->set(9, {{QStringLiteral("keyCode0"), 2}});
    QCOMPARE(f.factory(9), factory);

    rows->saveData();
    QVERIFY(!f.area->dirty());
}

QTEST_GUILESS_MAIN(TestKeyMatrixArea)
#include "tst_keymatrixarea.moc"
