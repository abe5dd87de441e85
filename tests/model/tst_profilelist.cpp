// The profile list without a scene: the one reader of the stored name list, and the session's list
// and profile in use as the pages see them after each operation.
#include "model/session.h"
#include "store/namelists.h"
#include "store/profilenames.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The session over a name list kept in memory, with what it asked of the store.
struct Fixture {
    // The stored name list. readNames returns it, and writeNames replaces it and notes "write".
    QStringList stored;
    // Store calls in order, for example "reset 3" or "import 1". Cleared after init, so only the
    // operation under test is recorded.
    QStringList calls;
    // What importProfile reports to the session. False stands for the import being cancelled.
    bool importAccepted = true;
    // Every hook of the session is routed to this fixture. keys is left empty.
    Session session{Session::Seams{
        .readNames = [this] { return stored; },
        .writeNames =
            [this](const QStringList& names) {
                stored = names;
                calls << QStringLiteral("write");
            },
        .resetProfile = [this](int slot) { calls << QStringLiteral("reset %1").arg(slot); },
        .importProfile =
            [this](int slot) {
                calls << QStringLiteral("import %1").arg(slot);
                return importAccepted;
            },
        .exportProfile = [this](int slot) { calls << QStringLiteral("export %1").arg(slot); },
        .keys = {},
    }};

    // inUse is the stored slot setting, passed as a variant so tests can give text or an invalid
    // value. Any rewrite made by init stays in stored even though its call is cleared.
    explicit Fixture(QStringList list, const QVariant& inUse = 0) : stored(std::move(list))
    {
        session.init(QStringLiteral("Standard"), inUse);
        calls.clear();
    }

    // The rows as "name/slot", a '*' after the one in use.
    QStringList rows() const
    {
        QStringList out;
        // profiles() is called on a const session, so the const is cast away.
        ProfileListModel* model = const_cast<Session&>(session).profiles();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex at = model->index(i);
            out << model->data(at, ProfileListModel::NameRole).toString() + QLatin1Char('/') +
                       model->data(at, ProfileListModel::SlotRole).toString() +
                       (model->data(at, ProfileListModel::InUseRole).toBool() ? QStringLiteral("*")
                                                                              : QString());
        }
        return out;
    }
};

// Builds a QStringList from UTF-8 literals for compact table rows.
QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* item : items)
        out << QString::fromUtf8(item);
    return out;
}

} // namespace

class TestProfileList : public QObject {
    Q_OBJECT
private slots:
    void reader_data();
    void reader();
    void readerAndWriterRoundTrip();
    void readAtStart_data();
    void readAtStart();
    void operations_data();
    void operations();
    void renameRefusals_data();
    void renameRefusals();
    void importIntoFullList();
    void rowsAnswerToThePagesRoleNames();
};

// Each stored item is a name followed by one slot digit. leftOut is set when any item is dropped.
void TestProfileList::reader_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("entries"); // "name/slot"
    QTest::addColumn<bool>("leftOut");

    // Only the last character is the slot: "profile_13" is name "profile_1" in slot 3.
    QTest::newRow("names followed by their slot")
        << list({"Standard0", "profile_13", "x5"}) << list({"Standard/0", "profile_1/3", "x/5"})
        << false;
    // In a list of exactly two items, the sentinel as the second item is no entry and does not
    // count as left out.
    QTest::newRow("the one-entry sentinel")
        << QStringList{QStringLiteral("Standard0"), QString(NameLists::Sentinel)}
        << list({"Standard/0"}) << false;
    // An empty list yields no entries and is not counted as damaged.
    QTest::newRow("missing list") << QStringList() << QStringList() << false;
    // An item with no digit at its end, an empty item, and a full-width digit are dropped, each
    // marking the list damaged.
    QTest::newRow("garbled: no digit, empty, a full-width digit")
        << QStringList{QStringLiteral("A0"), QStringLiteral("x"), QString(),
                       QStringLiteral("wide\uff11"), QStringLiteral("B1")}
        << list({"A/0", "B/1"}) << true;
    // Only slots 0 to 5 are read, so B6 and C9 are dropped.
    QTest::newRow("out of range slots 6 to 9")
        << list({"A0", "B6", "C9", "D2"}) << list({"A/0", "D/2"}) << true;
    // C1 repeats slot 1, so the earlier B keeps it and C is dropped.
    QTest::newRow("a duplicate slot: the first keeps it")
        << list({"A0", "B1", "C1"}) << list({"A/0", "B/1"}) << true;
    // Names are not checked for uniqueness when reading.
    QTest::newRow("duplicate names are kept")
        << list({"A0", "A1"}) << list({"A/0", "A/1"}) << false;
    // At most six entries are read, so G0 is dropped as well as repeating slot 0.
    QTest::newRow("more than six entries")
        << list({"A0", "B1", "C2", "D3", "E4", "F5", "G0"})
        << list({"A/0", "B/1", "C/2", "D/3", "E/4", "F/5"}) << true;
    QTest::newRow("a long name stays whole")
        << QStringList{QString(300, u'n') + QLatin1Char('4')}
        << QStringList{QString(300, u'n') + QStringLiteral("/4")} << false;
    // Digits earlier in the item stay in the name: "2021" is "202" in slot 1.
    QTest::newRow("digits inside a name")
        << list({"p1.bin 20", "2021"}) << list({"p1.bin 2/0", "202/1"}) << false;
    // The sentinel is only special in the two-item form; after two entries it is a damaged item.
    QTest::newRow("the sentinel inside a longer list is a damaged entry")
        << QStringList{QStringLiteral("A0"), QStringLiteral("B1"), QString(NameLists::Sentinel)}
        << list({"A/0", "B/1"}) << true;
}

void TestProfileList::reader()
{
    QFETCH(QStringList, stored);
    QFETCH(QStringList, entries);
    QFETCH(bool, leftOut);
    const ProfileNames read = readProfileNames(stored);
    QStringList got;
    for (const ProfileName& p : read.entries)
        got << p.name + QLatin1Char('/') + QString::number(p.slot);
    QCOMPARE(got, entries);
    QCOMPARE(read.leftOut, leftOut);
}

void TestProfileList::readerAndWriterRoundTrip()
{
    const QList<ProfileName> entries{{0, QStringLiteral("Standard")},
                                     {3, QStringLiteral("profile_1")},
                                     {5, QString(200, u'ü')},
                                     {1, QStringLiteral("ends in 7")}};
    // Writing appends each slot digit to its name.
    const QStringList stored = profileNameEntries(entries);
    QCOMPARE(stored.at(1), QStringLiteral("profile_13"));
    const ProfileNames read = readProfileNames(stored);
    // Names ending in a digit and 200-character names read back intact, in their order, because
    // only the final character is taken as the slot.
    QCOMPARE(read.entries, entries);
    QVERIFY(!read.leftOut);
}

// Each row starts a session over a stored list and slot setting, and checks what the pages show
// and whether the list was rewritten.
void TestProfileList::readAtStart_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QVariant>("inUse"); // the stored setting
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("profileNo");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("written"); // the list afterwards; unchanged when not rewritten

    // The first entry shows the language's standard name. The stored "Standaard0" is rewritten as
    // "Standard0".
    QTest::newRow("the standard entry takes the language's name")
        << list({"Standaard0", "Work1"}) << QVariant(1) << list({"Standard/0", "Work/1*"}) << 1 << 1
        << list({"Standard0", "Work1"});
    // The setting "2" as text selects slot 2, found at position 2.
    QTest::newRow("a stored slot as text")
        << list({"A0", "B3", "C2"}) << QVariant(QStringLiteral("2"))
        << list({"Standard/0", "B/3", "C/2*"}) << 2 << 2 << list({"Standard0", "B3", "C2"});
    // No entry has slot 4, so the first entry becomes the one in use.
    QTest::newRow("a stored slot no entry has falls back to the first")
        << list({"A0", "B1"}) << QVariant(4) << list({"Standard/0*", "B/1"}) << 0 << 0
        << list({"Standard0", "B1"});
    // A setting that is not a number also falls back to the first entry.
    QTest::newRow("garbled stored slot")
        << list({"A0", "B1"}) << QVariant(QStringLiteral("x")) << list({"Standard/0*", "B/1"}) << 0
        << 0 << list({"Standard0", "B1"});
    // An empty list gets a single standard entry at slot 0, written back.
    QTest::newRow("an empty list gets the standard entry")
        << QStringList() << QVariant() << list({"Standard/0*"}) << 0 << 0 << list({"Standard0"});
    // B7 was dropped, so the list is left as stored rather than rewritten without it, even though
    // A would otherwise take the standard name.
    QTest::newRow("a list with entries left out is not rewritten")
        << list({"A0", "B7", "C1"}) << QVariant(1) << list({"Standard/0", "C/1*"}) << 1 << 1
        << list({"A0", "B7", "C1"});
    // The standard name goes to the first entry even though its slot is 2. Slot 0 sits at position
    // 1, so profileNo is 0 while the selection is 1.
    QTest::newRow("a list whose entry 0 is another slot keeps it")
        << list({"A2", "B0"}) << QVariant(0) << list({"Standard/2", "B/0*"}) << 0 << 1
        << list({"Standard2", "B0"});
}

void TestProfileList::readAtStart()
{
    QFETCH(QStringList, stored);
    QFETCH(QVariant, inUse);
    QFETCH(QStringList, rows);
    QFETCH(int, profileNo);
    QFETCH(int, selected);
    QFETCH(QStringList, written);

    Fixture f(stored, inUse);
    QCOMPARE(f.rows(), rows);
    QCOMPARE(f.session.profileNo(), profileNo);
    // At start, the selected row is the one in use.
    QCOMPARE(f.session.activePosition(), selected);
    QCOMPARE(f.session.selectedPosition(), selected);
    QCOMPARE(f.stored, written);
}

// Each row runs one operation on a fresh session and checks the result, the rows, the store calls
// and the selection.
void TestProfileList::operations_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("inUse");
    QTest::addColumn<QString>(
        "operation"); // "new", "delete <pos>", "rename <pos> <text>", "use <slot>"
    QTest::addColumn<bool>("done");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("selected");

    const QStringList three = list({"S0", "A1", "B2"});
    // The new entry takes the lowest free slot, 3, and name, "profile_0". The list is written
    // before the slot's profile is reset, and the new row is selected.
    QTest::newRow("new takes the lowest free slot and name")
        << three << 0 << QStringLiteral("new") << true
        << list({"Standard/0*", "A/1", "B/2", "profile_0/3"}) << list({"write", "reset 3"}) << 3;
    // Slots 0, 2 and 3 are used, so the new entry gets slot 1. "profile_0" and "profile_1" are
    // taken, so it is named "profile_2".
    QTest::newRow("new after a middle entry was deleted reuses its slot")
        << list({"S0", "profile_02", "profile_13"}) << 0 << QStringLiteral("new") << true
        << list({"Standard/0*", "profile_0/2", "profile_1/3", "profile_2/1"})
        << list({"write", "reset 1"}) << 3;
    // Six entries fill every slot, so new is refused and nothing is stored.
    QTest::newRow("new on a full list")
        << list({"S0", "A1", "B2", "C3", "D4", "E5"}) << 0 << QStringLiteral("new") << false
        << list({"Standard/0*", "A/1", "B/2", "C/3", "D/4", "E/5"}) << QStringList() << 0;
    // Removing the last row selects the row before it.
    QTest::newRow("delete the last entry") << three << 0 << QStringLiteral("delete 2") << true
                                           << list({"Standard/0*", "A/1"}) << list({"write"}) << 1;
    // Slots are not renumbered after a removal: B keeps slot 2.
    QTest::newRow("delete a middle entry keeps the slots")
        << three << 0 << QStringLiteral("delete 1") << true << list({"Standard/0*", "B/2"})
        << list({"write"}) << 1;
    // Position 0 can never be removed, even when it is not in use.
    QTest::newRow("delete the standard entry")
        << three << 1 << QStringLiteral("delete 0") << false << list({"Standard/0", "A/1*", "B/2"})
        << QStringList() << 1;
    // The entry in use cannot be removed.
    QTest::newRow("delete the entry in use")
        << three << 2 << QStringLiteral("delete 2") << false << list({"Standard/0", "A/1", "B/2*"})
        << QStringList() << 2;
    QTest::newRow("delete beyond the list")
        << three << 0 << QStringLiteral("delete 3") << false << list({"Standard/0*", "A/1", "B/2"})
        << QStringList() << 0;
    QTest::newRow("rename") << three << 0 << QStringLiteral("rename 1 Work") << true
                            << list({"Standard/0*", "Work/1", "B/2"}) << list({"write"}) << 0;
    QTest::newRow("rename to another entry's name")
        << three << 0 << QStringLiteral("rename 1 B") << false
        << list({"Standard/0*", "A/1", "B/2"}) << QStringList() << 0;
    // Switching the profile in use moves only the mark. The selection stays, and the list is not
    // written.
    QTest::newRow("switch the profile in use")
        << three << 0 << QStringLiteral("use 2") << true << list({"Standard/0", "A/1", "B/2*"})
        << QStringList() << 0;
    // Export always sends the slot in use, here 1, whatever row is selected.
    QTest::newRow("export sends the file in use, whichever entry")
        << three << 1 << QStringLiteral("export") << true << list({"Standard/0", "A/1*", "B/2"})
        << list({"export 1"}) << 1;
    // Import fills the lowest free slot before writing the list, then selects the new row.
    QTest::newRow("import into a new entry")
        << three << 0 << QStringLiteral("import 0") << true
        << list({"Standard/0*", "A/1", "B/2", "profile_0/3"}) << list({"import 3", "write"}) << 3;
}

void TestProfileList::operations()
{
    QFETCH(QStringList, stored);
    QFETCH(int, inUse);
    QFETCH(QString, operation);
    QFETCH(bool, done);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, calls);
    QFETCH(int, selected);

    Fixture f(stored, inUse);
    const QStringList before = f.stored;
    // Split on spaces, so a rename text here can only be one word.
    const QStringList words = operation.split(QLatin1Char(' '));
    bool result = false;
    if (words[0] == QLatin1String("new")) {
        result = f.session.newProfile();
    } else if (words[0] == QLatin1String("delete")) {
        result = f.session.remove(words[1].toInt());
    } else if (words[0] == QLatin1String("rename")) {
        result = f.session.rename(words[1].toInt(), words[2]);
    } else if (words[0] == QLatin1String("use")) {
        f.session.setProfileNo(words[1].toInt());
        result = true;
    } else if (words[0] == QLatin1String("export")) {
        f.session.exportActive();
        result = true;
    } else if (words[0] == QLatin1String("import")) {
        result = f.session.importProfile(words[1].toInt());
    }
    QCOMPARE(result, done);
    QCOMPARE(f.rows(), rows);
    QCOMPARE(f.calls, calls);
    QCOMPARE(f.session.selectedPosition(), selected);
    // The stored list is always the list shown, or untouched.
    if (calls.contains(QStringLiteral("write")))
        QCOMPARE(readProfileNames(f.stored).entries, f.session.profiles()->rows());
    else
        QCOMPARE(f.stored, before);
}

// Each row checks the refusal predicted for a rename and that rename agrees with it, on the rows
// Standard/0 and A/1.
void TestProfileList::renameRefusals_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("refusal");
    QTest::newRow("a free name") << 1 << QStringLiteral("Work") << int(Session::Accepted);
    QTest::newRow("the unchanged name") << 1 << QStringLiteral("A") << int(Session::Unchanged);
    // A position past the two rows is reported as Unchanged rather than as an error.
    QTest::newRow("no such entry") << 5 << QStringLiteral("Work") << int(Session::Unchanged);
    // "Standard" is taken because the first entry shows it, even though it is stored as "S".
    QTest::newRow("taken") << 1 << QStringLiteral("Standard") << int(Session::NameTaken);
    QTest::newRow("blank") << 1 << QStringLiteral("   ") << int(Session::NameEmpty);
    QTest::newRow("not a file name")
        << 1 << QStringLiteral("a/b") << int(Session::NameNotAFileName);
    // 120 characters are accepted.
    QTest::newRow("a long name") << 1 << QString(120, u'L') << int(Session::Accepted);
}

void TestProfileList::renameRefusals()
{
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(int, refusal);
    Fixture f(list({"S0", "A1"}));
    // The prediction must match what rename then does, so the pages can warn before renaming.
    QCOMPARE(f.session.renameRefusal(position, text), refusal);
    QCOMPARE(f.session.rename(position, text), refusal == Session::Accepted);
    // An accepted name is written at the same position in the stored list.
    if (refusal == Session::Accepted)
        QCOMPARE(readProfileNames(f.stored).entries.at(position).name, text);
}

// A full list imports into the selected entry's slot; into the slot in use it says so, as what the
// pages hold is then older than the file. A cancelled import adds and says nothing.
void TestProfileList::importIntoFullList()
{
    // Six entries, with slot 2 in use, so every import has to reuse a slot.
    Fixture f(list({"S0", "A1", "B2", "C3", "D4", "E5"}), 2);
    QSignalSpy replaced(&f.session, &Session::activeReplaced);
    QVERIFY(f.session.importProfile(1));
    // Slot 1 is not in use, so importing into it is not announced.
    QCOMPARE(replaced.size(), 0);
    QVERIFY(f.session.importProfile(2));
    QCOMPARE(replaced.size(), 1);
    // Both imports are into existing slots, so the list is never written.
    QCOMPARE(f.calls, list({"import 1", "import 2"}));
    QCOMPARE(f.session.profiles()->count(), 6);

    // On one entry, an import targets the lowest free slot, 1. When cancelled, no row is added and
    // no write follows.
    Fixture cancelled(list({"S0"}));
    cancelled.importAccepted = false;
    QVERIFY(!cancelled.session.importProfile(0));
    QCOMPARE(cancelled.rows(), list({"Standard/0*"}));
    QCOMPARE(cancelled.calls, list({"import 1"}));
}

// The drop-downs and the page read textValue and profileNo through get() and count; the desktop's
// commands read entries.
void TestProfileList::rowsAnswerToThePagesRoleNames()
{
    Fixture f(list({"S0", "Work3"}), 3);
    ProfileListModel* model = f.session.profiles();
    const QHash<int, QByteArray> roles = model->roleNames();
    for (const char* name : {"slot", "name", "inUse", "textValue", "profileNo"})
        QVERIFY2(roles.values().contains(name), name);
    // get returns the row as a map keyed by role name.
    const QVariantMap row = model->get(1);
    QCOMPARE(row.value(QStringLiteral("textValue")).toString(), QStringLiteral("Work"));
    QCOMPARE(row.value(QStringLiteral("profileNo")).toInt(), 3);
    QCOMPARE(row.value(QStringLiteral("inUse")).toBool(), true);
    // Positions outside the rows give an empty map.
    QVERIFY(model->get(2).isEmpty());
    QVERIFY(model->get(-1).isEmpty());

    QSignalSpy entries(model, &ProfileListModel::entriesChanged);
    QSignalSpy active(&f.session, &Session::activePositionChanged);
    QVERIFY(f.session.rename(1, QStringLiteral("Home")));
    // One rename announces the entries once.
    QCOMPARE(entries.size(), 1);
    QCOMPARE(model->entries().at(1).toMap().value(QStringLiteral("name")).toString(),
             QStringLiteral("Home"));
    f.session.setProfileNo(0);
    // At least one position change is required, since moving the mark to slot 0 changes the active
    // position from 1 to 0.
    QVERIFY(active.size() >= 1);
    QCOMPARE(f.session.activePosition(), 0);
}

QTEST_GUILESS_MAIN(TestProfileList)
#include "tst_profilelist.moc"
