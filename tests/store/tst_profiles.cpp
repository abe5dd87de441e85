/*
 * Tests how Profiles imports, exports, resets and copies whole profile files through a
 * SettingsStore, checking both the bytes on disk and what the store reads afterwards. Slot N lives
 * in setting/p(N+1).bin, and setting/pD.bin serves as the factory copy. FakeDialogs hands out the
 * paths in answers as the user's choice and records each question in asked; with no answers, every
 * dialog is cancelled. Most tests first leave an edit buffered in the store, then check whether
 * the operation carried that edit into the copy or dropped it along with the slot it replaced.
 */
#include "tests/support/modulescopy.h"

#include "store/profiles.h"
#include "store/settingsstore.h"
#include "tests/support/fakedialogs.h"

#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

// Key used throughout; the shipped profiles and the factory copy hold 3 for it, so a 3 means the
// factory value.
const QString ReportRate = QStringLiteral("mouse/reportRate");
QString slotFile(int slot)
{
    // Slots count from zero but the files count from one: slot 2 is setting/p3.bin.
    return QStringLiteral("setting/p%1.bin").arg(slot + 1);
}

// Lets no process write files larger than a limit while it lives: writes beyond fail half-way.
class FileSizeLimit {
public:
    // Ignoring SIGXFSZ makes an oversized write fail with an error instead of killing the test
    // process. Only the soft limit changes; the hard limit stays as found. ok_ stays false when
    // setrlimit refuses, for example for a value above the hard limit.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Restores the limit before the handler, so no write made after this scope can still be cut
    // short or raise SIGXFSZ.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool isActive() const { return ok_; }

private:
    // Both limits as found, so that the destructor restores them exactly.
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

} // namespace

class TestProfiles : public QObject {
    Q_OBJECT

private slots:
    void importReplacesSlotWithoutRestart()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        QByteArray imported = m.read(QStringLiteral("setting/pD.bin"));
        // The changed rate and the extra section make the import differ from the factory file, so
        // matching bytes prove that the slot was replaced.
        imported.replace("reportRate=3", "reportRate=0");
        imported.append("\n[extra]\nfromImport=yes\n");
        QVERIFY(m.write(QStringLiteral("export/mine.pf"), imported));

        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        dialogs.answers = {m.file(QStringLiteral("export/mine.pf"))};
        store.setCurrentProfile(2);
        // This buffered 2 belongs to the slot being replaced. It must neither show after the
        // import nor be written over the imported file by the syncAll further down.
        store.setData(ReportRate, 2); // buffered edit of the slot being replaced
        store.setCurrentProfile(1);

        // Importing into slot 2 while slot 1 is current must not switch the current profile.
        QVERIFY(Profiles(store, dialogs).loadProfile(2));
        // Questions are recorded as kind, title and filter, joined by bars.
        QCOMPARE(dialogs.asked, QStringList{QStringLiteral("open|Open File|Profile(*.pf)")});
        QCOMPARE(m.read(slotFile(2)), imported);
        QCOMPARE(store.currentProfile(), 1);
        store.setCurrentProfile(2);
        QCOMPARE(store.getData(ReportRate, false).toString(), QStringLiteral("0"));
        QCOMPARE(store.getData(QStringLiteral("extra/fromImport"), false).toString(),
                 QStringLiteral("yes"));
        store.syncAll();
        QCOMPARE(m.read(slotFile(2)), imported);
    }

    void cancelledDialogsChangeNothing()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        QVERIFY(m.write(QStringLiteral("export/old.pf"), "keep me"));
        const auto before = m.snapshot();
        SettingsStore store(m.dir());
        FakeDialogs dialogs; // every answer is a cancel
        Profiles profiles(store, dialogs);
        // A cancelled open reports false; a cancelled save returns nothing to check, so only the
        // two recorded questions and the unchanged snapshot show that nothing happened.
        QVERIFY(!profiles.loadProfile(0));
        profiles.saveProfile(0);
        QCOMPARE(dialogs.asked.size(), 2);
        QCOMPARE(m.snapshot(), before);
    }

    void exportReplacesTargetWithSlotCopy()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        QVERIFY(m.write(QStringLiteral("export/old.pf"), "an older export, to be replaced"));
        SettingsStore store(m.dir());
        // Because the export equals the slot file and holds 1, the buffered edit must have reached
        // the slot before it was copied.
        store.setData(ReportRate, 1); // not yet on disk
        FakeDialogs dialogs;
        dialogs.answers = {m.file(QStringLiteral("export/old.pf"))};
        Profiles(store, dialogs).saveProfile(0);

        QCOMPARE(dialogs.asked, QStringList{QStringLiteral("save|Save File|Profile(*.pf)")});
        QCOMPARE(m.read(QStringLiteral("export/old.pf")), m.read(slotFile(0)));
        QCOMPARE(valueOnDisk(m.file(QStringLiteral("export/old.pf")), ReportRate).toString(),
                 QStringLiteral("1"));
    }

    void exportOverAnOpenFileIsRefused()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        SettingsStore store(m.dir());
        store.setCurrentProfile(3);
        store.setData(ReportRate, 0);
        store.syncAll();
        const QByteArray p4 = m.read(slotFile(3));
        FakeDialogs dialogs;
        // Picks slot 3's own file as the export target of slot 0. The file and the store's value
        // for slot 3 must stay as they were.
        dialogs.answers = {m.file(slotFile(3))};
        Profiles(store, dialogs).saveProfile(0);
        QCOMPARE(m.read(slotFile(3)), p4);
        QCOMPARE(store.getData(ReportRate, false).toString(), QStringLiteral("0"));
    }

    void resetMakesFactoryCopyAndKeepsCurrentIndex()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        const QByteArray factory = m.read(QStringLiteral("setting/pD.bin"));
        {
            SettingsStore store(m.dir());
            FakeDialogs dialogs;
            store.setCurrentProfile(4);
            store.setData(ReportRate, 1);
            store.setData(QStringLiteral("mouse/only"), QStringLiteral("edited"));
            store.syncAll();
            // Buffered when the reset comes. It must be dropped, both now and when the store's
            // destructor runs, which the check after the closing brace covers.
            store.setData(ReportRate, 2); // still buffered when the reset comes
            store.setCurrentProfile(1);
            Profiles(store, dialogs).resetProfile(4);
            QCOMPARE(store.currentProfile(), 1);
            QCOMPARE(m.read(slotFile(4)), factory);
            store.setCurrentProfile(4);
            QCOMPARE(store.getData(ReportRate, false).toString(), QStringLiteral("3"));
            // A key that only the edit added is gone, so the reset replaced the whole file rather
            // than merging into it.
            QVERIFY(!store.getData(QStringLiteral("mouse/only"), false).isValid());
        }
        QCOMPARE(m.read(slotFile(4)), factory);
    }

    void copyBothWaysCarriesBufferedEdits()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        Profiles profiles(store, dialogs);
        store.setCurrentProfile(3);
        store.setData(QStringLiteral("mouse/marker"), QStringLiteral("four")); // buffered

        // The marker is only buffered for slot 3, yet slot 1 reads it after the copy, so the copy
        // flushes the source first. The second half checks the same thing in the other direction.
        profiles.copyProfile(1, 3);
        QCOMPARE(m.read(slotFile(1)), m.read(slotFile(3)));
        store.setCurrentProfile(1);
        QCOMPARE(store.getData(QStringLiteral("mouse/marker"), false).toString(),
                 QStringLiteral("four"));

        store.setData(QStringLiteral("mouse/marker"), QStringLiteral("two"));
        profiles.copyProfile(3, 1);
        QCOMPARE(m.read(slotFile(3)), m.read(slotFile(1)));
        store.setCurrentProfile(3);
        QCOMPARE(store.getData(QStringLiteral("mouse/marker"), false).toString(),
                 QStringLiteral("two"));
    }

    void copyOntoItselfKeepsFile()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        store.setCurrentProfile(2);
        store.setData(ReportRate, 0);
        // Copying a slot onto itself must keep its buffered 0 and bring it to disk, not truncate
        // the file or drop the edit.
        Profiles(store, dialogs).copyProfile(2, 2);
        QCOMPARE(store.getData(ReportRate, false).toString(), QStringLiteral("0"));
        QCOMPARE(valueOnDisk(m.file(slotFile(2)), ReportRate).toString(), QStringLiteral("0"));
    }

    void slotsOutsideTheTableAreIgnored()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        const auto before = m.snapshot();
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        dialogs.answers = {m.file(QStringLiteral("setting/pD.bin"))};
        Profiles profiles(store, dialogs);
        // No dialog is asked for any of these slots, and no file changes, even though an answer is
        // ready.
        QVERIFY(!profiles.loadProfile(10));
        profiles.saveProfile(-1);
        profiles.resetProfile(10);
        profiles.copyProfile(0, 12);
        profiles.copyProfile(-3, 0);
        QVERIFY(dialogs.asked.isEmpty());
        QCOMPARE(m.snapshot(), before);
    }

    // Replacing a file with one of the same size within the same clock tick must not serve the old
    // content from Qt's memory of the file.
    void replacementOfSameSizeIsRead()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        Profiles profiles(store, dialogs);
        store.setData(ReportRate, QStringLiteral("1"));
        store.syncAll();
        // The factory copy is built from a file the store wrote itself, so swapping 1 for 3 keeps
        // the size equal.
        QByteArray factory = m.read(slotFile(0)); // our own layout, so sizes match exactly
        QVERIFY(factory.contains("reportRate=1"));
        factory.replace("reportRate=1", "reportRate=3");
        QVERIFY(m.write(QStringLiteral("setting/pD.bin"), factory));

        // Each round writes 1 or 2, both the same length as the factory's 3, just before the
        // reset. The replaced file then has the same size and possibly the same timestamp, and the
        // store must still read 3.
        for (int round = 0; round < 20; ++round) {
            store.setData(ReportRate,
                          QString::number(round % 2 + 1)); // written just before the copy
            profiles.resetProfile(0);
            QCOMPARE(store.getData(ReportRate, false).toString(), QStringLiteral("3"));
        }
    }

    void copyFailingHalfWayKeepsProfile()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        QByteArray big = m.read(QStringLiteral("setting/pD.bin"));
        big.append("\n[padding]\nfill=");
        // 512 KiB of padding exceeds the 64 KiB limit set below, so copying this file fails part
        // way.
        big.append(QByteArray(512 * 1024, 'x'));
        big.append('\n');
        QVERIFY(m.write(QStringLiteral("export/big.pf"), big));

        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        dialogs.answers = {m.file(QStringLiteral("export/big.pf"))};
        Profiles profiles(store, dialogs);
        store.setData(ReportRate, 0); // buffered: must survive the failed import

        {
            FileSizeLimit limit(64 * 1024);
            QVERIFY(limit.isActive());
            QVERIFY(!profiles.loadProfile(0)); // the result says what happened
        }
        // The failed import keeps the buffered 0, writes it to the slot file, and leaves no trace
        // of the padding.
        QCOMPARE(store.getData(ReportRate, false).toString(), QStringLiteral("0"));
        QCOMPARE(valueOnDisk(m.file(slotFile(0)), ReportRate).toString(), QStringLiteral("0"));
        QVERIFY(!store.getData(QStringLiteral("padding/fill"), false).isValid());
        // The settings folder still holds only its 14 files, so no partial copy is left behind.
        QCOMPARE(QDir(m.file(QStringLiteral("setting"))).entryList(QDir::Files).size(), 14);

        // The same import goes through once there is room.
        dialogs.answers = {m.file(QStringLiteral("export/big.pf"))};
        // The limit was lifted at the end of the block above, so the same import now succeeds byte
        // for byte.
        QVERIFY(profiles.loadProfile(0));
        QCOMPARE(m.read(slotFile(0)), big);
    }

    void unreadableSourceKeepsProfile_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("missing") << QStringLiteral("export/none.pf");
        // The export folder itself, which exists but cannot be read as a file.
        QTest::newRow("a folder") << QStringLiteral("export");
    }

    void unreadableSourceKeepsProfile()
    {
        QFETCH(QString, source);
        ModulesCopy m;
        QVERIFY(m.isValid());
        // Created before the snapshot, so that the folder row points at a real directory and the
        // snapshot includes it.
        QVERIFY(QDir().mkpath(m.file(QStringLiteral("export"))));
        const auto before = m.snapshot();
        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        dialogs.answers = {m.file(source)};
        QVERIFY(!Profiles(store, dialogs).loadProfile(0));
        QCOMPARE(m.snapshot(), before);
        // A slot that is left untouched still reads the factory's 3.
        QCOMPARE(store.getData(ReportRate, false).toString(), QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(TestProfiles)
#include "tst_profiles.moc"
