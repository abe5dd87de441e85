/*
 * Drives MacroFiles, which keeps each macro as an INI file "macro/<name>.bin" in a ModulesCopy
 * directory and records in the SettingsStore profiles which buttons use which macro. Every test
 * builds a fresh copy, a store over it and a FakeDialogs whose queued answers stand in for file
 * pickers. A row with no answer behaves as cancelled, and each request is recorded in asked. A
 * loaded macro is its records followed by its repeat count. Damaged or unusable files, and names
 * that would leave the macro folder, must load as missing and change nothing, which the snapshots
 * taken before and after the calls check.
 */
#include "tests/support/badfiles.h"
#include "tests/support/modulescopy.h"

#include "store/macrofiles.h"
#include "store/settingsstore.h"
#include "tests/support/fakedialogs.h"

#include <QtTest>

namespace {

QString macroFile(const ModulesCopy& m, const QString& name)
{
    // The file a macro name maps to: "M" becomes macro/M.bin.
    return m.file(QStringLiteral("macro/") + name + QStringLiteral(".bin"));
}

// Assigns macro slot `slot` (named `name`) to `button` of a profile slot.
void assignMacro(SettingsStore& store, int profile, int button, int slot, const QString& name)
{
    // {4, 0, slot, 0} is how a button pointing at a macro slot is written here. The leading 4 is
    // what the tests below check to tell that a button still holds a macro.
    QSettings& p = *store.profileSettings(profile);
    p.setValue(QStringLiteral("mouseKeyMatrix/%1").arg(button), QVariantList{4, 0, slot, 0});
    p.setValue(QStringLiteral("mouseMacroKey/%1").arg(slot), name);
}

QStringList entry(SettingsStore& store, int profile, int button)
{
    // Reads the entry back as strings, so the ints written by assignMacro compare as "4", "0" and
    // so on.
    return store.profileSettings(profile)
        ->value(QStringLiteral("mouseKeyMatrix/%1").arg(button))
        .toStringList();
}

} // namespace

class TestMacroFiles : public QObject {
    Q_OBJECT

private slots:
    void createSaveLoad()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        MacroFiles macros(store, dialogs);
        const QString M = QStringLiteral("M");

        // A new macro has no records, so it loads as just its repeat count "1". Its file starts
        // with did -1 and index 0.
        QCOMPARE(macros.createMacroIni(M, 0), QVariant(true));
        QCOMPARE(macros.loadMacroIni(M), QStringList{QStringLiteral("1")});
        const QSettings created(macroFile(m, M), QSettings::IniFormat);
        QCOMPARE(created.value(QStringLiteral("config/did")).toInt(), -1);
        QCOMPARE(created.value(QStringLiteral("config/index")).toUInt(), 0u);

        const QStringList five{QStringLiteral("1,A"), QStringLiteral("0,50"), QStringLiteral("2,A"),
                               QStringLiteral("3,MS-L"), QStringLiteral("4,MS-L")};
        // The third argument is the repeat count and comes back as the last element, so five
        // records and a repeat of 5 load as six strings.
        QCOMPARE(macros.saveMacroIni(M, five, 5), QVariant(true));
        QCOMPARE(macros.loadMacroIni(M), five + QStringList{QStringLiteral("5")});

        // Two over five leaves two; a key named "," survives the INI quoting.
        const QStringList two{QStringLiteral("1,,"), QStringLiteral("2,,")};
        // The repeat count may also be given as a string.
        QCOMPARE(macros.saveMacroIni(M, two, QStringLiteral("3")), QVariant(true));
        QCOMPARE(macros.loadMacroIni(M), two + QStringList{QStringLiteral("3")});
        // After a shorter save the file holds only macro/0 and macro/1; the old keys from 2 upward
        // are removed, not left behind.
        QCOMPARE(valueOnDisk(macroFile(m, M), QStringLiteral("macro/2")), QVariant());
        QCOMPARE(valueOnDisk(macroFile(m, M), QStringLiteral("macro/1")).toString(), two.at(1));

        // Saving refuses a macro with no file instead of creating one, and loading such a name
        // gives an empty list, not even a repeat count.
        QCOMPARE(macros.saveMacroIni(QStringLiteral("none"), two, 1), QVariant(false));
        QVERIFY(!QFileInfo::exists(macroFile(m, QStringLiteral("none"))));
        QVERIFY(macros.loadMacroIni(QStringLiteral("none")).isEmpty());

        QCOMPARE(macros.deleteMacroIni(M), QVariant(true));
        QVERIFY(!QFileInfo::exists(macroFile(m, M)));
        // Deleting twice: the second call finds no file and returns false.
        QCOMPARE(macros.deleteMacroIni(M), QVariant(false));
    }

    void damagedMacroFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("loaded");

        // A file with no usable config loads as a repeat count of "0", unlike a new macro's "1".
        const QString zero = QStringLiteral("0");
        // The records there are, not empty ones the count makes up (a save would keep them).
        QTest::newRow("total beyond the records")
            << QByteArray("[config]\ntotal=3\nrepeat=2\n[macro]\n0=\"1,A\"\n1=\"2,A\"\n")
            << QStringList{QStringLiteral("1,A"), QStringLiteral("2,A"), QStringLiteral("2")};
        QTest::newRow("a record missing in between")
            << QByteArray("[config]\ntotal=3\nrepeat=2\n[macro]\n0=\"1,A\"\n2=\"2,A\"\n")
            << QStringList{QStringLiteral("1,A"), QStringLiteral("2,A"), QStringLiteral("2")};
        QTest::newRow("total 1022, two records")
            << QByteArray("[config]\ntotal=1022\nrepeat=1\n[macro]\n0=\"1,A\"\n1=\"2,A\"\n")
            << QStringList{QStringLiteral("1,A"), QStringLiteral("2,A"), QStringLiteral("1")};
        // Delays that are no count of milliseconds load as 0; the others as they are.
        QTest::newRow("delays")
            << QByteArray("[config]\ntotal=7\nrepeat=1\n[macro]\n0=\"0,nan\"\n1=\"0,-20\"\n"
                          "2=\"0,inf\"\n3=\"0,1e999\"\n4=\"0,abc\"\n5=\"0,2.5\"\n6=\"0,70\"\n")
            << QStringList{QStringLiteral("0,0"),  QStringLiteral("0,0"), QStringLiteral("0,0"),
                           QStringLiteral("0,0"),  QStringLiteral("0,0"), QStringLiteral("0,2.5"),
                           QStringLiteral("0,70"), QStringLiteral("1")};
        // A negative or non-numeric total gives no records at all, even when a record key is
        // present, leaving only the repeat count.
        QTest::newRow("negative total")
            << QByteArray("[config]\ntotal=-5\nrepeat=1\n") << QStringList{QStringLiteral("1")};
        QTest::newRow("total not a number")
            << QByteArray("[config]\ntotal=lots\nrepeat=1\n[macro]\n0=\"1,A\"\n")
            << QStringList{QStringLiteral("1")};
        // A record written without quotes loads the same as a quoted one.
        QTest::newRow("unquoted record")
            << QByteArray("[config]\ntotal=1\nrepeat=1\n[macro]\n0=1,A\n")
            << QStringList{QStringLiteral("1,A"), QStringLiteral("1")};
        QTest::newRow("no config") << QByteArray("\x01\x02garbage\xff") << QStringList{zero};
        QTest::newRow("empty file") << QByteArray() << QStringList{zero};
    }

    void damagedMacroFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, loaded);
        ModulesCopy m;
        QVERIFY(m.isValid());
        QVERIFY(m.write(QStringLiteral("macro/D.bin"), file));
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        QCOMPARE(MacroFiles(store, dialogs).loadMacroIni(QStringLiteral("D")), loaded);
    }

    // A macro file that cannot be read without harm loads as a missing one, at once.
    void unusableMacroFile_data()
    {
        QTest::addColumn<BadFile>("kind");
        // BadFile and makeBadFile create an oversized file, a FIFO or a directory at the macro's
        // path. Reading any of them must neither hang nor be attempted.
        for (BadFile kind : {BadFile::Huge, BadFile::Fifo, BadFile::Directory})
            QTest::newRow(badFileName(kind)) << kind;
    }

    void unusableMacroFile()
    {
        QFETCH(BadFile, kind);
        ModulesCopy m;
        QVERIFY(m.isValid());
        QVERIFY(makeBadFile(m.file(QStringLiteral("macro/D.bin")), kind));
        const auto before = m.snapshot();
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        MacroFiles macros(store, dialogs);
        QVERIFY(macros.loadMacroIni(QStringLiteral("D")).isEmpty());
        // An equal snapshot shows the failed load wrote nothing into the copy.
        QCOMPARE(m.snapshot(), before);
    }

    void absurdTotalIsBounded()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        // The total is INT_MAX, and there are MaxRecords + 10 real records. The result is
        // MaxRecords records plus the repeat count, so the cap holds against both the stated total
        // and the keys actually present.
        QByteArray text = "[config]\ntotal=2147483647\nrepeat=1\n[macro]\n";
        for (int i = 0; i < MacroFiles::MaxRecords + 10; ++i)
            text += QByteArray::number(i) + "=\"1,A\"\n";
        QVERIFY(m.write(QStringLiteral("macro/Big.bin"), text));
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        const QStringList loaded = MacroFiles(store, dialogs).loadMacroIni(QStringLiteral("Big"));
        QCOMPARE(loaded.size(), MacroFiles::MaxRecords + 1);
        QCOMPARE(loaded.last(), QStringLiteral("1"));
    }

    void renameRewritesSlotsZeroToFive()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        MacroFiles macros(store, dialogs);
        macros.createMacroIni(QStringLiteral("M"), 0);
        // Profiles 0 and 5 are inside the slots that are rewritten; profile 7 is outside them and
        // must keep the old name.
        for (int profile : {0, 5, 7})
            assignMacro(store, profile, 2, 2, QStringLiteral("M"));
        // A slot naming another macro must not be touched by the rename.
        assignMacro(store, 0, 6, 6, QStringLiteral("Other"));

        QCOMPARE(macros.modifyMacroNameUpdateProfile(QStringLiteral("M"), QStringLiteral("N")),
                 QVariant(true));
        QVERIFY(!QFileInfo::exists(macroFile(m, QStringLiteral("M"))));
        QVERIFY(QFileInfo::exists(macroFile(m, QStringLiteral("N"))));
        auto slotName = [&](int profile, int slot) {
            return store.profileSettings(profile)
                ->value(QStringLiteral("mouseMacroKey/%1").arg(slot))
                .toString();
        };
        QCOMPARE(slotName(0, 2), QStringLiteral("N"));
        QCOMPARE(slotName(5, 2), QStringLiteral("N"));
        QCOMPARE(slotName(7, 2), QStringLiteral("M"));
        QCOMPARE(slotName(0, 6), QStringLiteral("Other"));

        // Onto an existing name: the profiles are rewritten, the file is not renamed.
        macros.createMacroIni(QStringLiteral("Other"), 0);
        // With the target name taken, the call returns false yet the profiles already point to
        // "Other", while N.bin stays under its old name.
        QCOMPARE(macros.modifyMacroNameUpdateProfile(QStringLiteral("N"), QStringLiteral("Other")),
                 QVariant(false));
        QCOMPARE(slotName(0, 2), QStringLiteral("Other"));
        QVERIFY(QFileInfo::exists(macroFile(m, QStringLiteral("N"))));

        // A missing macro changes nothing.
        QCOMPARE(macros.modifyMacroNameUpdateProfile(QStringLiteral("Gone"), QStringLiteral("X")),
                 QVariant(false));
        QCOMPARE(slotName(0, 6), QStringLiteral("Other"));
    }

    // Qt remembers the content of a settings file it has read; a renamed macro taking the name of a
    // deleted one (same size, same time) must still be read afresh.
    void renamedMacroIsNotTheDeletedOne()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        MacroFiles macros(store, dialogs);
        for (const QString& name : {QStringLiteral("A"), QStringLiteral("B")})
            macros.createMacroIni(name, 0);
        // A and B get one record of equal length, so the two files come out the same size, which
        // is checked below.
        macros.saveMacroIni(QStringLiteral("A"), {QStringLiteral("1,X")}, 1);
        macros.saveMacroIni(QStringLiteral("B"), {QStringLiteral("1,Y")}, 1);
        QCOMPARE(macros.loadMacroIni(QStringLiteral("A")).first(), QStringLiteral("1,X"));
        const QFileInfo a(macroFile(m, QStringLiteral("A")));
        QCOMPARE(QFileInfo(macroFile(m, QStringLiteral("B"))).size(), a.size());
        const QDateTime aTime = a.lastModified();
        {
            QFile b(macroFile(m, QStringLiteral("B")));
            QVERIFY(b.open(QIODevice::ReadWrite));
            // B's modification time is set to A's, so after the rename the new A matches the
            // deleted A in both size and time. Only rereading the content tells them apart.
            QVERIFY(b.setFileTime(aTime, QFileDevice::FileModificationTime));
        }
        QCOMPARE(macros.deleteMacroIni(QStringLiteral("A")), QVariant(true));
        QCOMPARE(macros.modifyMacroNameUpdateProfile(QStringLiteral("B"), QStringLiteral("A")),
                 QVariant(true));
        // "1,Y" proves the renamed B was read, not A's content remembered from the earlier load.
        QCOMPARE(macros.loadMacroIni(QStringLiteral("A")).first(), QStringLiteral("1,Y"));
    }

    void deleteRestoresFactoryEntriesInSlotsZeroToFive()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        assignMacro(store, 0, 2, 2, QStringLiteral("M"));
        assignMacro(store, 0, 6, 6, QStringLiteral("M"));
        assignMacro(store, 0, 4, 4, QStringLiteral("Keep"));
        assignMacro(store, 7, 6, 6, QStringLiteral("M"));
        store.profileSettings(3)->setValue(QStringLiteral("mouseKeyMatrix/1"),
                                           QVariantList{4}); // too short

        MacroFiles(store, dialogs).deleteMacroUpdateProfile(QStringLiteral("M"));
        const QStringList factory2 =
            store.factoryProfile().value(QStringLiteral("mouseKeyMatrix/2")).toStringList();
        const QStringList factory6 =
            store.factoryProfile().value(QStringLiteral("mouseKeyMatrix/6")).toStringList();
        // In profile 0, every button whose macro was M gets that button's factory entry back.
        // Button 4, holding "Keep", stays as written.
        QCOMPARE(entry(store, 0, 2), factory2);
        QCOMPARE(entry(store, 0, 6), factory6);
        QCOMPARE(entry(store, 0, 4), (QStringList{QStringLiteral("4"), QStringLiteral("0"),
                                                  QStringLiteral("4"), QStringLiteral("0")}));
        // Profile 7 lies outside the rewritten slots, so its button still holds a macro.
        QCOMPARE(entry(store, 7, 6).first(), QStringLiteral("4"));
        // The slot's name entry is not cleared; only the button entries are restored.
        QCOMPARE(store.profileSettings(0)->value(QStringLiteral("mouseMacroKey/2")).toString(),
                 QStringLiteral("M"));
        // The too-short entry in profile 3 is left at its single element.
        QCOMPARE(
            store.profileSettings(3)->value(QStringLiteral("mouseKeyMatrix/1")).toList().size(), 1);
    }

    void importAndExport()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        QVERIFY(m.write(QStringLiteral("export/in.mc"),
                        "[config]\ntotal=1\nrepeat=4\n[macro]\n0=\"1,Q\"\n"));
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        MacroFiles macros(store, dialogs);

        // No answer is queued, so the open dialog counts as cancelled: false, and no file is
        // created.
        QVERIFY(!macros.loadMacroFile(QStringLiteral("New"))); // cancelled
        QVERIFY(!QFileInfo::exists(macroFile(m, QStringLiteral("New"))));
        QCOMPARE(dialogs.asked.last(), QStringLiteral("open|Open File|Macro(*.mc)"));

        // The queued answer is taken as the chosen file, and the import copies its bytes unchanged
        // into macro/New.bin.
        dialogs.answers = {m.file(QStringLiteral("export/in.mc"))};
        QVERIFY(macros.loadMacroFile(QStringLiteral("New")));
        QCOMPARE(m.read(QStringLiteral("macro/New.bin")), m.read(QStringLiteral("export/in.mc")));
        QCOMPARE(macros.loadMacroIni(QStringLiteral("New")),
                 (QStringList{QStringLiteral("1,Q"), QStringLiteral("4")}));

        // Import over an existing macro copies nothing, and says so.
        macros.createMacroIni(QStringLiteral("Old"), 0);
        const QByteArray old = m.read(QStringLiteral("macro/Old.bin"));
        dialogs.answers = {m.file(QStringLiteral("export/in.mc"))};
        // Importing onto a name that already has a file returns false and leaves its bytes as they
        // were.
        QVERIFY(!macros.loadMacroFile(QStringLiteral("Old")));
        QCOMPARE(m.read(QStringLiteral("macro/Old.bin")), old);

        // Export replaces a chosen file with the macro's bytes.
        QVERIFY(m.write(QStringLiteral("export/out.mc"), "older export"));
        dialogs.answers = {m.file(QStringLiteral("export/out.mc"))};
        macros.saveMacroFile(QStringLiteral("Old"));
        QCOMPARE(dialogs.asked.last(), QStringLiteral("save|Save File|Macro(*.mc)"));
        // The export overwrites the chosen file with the macro file's exact bytes, discarding its
        // older content.
        QCOMPARE(m.read(QStringLiteral("export/out.mc")), old);

        // Exporting a macro whose file is gone leaves the chosen file alone.
        dialogs.answers = {m.file(QStringLiteral("export/out.mc"))};
        // The macro has no file, so nothing is written, even though an answer was queued.
        macros.saveMacroFile(QStringLiteral("Gone"));
        QCOMPARE(m.read(QStringLiteral("export/out.mc")), old);

        const auto before = m.snapshot();
        // The answer queued for the previous call has been used, so this dialog gets none and the
        // export is cancelled.
        macros.saveMacroFile(QStringLiteral("Old")); // cancelled
        QCOMPARE(m.snapshot(), before);
    }

    void namesThatLeaveTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        // The names cover parent and sub-folder paths, both slash styles, "." and "..", an
        // absolute path, a control character and an embedded NUL.
        QTest::newRow("into the profiles") << QStringLiteral("../setting/p1");
        QTest::newRow("parent") << QStringLiteral("..");
        QTest::newRow("current") << QStringLiteral(".");
        QTest::newRow("sub folder") << QStringLiteral("a/b");
        QTest::newRow("backslash") << QStringLiteral("..\\setting\\p1");
        QTest::newRow("absolute") << QStringLiteral("/tmp/evil");
        QTest::newRow("control character") << QStringLiteral("a\nb");
        // The NUL is appended so the name continues after it; code that stops at a NUL would see
        // only "p1".
        QTest::newRow("NUL")
            << QString(QStringLiteral("p1")).append(QChar(0)).append(QStringLiteral("x"));
    }

    void namesThatLeaveTheFolderAreRefused()
    {
        QFETCH(QString, name);
        ModulesCopy m;
        QVERIFY(m.isValid());
        QVERIFY(m.write(QStringLiteral("macro/Good.bin"), "[config]\ntotal=0\nrepeat=1\n"));
        QVERIFY(m.write(QStringLiteral("export/in.mc"), "[config]\ntotal=0\nrepeat=9\n"));
        const auto before = m.snapshot();
        {
            SettingsStore store(m.dir());
            FakeDialogs dialogs;
            // Two answers are queued, so a refusal cannot be explained by a cancelled dialog.
            dialogs.answers = {m.file(QStringLiteral("export/in.mc")),
                               m.file(QStringLiteral("export/in.mc"))};
            MacroFiles macros(store, dialogs);
            QCOMPARE(macros.createMacroIni(name, 0), QVariant(false));
            QCOMPARE(macros.saveMacroIni(name, {QStringLiteral("1,A")}, 1), QVariant(false));
            QVERIFY(macros.loadMacroIni(name).isEmpty());
            QCOMPARE(macros.deleteMacroIni(name), QVariant(false));
            QCOMPARE(macros.modifyMacroNameUpdateProfile(QStringLiteral("Good"), name),
                     QVariant(false));
            QCOMPARE(macros.modifyMacroNameUpdateProfile(name, QStringLiteral("Good2")),
                     QVariant(false));
            QVERIFY(!macros.loadMacroFile(name));
            macros.saveMacroFile(name);
            // No dialog was asked for, so each name was refused before any picker would open.
            QVERIFY(dialogs.asked.isEmpty());
        }
        QCOMPARE(m.snapshot(), before);
        // The absolute name points outside the copy, so that location is checked directly; the
        // snapshot cannot see it.
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/evil.bin")));
    }
};

QTEST_GUILESS_MAIN(TestMacroFiles)
#include "tst_macrofiles.moc"
