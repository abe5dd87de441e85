#include "tests/support/modulescopy.h"

#include "store/inifiles.h"
#include "store/langstrings.h"
#include "store/macrofiles.h"
#include "store/namelists.h"
#include "store/profiles.h"
#include "store/settingsstore.h"
#include "tests/support/fakedialogs.h"

#include "tests/support/permissions.h"

#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString ReportRate = QStringLiteral("mouse/reportRate");

QStringList storeLines;
QtMessageHandler previousHandler = nullptr;
void keepStoreLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "mouse.store")
        storeLines << text;
    previousHandler(type, context, text);
}

// Lets this process write no file larger than a limit while it lives, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool isActive() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

enum class WriteBlock { ReadOnly, FullDisk, FileSizeLimit };

// A small disk of this process's own: a tmpfs in a mount namespace nobody else sees, gone with
// the process, with room for a copy of the shipped data. Only root may make one; empty when it
// could not be made.
QString makeSmallDisk()
{
    if (::geteuid() != 0 || ::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return {};
    const QString dir = QDir::tempPath() + QStringLiteral("/meridax-small-disk-%1").arg(::getpid());
    if (!QDir().mkpath(dir) ||
        ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=2m") != 0)
        return {};
    return dir;
}

// Fills the disk of folder up, then frees one page again.
bool fillDisk(const QString& folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray page(4096, 'f');
    while (filler.write(page) == page.size()) {
    }
    return filler.resize(std::max<qint64>(0, (filler.size() / 4096 - 1) * 4096));
}

} // namespace

Q_DECLARE_METATYPE(WriteBlock)

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        smallDisk_ = makeSmallDisk(); // while this process still may
        noBypass_ = dropPermissionBypass();
        previousHandler = qInstallMessageHandler(keepStoreLines);
    }

    void readsFactoryOrCurrentProfile()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        SettingsStore store(m.dir());

        store.setData(ReportRate, 1);
        QCOMPARE(store.getData(ReportRate, true).toString(), QStringLiteral("3"));
        QCOMPARE(store.getData(ReportRate, false).toInt(), 1);

        store.setCurrentProfile(3);
        store.setData(ReportRate, 0);
        QCOMPARE(store.getData(ReportRate, false).toInt(), 0);
        store.syncAll();
        QCOMPARE(valueOnDisk(m.file(QStringLiteral("setting/p4.bin")), ReportRate).toString(),
                 QStringLiteral("0"));
        QCOMPARE(valueOnDisk(m.file(QStringLiteral("setting/p1.bin")), ReportRate).toString(),
                 QStringLiteral("1"));

        // Slots the scene never passes change nothing and reach no other file.
        const auto before = m.snapshot();
        for (int bad : {-1, 10, 99}) {
            store.setCurrentProfile(bad);
            QCOMPARE(store.currentProfile(), 3);
        }
        store.syncAll();
        QCOMPARE(m.snapshot(), before);
    }

    // How values come back, in the same run and after a restart (a fresh reader of the files).
    void iniConventions_data()
    {
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<bool>("asList");
        QTest::addColumn<QVariant>("valueAfterRestart"); // invalid: absent
        QTest::addColumn<int>("listSizeInRun");
        QTest::addColumn<int>("listSizeAfterRestart");

        const QVariant invalid;
        QTest::newRow("list of four")
            << QVariant(QVariantList{0, 0, 240, 0}) << true
            << QVariant(QStringList{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("240"),
                                    QStringLiteral("0")})
            << 4 << 4;
        QTest::newRow("list of one stays a list")
            << QVariant(QVariantList{7}) << true << QVariant(QVariantList{7}) << 1 << 1;
        QTest::newRow("empty list is the invalid marker")
            << QVariant(QVariantList{}) << true << invalid << 0 << 0;
        QTest::newRow("plain number")
            << QVariant(4) << false << QVariant(QStringLiteral("4")) << 0 << 0;
        QTest::newRow("string list of one reads back as a string")
            << QVariant(QStringList{QStringLiteral("x")}) << false << QVariant(QStringLiteral("x"))
            << 1 << 0;
        QTest::newRow("text with a comma is not a list")
            << QVariant(QStringLiteral("1,A")) << false << QVariant(QStringLiteral("1,A")) << 0
            << 0;
    }

    void iniConventions()
    {
        QFETCH(QVariant, written);
        QFETCH(bool, asList);
        QFETCH(QVariant, valueAfterRestart);
        QFETCH(int, listSizeInRun);
        QFETCH(int, listSizeAfterRestart);
        const QString key = QStringLiteral("test/value");

        ModulesCopy m;
        QVERIFY(m.isValid());
        {
            SettingsStore store(m.dir());
            if (asList)
                store.setDataList(key, written.toList());
            else
                store.setData(key, written);
            QCOMPARE(store.getDataList(key, false).size(), listSizeInRun);
        }
        // A copy of the folder is what a restarted program reads.
        ModulesCopy restarted(m.dir());
        QVERIFY(restarted.isValid());
        SettingsStore store(restarted.dir());
        QCOMPARE(store.getData(key, false), valueAfterRestart);
        QCOMPARE(store.getDataList(key, false).size(), listSizeAfterRestart);
        if (listSizeAfterRestart > 0)
            QCOMPARE(store.getDataList(key, false), IniFiles::list(valueAfterRestart));
    }

    // A file read whole keeps only its own bytes: the store keeps each settings file's last good
    // state for as long as the program runs, so a buffer of the limit's size per file would stay
    // with it. A file whose size the system does not tell (/proc) is read whole all the same.
    void userFileKeepsOnlyItsBytes_data()
    {
        QTest::addColumn<QByteArray>("contents"); // empty: read /proc/self/status instead
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("refusal");
        using R = IniFiles::UserFile::Refusal;
        QTest::newRow("empty file") << QByteArray("") << qint64(1 << 20) << int(R::None);
        QTest::newRow("a settings file") << QByteArray("[mouse]\nreportRate=3\n").repeated(40)
                                         << qint64(1 << 20) << int(R::None);
        QTest::newRow("exactly the limit") << QByteArray(5000, 'x') << qint64(5000) << int(R::None);
        QTest::newRow("one byte over") << QByteArray(5001, 'x') << qint64(5000) << int(R::TooLarge);
        QTest::newRow("size not told by the system")
            << QByteArray() << qint64(1 << 20) << int(R::None);
    }

    void userFileKeepsOnlyItsBytes()
    {
        QFETCH(QByteArray, contents);
        QFETCH(qint64, limit);
        QFETCH(int, refusal);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("file.bin"));
        if (contents.isNull()) {
            path = QStringLiteral("/proc/self/status");
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(contents), contents.size());
        }
        const IniFiles::UserFile file = IniFiles::readUserFile(path, limit);
        QCOMPARE(int(file.refusal), refusal);
        if (file.refusal != IniFiles::UserFile::Refusal::None)
            return;
        if (contents.isNull())
            QVERIFY(file.bytes.contains("VmRSS:") && file.bytes.endsWith('\n'));
        else
            QCOMPARE(file.bytes, contents);
        QVERIFY2(file.bytes.capacity() <= file.bytes.size() + 64,
                 qPrintable(QStringLiteral("%1 bytes held for %2")
                                .arg(file.bytes.capacity())
                                .arg(file.bytes.size())));
    }

    void absentKeysReadAsAbsent()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        SettingsStore store(m.dir());
        QVERIFY(!store.getGlobalData(QStringLiteral("mouse/noSuchKey")).isValid());
        QVERIFY(!store.getData(QStringLiteral("mouse/noSuchKey"), false).isValid());
        QVERIFY(!store.getData(QStringLiteral("mouse/noSuchKey"), true).isValid());
        QVERIFY(store.getDataList(QStringLiteral("mouse/noSuchKey"), false).isEmpty());
        // A single plain value is not split into characters.
        QVERIFY(store.getDataList(ReportRate, false).isEmpty());
        QCOMPARE(store.getDataList(QStringLiteral("mouseKeyMatrix/0"), true).size(), 4);
    }

    void resetApconfigRestoresFactoryCopy()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        QSettings(m.file(QStringLiteral("setting/apConfig.bin")), QSettings::IniFormat)
            .setValue(QStringLiteral("mouse/icType"), QStringLiteral("560"));
        const QByteArray factory = m.read(QStringLiteral("setting/apConfigD.bin"));
        {
            SettingsStore store(m.dir());
            QCOMPARE(store.icType(), QStringLiteral("560"));
            QVERIFY(store.isGun());
            store.setGlobalData(QStringLiteral("mouse/isGun"), false); // still buffered
            store.resetApconfig();
            QCOMPARE(store.getGlobalData(QStringLiteral("mouse/icType")).toString(),
                     QStringLiteral("553-24"));
            QCOMPARE(store.getGlobalData(QStringLiteral("mouse/isGun")).toString(),
                     QStringLiteral("true"));
            QCOMPARE(store.icType(), QStringLiteral("560")); // read once, at construction
            QCOMPARE(m.read(QStringLiteral("setting/apConfig.bin")), factory);
        }
        // The old object's buffered write did not land in the replacement later either.
        QCOMPARE(m.read(QStringLiteral("setting/apConfig.bin")), factory);
    }

    void resetApconfigWithoutFactoryCopyKeepsGlobalFile()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        QVERIFY(QFile::remove(m.file(QStringLiteral("setting/apConfigD.bin"))));
        SettingsStore store(m.dir());
        store.setGlobalData(QStringLiteral("common/name"), QStringLiteral("edited"));
        store.resetApconfig();
        QCOMPARE(store.getGlobalData(QStringLiteral("common/name")).toString(),
                 QStringLiteral("edited"));
        QCOMPARE(valueOnDisk(m.file(QStringLiteral("setting/apConfig.bin")),
                             QStringLiteral("common/name"))
                     .toString(),
                 QStringLiteral("edited"));
    }

    // A damaged profile reads as absent where it is damaged, or as the factory's where a value
    // cannot be used and for the key matrix; nothing else is affected.
    void damagedProfileFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QVariant>("reportRate");

        QByteArray garbage;
        quint32 x = 12345;
        for (int i = 0; i < 8192; ++i) {
            x = x * 1103515245u + 12345u;
            garbage.append(char(x >> 24));
        }
        QTest::newRow("binary garbage") << garbage << QVariant();
        QTest::newRow("empty") << QByteArray() << QVariant();
        QTest::newRow("cut inside a section")
            << QByteArray("[mouse]\nreportRate=2\ndpiCount=8\ndpiValueArray=500, 10")
            << QVariant(QStringLiteral("2"));
        QTest::newRow("cut inside a section name")
            << QByteArray("[mouse]\nreportRate=1\n[mouseKe") << QVariant(QStringLiteral("1"));
        QTest::newRow("invalid UTF-8")
            << QByteArray("[mouse]\nreportRate=\xff\xfe\x80\n") << QVariant(QStringLiteral("3"));
    }

    void damagedProfileFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QVariant, reportRate);
        ModulesCopy m;
        QVERIFY(m.isValid());
        QVERIFY(m.write(QStringLiteral("setting/p1.bin"), content));
        const QByteArray p2 = m.read(QStringLiteral("setting/p2.bin"));
        const QByteArray global = m.read(QStringLiteral("setting/apConfig.bin"));

        SettingsStore store(m.dir());
        QCOMPARE(store.getData(ReportRate, false), reportRate);
        QCOMPARE(store.getDataList(QStringLiteral("mouseKeyMatrix/3"), false),
                 store.getDataList(QStringLiteral("mouseKeyMatrix/3"), true));
        QCOMPARE(store.getData(ReportRate, true).toString(), QStringLiteral("3"));
        QVERIFY(store.isGun());

        store.setData(QStringLiteral("mouse/scrollRate"), 5);
        store.setCurrentProfile(1);
        QCOMPARE(store.getData(ReportRate, false).toString(), QStringLiteral("3"));
        store.setCurrentProfile(0);
        QCOMPARE(store.getData(QStringLiteral("mouse/scrollRate"), false).toInt(), 5);
        store.syncAll();
        QCOMPARE(m.read(QStringLiteral("setting/p2.bin")), p2);
        QCOMPARE(m.read(QStringLiteral("setting/apConfig.bin")), global);

        // A reset mends it.
        FakeDialogs dialogs;
        Profiles(store, dialogs).resetProfile(0);
        QCOMPARE(m.read(QStringLiteral("setting/p1.bin")),
                 m.read(QStringLiteral("setting/pD.bin")));
        QCOMPARE(store.getData(ReportRate, false).toString(), QStringLiteral("3"));
    }

    void missingModulesFolder()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString dir = tmp.path() + QStringLiteral("/modules");
        SettingsStore store(dir);
        FakeDialogs dialogs;
        dialogs.answers = {QStringLiteral("/nonexistent/file.pf")};

        QVERIFY(!store.getGlobalData(QStringLiteral("common/name")).isValid());
        QVERIFY(!store.getData(ReportRate, true).isValid());
        QVERIFY(store.getDataList(QStringLiteral("mouseKeyMatrix/0"), false).isEmpty());
        QVERIFY(!store.isColorful());
        QVERIFY(!store.isGun());
        QVERIFY(store.icType().isEmpty());
        QVERIFY(NameLists(dir).getNameList(2).isEmpty());
        QVERIFY(LangStrings(dir)
                    .getLangStrings(QStringLiteral("main"), QStringLiteral("English"))
                    .isEmpty());
        MacroFiles macros(store, dialogs);
        QVERIFY(macros.loadMacroIni(QStringLiteral("M")).isEmpty());
        QCOMPARE(macros.saveMacroIni(QStringLiteral("M"), {}, 1), QVariant(false));

        Profiles profiles(store, dialogs);
        QVERIFY(!profiles.loadProfile(0)); // chosen, but there is nothing to copy
        profiles.resetProfile(0);
        store.resetApconfig();
        QVERIFY(!QFileInfo::exists(dir));

        // A write creates what it needs.
        store.setData(ReportRate, 2);
        store.syncAll();
        QCOMPARE(valueOnDisk(store.profilePath(0), ReportRate).toString(), QStringLiteral("2"));
    }

    void readOnlyProfileFile()
    {
        ModulesCopy m;
        QVERIFY(m.isValid());
        const QString p2 = m.file(QStringLiteral("setting/p2.bin"));
        QVERIFY(QFile::setPermissions(p2, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        if (!noBypass_ || QFileInfo(p2).isWritable())
            QSKIP("this process can write read-only files");
        const QByteArray before = m.read(QStringLiteral("setting/p2.bin"));

        SettingsStore store(m.dir());
        FakeDialogs dialogs;
        Profiles profiles(store, dialogs);
        store.setCurrentProfile(1);
        QCOMPARE(store.getData(ReportRate, false).toString(), QStringLiteral("3"));
        store.setData(ReportRate, 0); // cannot reach the disk; kept for this run
        QCOMPARE(store.getData(ReportRate, false).toInt(), 0);
        profiles.resetProfile(1);
        profiles.copyProfile(1, 0);
        store.setCurrentProfile(0);
        store.setData(ReportRate, 2);
        store.syncAll();

        QCOMPARE(m.read(QStringLiteral("setting/p2.bin")), before);
        QCOMPARE(valueOnDisk(m.file(QStringLiteral("setting/p1.bin")), ReportRate).toString(),
                 QStringLiteral("2"));
        QCOMPARE(QDir(m.file(QStringLiteral("setting"))).entryList(QDir::Files).size(), 14);
    }

    void failedWritesAreReported_data()
    {
        QTest::addColumn<WriteBlock>("block");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file and folder")
            << WriteBlock::ReadOnly << QString::fromLocal8Bit(std::strerror(EACCES));
        QTest::newRow("a full disk")
            << WriteBlock::FullDisk << QString::fromLocal8Bit(std::strerror(ENOSPC));
        QTest::newRow("a file size limit")
            << WriteBlock::FileSizeLimit << QString::fromLocal8Bit(std::strerror(EFBIG));
    }

    // A write that does not reach the disk (Qt reports success for a file a full disk cut short)
    // is logged with the system's reason and handed to the handler, both from syncAll and from
    // the event loop after an edit. The file is its old self again where there is room for that,
    // and once writes succeed, the edit that was kept in memory reaches the disk.
    void failedWritesAreReported()
    {
        QFETCH(WriteBlock, block);
        QFETCH(QString, reason);
        if (block == WriteBlock::FullDisk && smallDisk_.isEmpty())
            QSKIP("only root can make a small disk of its own");
        const QByteArray oldTmp = qgetenv("TMPDIR");
        if (block == WriteBlock::FullDisk)
            qputenv("TMPDIR", smallDisk_.toUtf8());
        ModulesCopy m;
        qputenv("TMPDIR", oldTmp);
        QVERIFY(m.isValid());
        const QString p1 = m.file(QStringLiteral("setting/p1.bin"));
        const QString folder = m.file(QStringLiteral("setting"));
        // Larger than the room a full disk leaves, so that a write of it is cut short.
        {
            QSettings s(p1, QSettings::IniFormat);
            s.setValue(QStringLiteral("test/padding"), QString(50000, u'p'));
        }
        const QByteArray before = m.read(QStringLiteral("setting/p1.bin"));
        SettingsStore store(m.dir());
        QList<SettingsStore::WriteFailure> handled;
        store.setWriteFailureHandler(
            [&](const SettingsStore::WriteFailure& f) { handled.append(f); });
        storeLines.clear();

        std::unique_ptr<FileSizeLimit> limit;
        if (block == WriteBlock::ReadOnly) {
            QVERIFY(QFile::setPermissions(p1, QFile::ReadOwner));
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            if (!noBypass_ || QFileInfo(p1).isWritable())
                QSKIP("this process can write read-only files");
        } else if (block == WriteBlock::FullDisk) {
            QVERIFY(fillDisk(m.dir() + QStringLiteral("/..")));
        } else {
            limit = std::make_unique<FileSizeLimit>(16384);
            QVERIFY(limit->isActive());
        }

        store.setData(ReportRate, 1);
        QTRY_COMPARE(handled.size(), 1);
        QCOMPARE(handled[0].file, p1);
        QCOMPARE(handled[0].reason, reason);
        QCOMPARE(storeLines.filter(QStringLiteral("cannot be written: ") + reason).size(), 1);
        // Never cut short: the old file where the disk had room for it.
        if (block != WriteBlock::FileSizeLimit)
            QCOMPARE(m.read(QStringLiteral("setting/p1.bin")), before);

        const QList<SettingsStore::WriteFailure> failed = store.syncAll();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0].file, p1);
        QCOMPARE(handled.size(), 2);
        QCOMPARE(storeLines.filter(QStringLiteral("cannot be written")).size(), 1); // said once
        QCOMPARE(store.getData(ReportRate, false).toInt(), 1); // kept for this run
        if (block != WriteBlock::FileSizeLimit)
            QCOMPARE(m.read(QStringLiteral("setting/p1.bin")), before);

        limit.reset();
        QFile::remove(m.dir() + QStringLiteral("/../filler"));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(p1, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(store.syncAll().isEmpty());
        QCOMPARE(valueOnDisk(p1, ReportRate).toString(), QStringLiteral("1"));
        QCOMPARE(valueOnDisk(p1, QStringLiteral("test/padding")).toString().size(), 50000);
        QCOMPARE(storeLines.filter(QStringLiteral("is written again")).size(), 1);
        QCOMPARE(handled.size(), 2);
    }

    // A flush with nothing to write still notices a file another program changed since the store
    // last saw it whole: a later write that fails puts that program's file back, not the older one.
    void failedWritePutsBackTheLatestFile_data()
    {
        QTest::addColumn<bool>("changedByAnother");
        QTest::newRow("changed by another program") << true;
        QTest::newRow("unchanged") << false;
    }

    void failedWritePutsBackTheLatestFile()
    {
        QFETCH(bool, changedByAnother);
        ModulesCopy m;
        QVERIFY(m.isValid());
        SettingsStore store(m.dir());
        QVERIFY(store.syncAll().isEmpty());
        if (changedByAnother)
            QVERIFY(m.write(QStringLiteral("setting/p1.bin"),
                            m.read(QStringLiteral("setting/p1.bin")) + "\n[other]\nkey=kept\n"));
        const QByteArray latest = m.read(QStringLiteral("setting/p1.bin"));
        QVERIFY(store.syncAll().isEmpty()); // nothing of the store's own to write

        // The store's next write is cut short; the file it last saw whole still fits.
        FileSizeLimit limit(latest.size() + 1000);
        QVERIFY(limit.isActive());
        store.setData(QStringLiteral("test/grown"), QString(3000, u'g'));
        QCOMPARE(store.syncAll().size(), 1);
        QCOMPARE(m.read(QStringLiteral("setting/p1.bin")), latest);
    }

private:
    bool noBypass_ = false;
    QString smallDisk_;
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
