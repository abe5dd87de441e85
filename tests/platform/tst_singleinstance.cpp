// The single-instance guard: one holder per lock, released on destruction, and a lock left by a
// process that died does not block. The private runtime folder the lock and the copy-data socket
// live in.
#include "platform/copydatachannel.h"
#include "platform/instancekey.h"
#include "platform/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

// Tests a lock-file guard that reports whether another holder of the same lock exists: in the same
// process, in a second process, and after that process died without releasing it. Those other
// processes are this same executable started in the helper roles that main recognises by their
// arguments. The runtimeFolder rows build XDG_RUNTIME_DIR and the program's own folder under
// XDG_CACHE_HOME in chosen states, and squat Qt's fallback in TMPDIR. They then check which folder
// userRuntimeDirectory picks and that the default lock and copy-data socket lie inside it, or are
// empty when nothing fits. EnvironmentValue restores each variable after its row.
class TestSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondGuardSeesTheFirst();
    void guardOfAnotherProcessBlocksUntilItDies();
    void lockLeftByDeadProcessIsTakenOver();
    void unusableLockDoesNotBlock();
    void defaultLockIsPerUserAndExecutable();
    void runtimeFolder_data();
    void runtimeFolder();

private:
    QTemporaryDir dir_;
    // dir_ lives as long as the test object, so each test uses a lock name of its own to keep its
    // guards apart from the others'.
    QString lockPath(const char* name) const { return dir_.filePath(QLatin1String(name)); }
};

void TestSingleInstance::secondGuardSeesTheFirst()
{
    const QString path = lockPath("same-process.lock");
    {
        SingleInstance first(path);
        QVERIFY(!first.isRunning());
        SingleInstance second(path);
        QVERIFY(second.isRunning());
    }
    // Both guards above were destroyed at the end of the block, so a guard made now finding no
    // holder shows that destruction releases the lock.
    SingleInstance later(path);
    QVERIFY(!later.isRunning());
}

void TestSingleInstance::guardOfAnotherProcessBlocksUntilItDies()
{
    const QString path = lockPath("held.lock");
    QProcess holder;
    // Runs this executable in the --hold-lock role, which prints "locked" only once it holds the
    // lock and then waits until killed.
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), path});
    QVERIFY(holder.waitForReadyRead(20000));
    QCOMPARE(holder.readAllStandardOutput().trimmed(), QByteArray("locked"));
    {
        SingleInstance second(path);
        QVERIFY(second.isRunning());
    }
    // The holder crashes: its lock stays on disk but must not block the next start.
    holder.kill();
    QVERIFY(holder.waitForFinished(20000));
    QVERIFY(QFile::exists(path));
    SingleInstance next(path);
    QVERIFY(!next.isRunning());
}

void TestSingleInstance::lockLeftByDeadProcessIsTakenOver()
{
    const QString path = lockPath("stale.lock");
    QProcess leaver;
    // The --lock-and-vanish role exits with 0 only if it got the lock, and leaves through _exit,
    // so the file remains.
    leaver.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--lock-and-vanish"), path});
    QVERIFY(leaver.waitForFinished(20000));
    QCOMPARE(leaver.exitCode(), 0);
    QVERIFY(QFile::exists(path));

    SingleInstance guard(path);
    QVERIFY(!guard.isRunning());
    // A second guard seeing the first shows the takeover is a real hold, not just an ignored file.
    SingleInstance second(path);
    QVERIFY(second.isRunning());
}

void TestSingleInstance::unusableLockDoesNotBlock()
{
    // ignoreMessage also makes the test fail if no warning mentioning "instance lock" is logged; a
    // lock that cannot be created is expected to warn and let the program run.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("instance lock")));
    SingleInstance guard(lockPath("no/such/folder/x.lock"));
    QVERIFY(!guard.isRunning());
}

void TestSingleInstance::defaultLockIsPerUserAndExecutable()
{
    const QString path = SingleInstance::defaultLockFilePath();
    // Two calls must agree, so every start of the program computes the same path.
    QCOMPARE(path, SingleInstance::defaultLockFilePath());
    QVERIFY(path.contains(QString::number(getuid())));
    QVERIFY(path.endsWith(QStringLiteral(".lock")));
}

namespace {

// How makeFolder prepares a path for a runtimeFolder row; rows store these as int.
enum Folder { Absent, Private, OtherOwner, OpenMode, Link, Relative, File };

// Makes path as described; other users' folders are made by root and given away.
bool makeFolder(const QString& path, Folder kind, const QString& linkTarget)
{
    const QByteArray p = QFile::encodeName(path);
    switch (kind) {
    case Absent:
    // Relative makes nothing on disk; its row instead sets XDG_RUNTIME_DIR to a relative name.
    case Relative:
        return true;
    case Private:
        return mkdir(p.constData(), 0700) == 0;
    case OtherOwner:
        // Giving the folder to uid and gid 65534 needs root, hence the skip in runtimeFolder.
        return mkdir(p.constData(), 0700) == 0 && chown(p.constData(), 65534, 65534) == 0;
    case OpenMode:
        // chmod after mkdir because the umask can strip bits from the mode passed to mkdir.
        return mkdir(p.constData(), 0755) == 0 && chmod(p.constData(), 0755) == 0;
    case Link:
        // The target is itself a private folder, so only the link itself makes the path unusable.
        return mkdir(QFile::encodeName(linkTarget).constData(), 0700) == 0 &&
               symlink(QFile::encodeName(linkTarget).constData(), p.constData()) == 0;
    case File:
        return QFile(path).open(QIODevice::WriteOnly);
    }
    return false;
}

// Sets an environment variable for the length of a test row.
class EnvironmentValue {
public:
    // A null value unsets the variable; a set but empty variable is recorded in had_ and restored
    // as empty.
    EnvironmentValue(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvironmentValue()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so name must outlive the object; the callers pass string literals.
    const char* name_;
    bool had_;
    QByteArray old_;
};

} // namespace

void TestSingleInstance::runtimeFolder_data()
{
    QTest::addColumn<int>("runtime"); // XDG_RUNTIME_DIR
    QTest::addColumn<int>("own");     // the program's own folder in the cache folder
    // "runtime" or "own" names the folder expected; an empty string means none is usable and
    // nothing is made.
    QTest::addColumn<QString>("used");

    QTest::newRow("XDG_RUNTIME_DIR") << int(Private) << int(Absent) << QStringLiteral("runtime");
    QTest::newRow("no XDG_RUNTIME_DIR: own folder made")
        << int(Absent) << int(Absent) << QStringLiteral("own");
    QTest::newRow("own folder from an earlier start")
        << int(Absent) << int(Private) << QStringLiteral("own");
    QTest::newRow("XDG_RUNTIME_DIR of another user")
        << int(OtherOwner) << int(Absent) << QStringLiteral("own");
    QTest::newRow("XDG_RUNTIME_DIR open to others")
        << int(OpenMode) << int(Absent) << QStringLiteral("own");
    QTest::newRow("XDG_RUNTIME_DIR is a link") << int(Link) << int(Absent) << QStringLiteral("own");
    QTest::newRow("XDG_RUNTIME_DIR relative")
        << int(Relative) << int(Absent) << QStringLiteral("own");
    QTest::newRow("XDG_RUNTIME_DIR is a file") << int(File) << int(Absent) << QStringLiteral("own");
    QTest::newRow("own folder taken by another user")
        << int(Absent) << int(OtherOwner) << QString();
    QTest::newRow("own folder open to others") << int(Absent) << int(OpenMode) << QString();
    // The runtime folder belongs to another user and the own folder is a link, so neither may be
    // used.
    QTest::newRow("own folder is a link") << int(OtherOwner) << int(Link) << QString();
}

void TestSingleInstance::runtimeFolder()
{
    QFETCH(int, runtime);
    QFETCH(int, own);
    QFETCH(QString, used);
    if (getuid() != 0 && (runtime == OtherOwner || own == OtherOwner))
        QSKIP("needs root to make a folder of another user");

    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString runtimePath = base.filePath(QStringLiteral("runtime"));
    const QString cache = base.filePath(QStringLiteral("cache"));
    const QString ownPath = cache + QStringLiteral("/meridax-mouse-runtime");
    const QString tmp = base.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(cache) && QDir().mkpath(tmp));
    QVERIFY(makeFolder(runtimePath, Folder(runtime), base.filePath(QStringLiteral("elsewhere1"))));
    QVERIFY(makeFolder(ownPath, Folder(own), base.filePath(QStringLiteral("elsewhere2"))));
    // Somebody took the name Qt itself would fall back to in the shared temporary folder.
    const QString squatted = tmp + QStringLiteral("/runtime-root");
    QVERIFY(makeFolder(squatted, getuid() == 0 ? OtherOwner : OpenMode, {}));

    const EnvironmentValue xdg("XDG_RUNTIME_DIR", runtime == Absent ? QByteArray()
                                                  : runtime == Relative
                                                      ? QByteArray("runtime")
                                                      : QFile::encodeName(runtimePath));
    const EnvironmentValue cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache));
    const EnvironmentValue tmpDir("TMPDIR", QFile::encodeName(tmp));
    // Confirms TMPDIR took effect, so the squatted folder sits where Qt would fall back.
    QCOMPARE(QDir::tempPath(), tmp);

    const QString expected = used == QLatin1String("runtime") ? runtimePath
                             : used == QLatin1String("own")   ? ownPath
                                                              : QString();
    const QString folder = userRuntimeDirectory();
    QCOMPARE(folder, expected);
    QVERIFY(!folder.startsWith(tmp));
    if (!folder.isEmpty()) {
        QCOMPARE(privateFolderProblem(folder), QString());
        // lstat rather than stat, so a link is judged itself, not its target; the 07777 mask keeps
        // the setuid, setgid and sticky bits in the comparison.
        struct stat st {};
        QCOMPARE(lstat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QCOMPARE(st.st_uid, geteuid());
    }

    // The lock and the socket go there, or nowhere.
    const QString lock = SingleInstance::defaultLockFilePath();
    const QString socket = CopyDataServer::defaultServerName();
    // With no folder both names are empty, and a guard on the empty path warns "unguarded" yet
    // reports no other holder.
    if (folder.isEmpty()) {
        QCOMPARE(lock, QString());
        QCOMPARE(socket, QString());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("unguarded")));
        const SingleInstance unguarded(lock);
        QVERIFY(!unguarded.isRunning());
        return;
    }
    QCOMPARE(QFileInfo(lock).path(), folder);
    QCOMPARE(QFileInfo(socket).path(), folder);
    const SingleInstance first(lock);
    QVERIFY(!first.isRunning());
    const SingleInstance second(lock);
    QVERIFY(second.isRunning());
    // A server listening on the socket path and a message reaching it show the folder works for
    // the socket too, not just for the lock.
    CopyDataServer server;
    QVERIFY(server.listen(socket));
    QVERIFY(sendCopyData(socket, 1, "x"));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Helper roles of this program for the tests above.
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0) {
        SingleInstance guard(QString::fromLocal8Bit(argv[2]));
        if (guard.isRunning())
            return 3;
        std::puts("locked");
        // stdout to a pipe is fully buffered, so without the flush the parent's waitForReadyRead
        // would time out.
        std::fflush(stdout);
        // pause in a loop keeps the process, and with it the lock, alive until it is killed.
        for (;;)
            pause();
    }
    if (argc == 3 && qstrcmp(argv[1], "--lock-and-vanish") == 0) {
        SingleInstance guard(QString::fromLocal8Bit(argv[2]));
        // _exit skips destructors and atexit handlers, so the guard never releases its lock.
        _exit(guard.isRunning() ? 3 : 0); // no destructors: the lock file stays behind
    }
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"
