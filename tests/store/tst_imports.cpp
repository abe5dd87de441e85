// Imports of profiles and macros from files the user chose: only a regular file of bounded size is
// read, without blocking; only a profile or a macro is taken; anything else changes no file.
#include "tests/support/badfiles.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/modulescopy.h"

#include "store/macrofiles.h"
#include "store/profiles.h"
#include "store/settingsstore.h"

#include <QtTest>

namespace {

// A path relative to the modules folder, so the chosen file lies beside that folder rather than
// inside it.
const QString Chosen = QStringLiteral("../chosen");
using Outcome = ImportResult::Outcome;

// Slots count from 0 and files from 1: slot 2 is setting/p3.bin.
QString slotFile(int slot)
{
    return QStringLiteral("setting/p%1.bin").arg(slot + 1);
}

// The factory profile with its own marks: what an exported profile looks like.
QByteArray exported(const ModulesCopy& m)
{
    QByteArray bytes = m.read(QStringLiteral("setting/pD.bin"));
    // reportRate 0 instead of the factory's 3 makes the exported profile differ from the slot it
    // is imported into.
    bytes.replace("reportRate=3", "reportRate=0");
    return bytes;
}

// Rewrites entries 0 to 15 of [mouseKeyMatrix] as "n=entry". Each search starts at the section
// header, so keys with the same number in earlier sections stay. For example, entry "2, 0, 4, 0"
// makes every entry "n=2, 0, 4, 0". All sixteen keys must be present below the header.
QByteArray withMatrix(QByteArray profile, const QByteArray& entry)
{
    for (int n = 0; n < 16; ++n) {
        const qsizetype at = profile.indexOf("\n" + QByteArray::number(n) + "=",
                                             profile.indexOf("[mouseKeyMatrix]"));
        const qsizetype end = profile.indexOf('\n', at + 1);
        profile.replace(at + 1, end - at - 1, QByteArray::number(n) + "=" + entry);
    }
    return profile;
}

// total=3 matches the three records 0 to 2, which the importer checks.
const QByteArray kMacro = "[config]\nindex=0\ntotal=3\nrepeat=2\ndid=-1\n\n[macro]\n0=\"1,A\"\n"
                          "1=\"0,25\"\n2=\"2,A\"\n";

} // namespace

// Lets QTest use Refusal as a column type.
Q_DECLARE_METATYPE(Refusal)

class TestImports : public QObject {
    Q_OBJECT

private slots:
    void profileFromBadFile_data();
    void profileFromBadFile();
    void profileFromText_data();
    void profileFromText();
    void macroFromBadFile_data();
    void macroFromBadFile();
    void macroFromText_data();
    void macroFromText();
    void macroNeverReplacesOne();
};

void TestImports::profileFromBadFile_data()
{
    QTest::addColumn<BadFile>("kind");
    QTest::addColumn<Refusal>("refusal");
    // One row per kind of bad file: empty counts as not a profile, while a FIFO and a directory
    // are refused as not regular files.
    const QList<QPair<BadFile, Refusal>> rows = {
        {BadFile::Garbage, Refusal::ImportNotAProfile},
        {BadFile::Empty, Refusal::ImportNotAProfile},
        {BadFile::Huge, Refusal::ImportTooLarge},
        {BadFile::Fifo, Refusal::ImportNotARegularFile},
        {BadFile::Directory, Refusal::ImportNotARegularFile},
        {BadFile::Vanished, Refusal::ImportUnreadable},
    };
    for (const auto& [kind, refusal] : rows)
        QTest::newRow(badFileName(kind)) << kind << refusal;
}

// Returns at once (a FIFO would block an open for reading until a writer came), changes no file,
// and the slot reads as before.
void TestImports::profileFromBadFile()
{
    QFETCH(BadFile, kind);
    QFETCH(Refusal, refusal);
    ModulesCopy m;
    QVERIFY(m.isValid());
    QVERIFY(makeBadFile(m.file(Chosen), kind));
    const auto before = m.snapshot();
    SettingsStore store(m.dir());
    // Slot 1 is made current, so getData below reads the slot the import aimed at.
    store.setCurrentProfile(1);
    FakeDialogs dialogs;
    dialogs.answers = {m.file(Chosen)};

    const ImportResult result = Profiles(store, dialogs).importProfile(1);
    QCOMPARE(result.outcome, Outcome::Refused);
    QCOMPARE(result.refusal, refusal);
    // Snapshot equality shows that no file was written, not even part of one.
    QCOMPARE(m.snapshot(), before);
    // The slot still gives 3, its value before the import.
    QCOMPARE(store.getData(QStringLiteral("mouse/reportRate"), false).toString(),
             QStringLiteral("3"));
    // The bridge's form says the same.
    dialogs.answers = {m.file(Chosen)};
    // The answers are set again for the second dialog, and loadProfile reports the same refusal as
    // false.
    QVERIFY(!Profiles(store, dialogs).loadProfile(1));
    QCOMPARE(m.snapshot(), before);
}

void TestImports::profileFromText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Refusal>("refusal"); // Count: imported
    const ModulesCopy m;
    const QByteArray good = exported(m);
    // Every entry becomes 2, 0, 4, 0, so none has 0 first and 240 third, which is the left click
    // checked below.
    const QByteArray noLeft = withMatrix(good, "2, 0, 4, 0");

    QTest::newRow("an exported profile") << good << Refusal::Count;
    // Same as noLeft, but with entry 2 made a left click: one such entry is enough.
    QTest::newRow("left click on button 3 only")
        << withMatrix(good, "2, 0, 4, 0").replace("\n2=2, 0, 4, 0", "\n2=0, 0, 240, 0")
        << Refusal::Count;
    // A file with a single matrix entry is accepted; the other entries come from the factory
    // profile when the slot is read.
    QTest::newRow("one entry: the rest is the factory's")
        << QByteArray("[mouseKeyMatrix]\n5=2, 0, 4, 0\n") << Refusal::Count;
    QTest::newRow("no button clicks left") << noLeft << Refusal::ImportNoLeftClick;
    QTest::newRow("plain text") << QByteArray("hello, world\n") << Refusal::ImportNotAProfile;
    QTest::newRow("settings of something else")
        << QByteArray("[config]\ntotal=1\nrepeat=1\n[macro]\n0=\"1,A\"\n")
        << Refusal::ImportNotAProfile;
    // Entries need four values; three values make the file not a profile.
    QTest::newRow("entries of three values")
        << QByteArray("[mouseKeyMatrix]\n0=0, 0, 240\n1=0, 0, 241\n") << Refusal::ImportNotAProfile;
    // Trailing noise rejects the whole file, even after a valid profile.
    QTest::newRow("a profile with noise after it")
        << good + "\n" + noise(512) << Refusal::ImportNotAProfile;
    QTest::newRow("cut inside a section name")
        << QByteArray("[mouseKeyMatrix]\n0=0, 0, 240, 0\n[mou") << Refusal::ImportNotAProfile;
}

void TestImports::profileFromText()
{
    QFETCH(QByteArray, text);
    QFETCH(Refusal, refusal);
    ModulesCopy m;
    QVERIFY(m.isValid());
    QVERIFY(m.write(Chosen, text));
    auto expected = m.snapshot();
    SettingsStore store(m.dir());
    FakeDialogs dialogs;
    dialogs.answers = {m.file(Chosen)};

    const ImportResult result = Profiles(store, dialogs).importProfile(2);
    // Count is no refusal here: it marks the rows that must import.
    if (refusal != Refusal::Count) {
        QCOMPARE(result.outcome, Outcome::Refused);
        QCOMPARE(result.refusal, refusal);
    } else {
        QCOMPARE(result.outcome, Outcome::Imported);
        // The slot file must hold the chosen bytes unchanged, even for the one-entry row, whose
        // missing entries are filled in only when the slot is read below.
        expected[QStringLiteral("modules/") + slotFile(2)] = text;
        // What the slot gives the pages: some button clicks left.
        store.setCurrentProfile(2);
        bool left = false;
        // Each of the 16 entries must read as four values, and at least one must be a left click,
        // with 0 first and 240 third, e.g. "0, 0, 240, 0".
        for (int n = 0; n < 16; ++n) {
            const QVariantList e =
                store.getDataList(QStringLiteral("mouseKeyMatrix/%1").arg(n), false);
            QCOMPARE(e.size(), 4);
            left = left || (e[0].toInt() == 0 && e[2].toInt() == 240);
        }
        QVERIFY(left);
    }
    QCOMPARE(m.snapshot(), expected);
}

void TestImports::macroFromBadFile_data()
{
    profileFromBadFile_data();
}

void TestImports::macroFromBadFile()
{
    QFETCH(BadFile, kind);
    QFETCH(Refusal, refusal);
    // Macro import reports not-a-macro where profile import reports not-a-profile; the other
    // refusals are the same.
    if (refusal == Refusal::ImportNotAProfile)
        refusal = Refusal::ImportNotAMacro;
    ModulesCopy m;
    QVERIFY(m.isValid());
    QVERIFY(makeBadFile(m.file(Chosen), kind));
    const auto before = m.snapshot();
    SettingsStore store(m.dir());
    FakeDialogs dialogs;
    dialogs.answers = {m.file(Chosen)};
    MacroFiles macros(store, dialogs);

    const ImportResult result = macros.importMacro(QStringLiteral("New"));
    QCOMPARE(result.outcome, Outcome::Refused);
    QCOMPARE(result.refusal, refusal);
    QCOMPARE(m.snapshot(), before);
    // Nothing was stored under New, so loading it yields an empty list.
    QVERIFY(macros.loadMacroIni(QStringLiteral("New")).isEmpty());
}

void TestImports::macroFromText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("imported");

    QTest::newRow("a macro") << kMacro << true;
    // A macro with no actions is valid, and so is a delay of 2.5 milliseconds.
    QTest::newRow("no actions") << QByteArray("[config]\ntotal=0\nrepeat=1\n") << true;
    QTest::newRow("a fraction of a millisecond")
        << QByteArray("[config]\ntotal=1\nrepeat=1\n[macro]\n0=\"0,2.5\"\n") << true;
    // total must match the records, so 4 with records 0 to 2 is refused.
    QTest::newRow("total beyond the records")
        << QByteArray(kMacro).replace("total=3", "total=4") << false;
    // Refused on the count alone, with no records present to compare against.
    QTest::newRow("total beyond any macro")
        << QByteArray("[config]\ntotal=100000\nrepeat=1\n") << false;
    QTest::newRow("negative total") << QByteArray("[config]\ntotal=-1\nrepeat=1\n") << false;
    QTest::newRow("no repeat count") << QByteArray(kMacro).replace("repeat=2\n", "") << false;
    QTest::newRow("negative delay") << QByteArray(kMacro).replace("0,25", "0,-25") << false;
    QTest::newRow("delay not a number") << QByteArray(kMacro).replace("0,25", "0,nan") << false;
    QTest::newRow("unknown action") << QByteArray(kMacro).replace("1,A", "7,A") << false;
    QTest::newRow("action without a key") << QByteArray(kMacro).replace("1,A", "1,") << false;
    QTest::newRow("a profile") << ModulesCopy().read(QStringLiteral("setting/pD.bin")) << false;
    QTest::newRow("a macro with noise after it") << kMacro + noise(300) << false;
}

void TestImports::macroFromText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, imported);
    ModulesCopy m;
    QVERIFY(m.isValid());
    QVERIFY(m.write(Chosen, text));
    auto expected = m.snapshot();
    SettingsStore store(m.dir());
    FakeDialogs dialogs;
    dialogs.answers = {m.file(Chosen)};
    MacroFiles macros(store, dialogs);

    const ImportResult result = macros.importMacro(QStringLiteral("Burst"));
    QCOMPARE(result.imported(), imported);
    if (imported) {
        expected[QStringLiteral("modules/macro/Burst.bin")] = text;
        const QStringList loaded = macros.loadMacroIni(QStringLiteral("Burst"));
        // The loaded list has total + 1 strings, one of them the repeat count: kMacro with total=3
        // gives 4, and macroNeverReplacesOne's total=0, repeat=7 gives just "7".
        QCOMPARE(loaded.size(), QSettings(m.file(Chosen), QSettings::IniFormat)
                                        .value(QStringLiteral("config/total"))
                                        .toInt() +
                                    1);
    } else {
        // Every refused row gives ImportNotAMacro, whatever its flaw.
        QCOMPARE(result.refusal, Refusal::ImportNotAMacro);
    }
    QCOMPARE(m.snapshot(), expected);
}

// A macro file of the name, listed or not, may be the user's: the import refuses and keeps it.
void TestImports::macroNeverReplacesOne()
{
    ModulesCopy m;
    QVERIFY(m.isValid());
    QVERIFY(m.write(Chosen, kMacro));
    // Mine.bin exists on disk; whether the store lists it does not matter.
    QVERIFY(m.write(QStringLiteral("macro/Mine.bin"), "[config]\ntotal=0\nrepeat=7\n"));
    const auto before = m.snapshot();
    SettingsStore store(m.dir());
    FakeDialogs dialogs;
    dialogs.answers = {m.file(Chosen)};
    MacroFiles macros(store, dialogs);

    const ImportResult result = macros.importMacro(QStringLiteral("Mine"));
    QCOMPARE(result.outcome, Outcome::Refused);
    QCOMPARE(result.refusal, Refusal::ImportNameTaken);
    QCOMPARE(m.snapshot(), before);
    // The user's file still loads as its repeat count 7 and nothing else.
    QCOMPARE(macros.loadMacroIni(QStringLiteral("Mine")), QStringList{QStringLiteral("7")});
}

QTEST_GUILESS_MAIN(TestImports)
#include "tst_imports.moc"
