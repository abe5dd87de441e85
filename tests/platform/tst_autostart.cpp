// The login start entry in $XDG_CONFIG_HOME/autostart.
#include "platform/autostart.h"
#include "tests/support/notafile.h"

#include "tests/support/permissions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Used as the entry's file name and expected again as its Icon value.
const QString kId = QStringLiteral("com.example.Test");

// Creates the parent folders first. True only when the file opens and every byte is written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestAutostart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(config_.isValid());
        // Set before any Autostart is built, so every entry path falls inside config_.
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        QVERIFY(dropPermissionBypass());
    }
    // Each test starts with no autostart folder, so no entry is left over from the one before.
    void init() { QDir(config_.filePath(QStringLiteral("autostart"))).removeRecursively(); }

    void switchedOnAndOff();
    void entryStates_data();
    void entryStates();
    void execValue_data();
    void execValue();
    void programReference();
    void failureLeavesTheEntry();
    // The rows come from notafile::addRows and supply the kind column that the test fetches.
    void notAFileIsNotWaitedOn_data() { notafile::addRows(); }
    void notAFileIsNotWaitedOn();

private:
    QTemporaryDir config_;
};

void TestAutostart::switchedOnAndOff()
{
    // The program path holds a space, which forces quoting in Exec but not in TryExec, as checked
    // below.
    const Autostart autostart(
        kId, QStringLiteral("Test Mouse"),
        {QStringLiteral("/opt/test mouse/meridax-mouse"), QStringLiteral("--hidden")});
    QCOMPARE(autostart.entryPath(),
             config_.filePath(QStringLiteral("autostart/%1.desktop").arg(kId)));
    QVERIFY(!autostart.isEnabled());
    // Switching off an entry that does not exist still succeeds.
    QVERIFY(autostart.setEnabled(false)); // nothing to remove

    QString error;
    QVERIFY(autostart.setEnabled(true, &error));
    QVERIFY(error.isEmpty());
    QVERIFY(autostart.isEnabled());
    QFile entry(autostart.entryPath());
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray text = entry.readAll();
    QVERIFY2(text.contains("\nExec=\"/opt/test mouse/meridax-mouse\" --hidden\n"),
             text.constData());
    QVERIFY2(text.contains("\nTryExec=/opt/test mouse/meridax-mouse\n"), text.constData());
    QVERIFY(text.contains("\nIcon=com.example.Test\n"));

    // The desktop's own validator agrees, where it is installed.
    const QString validator =
        QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    // Checked only where the validator is installed. It must exit with 0 and print no warning on
    // standard output.
    if (!validator.isEmpty()) {
        QProcess p;
        p.start(validator, {autostart.entryPath()});
        QVERIFY(p.waitForFinished(10000));
        QVERIFY2(p.exitCode() == 0 && p.readAllStandardOutput().trimmed().isEmpty(),
                 qPrintable(QString::fromUtf8(p.readAllStandardError())));
    }

    QVERIFY(autostart.setEnabled(false));
    QVERIFY(!QFile::exists(autostart.entryPath()));
    QVERIFY(!autostart.isEnabled());
}

void TestAutostart::entryStates_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("enabled");
    // A minimal entry. Each row appends one key to it, and only keys in the [Desktop Entry] group
    // may change the result, as the "another group" row shows.
    const QByteArray head = "[Desktop Entry]\nType=Application\nExec=meridax-mouse --hidden\n";
    QTest::newRow("plain") << head << true;
    QTest::newRow("hidden") << head + "Hidden=true\n" << false;
    // Spaces around the equals sign must still be read as Hidden=true.
    QTest::newRow("hidden, spaced") << head + "Hidden = true\n" << false;
    QTest::newRow("switched off in GNOME") << head + "X-GNOME-Autostart-enabled=false\n" << false;
    QTest::newRow("switched on in GNOME") << head + "X-GNOME-Autostart-enabled=true\n" << true;
    QTest::newRow("Hidden in another group") << head + "[Desktop Action x]\nHidden=true\n" << true;
    QTest::newRow("Hidden=false") << head + "Hidden=false\n" << true;
}

void TestAutostart::entryStates()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, enabled);
    const Autostart autostart(kId, QStringLiteral("Test"), {QStringLiteral("meridax-mouse")});
    QVERIFY(writeFile(autostart.entryPath(), text));
    QCOMPARE(autostart.isEnabled(), enabled);
}

void TestAutostart::execValue_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("exec");
    // A plain path needs no quoting. A space forces quotes. A percent is doubled, so /a%b/x
    // becomes /a%%b/x.
    QTest::newRow("plain") << QStringList{u"/usr/bin/x"_s, u"--hidden"_s}
                           << QStringLiteral("/usr/bin/x --hidden");
    QTest::newRow("space") << QStringList{u"/a b/x"_s} << QStringLiteral("\"/a b/x\"");
    QTest::newRow("percent") << QStringList{u"/a%b/x"_s} << QStringLiteral("/a%%b/x");
    // Inside quotes, $ and " each get a backslash. The value's own escaping then doubles that
    // backslash, giving \\$ and \\".
    QTest::newRow("dollar and quote")
        << QStringList{u"/a$\"b/x"_s} << QStringLiteral("\"/a\\\\$\\\\\"b/x\"");
    // A backslash is escaped by the quoting and again by the value's own escapes.
    QTest::newRow("backslash") << QStringList{u"/a\\b/x"_s} << QStringLiteral("\"/a\\\\\\\\b/x\"");
    // A newline forces quoting and is written as the two characters \n.
    QTest::newRow("newline") << QStringList{u"/a\nb/x"_s} << QStringLiteral("\"/a\\nb/x\"");
    // An empty argument is kept as a pair of quotes, so it is not lost.
    QTest::newRow("empty argument") << QStringList{u"/x"_s, u""_s} << QStringLiteral("/x \"\"");
}

void TestAutostart::execValue()
{
    QFETCH(QStringList, command);
    QFETCH(QString, exec);
    QCOMPARE(desktopExecValue(command), exec);
}

void TestAutostart::programReference()
{
    // Two scripts share one name: program, reached from bin through a link, and an unrelated one
    // in other.
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("lib/meridax-mouse"));
    const QString other = dir.filePath(QStringLiteral("other/meridax-mouse"));
    QVERIFY(writeFile(program, "#!/bin/sh\n") && writeFile(other, "#!/bin/sh\n"));
    for (const QString& p : {program, other})
        QVERIFY(QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    QVERIFY(QFile::link(program, dir.filePath(QStringLiteral("bin/meridax-mouse"))));

    const QByteArray path = qgetenv("PATH");
    // Replaces PATH entirely, so only the named folder is searched. It is restored at the end.
    const auto onPath = [&](const QString& folder) { qputenv("PATH", folder.toUtf8()); };
    // Found on PATH as this very program (through a link): the bare name.
    onPath(dir.filePath(QStringLiteral("bin")));
    QCOMPARE(Autostart::programReference(program), QStringLiteral("meridax-mouse"));
    // Another program of that name on PATH, or none: the absolute path.
    onPath(dir.filePath(QStringLiteral("other")));
    QCOMPARE(Autostart::programReference(program), program);
    // This folder is never created, so nothing of that name is found.
    onPath(dir.filePath(QStringLiteral("empty")));
    QCOMPARE(Autostart::programReference(program), program);
    qputenv("PATH", path);
}

void TestAutostart::failureLeavesTheEntry()
{
    const Autostart autostart(kId, QStringLiteral("Test"), {QStringLiteral("meridax-mouse")});
    // The autostart folder is a file: nothing can be written.
    QVERIFY(writeFile(config_.filePath(QStringLiteral("autostart")), "not a folder"));
    QString error;
    QVERIFY(!autostart.setEnabled(true, &error));
    QVERIFY2(error.contains(QStringLiteral("autostart")), qPrintable(error));
    QVERIFY(!autostart.isEnabled());
    // The file is removed so the next setEnabled(true) can create the folder.
    QVERIFY(QFile::remove(config_.filePath(QStringLiteral("autostart"))));

    // A folder that cannot be written: the entry can be neither removed nor replaced.
    QVERIFY(autostart.setEnabled(true));
    const QString folder = config_.filePath(QStringLiteral("autostart"));
    // Read and execute only: files inside can be neither created, replaced nor removed, so the
    // existing entry stays and still reads as enabled.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    error.clear();
    QVERIFY(!autostart.setEnabled(false, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(autostart.isEnabled());
    QVERIFY(!autostart.setEnabled(true));
    QVERIFY(autostart.isEnabled());
    // Write permission comes back so init() and the temporary folder can delete the folder.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Whatever stands at the entry's place, asking whether the program starts at login never waits.
void TestAutostart::notAFileIsNotWaitedOn()
{
    QFETCH(QString, kind);
    const Autostart autostart(kId, QStringLiteral("Test"), {QStringLiteral("meridax-mouse")});
    // Only the folder is made here. notafile::make then puts something of the given kind at the
    // entry path.
    QVERIFY(QDir().mkpath(QFileInfo(autostart.entryPath()).path()));
    QVERIFY(notafile::make(kind, autostart.entryPath()));
    QVERIFY(!autostart.isEnabled());
    // Asking must leave that thing as it was.
    QVERIFY(notafile::unchanged(kind, autostart.entryPath()));
}

// A main without a GUI, as these tests need only QCoreApplication.
QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
