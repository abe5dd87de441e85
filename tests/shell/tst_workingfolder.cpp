// The working folder: the program's own, or a per-user copy of its data when that is read-only.
#include "shell/workingfolder.h"

#include "tests/support/modulescopy.h"
#include "tests/support/permissions.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Creates the parent folders first, so callers can name a file deep inside a fresh temporary
// folder. A failed open stops only this helper, through QVERIFY. The file is closed, and so
// flushed, when f goes out of scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Clears every write bit and keeps read and search for owner, group and others. On a folder this
// forbids creating, removing or renaming entries in it, which is how the tests make an installed
// data folder read-only.
void setReadOnly(const QString& path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// Gives write access back to the owner alone. Tests call it before their QTemporaryDir objects are
// destroyed, so the recursive removal can delete inside folders they made read-only.
void setWritable(const QString& path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A missing or unreadable file reads as an empty array, so a comparison against it fails instead
// of aborting the test.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test points XDG_DATA_HOME, and sometimes XDG_CACHE_HOME or TMPDIR, at its own temporary
// folders before calling enterWorkingFolder. That call changes the process's current folder, so
// relative paths used afterwards resolve inside whichever folder was entered last.
class TestWorkingFolder : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. The read-only cases below only mean something if permission bits
    // are enforced for this process, so the whole test case stops when dropPermissionBypass fails.
    void initTestCase()
    {
        QVERIFY(home_.isValid());
        // XDG_DATA_HOME points at home_, a folder removed with the test object, so userDataFolder
        // resolves under it and a run never writes into the real user's data.
        qputenv("XDG_DATA_HOME", home_.path().toUtf8());
        QCoreApplication::setApplicationName(QStringLiteral("meridax-mouse"));
        QVERIFY(dropPermissionBypass());
    }

    // A program folder whose settings stay writable is used as it is: the current folder becomes
    // the program folder itself, not a per-user copy.
    void writableProgramFolderIsUsed()
    {
        QTemporaryDir program;
        writeFile(program.filePath(QStringLiteral("modules/setting/apConfig.bin")), "[common]\n");
        QVERIFY(enterWorkingFolder(program.path()));
        // canonicalPath is compared because the current folder is reported with symbolic links
        // resolved, while the temporary folder's path may pass through one.
        QCOMPARE(QDir::currentPath(), QDir(program.path()).canonicalPath());
    }

    // Only the settings folder and the global file are made read-only. That is enough for the call
    // to move into userDataFolder, and the copy must then hold the language file and a
    // modules/macro folder, although the program folder has none.
    void readOnlyInstallGetsAUserCopy()
    {
        QTemporaryDir program;
        const QString global = program.filePath(QStringLiteral("modules/setting/apConfig.bin"));
        writeFile(global, "[common]\nname=Shipped\n");
        writeFile(program.filePath(QStringLiteral("modules/i18n/English.ini")), "[main]\n");
        setReadOnly(global);
        setReadOnly(program.filePath(QStringLiteral("modules/setting")));

        QVERIFY(enterWorkingFolder(program.path()));
        const QString user = userDataFolder();
        // From here on the current folder is the per-user copy, so the relative paths below refer
        // to the copy and never to the program folder.
        QCOMPARE(QDir::currentPath(), QDir(user).canonicalPath());
        QVERIFY(QFileInfo::exists(QStringLiteral("modules/i18n/English.ini")));
        QVERIFY(QDir(QStringLiteral("modules/macro")).exists());

        // Saving works in the copy.
        {
            // Scoped so that the QSettings destructor writes the edited name to disk before
            // enterWorkingFolder runs a second time.
            QSettings s(QStringLiteral("modules/setting/apConfig.bin"), QSettings::IniFormat);
            s.setValue(QStringLiteral("common/name"), QStringLiteral("Mine"));
        }
        // A later start keeps the user's files and adds only what is new.
        writeFile(program.filePath(QStringLiteral("modules/gun/gunData.bin")), "[gunData]\n");
        // The second call happens with a new shipped gunData.bin that the copy does not have yet.
        QVERIFY(enterWorkingFolder(program.path()));
        QSettings s(QStringLiteral("modules/setting/apConfig.bin"), QSettings::IniFormat);
        // The value is read through the copy's relative path. It must still be "Mine", so the
        // copy's apConfig.bin was not replaced by the shipped one, which holds name=Shipped.
        QCOMPARE(s.value(QStringLiteral("common/name")).toString(), QStringLiteral("Mine"));
        QVERIFY(QFileInfo::exists(QStringLiteral("modules/gun/gunData.bin")));

        // So that the temporary folder can be removed again.
        QFile::setPermissions(program.filePath(QStringLiteral("modules/setting")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A system-wide install of the shipped data, then a newer one with a second mouse and a new
    // language: the user's copy takes both and keeps the user's profiles and macros.
    void upgradeReachesTheUserCopy()
    {
        // A fresh XDG_DATA_HOME for this test alone, so the copy left under home_ by the previous
        // test is not reused. The variable stays pointed here after the test ends.
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        QTemporaryDir program;
        const QString modules = program.filePath(QStringLiteral("modules"));
        const QString setting = modules + QStringLiteral("/setting");
        const QString global = setting + QStringLiteral("/apConfig.bin");
        // MOUSE_DATA_DIR is a build-time macro naming the shipped data. copyTree copies all of it,
        // so both installs and the user copy start from real data.
        QVERIFY(ModulesCopy::copyTree(QStringLiteral(MOUSE_DATA_DIR), modules));
        // Rewritten below with another version and digest, together with the data changes that
        // stand for the newer install.
        writeFile(modules + QStringLiteral("/data.version"), "version=0.1\ndigest=older\n");
        setReadOnly(setting);
        QVERIFY(enterWorkingFolder(program.path()));
        // user is the modules folder inside the copy, while the current folder is compared with
        // the copy's root one level up.
        const QString user = userDataFolder() + QStringLiteral("/modules");
        QCOMPARE(QDir::currentPath(), QDir(userDataFolder()).canonicalPath());

        // The user works: a language, a current profile, profiles and macros of their own.
        {
            // Written through an absolute path into the copy; the scope ends before the upgrade,
            // so the edits are on disk by then.
            QSettings s(user + QStringLiteral("/setting/apConfig.bin"), QSettings::IniFormat);
            s.setValue(QStringLiteral("common/language"), QStringLiteral("ChineseSimplified"));
            s.setValue(QStringLiteral("mouse/profileNo"), 4);
        }
        writeFile(user + QStringLiteral("/setting/p1.bin"), "[mouse]\nreportRate=0\n");
        // CR LF line endings, so the byte-for-byte check after the upgrade also shows that the
        // user's files keep their line endings.
        writeFile(user + QStringLiteral("/setting/p5.bin"), "[mouse]\r\nreportRate=2\r\n");
        writeFile(user + QStringLiteral("/macro/Burst.bin"), "[config]\ntotal=1\n[macro]\n0=1,A\n");
        // Records the bytes of the user's files as they are now: every p*.bin in the copy's
        // setting folder (shipped ones included), Burst.bin and name.bin. After the upgrade each
        // must read back identical.
        QMap<QString, QByteArray> mine;
        for (const QString& name : QDir(user + QStringLiteral("/setting"))
                                       .entryList({QStringLiteral("p*.bin")}, QDir::Files))
            mine.insert(QStringLiteral("setting/") + name,
                        readFile(user + QStringLiteral("/setting/") + name));
        mine.insert(QStringLiteral("macro/Burst.bin"),
                    readFile(user + QStringLiteral("/macro/Burst.bin")));
        // name.bin is not written by the test; it is taken from the copy with whatever content the
        // shipped data gave it.
        mine.insert(QStringLiteral("setting/name.bin"),
                    readFile(user + QStringLiteral("/setting/name.bin")));

        // The newer install: a second mouse in the device table and a German language file.
        setWritable(setting);
        setWritable(global);
        {
            QSettings s(global, QSettings::IniFormat);
            // Group "1" is a second device entry beside the shipped "0", whose pid the test checks
            // is still there after the merge.
            s.setValue(QStringLiteral("common/deviceCount"), 2);
            s.setValue(QStringLiteral("1/vid"), QStringLiteral("04d9"));
            s.setValue(QStringLiteral("1/pid"), QStringLiteral("a1ef"));
        }
        writeFile(modules + QStringLiteral("/i18n/German.ini"), "[main]\ntotal=0\n");
        writeFile(modules + QStringLiteral("/data.version"), "version=0.2\ndigest=newer\n");
        setReadOnly(global);
        setReadOnly(setting);

        // The second start must merge. Shipped keys new to the copy (deviceCount, 1/pid) arrive,
        // the shipped 0/pid stays, and the user's language and profileNo survive.
        QVERIFY(enterWorkingFolder(program.path()));
        const QString copied = user + QStringLiteral("/setting/apConfig.bin");
        // Compared as text: the number 2 written through QSettings comes back as the string "2".
        QCOMPARE(valueOnDisk(copied, QStringLiteral("common/deviceCount")).toString(),
                 QStringLiteral("2"));
        QCOMPARE(valueOnDisk(copied, QStringLiteral("1/pid")).toString(), QStringLiteral("a1ef"));
        QCOMPARE(valueOnDisk(copied, QStringLiteral("0/pid")).toString(), QStringLiteral("a1ee"));
        QCOMPARE(valueOnDisk(copied, QStringLiteral("common/language")).toString(),
                 QStringLiteral("ChineseSimplified"));
        QCOMPARE(valueOnDisk(copied, QStringLiteral("mouse/profileNo")).toString(),
                 QStringLiteral("4"));
        QVERIFY(QFileInfo::exists(user + QStringLiteral("/i18n/German.ini")));
        for (auto it = mine.cbegin(); it != mine.cend(); ++it)
            QVERIFY2(readFile(user + u'/' + it.key()) == it.value(), qPrintable(it.key()));
        // The map holds the p*.bin files found plus Burst.bin and name.bin. So 13 pins eleven
        // files matching p*.bin, and shows that no user file was dropped from or added to the
        // count.
        QCOMPARE(mine.size(), 13);

        // Write access is given back so the temporary program folder can be removed.
        setWritable(setting);
        setWritable(global);
    }

    // A per-user copy that cannot be used is never used silently, and neither is the read-only
    // installation: the data goes where it can be written, and the report says where and why.
    void unusableUserCopy_data()
    {
        // Each row names a way the per-user location is broken and a phrase the report's reason
        // must contain. The check is a substring match, so the phrase may sit inside a longer
        // reason.
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a file") << QStringLiteral("file") << QStringLiteral("it is a file");
        QTest::newRow("a link to nothing")
            << QStringLiteral("dangling") << QStringLiteral("which does not exist");
        QTest::newRow("a link to a read-only folder")
            << QStringLiteral("link to read-only") << QStringLiteral("which cannot be written");
        QTest::newRow("a link to a file")
            << QStringLiteral("link to file") << QStringLiteral("which is not a folder");
        QTest::newRow("a read-only folder")
            << QStringLiteral("read-only") << QStringLiteral("it cannot be written");
        // The copy folder exists, but its modules entry is a plain file; the reason quotes the
        // entry's name.
        QTest::newRow("its modules a file")
            << QStringLiteral("modules file") << QStringLiteral("\"modules\": it is a file");
        // A copy made by an earlier normal start, whose setting folder loses write access
        // afterwards.
        QTest::newRow("its settings read-only") << QStringLiteral("settings read-only")
                                                << QStringLiteral("its settings cannot be written");
    }

    void unusableUserCopy()
    {
        QFETCH(QString, what);
        QFETCH(QString, reason);
        QTemporaryDir home;
        // Data and cache homes are subfolders that do not exist yet. With the cache writable, the
        // first fallback candidate is expected in every row.
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
        QTemporaryDir program;
        const QString modules = program.filePath(QStringLiteral("modules"));
        QVERIFY(ModulesCopy::copyTree(QStringLiteral(MOUSE_DATA_DIR), modules));
        setReadOnly(modules + QStringLiteral("/setting"));

        const QString user = userDataFolder();
        // Only the parent of the per-user folder is created, so each case below decides what sits
        // at the path itself.
        QDir().mkpath(QFileInfo(user).path());
        // ::symlink takes a native 8-bit path; encodeName converts with the local file name
        // encoding.
        const QByteArray userPath = QFile::encodeName(user);
        if (what == QLatin1String("file")) {
            writeFile(user, "a note of mine");
        } else if (what == QLatin1String("dangling")) {
            // The target is never created, so the link dangles.
            QVERIFY(::symlink("/nonexistent/meridax", userPath.constData()) == 0);
        } else if (what == QLatin1String("link to read-only")) {
            const QString elsewhere = home.filePath(QStringLiteral("elsewhere"));
            QVERIFY(QDir().mkpath(elsewhere));
            setReadOnly(elsewhere);
            QVERIFY(QFile::link(elsewhere, user));
        } else if (what == QLatin1String("link to file")) {
            writeFile(home.filePath(QStringLiteral("note")), "mine");
            QVERIFY(QFile::link(home.filePath(QStringLiteral("note")), user));
        } else if (what == QLatin1String("read-only")) {
            QVERIFY(QDir().mkpath(user));
            setReadOnly(user);
        } else if (what == QLatin1String("modules file")) {
            writeFile(user + QStringLiteral("/modules"), "not a folder");
        } else if (what == QLatin1String("settings read-only")) {
            // The copy is made by a normal start first; only then does its settings folder lose
            // write access.
            QVERIFY(enterWorkingFolder(program.path()));
            setReadOnly(user + QStringLiteral("/modules/setting"));
        }
        // Records what sits at the user path, to compare after the call. For a link this is its
        // target. For a folder or a dangling link isFile is false, so fileBefore stays empty and
        // the content check below is skipped.
        const QFileInfo before(user);
        const QString linkBefore = before.symLinkTarget();
        const QByteArray fileBefore = before.isFile() ? readFile(user) : QByteArray();

        WorkingFolderReport report;
        // The call still returns true: an unusable copy is reported through report, not treated as
        // failure.
        QVERIFY(enterWorkingFolder(program.path(), &report));
        QCOMPARE(report.unusableCopy, user);
        QVERIFY2(report.reason.contains(reason), qPrintable(report.reason));
        // fallbackDataFolders lists the candidates in order. Here the first one is writable, so it
        // is chosen and is not a temporary folder.
        QCOMPARE(report.fallback, fallbackDataFolders().first());
        QVERIFY(!report.fallbackIsTemporary);
        QCOMPARE(QDir::currentPath(), QDir(report.fallback).canonicalPath());
        // Edits are kept there.
        {
            // The relative path resolves inside the fallback, because the current folder was set
            // to it.
            QSettings s(QStringLiteral("modules/setting/apConfig.bin"), QSettings::IniFormat);
            s.setValue(QStringLiteral("common/name"), QStringLiteral("Mine"));
            // sync and the status check show that the edit really reached disk in the fallback.
            s.sync();
            QCOMPARE(s.status(), QSettings::NoError);
        }
        // common/url comes from the shipped global file. Finding it in the fallback's copy shows
        // that the fallback holds the shipped file whole, not just the edited key.
        QCOMPARE(valueOnDisk(report.fallback + QStringLiteral("/modules/setting/apConfig.bin"),
                             QStringLiteral("common/url"))
                     .toString(),
                 QStringLiteral("https://www.example.com/"));
        // What the user had there is as it was.
        const QFileInfo after(user);
        // An unchanged link target shows that nothing replaced the user's link; for entries that
        // are no links both sides are empty.
        QCOMPARE(after.symLinkTarget(), linkBefore);
        if (!fileBefore.isEmpty())
            QCOMPARE(readFile(user), fileBefore);

        setWritable(modules + QStringLiteral("/setting"));
        setWritable(home.filePath(QStringLiteral("elsewhere")));
        // Only a real folder at the user path has permissions to give back. A linked folder's
        // target, "elsewhere", is handled above; on a path that does not exist, setPermissions
        // simply fails.
        if (QFileInfo(user).isDir() && !QFileInfo(user).isSymLink()) {
            setWritable(user);
            setWritable(user + QStringLiteral("/modules/setting"));
        }
    }

    // The sibling, the cache, a private temporary folder: the first that can be written.
    void fallbacksInOrder()
    {
        // The three candidates are tried in turn by making each one unwritable: the data home
        // first, then the cache fallback, then TMPDIR.
        QTemporaryDir home;
        const QString data = home.filePath(QStringLiteral("data"));
        const QString cache = home.filePath(QStringLiteral("cache"));
        qputenv("XDG_DATA_HOME", data.toUtf8());
        qputenv("XDG_CACHE_HOME", cache.toUtf8());
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QDir().mkpath(cache));
        // A read-only data home leaves no place for the per-user copy or for the first fallback,
        // so the second candidate, under the cache, is expected.
        setReadOnly(data);
        QTemporaryDir program;
        const QString modules = program.filePath(QStringLiteral("modules"));
        QVERIFY(ModulesCopy::copyTree(QStringLiteral(MOUSE_DATA_DIR), modules));
        setReadOnly(modules + QStringLiteral("/setting"));

        WorkingFolderReport report;
        QVERIFY(enterWorkingFolder(program.path(), &report));
        // at(1) is the second candidate; startsWith(cache) confirms that it lies under
        // XDG_CACHE_HOME.
        QCOMPARE(report.fallback, fallbackDataFolders().at(1));
        QVERIFY(report.fallback.startsWith(cache));

        const QString cached = report.fallback;
        // With the cache fallback read-only as well, the next start must end in a folder under
        // QDir::tempPath, marked as temporary.
        setReadOnly(cached);
        // Reset so that fields set by the previous call cannot satisfy the assertions that follow.
        report = {};
        QVERIFY(enterWorkingFolder(program.path(), &report));
        QVERIFY(report.fallbackIsTemporary);
        QVERIFY(report.fallback.startsWith(QDir::tempPath()));
        QVERIFY(QFileInfo(report.fallback + QStringLiteral("/modules/setting/apConfig.bin"))
                    .isWritable());
        QCOMPARE(QDir::currentPath(), QDir(report.fallback).canonicalPath());
        // The temporary fallback lies outside home, so it is removed explicitly.
        QDir(report.fallback).removeRecursively();

        // Nowhere to write: the installation, read-only, and the report says so.
        const QString tmp = home.filePath(QStringLiteral("tmp"));
        // A read-only folder named by TMPDIR, which QDir::tempPath reads on Unix, leaves no
        // writable candidate at all.
        QVERIFY(QDir().mkpath(tmp));
        setReadOnly(tmp);
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.toUtf8());
        report = {};
        QVERIFY(enterWorkingFolder(program.path(), &report));
        // TMPDIR is restored right after the call, so the checks and any later code use the
        // original temporary folder.
        qputenv("TMPDIR", oldTmp);
        // No fallback was found: copyUnusable is set, fallback is empty, and the current folder is
        // the read-only program folder.
        QVERIFY(report.copyUnusable());
        QVERIFY(report.fallback.isEmpty());
        QCOMPARE(QDir::currentPath(), QDir(program.path()).canonicalPath());

        // Gives back write access to every folder made read-only here, so the temporary folders
        // can be removed.
        for (const QString& d : {data, cached, tmp, modules + QStringLiteral("/setting")})
            setWritable(d);
    }

    // Once the per-user copy can be made again, it starts from what was kept in the fallback.
    void copyTakesWhatTheFallbackKept()
    {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
        QTemporaryDir program;
        const QString modules = program.filePath(QStringLiteral("modules"));
        QVERIFY(ModulesCopy::copyTree(QStringLiteral(MOUSE_DATA_DIR), modules));
        setReadOnly(modules + QStringLiteral("/setting"));
        const QString user = userDataFolder();
        // A plain file at the user path blocks the copy, so the first start has to go to a
        // fallback.
        writeFile(user, "in the way");

        WorkingFolderReport report;
        QVERIFY(enterWorkingFolder(program.path(), &report));
        QVERIFY(report.copyUnusable());
        // Kept.bin exists only in the fallback, never in the program folder.
        writeFile(report.fallback + QStringLiteral("/modules/macro/Kept.bin"),
                  "[config]\ntotal=0\nrepeat=3\n");

        // Removing the blocker lets the next start create the copy. Kept.bin must be found there
        // byte for byte, so the copy was seeded from the fallback and not only from the program
        // folder.
        QVERIFY(QFile::remove(user));
        report = {};
        QVERIFY(enterWorkingFolder(program.path(), &report));
        QVERIFY(!report.copyUnusable());
        QCOMPARE(QDir::currentPath(), QDir(user).canonicalPath());
        QCOMPARE(readFile(user + QStringLiteral("/modules/macro/Kept.bin")),
                 QByteArray("[config]\ntotal=0\nrepeat=3\n"));
        setWritable(modules + QStringLiteral("/setting"));
    }

private:
    // Created with the test object and removed with it; initTestCase exports its path as the data
    // home.
    QTemporaryDir home_;
};

// Creates a QCoreApplication without a GUI and runs the slots in declaration order.
QTEST_GUILESS_MAIN(TestWorkingFolder)
#include "tst_workingfolder.moc"
