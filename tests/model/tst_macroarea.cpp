// The macros without a scene, over macro files kept in memory: loading a macro, each edit stored
// at once, the list's operations with their refusals, the bytes sent to a macro slot, and dirty.
#include "model/macroarea.h"

#include <QMap>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Action = MacroCode::Action;

// Turns each action into "type,info" text, the same form the fixture's files use, so the shown
// actions can be compared straight against file records.
QStringList records(const QList<Action>& actions)
{
    QStringList out;
    for (const Action& a : actions)
        out << QString::number(a.type) + QLatin1Char(',') + a.info;
    return out;
}

// The area over a name list and macro files in memory, with what it sent.
struct Fixture {
    // The name list that readNames returns and writeNames replaces; tests read it to see which
    // names the area stored.
    QStringList storedNames;
    // Per name: the records followed by the repeat count, as the files load.
    QMap<QString, QStringList> files;
    // What the import seam reports. Only Imported writes a file: two actions and a repeat count of
    // 3. The default, Cancelled, writes nothing.
    MacroArea::ImportOutcome importOutcome = MacroArea::ImportOutcome::Cancelled;
    // Import and export requests in order, as "import <name>" or "export <name>".
    QStringList calls;
    // Each sendBlock call, as its slot and bytes.
    QList<QPair<quint64, QByteArray>> sent;
    // Every seam lambda captures this, so the area reaches this Fixture's storedNames, files,
    // calls and sent. The members it uses are declared above it, so they are built before the area
    // is.
    MacroArea area{MacroArea::Seams{
        .readNames = [this] { return storedNames; },
        .writeNames = [this](const QStringList& names) { storedNames = names; },
        .loadMacro = [this](const QString& name) { return files.value(name); },
        .saveMacro =
            [this](const QString& name, const QStringList& stored, int repeat) {
                // Saving refuses a name with no file, so only a macro that already has a file can
                // be stored. A stored file is the records followed by the repeat count as its last
                // line.
                if (!files.contains(name))
                    return false;
                files[name] = stored + QStringList{QString::number(repeat)};
                return true;
            },
        .createMacro =
            [this](const QString& name) {
                // A new macro's file holds only the repeat count 1, with no actions.
                files[name] = QStringList{QStringLiteral("1")};
                return true;
            },
        .deleteMacro = [this](const QString& name) { return files.remove(name) > 0; },
        .importMacro =
            [this](const QString& name) {
                // The request is logged before the outcome is checked, so every import call shows
                // in calls, whatever the outcome.
                calls << QStringLiteral("import ") + name;
                if (importOutcome == MacroArea::ImportOutcome::Imported)
                    files[name] = QStringList{QStringLiteral("1,Z"), QStringLiteral("2,Z"),
                                              QStringLiteral("3")};
                return importOutcome;
            },
        .exportMacro = [this](const QString& name) { calls << QStringLiteral("export ") + name; },
        .encode = {},
        .sendBlock =
            [this](const QByteArray& bytes, quint64 slot) {
                // Appends the slot and bytes exactly as the area passed them.
                sent.append({slot, bytes});
            },
    }};

    Fixture(const QStringList& names, const QMap<QString, QStringList>& macros)
        : storedNames(names), files(macros)
    {
        // init runs in the body, after the member initializers have filled storedNames and files
        // from the arguments, so it sees the given list.
        area.init();
    }

    // actions() is reached through a non-const reference because shown() itself is const.
    QStringList shown() const { return records(const_cast<MacroArea&>(area).actions()->actions()); }
};

// Five actions as type,info records (key down, delay, key up, per the spoken test's types 0 to 2),
// then a repeat count of 7.
const QStringList kFive{u"1,A"_s, u"0,50"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s, u"7"_s};

} // namespace

// Data-driven tests: each slot ending in _data fills the rows that the slot of the same name
// fetches.
class TestMacroArea : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void edits_data();
    void edits();
    void fullMacroTakesNoInsertion();
    void listOperations();
    void renames_data();
    void renames();
    void imports_data();
    void imports();
    void sendMacro_data();
    void sendMacro();
    void deCode_data();
    void deCode();
    void dirty();
    void selectionStaysOnWhatExists();
    void insertKeyDialog_data();
    void insertKeyDialog();
    void menus_data();
    void menus();
    void refusalTexts_data();
    void refusalTexts();
    void spoken_data();
    void spoken();
};

void TestMacroArea::load_data()
{
    // An empty list here means M gets no file at all.
    QTest::addColumn<QStringList>("file"); // empty: missing
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("repeat");
    QTest::newRow("five actions") << kFive << kFive.mid(0, 5) << 7;
    // The type 9 record and the line "x" are dropped, and the final "2" is taken as the repeat
    // count.
    QTest::newRow("records the editor cannot show are left out")
        << QStringList{u"9,X"_s, u"1,C"_s, u"x"_s, u"2,C"_s, u"2"_s}
        << QStringList{u"1,C"_s, u"2,C"_s} << 2;
    QTest::newRow("a repeat count that is no number is 0")
        << QStringList{u"1,C"_s, u"many"_s} << QStringList{u"1,C"_s} << 0;
    // A lone line is the repeat count: 99999999 is clamped to 65535, and there are no actions.
    QTest::newRow("a repeat count above the range is held to it")
        << QStringList{u"99999999"_s} << QStringList{} << 65535;
    // The load test first selects Other, whose repeat count is 4. A missing file for M then leaves
    // that 4 in place rather than resetting it.
    QTest::newRow("a missing file: no actions, the repeat count kept")
        << QStringList{} << QStringList{} << 4;
}

void TestMacroArea::load()
{
    QFETCH(QStringList, file);
    QFETCH(QStringList, shown);
    QFETCH(int, repeat);
    Fixture f({u"Other"_s, u"M"_s}, {{u"Other"_s, {u"1,Q"_s, u"4"_s}}});
    if (!file.isEmpty())
        f.files.insert(QStringLiteral("M"), file);
    // Selecting Other first loads a real macro, so each row shows what loading M replaces.
    f.area.select(0);
    f.area.select(1);
    QCOMPARE(f.shown(), shown);
    QCOMPARE(f.area.repeat(), repeat);
    // A fresh load selects no action.
    QCOMPARE(f.area.selectedAction(), -1);
    QVERIFY(!f.area.dirty());
}

void TestMacroArea::edits_data()
{
    // The action index selected before the edit; -1 means none.
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QStringList>("stored"); // empty: nothing stored
    QTest::addColumn<int>("selectedAfter");

    // Identity helper that only marks the lists below as full files, with the repeat count last.
    const auto five = [](const QStringList& list) { return list; };
    // Index 4, the key B release, is the last of five. After it goes, four remain and index 3
    // becomes the selection.
    QTest::newRow("delete the last: the one before is selected")
        << 4 << u"delete"_s << u""_s << five({u"1,A"_s, u"0,50"_s, u"2,A"_s, u"1,B"_s, u"7"_s})
        << 3;
    QTest::newRow("delete with none selected: nothing")
        << -1 << u"delete"_s << u""_s << QStringList{} << -1;
    // A new delay defaults to 50 and goes in before index 1. The selection index stays 1.
    QTest::newRow("a delay before the selected")
        << 1 << u"delay"_s << u""_s
        << five({u"1,A"_s, u"0,50"_s, u"0,50"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s, u"7"_s}) << 1;
    // With nothing selected, the delay is appended and becomes index 5.
    QTest::newRow("a delay at the end")
        << -1 << u"delay"_s << u""_s
        << five({u"1,A"_s, u"0,50"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s, u"0,50"_s, u"7"_s}) << 5;
    // A press and release of C are inserted at indexes 1 and 2. The selection moves from 1 to 3,
    // so it stays on the same delay.
    QTest::newRow("a key before the selected, which stays selected")
        << 1 << u"key"_s << u"C"_s
        << five({u"1,A"_s, u"1,C"_s, u"2,C"_s, u"0,50"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s, u"7"_s})
        << 3;
    // An empty key name is refused: nothing is stored and one refused signal is sent.
    QTest::newRow("no key pressed: refused") << 1 << u"key"_s << u""_s << QStringList{} << 1;
    // Code 3 puts the left button press and release after index 0, at 1 and 2. The selection
    // becomes 2.
    QTest::newRow("the left button after the selected")
        << 0 << u"insert"_s << u"3"_s
        << five({u"1,A"_s, u"3,MS-L"_s, u"4,MS-L"_s, u"0,50"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s,
                 u"7"_s})
        << 2;
    // Code 5 puts the right button after index 4, at 5 and 6. The selection becomes 6.
    QTest::newRow("the right button at the end")
        << 4 << u"insert"_s << u"5"_s
        << five({u"1,A"_s, u"0,50"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s, u"3,MS-R"_s, u"4,MS-R"_s,
                 u"7"_s})
        << 6;
    // Code 2 is no insertion, so nothing is stored and no refusal is sent.
    QTest::newRow("no such insertion") << 1 << u"insert"_s << u"2"_s << QStringList{} << 1;
    // The argument is "index=text", split at the '=' in the test body.
    QTest::newRow("a delay typed")
        << 1 << u"setDelay"_s << u"1=120"_s
        << five({u"1,A"_s, u"0,120"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s, u"7"_s}) << 1;
    // A delay of 70000 is clamped to 65535.
    QTest::newRow("a delay above the range is held to it")
        << 1 << u"setDelay"_s << u"1=70000"_s
        << five({u"1,A"_s, u"0,65535"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s, u"7"_s}) << 1;
    // Text that is no number leaves the delay at 50, but the macro is still saved once. That is
    // why the expected file equals kFive and is not empty.
    QTest::newRow("no number keeps the delay, and the macro is stored")
        << 1 << u"setDelay"_s << u"1=abc"_s << kFive << 1;
    // Index 9 lies past the five actions, so nothing changes or is saved.
    QTest::newRow("a delay past the actions: nothing")
        << 1 << u"setDelay"_s << u"9=5"_s << QStringList{} << 1;
    // A repeat count of 0 is stored as 1.
    QTest::newRow("Times 0 is 1") << -1 << u"times"_s << u"0"_s
                                  << five({u"1,A"_s, u"0,50"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s,
                                           u"1"_s})
                                  << -1;
    QTest::newRow("Times above the range")
        << -1 << u"times"_s << u"700000"_s
        << five({u"1,A"_s, u"0,50"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s, u"65535"_s}) << -1;
}

// Each edit is stored at once and tells which macro changed; a refused one says why.
void TestMacroArea::edits()
{
    QFETCH(int, selected);
    QFETCH(QString, edit);
    QFETCH(QString, argument);
    QFETCH(QStringList, stored);
    QFETCH(int, selectedAfter);
    Fixture f({u"M"_s}, {{u"M"_s, kFive}});
    f.area.select(0);
    // The selection is set before the spies are attached, so only the edit's signals are counted.
    f.area.setSelectedAction(selected);
    QSignalSpy saved(&f.area, &MacroArea::macroSaved);
    QSignalSpy refused(&f.area, &MacroArea::refused);

    if (edit == QLatin1String("delete"))
        f.area.removeAction();
    else if (edit == QLatin1String("delay"))
        f.area.insertAction(MacroArea::InsertDelay);
    else if (edit == QLatin1String("key"))
        f.area.insertKey(argument);
    else if (edit == QLatin1String("insert"))
        f.area.insertAction(argument.toInt());
    else if (edit == QLatin1String("setDelay"))
        f.area.setDelayText(argument.section(QLatin1Char('='), 0, 0).toInt(),
                            argument.section(QLatin1Char('='), 1));
    else if (edit == QLatin1String("times"))
        f.area.setRepeatText(argument);

    // An empty expectation means the file must still be exactly kFive.
    QCOMPARE(f.files.value(QStringLiteral("M")), stored.isEmpty() ? kFive : stored);
    // A stored edit sends exactly one macroSaved; any other edit sends none.
    QCOMPARE(saved.size(), stored.isEmpty() ? 0 : 1);
    if (!stored.isEmpty()) {
        QCOMPARE(saved.first().first().toString(), QStringLiteral("M"));
        // The shown actions must match the stored file without its repeat line.
        QCOMPARE(f.shown(), stored.mid(0, stored.size() - 1));
    }
    // Only the key row with no key name expects a refusal.
    QCOMPARE(refused.size(), edit == QLatin1String("key") && argument.isEmpty() ? 1 : 0);
    QCOMPARE(f.area.selectedAction(), selectedAfter);
    // Edits are stored at once, so none of them leaves the area dirty.
    QVERIFY(!f.area.dirty());
}

void TestMacroArea::fullMacroTakesNoInsertion()
{
    QStringList full;
    // Builds 61 key-A presses; with the repeat count, the file has 62 lines.
    for (int i = 0; i < 61; ++i)
        full << QStringLiteral("1,A");
    Fixture f({u"M"_s}, {{u"M"_s, full + QStringList{u"1"_s}}});
    f.area.select(0);
    // At 126 encoded bytes, checkRoom below reports no room, so each insertion is refused.
    QCOMPARE(f.area.encodedSize(), 126);
    QSignalSpy refused(&f.area, &MacroArea::refused);
    // Delay, left click and right click are each refused. Together with the checkRoom call this
    // gives four refusals.
    for (int what : {int(MacroArea::InsertDelay), int(MacroArea::InsertLeftClick),
                     int(MacroArea::InsertRightClick)})
        f.area.insertAction(what);
    QVERIFY(!f.area.checkRoom());
    QCOMPARE(refused.size(), 4);
    QCOMPARE(refused.first().first().toInt(), int(MacroArea::FullNotInserted));
    // The actions are unchanged after the refusals.
    QCOMPARE(f.shown(), full);
    // Deleting is not refused.
    f.area.setSelectedAction(0);
    // Removing is allowed when full. It stores 60 records plus the repeat count, 61 lines.
    f.area.removeAction();
    QCOMPARE(f.files.value(QStringLiteral("M")).size(), 61);
}

void TestMacroArea::listOperations()
{
    // Macro_0 has a file no list names: it is the user's still, and New passes it by.
    Fixture f({u"A"_s, u"B"_s},
              {{u"A"_s, kFive}, {u"B"_s, {u"1,C"_s, u"2,C"_s, u"1"_s}}, {u"Macro_0"_s, {u"1"_s}}});
    // Macro_0 has a file but is not in the list, so the list counts only two.
    QCOMPARE(f.area.names()->count(), 2);
    QSignalSpy deleted(&f.area, &MacroArea::macroDeleted);

    // New skips Macro_0 because a file by that name exists. It appends Macro_1, selects it at
    // index 2 and creates its file with only the repeat count.
    QCOMPARE(f.area.newMacro(), QStringLiteral("Macro_1"));
    QCOMPARE(f.storedNames, (QStringList{u"A"_s, u"B"_s, u"Macro_1"_s}));
    QCOMPARE(f.area.nameList(), f.storedNames);
    QCOMPARE(f.area.current(), 2);
    QCOMPARE(f.files.value(QStringLiteral("Macro_1")), QStringList{QStringLiteral("1")});

    // Deleting the middle one selects the one after it, and loads it.
    f.area.select(1);
    // With B at index 1 deleted, Macro_1 moves into index 1 and becomes current.
    f.area.deleteCurrent();
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.first().first().toString(), QStringLiteral("B"));
    QVERIFY(!f.files.contains(QStringLiteral("B")));
    QCOMPARE(f.storedNames, (QStringList{u"A"_s, u"Macro_1"_s}));
    QCOMPARE(f.area.currentName(), QStringLiteral("Macro_1"));
    // Deleting the last one selects the one before.
    f.area.deleteCurrent();
    QCOMPARE(f.area.currentName(), QStringLiteral("A"));
    QCOMPARE(f.shown(), kFive.mid(0, 5));
    f.area.deleteCurrent();
    QCOMPARE(f.area.current(), -1);
    QCOMPARE(f.storedNames, QStringList{});
    // Deleting from an empty list sends no macroDeleted, so the count stays at 3.
    f.area.deleteCurrent();
    QCOMPARE(deleted.size(), 3);

    // With nothing selected, export makes no request.
    f.area.exportCurrent();
    QCOMPARE(f.calls, QStringList{});

    // A full list takes no new macro and says why.
    QStringList hundred;
    // One hundred names fill the list.
    for (int i = 0; i < 100; ++i)
        hundred << QStringLiteral("N%1").arg(i);
    Fixture full(hundred, {});
    QSignalSpy refused(&full.area, &MacroArea::refused);
    // A full list makes New return an empty name.
    QCOMPARE(full.area.newMacro(), QString());
    full.area.importMacro();
    // New and Import each send a refusal. The second, from Import, must be TooManyMacros, and the
    // import seam is never reached.
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refused.at(1).first().toInt(), int(MacroArea::TooManyMacros));
    QCOMPARE(full.calls, QStringList{});
    QCOMPARE(full.storedNames, hundred);
}

void TestMacroArea::renames_data()
{
    QTest::addColumn<QString>("text");
    // Accepted means the rename succeeds. -2 means the rename fails with no refusal signal at all.
    QTest::addColumn<int>("refusal"); // Accepted: renamed
    QTest::newRow("a free name") << u"Fire"_s << int(MacroArea::Accepted);
    // Renaming to the current name returns false and sends nothing.
    QTest::newRow("unchanged: nothing, said or done") << u"A"_s << -2;
    QTest::newRow("empty") << u""_s << int(MacroArea::NameEmpty);
    QTest::newRow("another macro's") << u"B"_s << int(MacroArea::NameTaken);
    // Stray has a file but no list entry, and its name still counts as taken.
    QTest::newRow("a file's no list names") << u"Stray"_s << int(MacroArea::NameTaken);
    QTest::newRow("a path") << u"../A"_s << int(MacroArea::NameUnusable);
}

void TestMacroArea::renames()
{
    QFETCH(QString, text);
    QFETCH(int, refusal);
    Fixture f({u"A"_s, u"B"_s}, {{u"A"_s, kFive}, {u"B"_s, kFive}, {u"Stray"_s, kFive}});
    f.area.select(0);
    QSignalSpy renamed(&f.area, &MacroArea::macroRenamed);
    QSignalSpy refused(&f.area, &MacroArea::refused);
    // rename returns true only for an accepted name.
    QCOMPARE(f.area.rename(0, text), refusal == MacroArea::Accepted);
    if (refusal == MacroArea::Accepted) {
        QCOMPARE(renamed.size(), 1);
        // macroRenamed carries the old name, then the new one.
        QCOMPARE(renamed.first(), (QVariantList{QStringLiteral("A"), text}));
        QCOMPARE(f.storedNames, (QStringList{text, QStringLiteral("B")}));
        QCOMPARE(f.area.currentName(), text);
        return;
    }
    QCOMPARE(renamed.size(), 0);
    QCOMPARE(f.storedNames, (QStringList{u"A"_s, u"B"_s}));
    // Only the -2 row expects no refusal signal.
    QCOMPARE(refused.size(), refusal >= 0 ? 1 : 0);
    if (refusal >= 0)
        QCOMPARE(refused.first().first().toInt(), refusal);
}

void TestMacroArea::imports_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("shown");
    // The import takes the free name Macro_0 and inserts it before the selected B, at index 1.
    QTest::newRow("imported: before the selected, selected")
        << int(MacroArea::ImportOutcome::Imported) << QStringList{u"A"_s, u"Macro_0"_s, u"B"_s}
        << QStringList{u"1,Z"_s, u"2,Z"_s};
    // Cancelling still adds Macro_0 to the list, and it shows no actions.
    QTest::newRow("cancelled: an empty macro")
        << int(MacroArea::ImportOutcome::Cancelled) << QStringList{u"A"_s, u"Macro_0"_s, u"B"_s}
        << QStringList{};
    // A refused import leaves the list alone and B still shown.
    QTest::newRow("refused: nothing")
        << int(MacroArea::ImportOutcome::Refused) << QStringList{u"A"_s, u"B"_s} << kFive.mid(0, 5);
}

void TestMacroArea::imports()
{
    QFETCH(int, outcome);
    QFETCH(QStringList, names);
    QFETCH(QStringList, shown);
    Fixture f({u"A"_s, u"B"_s}, {{u"A"_s, kFive}, {u"B"_s, kFive}});
    f.importOutcome = MacroArea::ImportOutcome(outcome);
    // B is selected, so an inserted macro goes in at index 1.
    f.area.select(1);
    f.area.importMacro();
    // Every outcome asks the seam to import under Macro_0, since no file by that name exists.
    QCOMPARE(f.calls, QStringList{QStringLiteral("import Macro_0")});
    QCOMPARE(f.storedNames, names);
    QCOMPARE(f.area.names()->names(), names);
    QCOMPARE(f.shown(), shown);
    // Export uses whichever name is current afterwards: Macro_0, or B when the import was refused.
    f.area.exportCurrent();
    QCOMPARE(f.calls.last(), QStringLiteral("export ") + f.area.currentName());
}

void TestMacroArea::sendMacro_data()
{
    QTest::addColumn<QStringList>("file"); // empty: missing
    // The slot is a variant, either a number or text; sendMacro must read it as a number.
    QTest::addColumn<QVariant>("slot");
    QTest::addColumn<QByteArray>("bytes"); // hex; empty: nothing sent
    QTest::newRow("delays and keys")
        << QStringList{u"1,A"_s,     u"0,120"_s, u"2,A"_s,     u"0,0"_s,
                       u"1,LCtrl"_s, u"0,30"_s,  u"2,LCtrl"_s, u"1"_s}
        << QVariant(2) << QByteArray("0001 0C04 8104 03E0 81E0 0000");
    // The stored count 70000 is held to FFFF, and the slot text "11" is read as 11.
    QTest::newRow("the repeat count as stored, held to 16 bits")
        << QStringList{u"1,A"_s, u"2,A"_s, u"70000"_s} << QVariant(QStringLiteral("11"))
        << QByteArray("FFFF 0104 8104 0000");
    QTest::newRow("a missing file sends nothing") << QStringList{} << QVariant(2) << QByteArray();
    // Text that reads as no number names no slot, so nothing is sent.
    QTest::newRow("an unreadable slot names none")
        << QStringList{u"1,A"_s, u"2,A"_s, u"1"_s} << QVariant(QStringLiteral("x")) << QByteArray();
}

void TestMacroArea::sendMacro()
{
    QFETCH(QStringList, file);
    QFETCH(QVariant, slot);
    QFETCH(QByteArray, bytes);
    // No list is needed: sendMacro loads M by name through the load seam.
    Fixture f({}, {});
    if (!file.isEmpty())
        f.files.insert(QStringLiteral("M"), file);
    f.area.sendMacro(slot, QStringLiteral("M"));
    if (bytes.isEmpty()) {
        QCOMPARE(f.sent.size(), 0);
        return;
    }
    QCOMPARE(f.sent.size(), 1);
    // The slot given to sendBlock must equal the variant read as an unsigned number.
    QCOMPARE(f.sent.first().first, slot.toULongLong());
    // Both sides are normalized to upper-case, space-separated hex, so the spacing in the data
    // does not matter.
    QCOMPARE(f.sent.first().second.toHex(' ').toUpper(),
             QByteArray::fromHex(bytes).toHex(' ').toUpper());
}

void TestMacroArea::deCode_data()
{
    // Actions come as maps with type and info, or as "type,info" strings.
    QTest::addColumn<QVariantList>("actions");
    QTest::addColumn<QVariant>("repeat");
    QTest::addColumn<QByteArray>("bytes"); // hex
    const QVariantMap press{{u"type"_s, 1}, {u"info"_s, u"A"_s}};
    const QVariantMap release{{u"type"_s, 2}, {u"info"_s, u"A"_s}};
    QTest::newRow("as the editor holds them")
        << QVariantList{press, release} << QVariant(3) << QByteArray("0003 0104 8104 0000");
    QTest::newRow("as the files store them")
        << QVariantList{u"1,A"_s, u"0,50"_s, u"2,A"_s} << QVariant(u"1"_s)
        << QByteArray("0001 0504 8104 0000");
    // The number 42 and the map without a type produce no bytes. The repeat "x" is encoded as 0.
    QTest::newRow("what is neither is left out; no number repeats 0")
        << QVariantList{42, press, QVariantMap{{u"info"_s, u"A"_s}}, release} << QVariant(u"x"_s)
        << QByteArray("0000 0104 8104 0000");
}

void TestMacroArea::deCode()
{
    QFETCH(QVariantList, actions);
    QFETCH(QVariant, repeat);
    QFETCH(QByteArray, bytes);
    Fixture f({}, {});
    QByteArray got;
    // deCode returns one variant per byte; each is narrowed to a char to build the byte array.
    for (const QVariant& b : f.area.deCode(actions, repeat))
        got.append(char(b.toInt()));
    QCOMPARE(got.toHex(' '), QByteArray::fromHex(bytes).toHex(' '));
}

// Dirty: a recording not yet stopped; every other edit is stored at once.
void TestMacroArea::dirty()
{
    Fixture f({u"M"_s, u"N"_s}, {{u"M"_s, kFive}, {u"N"_s, kFive}});
    f.area.select(0);
    QSignalSpy changes(&f.area, &MacroArea::dirtyChanged);
    QSignalSpy saved(&f.area, &MacroArea::macroSaved);
    // Passing -1 to toggleRecord starts a recording, which makes the area dirty.
    f.area.toggleRecord(-1);
    QVERIFY(f.area.dirty());
    // Stopping with nothing recorded keeps the old actions and saves nothing.
    f.area.toggleRecord(-1); // nothing recorded: the macro as it was
    QVERIFY(!f.area.dirty());
    QCOMPARE(saved.size(), 0);
    QCOMPARE(f.shown(), kFive.mid(0, 5));

    f.area.toggleRecord(-1);
    // This single key-down is what replaces M's five actions. The expected file below has just
    // "1,A" and the kept repeat count 7.
    f.area.recordKey(true, 0x04, 0);
    QVERIFY(f.area.dirty());
    // Selecting another macro ends the recording and stores it first.
    f.area.select(1);
    QVERIFY(!f.area.dirty());
    QCOMPARE(saved.size(), 1);
    QCOMPARE(f.files.value(QStringLiteral("M")), (QStringList{u"1,A"_s, u"7"_s}));
    // Four dirty changes are expected: on, off, on, off.
    QCOMPARE(changes.size(), 4);
    f.area.load();
    QVERIFY(!f.area.dirty());
}

// The keys walk one past either end of a list, an empty one too.
void TestMacroArea::selectionStaysOnWhatExists()
{
    Fixture empty({}, {});
    // On an empty list, select(0) leaves nothing current.
    empty.area.select(0);
    QCOMPARE(empty.area.current(), -1);
    QCOMPARE(empty.area.currentName(), QString());

    Fixture f({u"M"_s, u"N"_s}, {{u"M"_s, kFive}});
    f.area.select(1);
    // Index 2 is past the two names, so the selection stays on 1.
    f.area.select(2);
    QCOMPARE(f.area.current(), 1);
    f.area.select(0);
    // With five actions, index 5 is held to 4.
    f.area.setSelectedAction(5);
    QCOMPARE(f.area.selectedAction(), 4);
    // N has no file, so it loads no actions, and selecting action 0 yields -1.
    f.area.select(1); // a missing file: no actions
    f.area.setSelectedAction(0);
    QCOMPARE(f.area.selectedAction(), -1);
    // Selecting -1 leaves no macro current.
    f.area.select(-1);
    QCOMPARE(f.area.current(), -1);
}

void TestMacroArea::insertKeyDialog_data()
{
    QTest::addColumn<QList<int>>("pressed"); // capture codes, in order
    // The OK key is compared with the captured codes, so a matching last code is not taken as the
    // key to insert.
    QTest::addColumn<int>("okKey");          // the key that pressed OK, −1 for the pointer
    QTest::addColumn<QString>("inserted");   // "" when refused for want of a key

    QTest::newRow("a key, OK by the pointer") << QList<int>{0x06} << -1 << u"C"_s;
    QTest::newRow("the last of several keys") << QList<int>{0x06, 0x07} << -1 << u"D"_s;
    // The capture sees the key that presses OK before OK acts: it is not the key to insert.
    QTest::newRow("OK by Enter, seen by the capture") << QList<int>{0x06, 0x28} << 0x28 << u"C"_s;
    // Repeats of the OK key are also passed over.
    QTest::newRow("OK by Enter held down (repeats)")
        << QList<int>{0x06, 0x28, 0x28, 0x28} << 0x28 << u"C"_s;
    // When OK comes from the pointer, a captured Enter is the key to insert.
    QTest::newRow("Enter chosen, OK by the pointer") << QList<int>{0x06, 0x28} << -1 << u"Enter"_s;
    // With only the OK key captured, no key remains to insert, and it is refused with NoKey.
    QTest::newRow("Enter alone, OK by Enter: no key") << QList<int>{0x28} << 0x28 << u""_s;
    QTest::newRow("mouse buttons are not keys") << QList<int>{0xF0, 0xF1} << -1 << u""_s;
    QTest::newRow("a code without a name is passed by") << QList<int>{0x06, 0x03} << -1 << u"C"_s;
    QTest::newRow("nothing pressed") << QList<int>{} << -1 << u""_s;
}

// The insert-key dialog shows the last key pressed, and OK inserts its press and release before
// the selected action; a refusal inserts nothing and says why.
void TestMacroArea::insertKeyDialog()
{
    QFETCH(QList<int>, pressed);
    QFETCH(int, okKey);
    QFETCH(QString, inserted);
    Fixture f({u"M"_s}, {{u"M"_s, kFive}});
    f.area.select(0);
    f.area.setSelectedAction(1);
    QSignalSpy refused(&f.area, &MacroArea::refused);

    // Action menu entry 2 opens the key dialog and returns true.
    QVERIFY(f.area.actionCommand(2));
    for (int code : pressed)
        f.area.insertInput(code);
    // The OK key is passed so the dialog can skip it among the captured codes.
    f.area.confirmInsert(okKey);

    if (inserted.isEmpty()) {
        QCOMPARE(f.files.value(u"M"_s), kFive);
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().first().toInt(), int(MacroArea::NoKey));
        return;
    }
    QCOMPARE(refused.size(), 0);
    QCOMPARE(f.area.insertName(), inserted);
    // The press and release go in before the selected index 1.
    QCOMPARE(f.files.value(u"M"_s), (QStringList{u"1,A"_s, u"1,"_s + inserted, u"2,"_s + inserted,
                                                 u"0,50"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s, u"7"_s}));
    // The dialog opens on the key it showed last.
    QVERIFY(f.area.actionCommand(2));
    f.area.confirmInsert(-1);
    QCOMPARE(f.files.value(u"M"_s).count(u"1,"_s + inserted), 2);
}

void TestMacroArea::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("opensDialog");
    // For macro Delete, M's file is gone, so files.value returns an empty list.
    QTest::addColumn<QStringList>("stored"); // the macro M's file afterwards; empty: deleted
    QTest::addColumn<QStringList>("calls");

    // Entry 0 removes the selected index 1, the delay.
    QTest::newRow("action Delete")
        << u"action"_s << 0 << false << QStringList{u"1,A"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s, u"7"_s}
        << QStringList{};
    // Entry 1 inserts a delay of 50 before index 1.
    QTest::newRow("action Insert Delay")
        << u"action"_s << 1 << false
        << QStringList{u"1,A"_s, u"0,50"_s, u"0,50"_s, u"2,A"_s, u"1,B"_s, u"2,B"_s, u"7"_s}
        << QStringList{};
    QTest::newRow("action Insert Key opens the dialog, inserts nothing yet")
        << u"action"_s << 2 << true << kFive << QStringList{};
    // Entry 4 inserts the middle button press and release after index 1, at 2 and 3.
    QTest::newRow("action Insert Middle Key")
        << u"action"_s << 4 << false << QStringList{u"1,A"_s, u"0,50"_s, u"3,MS-M"_s, u"4,MS-M"_s,
                                                    u"2,A"_s, u"1,B"_s,  u"2,B"_s,    u"7"_s}
        << QStringList{};
    // An entry past the menu changes nothing.
    QTest::newRow("action past the menu") << u"action"_s << 9 << false << kFive << QStringList{};
    QTest::newRow("macro Delete") << u"macro"_s << 0 << false << QStringList{} << QStringList{};
    // Import asks for the free name Macro_0. Its outcome, Cancelled by default, leaves M's file
    // untouched.
    QTest::newRow("macro Import") << u"macro"_s << 1 << false << kFive
                                  << QStringList{u"import Macro_0"_s};
    QTest::newRow("macro Export") << u"macro"_s << 2 << false << kFive
                                  << QStringList{u"export M"_s};
    // Entry 3 is past the macro menu and does nothing.
    QTest::newRow("macro past the menu") << u"macro"_s << 3 << false << kFive << QStringList{};
}

// The entries of the macro menu and of the action menu, by their position in the menu.
void TestMacroArea::menus()
{
    QFETCH(QString, menu);
    QFETCH(int, entry);
    QFETCH(bool, opensDialog);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, calls);
    Fixture f({u"M"_s}, {{u"M"_s, kFive}});
    f.area.select(0);
    f.area.setSelectedAction(1);

    // Only actionCommand reports whether a dialog opened.
    if (menu == QLatin1String("action"))
        QCOMPARE(f.area.actionCommand(entry), opensDialog);
    else
        f.area.menuCommand(entry);
    QCOMPARE(f.files.value(u"M"_s), stored);
    QCOMPARE(f.calls, calls);
}

void TestMacroArea::refusalTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("told");

    // A list of 27 texts, indexed by the refusal values, with only NoKey given.
    QStringList own(27);
    own[MacroArea::NoKey] = u"Keine Taste"_s;
    QTest::newRow("the language's text") << own << u"Keine Taste"_s;
    // An empty text falls back to the English one.
    QTest::newRow("an empty text: English")
        << QStringList(27) << u"Not inserted: no key was pressed."_s;
    // A list too short to hold the NoKey index falls back to English.
    QTest::newRow("a group too short: English")
        << QStringList{u"Macro Editor"_s} << u"Not inserted: no key was pressed."_s;
    QTest::newRow("no texts: English") << QStringList{} << u"Not inserted: no key was pressed."_s;
}

// A refusal is told in the editor's language, in English where the language has no text for it.
void TestMacroArea::refusalTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, told);
    Fixture f({u"M"_s}, {{u"M"_s, kFive}});
    f.area.select(0);
    // The texts are set after loading, before the refusal happens.
    f.area.setTexts(texts);
    QSignalSpy spy(&f.area, &MacroArea::refusedText);
    // An empty key name is refused with NoKey, and refusedText carries the chosen wording.
    f.area.insertKey(QString());
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toString(), told);
}

void TestMacroArea::spoken_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("other");
    // Types 0 to 4 each get a spoken form. Mouse buttons use the same down and up forms as keys.
    QTest::newRow("a delay") << 0 << u"Delay 55 ms"_s << u"Pause 55"_s;
    QTest::newRow("a key down") << 1 << u"55 down"_s << u"55 runter"_s;
    QTest::newRow("a key up") << 2 << u"55 up"_s << u"55 hoch"_s;
    QTest::newRow("a mouse button down") << 3 << u"55 down"_s << u"55 runter"_s;
    QTest::newRow("a mouse button up") << 4 << u"55 up"_s << u"55 hoch"_s;
}

// How a screen reader says an action, in English until the language's forms are given.
void TestMacroArea::spoken()
{
    QFETCH(int, type);
    QFETCH(QString, english);
    QFETCH(QString, other);
    // A MacroArea built with no seams is enough, since spoken uses none of them.
    MacroArea area;
    QCOMPARE(area.spoken(type, u"55"_s), english);
    // The three forms are for a delay, a down and an up, with %1 replaced by the action's info.
    area.setSpokenForms({u"Pause %1"_s, u"%1 runter"_s, u"%1 hoch"_s});
    QCOMPARE(area.spoken(type, u"55"_s), other);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMacroArea)
#include "tst_macroarea.moc"
