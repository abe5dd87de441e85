// The real program installed read-only and run as an ordinary user, so that its data lives in a
// per-user copy; here a copy that cannot be used. The window says so, once, with the folders and
// what to do, and the user's edits are kept where they can be written.
#include "programprocess.h"
#include "tests/platform/xvfb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTest>

using namespace programprocess;

namespace {

// Every file below a folder with its bytes.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        all.insert(QDir(folder).relativeFilePath(f.fileName()),
                   f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return all;
}

void setReadOnly(const QString& folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths{folder};
    while (it.hasNext())
        paths << it.next();
    for (const QString& p : paths) {
        const bool dir = QFileInfo(p).isDir();
        QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther |
                                     (dir ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                                          : QFileDevice::Permissions()));
    }
}

void setWritable(const QString& folder)
{
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    while (it.hasNext())
        QFile::setPermissions(it.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestUserData : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!xvfb_.start())
            QSKIP("Xvfb is not installed");
    }

    void perUserCopyThatIsAFile();

private:
    Xvfb xvfb_;
};

void TestUserData::perUserCopyThatIsAFile()
{
    Program p(xvfb_.display());
    QVERIFY(p.ok());
    p.ordinaryUser = true;
    const QString modules = p.file(QString()).chopped(1);
    setReadOnly(modules);
    QVERIFY(QDir().mkpath(p.dataHome()));
    {
        QFile note(p.dataFolder());
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("a note of mine, where the program keeps its data");
    }
    const auto installed = filesBelow(modules);
    const QString fallback = p.dataFolder() + QStringLiteral("-fallback");

    QVERIFY(p.start());
    QTRY_VERIFY_WITH_TIMEOUT(p.saw(QStringLiteral("mouse.scene: run() queued")), 20000);
    const QString says = QStringLiteral("mouse.store: the window says: Your settings folder cannot "
                                        "be used: %1 cannot be used: it is a file, not a folder. "
                                        "Your settings are kept in %2 for now.")
                             .arg(p.dataFolder(), fallback);
    QStringList told;
    QTRY_VERIFY_WITH_TIMEOUT(
        !(told = p.lines().filter(QStringLiteral("the window says:"))).isEmpty(), 20000);
    QCOMPARE(told.size(), 1); // once
    QVERIFY2(told.first().startsWith(says), qPrintable(told.first()));

    // The program works on in the fallback: its files are there and written (the profile page
    // writes the profile list at start); the installation and the user's file are as they were.
    QTRY_VERIFY_WITH_TIMEOUT(
        QFileInfo::exists(fallback + QStringLiteral("/modules/setting/name.bin")), 10000);
    QVERIFY(QFileInfo(fallback + QStringLiteral("/modules/setting/apConfig.bin")).isWritable());
    p.stop();
    QCOMPARE(filesBelow(modules), installed);
    QFile note(p.dataFolder());
    QVERIFY(note.open(QIODevice::ReadOnly));
    QCOMPARE(note.readAll(), QByteArray("a note of mine, where the program keeps its data"));
    QVERIFY(p.lines().filter(QStringLiteral("error:")).isEmpty());

    setWritable(modules);
}

QTEST_GUILESS_MAIN(TestUserData)
#include "tst_userdata.moc"
