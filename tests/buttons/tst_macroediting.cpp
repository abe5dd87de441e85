// The macro editor's rules: what recording appends, the byte budget, where inserted actions go,
// and the names a macro may take.
#include "buttons/keycodestring.h"
#include "buttons/macroediting.h"

#include <QSettings>
#include <QTest>

using MacroEditing::Action;
using MacroEditing::Insertion;
using MacroEditing::NameRefusal;
using MacroEditing::Recorded;

// Registers Insertion and NameRefusal with Qt's meta-type system, which QTest::addColumn and
// QFETCH need before a data row can carry these types.
Q_DECLARE_METATYPE(Insertion)
Q_DECLARE_METATYPE(NameRefusal)

namespace {

// "1,A" records: the form the macro files keep.
QList<Action> actions(const QStringList& records)
{
    // Each record is dereferenced straight from parseRecord, so rows must hold only records that
    // parse; nothing is skipped here, unlike the helper in tst_macros.
    QList<Action> out;
    for (const QString& r : records)
        out << *MacroCode::parseRecord(r);
    return out;
}

// Writes each action back as "type,info", so what record() appended can be compared with plain
// strings such as "0,120".
QStringList records(const QList<Action>& list)
{
    QStringList out;
    for (const Action& a : list)
        out << QStringLiteral("%1,%2").arg(a.type).arg(a.info);
    return out;
}

// n actions alternating press and release of A, starting with a press.
QStringList pressRelease(int n)
{
    // For example, n = 3 gives 1,A 2,A 1,A, so an odd n leaves A held down, which the full-block
    // rows of record_data rely on.
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << (i % 2 ? QStringLiteral("2,A") : QStringLiteral("1,A"));
    return list;
}

QStringList chineseNames()
{
    // Index i of the names is read from key "i" of group keyCode, for the first kCount indices; a
    // missing index yields an empty string.
    QSettings ini(QStringLiteral(MOUSE_DATA_DIR "/i18n/ChineseSimplified.ini"),
                  QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("keyCode"));
    QStringList names;
    for (int i = 0; i < KeyCodeString::kCount; ++i)
        names << ini.value(QString::number(i)).toString();
    return names;
}

} // namespace

// Each private slot X_data builds a table of rows, and QTest runs X once per row.
class TestMacroEditing : public QObject {
    Q_OBJECT
private slots:
    void budget_data();
    void budget();
    void record_data();
    void record();
    void insertions_data();
    void insertions();
    void freeName_data();
    void freeName();
    void names_data();
    void names();
    void repeatOf_data();
    void repeatOf();
};

void TestMacroEditing::budget_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("hasRoom");

    // An empty list and a lone press both count 2 bytes; from there each action adds 2, so 60
    // actions give 124 and 61 give 126.
    QTest::newRow("empty") << QStringList() << 2 << true;
    QTest::newRow("one press") << QStringList{QStringLiteral("1,A")} << 2 << true;
    QTest::newRow("60 actions") << pressRelease(60) << 124 << true;
    // hasRoom is already false at 126 bytes: 61 alternating actions leave no room for another.
    QTest::newRow("61 actions: full") << pressRelease(61) << 126 << false;
    // 57 actions plus a 2000 ms delay and a release make 58 actions at 120 bytes, and the long
    // delay's 4 extra bytes bring that to 124, which still has room.
    QTest::newRow("a long delay counts 4 more")
        << (pressRelease(57) + QStringList{QStringLiteral("0,2000"), QStringLiteral("2,A")}) << 124
        << true;
    // With 59 actions the same tail reaches 124 + 4 = 128 bytes, and hasRoom turns false.
    QTest::newRow("a long delay past the budget")
        << (pressRelease(59) + QStringList{QStringLiteral("0,2000"), QStringLiteral("2,A")}) << 128
        << false;
}

void TestMacroEditing::budget()
{
    QFETCH(QStringList, actions);
    QFETCH(int, bytes);
    QFETCH(bool, hasRoom);
    // encodedSize and hasRoom are checked on the same freshly parsed list.
    QCOMPARE(MacroEditing::encodedSize(::actions(actions)), bytes);
    QCOMPARE(MacroEditing::hasRoom(::actions(actions)), hasRoom);
}

void TestMacroEditing::record_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("isDown");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("delays");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QStringList>("appended");
    QTest::addColumn<bool>("resetTicks");
    QTest::addColumn<bool>("full"); // dropped, or not all taken, for want of room

    const QStringList pressA{QStringLiteral("1,A")};
    // The first recorded action never gets a delay before it, even with delays on and 37 ticks
    // pending, but the ticks are still reset.
    QTest::newRow("first action: no delay, even with the switch")
        << QStringList() << true << 0x04 << 37 << true << false
        << QStringList{QStringLiteral("1,A")} << true << false;
    QTest::newRow("switch clear: no delay") << pressA << false << 0x04 << 12 << false << false
                                            << QStringList{QStringLiteral("2,A")} << true << false;
    // With delays on, each tick is 10 ms: 12 ticks make "0,120", placed before the key record.
    QTest::newRow("switch set: the ticks as milliseconds")
        << pressA << false << 0x04 << 12 << true << false
        << QStringList{QStringLiteral("0,120"), QStringLiteral("2,A")} << true << false;
    // Zero ticks still give a "0,0" delay record when delays are on; only the first action goes
    // without one.
    QTest::newRow("switch set, no tick: a delay of 0")
        << pressA << true << 0x05 << 0 << true << false
        << QStringList{QStringLiteral("0,0"), QStringLiteral("1,B")} << true << false;
    // Mouse buttons get their own types: 0xF0 pressed becomes "3,MS-L" and 0xF1 released becomes
    // "4,MS-R", while the modifier 0xE1 stays a plain key press, "1,LShift".
    QTest::newRow("a mouse button") << QStringList() << true << 0xF0 << 0 << false << false
                                    << QStringList{QStringLiteral("3,MS-L")} << true << false;
    QTest::newRow("a mouse button released")
        << QStringList{QStringLiteral("3,MS-R")} << false << 0xF1 << 3 << false << false
        << QStringList{QStringLiteral("4,MS-R")} << true << false;
    QTest::newRow("a modifier") << QStringList() << true << 0xE1 << 0 << false << false
                                << QStringList{QStringLiteral("1,LShift")} << true << false;
    // Code 0x86 has no name in the built-in table, so nothing is appended, not even the pending
    // delay, and resetTicks stays false.
    QTest::newRow("a code without a name: nothing")
        << pressA << true << 0x86 << 9 << true << false << QStringList() << false << false;
    // Names come from the table passed in: under the Chinese names, 0x4F is recorded as "1,→".
    QTest::newRow("the language's names") << QStringList() << true << 0x4F << 0 << false << true
                                          << QStringList{QString::fromUtf8("1,→")} << true << false;

    // At the budget only the release of a key held down goes in, without its delay, while the
    // block has room for it.
    const QStringList full = pressRelease(61); // 126 bytes, A held
    // pressRelease(61) ends on a press of A; at 126 bytes a new press is refused and full is set.
    QTest::newRow("full: a press is dropped")
        << full << true << 0x05 << 9 << true << false << QStringList() << false << true;
    // The held A may still be let go; its 9 ticks of delay are dropped so that the release fits.
    QTest::newRow("full: the release of the held key")
        << full << false << 0x04 << 9 << true << false << QStringList{QStringLiteral("2,A")} << true
        << false;
    // B is not down, so its release is refused just like a press.
    QTest::newRow("full: the release of a key not held")
        << full << false << 0x05 << 9 << true << false << QStringList() << false << true;
    QStringList brim{QStringLiteral("1,B")};
    brim << pressRelease(61); // 128 bytes, A and B held
    // With B pressed first, 62 actions fill 128 bytes; B's release would not fit, so it is dropped
    // with full set, though resetTicks is still true.
    QTest::newRow("block brimful: the release does not fit")
        << brim << false << 0x05 << 9 << true << false << QStringList() << true << true;
    // In this list A has 30 presses and 31 releases, so A does not count as held, and its release
    // at 126 bytes is refused.
    QTest::newRow("a key released as often as pressed is not held")
        << (pressRelease(60) + QStringList{QStringLiteral("2,A")}) << false << 0x04 << 0 << false
        << false << QStringList() << false << true;
}

void TestMacroEditing::record()
{
    QFETCH(QStringList, before);
    QFETCH(bool, isDown);
    QFETCH(int, code);
    QFETCH(int, ticks);
    QFETCH(bool, delays);
    QFETCH(bool, chinese);
    QFETCH(QStringList, appended);
    QFETCH(bool, resetTicks);
    QFETCH(bool, full);

    // record() takes its name table as an argument, so the rows can switch languages without any
    // global state.
    const QStringList names = chinese ? chineseNames() : KeyCodeString::builtInNames();
    // record() returns what to append rather than changing the list, so before is left as it was.
    const Recorded r = MacroEditing::record(actions(before), isDown, code, ticks, delays, names);
    QCOMPARE(records(r.append), appended);
    QCOMPARE(r.resetTicks, resetTicks);
    QCOMPARE(r.full, full);
    // Whatever was taken still fits the block.
    QVERIFY(MacroEditing::encodedSize(actions(before) + r.append) <= MacroEditing::kBlockBytes ||
            r.append.isEmpty());
}

void TestMacroEditing::insertions_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    QTest::addColumn<Insertion>("delay");
    QTest::addColumn<Insertion>("key");
    QTest::addColumn<Insertion>("mouseKey");
    QTest::addColumn<int>("afterDelete"); // selection once the selected action is deleted

    // In these rows a delay gives the selected index twice, a key gives the selected index and
    // that index plus two, and a mouse key gives one past the selection and that index plus two.
    QTest::newRow("action 3 of 5")
        << 5 << 3 << Insertion{3, 3} << Insertion{3, 5} << Insertion{4, 5} << 3;
    // With the last action selected, key and mouse key both give {5, 6}, as with no selection,
    // while a delay still gives {4, 4}.
    QTest::newRow("the last of 5")
        << 5 << 4 << Insertion{4, 4} << Insertion{5, 6} << Insertion{5, 6} << 3;
    QTest::newRow("the first of 5")
        << 5 << 0 << Insertion{0, 0} << Insertion{0, 2} << Insertion{1, 2} << 0;
    // No selection (-1), or a selection past the end (7), counts as the end: {5, 5} for a delay
    // and {5, 6} for the other two.
    QTest::newRow("none selected")
        << 5 << -1 << Insertion{5, 5} << Insertion{5, 6} << Insertion{5, 6} << -1;
    QTest::newRow("a selection past the end")
        << 5 << 7 << Insertion{5, 5} << Insertion{5, 6} << Insertion{5, 6} << 3;
    QTest::newRow("empty list") << 0 << -1 << Insertion{0, 0} << Insertion{0, 1} << Insertion{0, 1}
                                << -1;
    // Deleting the only action leaves nothing to select, hence -1.
    QTest::newRow("the only action")
        << 1 << 0 << Insertion{0, 0} << Insertion{1, 2} << Insertion{1, 2} << -1;
}

void TestMacroEditing::insertions()
{
    QFETCH(int, count);
    QFETCH(int, selected);
    QFETCH(Insertion, delay);
    QFETCH(Insertion, key);
    QFETCH(Insertion, mouseKey);
    QFETCH(int, afterDelete);
    QCOMPARE(MacroEditing::delayInsertion(count, selected), delay);
    QCOMPARE(MacroEditing::keyInsertion(count, selected), key);
    QCOMPARE(MacroEditing::mouseKeyInsertion(count, selected), mouseKey);
    // selectionAfterDelete takes the count after the deletion, hence count - 1; for example, the
    // last of 5 leaves 4, and index 4 becomes 3. Rows with no valid selection skip this check.
    if (selected >= 0 && selected < count)
        QCOMPARE(MacroEditing::selectionAfterDelete(count - 1, selected), afterDelete);
}

void TestMacroEditing::freeName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("free");
    QTest::addColumn<bool>("canAdd");
    QTest::addColumn<QStringList>("onDisk"); // macro files no list names
    QTest::addColumn<QString>("freeOnDisk"); // free in the list and on disk

    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred << QStringLiteral("Macro_%1").arg(i);
    // freeName gives the lowest Macro_N that is not yet used.
    QTest::newRow("empty list") << QStringList() << QStringLiteral("Macro_0") << true
                                << QStringList() << QStringLiteral("Macro_0");
    // With Macro_0 and Macro_2 taken, Macro_1 is free; once Macro_1 is also reported on disk, the
    // next free name is Macro_3.
    QTest::newRow("the gap between 0 and 2")
        << QStringList{QStringLiteral("Macro_2"), QStringLiteral("Macro_0")}
        << QStringLiteral("Macro_1") << true << QStringList{QStringLiteral("Macro_1")}
        << QStringLiteral("Macro_3");
    // Matching is case-sensitive: "macro_0" does not block Macro_0, and "Burst" is ignored.
    QTest::newRow("other names do not count")
        << QStringList{QStringLiteral("macro_0"), QStringLiteral("Burst")}
        << QStringLiteral("Macro_0") << true
        << QStringList{QStringLiteral("Macro_0"), QStringLiteral("Macro_2")}
        << QStringLiteral("Macro_1");
    // Macro_0 is the only free name from 0 to 99; when it is on disk, the search goes past 99 to
    // Macro_100.
    QTest::newRow("99 names") << hundred.mid(1) << QStringLiteral("Macro_0") << true
                              << QStringList{QStringLiteral("Macro_0")}
                              << QStringLiteral("Macro_100");
    // With Macro_0 to Macro_99 all taken, canAddMacro is false, yet freeName still names
    // Macro_100.
    QTest::newRow("100 names: full") << hundred << QStringLiteral("Macro_100") << false
                                     << QStringList() << QStringLiteral("Macro_100");
}

void TestMacroEditing::freeName()
{
    QFETCH(QStringList, names);
    QFETCH(QString, free);
    QFETCH(bool, canAdd);
    QFETCH(QStringList, onDisk);
    QFETCH(QString, freeOnDisk);
    QCOMPARE(MacroEditing::freeName(names), free);
    QCOMPARE(MacroEditing::canAddMacro(names), canAdd);
    // The overload takes a predicate that reports names already used on disk; a name is free only
    // when neither the list nor the predicate claims it.
    QCOMPARE(MacroEditing::freeName(names, [&](const QString& n) { return onDisk.contains(n); }),
             freeOnDisk);
}

void TestMacroEditing::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("accepted");       // as a rename in a list holding "Burst" and "Macro_0"
    QTest::addColumn<NameRefusal>("refusal"); // of a rename of "Macro_0" in that list

    QTest::newRow("a new name") << QStringLiteral("Sniper 2") << true << true << NameRefusal::None;
    QTest::newRow("non-ASCII") << QString::fromUtf8("连发") << true << true << NameRefusal::None;
    QTest::newRow("dots inside") << QStringLiteral("a.b..c") << true << true << NameRefusal::None;
    // "Burst" is valid but taken; the check is case-sensitive, so "burst" is accepted.
    QTest::newRow("taken") << QStringLiteral("Burst") << true << false << NameRefusal::Taken;
    QTest::newRow("taken, other case")
        << QStringLiteral("burst") << true << true << NameRefusal::None;
    // An empty name is invalid and is reported as Empty rather than Unusable.
    QTest::newRow("empty") << QString() << false << false << NameRefusal::Empty;
    QTest::newRow("the name list's filler")
        << QStringLiteral("quillmarker") << false << false << NameRefusal::Unusable;
    QTest::newRow("dot") << QStringLiteral(".") << false << false << NameRefusal::Unusable;
    QTest::newRow("dot dot") << QStringLiteral("..") << false << false << NameRefusal::Unusable;
    QTest::newRow("slash") << QStringLiteral("a/b") << false << false << NameRefusal::Unusable;
    QTest::newRow("backslash") << QStringLiteral("a\\b") << false << false << NameRefusal::Unusable;
    QTest::newRow("tab") << QStringLiteral("a\tb") << false << false << NameRefusal::Unusable;
    // Renaming Macro_0 to itself is reported as Unchanged, while acceptsName, which knows no old
    // name, refuses it as taken.
    QTest::newRow("unchanged") << QStringLiteral("Macro_0") << true << false
                               << NameRefusal::Unchanged;
    // Control characters such as tab and DEL are refused, as are path separators and the names "."
    // and "..".
    QTest::newRow("DEL") << QStringLiteral("a\x7f") << false << false << NameRefusal::Unusable;
}

void TestMacroEditing::names()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(bool, accepted);
    QCOMPARE(MacroEditing::isValidName(name), valid);
    QFETCH(NameRefusal, refusal);
    const QStringList list{QStringLiteral("Burst"), QStringLiteral("Macro_0")};
    QCOMPARE(MacroEditing::acceptsName(list, name), accepted);
    // Unlike acceptsName, nameRefusal is also told which name is being renamed, which is what lets
    // it tell Unchanged apart from Taken.
    QCOMPARE(MacroEditing::nameRefusal(list, QStringLiteral("Macro_0"), name), refusal);
}

void TestMacroEditing::repeatOf_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("repeat");
    QTest::newRow("5") << QStringLiteral("5") << 5;
    // repeatOf falls back to 1 for empty, zero, non-numeric or negative text, and clamps anything
    // above 65535 to 65535.
    QTest::newRow("empty: once") << QString() << 1;
    QTest::newRow("0: once") << QStringLiteral("0") << 1;
    QTest::newRow("00: once") << QStringLiteral("00") << 1;
    QTest::newRow("no number: once") << QStringLiteral("x") << 1;
    QTest::newRow("negative: once") << QStringLiteral("-3") << 1;
    QTest::newRow("the largest") << QStringLiteral("65535") << 65535;
    QTest::newRow("beyond: the largest") << QStringLiteral("70000") << 65535;
}

void TestMacroEditing::repeatOf()
{
    QFETCH(QString, typed);
    QFETCH(int, repeat);
    QCOMPARE(MacroEditing::repeatOf(typed), repeat);
}

// These tests need no application object; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_APPLESS_MAIN(TestMacroEditing)
#include "tst_macroediting.moc"
