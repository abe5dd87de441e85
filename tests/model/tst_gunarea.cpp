// The guns without a scene: what a load shows, when the slots wait for the mouse, what an edit
// writes to the gun file, and what send, save and the factory reset's two steps store and send,
// against the gun operations called directly on a second virtual mouse.
#include "model/gunarea.h"
#include "model/mousemodel.h"
#include "model/session.h"
#include "tests/support/linkfixture.h"
#include "tests/support/modulescopy.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const QString GunFile = QStringLiteral("gun/gunData.bin");
const QString ApConfig = QStringLiteral("setting/apConfig.bin");
const QString SelectGun = QStringLiteral("mouse/selectGun");

// A gun as the gun file keeps it: name, key, period, x, y, times.
using Gun = QStringList;

QStringList texts(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromLatin1(item);
    return out;
}

// A mouse model over a copy of the shipped modules folder, with the gun file and the stored
// slots replaced where given, on a virtual 553 gun mouse.
struct Fixture {
    ModulesCopy modules;
    LinkFixture link;
    std::unique_ptr<MouseModel> model;
    std::unique_ptr<GunArea> area;

    explicit Fixture(const QByteArray& gunFile = {}, const QVariant& storedSlots = {})
    {
        if (!gunFile.isEmpty())
            modules.write(GunFile, gunFile);
        if (storedSlots.isValid()) {
            QSettings global(modules.file(ApConfig), QSettings::IniFormat);
            global.setValue(SelectGun, storedSlots);
        }
        model = std::make_unique<MouseModel>(MouseModel::Seams{.modulesDir = modules.dir()});
        model->setDeviceLink(link.link.get());
        area = std::make_unique<GunArea>(model.get());
        link.backend.trace().clear();
    }

    QStringList lines() const { return link.lines(); }
    Gun onDisk(int gun)
    {
        model->store().syncAll();
        return valueOnDisk(modules.file(GunFile), QStringLiteral("gunData/%1").arg(gun))
            .toStringList();
    }
    QStringList slotsOnDisk()
    {
        model->store().syncAll();
        return valueOnDisk(modules.file(ApConfig), SelectGun).toStringList();
    }
    QList<int> shownSlots() const
    {
        return {area->selectGun1(), area->selectGun2(), area->selectGun3()};
    }
    QVariantMap row(int gun) const { return area->rows()->get(gun); }
};

// What the gun operation itself sends for the three slots (repeat count, x, y each).
QStringList sentDirectly(const QList<std::array<qint64, 3>>& sent)
{
    Fixture f;
    for (int slot = 0; slot < sent.size(); ++slot)
        f.model->guns().mouseSendGundata(slot + 1, sent[slot]);
    return f.lines();
}

const QByteArray Shipped =
    "[gunData]\n0=M416, L-Click, 10, 0, 10, 0\n1=AKM, L-Click, 10, 0, 10, 0\n"
    "2=M16A4, L-Click, 10, 0, 10, 0\n3=SCAR-L, L-Click, 10, 0, 10, 0\n"
    "4=UNP9, L-Click, 10, 0, 10, 0\n5=Thomson, L-Click, 10, 0, 10, 0\n";

using Edit = std::function<void(GunArea&)>;

} // namespace

class TestGunArea : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void dirty_data();
    void dirty();
    void editsGoToTheFileAtOnce_data();
    void editsGoToTheFileAtOnce();
    void sendAndSave();
    void factoryReset();
    void periodsFeedTheButtonAssignment();
};

void TestGunArea::load_data()
{
    QTest::addColumn<QByteArray>("gunFile");
    QTest::addColumn<QVariant>("storedSlots");
    QTest::addColumn<Gun>("row3"); // name, key, period, x, y, times as shown
    QTest::addColumn<QList<int>>("shownSlots");
    QTest::addColumn<QList<int>>("periods");

    const Gun scar = texts({"SCAR-L", "L-Click", "10", "0", "10", "0"});
    QTest::newRow("shipped") << QByteArray() << QVariant() << scar << QList<int>{0, 1, 2}
                             << QList<int>{10, 10, 10};
    QTest::newRow("a gun of its own")
        << QByteArray("[gunData]\n3=Mk14, R-Click, 45, 2, 64, 255\n")
        << QVariant(texts({"3", "3", "0"})) << texts({"Mk14", "R-Click", "45", "2", "64", "255"})
        << QList<int>{3, 3, 0} << QList<int>{45, 45, 10};
    // Entries that are empty, not numbers or out of range keep what was shown.
    QTest::newRow("unusable entries")
        << QByteArray("[gunData]\n3=, , 500, x, 99, -1\n") << QVariant(texts({"1", "6", "-1"}))
        << scar << QList<int>{1, 0, 0} << QList<int>{10, 10, 10};
    QTest::newRow("period limits")
        << QByteArray("[gunData]\n3=SCAR-L, L-Click, 4, 0, 0, 0\n"
                      "0=M416, L-Click, 90, 0, 0, 0\n")
        << QVariant(texts({"3", "0", "1"})) << texts({"SCAR-L", "L-Click", "4", "0", "0", "0"})
        << QList<int>{3, 0, 1} << QList<int>{4, 90, 10};
    QTest::newRow("period below the range")
        << QByteArray("[gunData]\n3=SCAR-L, L-Click, 3\n") << QVariant(texts({"3", "3", "3"}))
        << scar << QList<int>{3, 3, 3} << QList<int>{10, 10, 10};
    QTest::newRow("too few slots") << Shipped << QVariant(texts({"4", "5"})) << scar
                                   << QList<int>{0, 0, 0} << QList<int>{10, 10, 10};
}

// A load shows the gun file and the stored slots, sends nothing, writes nothing, and is clean.
void TestGunArea::load()
{
    QFETCH(QByteArray, gunFile);
    QFETCH(QVariant, storedSlots);
    QFETCH(Gun, row3);
    QFETCH(QList<int>, shownSlots);
    QFETCH(QList<int>, periods);

    Fixture f(gunFile, storedSlots);
    f.model->store().syncAll();
    const auto before = f.modules.snapshot();
    f.area->load(false);
    const QVariantMap r = f.row(3);
    QCOMPARE((Gun{r[QStringLiteral("gunName")].toString(), r[QStringLiteral("gunKey")].toString(),
                  r[QStringLiteral("gunPeriod")].toString(), r[QStringLiteral("gunX")].toString(),
                  r[QStringLiteral("gunY")].toString(), r[QStringLiteral("gunTimes")].toString()}),
             row3);
    QCOMPARE(r[QStringLiteral("gunImage")].toString(), QStringLiteral("SCAR-L"));
    QCOMPARE(f.shownSlots(), shownSlots);
    QCOMPARE(f.area->periods(), periods);
    QVERIFY(!f.area->dirty());
    QCOMPARE(f.lines(), QStringList());
    f.model->store().syncAll();
    QCOMPARE(f.modules.snapshot(), before);
}

void TestGunArea::dirty_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<Edit>("undo");

    QTest::newRow("offset") << Edit([](GunArea& a) { a.setOffset(0, 33); })
                            << Edit([](GunArea& a) { a.setOffset(0, 10); });
    QTest::newRow("period of a gun in no slot") << Edit([](GunArea& a) { a.setPeriod(5, 90); })
                                                << Edit([](GunArea& a) { a.setPeriod(5, 10); });
    QTest::newRow("repeat count") << Edit([](GunArea& a) { a.setTimes(2, 255); })
                                  << Edit([](GunArea& a) { a.setTimes(2, 0); });
    QTest::newRow("slot") << Edit([](GunArea& a) { a.choose(1, 4); })
                          << Edit([](GunArea& a) { a.choose(1, 1); });
}

// Dirty is shown ≠ sent: an edit makes it, the edit undone clears it, and so do a send and a load.
void TestGunArea::dirty()
{
    QFETCH(Edit, edit);
    QFETCH(Edit, undo);

    Fixture f;
    f.area->load(false);
    QSignalSpy changes(f.area.get(), &GunArea::dirtyChanged);
    edit(*f.area);
    QVERIFY(f.area->dirty());
    QCOMPARE(changes.size(), 1);
    undo(*f.area);
    QVERIFY(!f.area->dirty());
    QCOMPARE(changes.size(), 2);

    edit(*f.area);
    f.area->send();
    QVERIFY(!f.area->dirty());
    f.area->sendIfChanged();
    QCOMPARE(f.lines().size(), sentDirectly({{0, 0, 10}, {0, 0, 10}, {0, 0, 10}}).size());

    undo(*f.area);
    QVERIFY(f.area->dirty());
    f.area->load(false);
    QVERIFY(!f.area->dirty());
}

void TestGunArea::editsGoToTheFileAtOnce_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("gun");
    QTest::addColumn<Gun>("onDisk");
    QTest::addColumn<bool>("dirty");

    const Gun akm = texts({"AKM", "L-Click", "10", "0", "10", "0"});
    QTest::newRow("offset") << Edit([](GunArea& a) { a.setOffset(1, 64); }) << 1
                            << texts({"AKM", "L-Click", "10", "0", "64", "0"}) << true;
    QTest::newRow("period") << Edit([](GunArea& a) { a.setPeriod(1, 4); }) << 1
                            << texts({"AKM", "L-Click", "4", "0", "10", "0"}) << true;
    QTest::newRow("repeat count") << Edit([](GunArea& a) { a.setTimes(1, 7); }) << 1
                                  << texts({"AKM", "L-Click", "10", "0", "10", "7"}) << true;
    // Out of range, or no such gun: nothing changes.
    QTest::newRow("offset beyond 64")
        << Edit([](GunArea& a) { a.setOffset(1, 65); }) << 1 << akm << false;
    QTest::newRow("negative offset")
        << Edit([](GunArea& a) { a.setOffset(1, -1); }) << 1 << akm << false;
    QTest::newRow("period below 4")
        << Edit([](GunArea& a) { a.setPeriod(1, 3); }) << 1 << akm << false;
    QTest::newRow("count beyond 255")
        << Edit([](GunArea& a) { a.setTimes(1, 256); }) << 1 << akm << false;
    QTest::newRow("no such gun") << Edit([](GunArea& a) {
        a.setOffset(6, 20);
        a.setOffset(-1, 20);
        a.choose(0, 6);
        a.choose(3, 1);
    }) << 1 << akm << false;
}

// An edit of a gun goes to the gun file whole at once, and nothing goes to the mouse.
void TestGunArea::editsGoToTheFileAtOnce()
{
    QFETCH(Edit, edit);
    QFETCH(int, gun);
    QFETCH(Gun, onDisk);
    QFETCH(bool, dirty);

    Fixture f;
    f.area->load(false);
    edit(*f.area);
    QCOMPARE(f.onDisk(gun), onDisk);
    QCOMPARE(f.area->dirty(), dirty);
    QCOMPARE(f.slotsOnDisk(), texts({"0", "1", "2"}));
    QCOMPARE(f.lines(), QStringList());
}

// Send gives the mouse the three slots as the gun operation sends them; Save stores every gun
// and the slots too.
void TestGunArea::sendAndSave()
{
    Fixture f;
    f.area->load(false);
    f.area->choose(1, 4);
    QCOMPARE(f.slotsOnDisk(), texts({"0", "4", "2"}));
    f.area->setTimes(4, 3);
    f.area->setOffset(4, 20);
    f.area->setOffset(2, 64);
    f.link.backend.trace().clear();
    const QStringList expected = sentDirectly({{0, 0, 10}, {3, 0, 20}, {0, 0, 64}});
    QVERIFY(!expected.isEmpty());

    f.area->sendIfChanged();
    QCOMPARE(f.lines(), expected);
    QVERIFY(!f.area->dirty());
    f.link.backend.trace().clear();
    f.area->sendIfChanged();
    QCOMPARE(f.lines(), QStringList());

    // Save, from a gun file that lost its rows: every gun and the slots are written again.
    f.modules.write(GunFile, "[gunData]\n");
    f.link.backend.trace().clear();
    f.area->save();
    QCOMPARE(f.lines(), expected);
    QCOMPARE(f.onDisk(0), texts({"M416", "L-Click", "10", "0", "10", "0"}));
    QCOMPARE(f.onDisk(4), texts({"UNP9", "L-Click", "10", "0", "20", "3"}));
    QCOMPARE(f.onDisk(5), texts({"Thomson", "L-Click", "10", "0", "10", "0"}));
    QCOMPARE(f.slotsOnDisk(), texts({"0", "4", "2"}));
    QVERIFY(!f.area->dirty());
}

// The factory reset: resetRows() stores the factory guns and slots and sends nothing; the
// periods change before the button assignment goes out; sendReset() sends the slots.
void TestGunArea::factoryReset()
{
    Fixture f(Shipped.left(Shipped.indexOf("\n3=")) + "\n3=SCAR-L, L-Click, 30, 0, 40, 2\n",
              texts({"3", "3", "3"}));
    f.area->load(false);
    f.area->setPeriod(0, 50);
    QSignalSpy periods(f.area.get(), &GunArea::periodsChanged);
    QSignalSpy reset(f.area.get(), &GunArea::reset);
    f.link.backend.trace().clear();

    f.area->resetRows();
    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(periods.size(), 1);
    QCOMPARE(f.area->periods(), (QList<int>{9, 9, 9}));
    QCOMPARE(f.shownSlots(), (QList<int>{0, 1, 2}));
    QCOMPARE(f.slotsOnDisk(), texts({"0", "1", "2"}));
    QCOMPARE(f.onDisk(0), texts({"M416", "L-Click", "9", "0", "5", "0"}));
    QCOMPARE(f.onDisk(1), texts({"AKM", "L-Click", "9", "0", "7", "0"}));
    QCOMPARE(f.onDisk(2), texts({"M16A4", "L-Click", "9", "0", "8", "0"}));
    // A gun outside the first three keeps its own.
    QCOMPARE(f.onDisk(3), texts({"SCAR-L", "L-Click", "30", "0", "40", "2"}));
    QCOMPARE(reset.size(), 0);

    f.area->sendReset();
    QCOMPARE(f.lines(), sentDirectly({{0, 0, 5}, {0, 0, 7}, {0, 0, 8}}));
    QCOMPARE(reset.size(), 1);
    QVERIFY(!f.area->dirty());
}

// The session gives the button assignment the slotted guns' periods as they change.
void TestGunArea::periodsFeedTheButtonAssignment()
{
    ModulesCopy modules;
    MouseModel model(MouseModel::Seams{.modulesDir = modules.dir()});
    Session session({}, nullptr, &model);
    QCOMPARE(session.keys()->gunPeriods(), (QList<int>{10, 10, 10}));
    session.guns()->load(false);
    session.guns()->setPeriod(1, 40);
    QCOMPARE(session.keys()->gunPeriods(), (QList<int>{10, 40, 10}));
    session.guns()->choose(0, 1);
    QCOMPARE(session.keys()->gunPeriods(), (QList<int>{40, 40, 10}));
    session.guns()->setPeriod(5, 90);
    QCOMPARE(session.keys()->gunPeriods(), (QList<int>{40, 40, 10}));
    session.guns()->resetRows();
    QCOMPARE(session.keys()->gunPeriods(), (QList<int>{9, 9, 9}));
}

QTEST_GUILESS_MAIN(TestGunArea)
#include "tst_gunarea.moc"
