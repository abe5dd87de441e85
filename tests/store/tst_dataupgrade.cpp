// A per-user copy of the data and a newer install: the shipped data arrives, the user's stays.
#include "store/dataupgrade.h"

#include "tests/support/modulescopy.h"
#include "tests/support/permissions.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The old install's global file: one device section, [0], and deviceCount=1. kNewGlobal below
// differs from it in three ways the upgrade tests check one by one: a second section [1] with
// deviceCount=2, another sCode in [0], and the added mouse/newTrait.
const QByteArray kOldGlobal = "[common]\nname=Meridax Mouse\nlanguage=English\ndeviceCount=1\n\n"
                              "[mouse]\nicType=553-24\nprofileNo=0\nselectGun=0, 1, 2\n\n"
                              "[0]\nvid=04d9\npid=a1ee\nsCode=413827\n";
// A second mouse, a changed secrecy code for the first and a model trait the old file lacked.
const QByteArray kNewGlobal = "[common]\nname=Meridax Mouse\nlanguage=English\ndeviceCount=2\n\n"
                              "[mouse]\nicType=553-24\nprofileNo=0\nselectGun=0, 1, 2\n"
                              "newTrait=7\n\n"
                              "[0]\nvid=04d9\npid=a1ee\nsCode=112233\n\n"
                              "[1]\nvid=04d9\npid=a1ef\nsCode=445566\n";

// Builds the bytes of a stamp file, e.g. stamp("0.1", "aaaa") gives "version=0.1\ndigest=aaaa\n";
// the tests compare the copy's stamp with these bytes, so an upgrade must carry the install's
// stamp over unchanged.
QByteArray stamp(const char* version, const char* digest)
{
    return QByteArray("version=") + version + "\ndigest=" + digest + '\n';
}

// An install's modules folder: the files every test starts from.
void writeOldInstall(const ModulesCopy& install)
{
    // QVERIFY in a void helper only returns from the helper on failure, and the calling test goes
    // on, so a failed write shows up there as a later mismatch. The three profile files written
    // here all start with reportRate=3.
    QVERIFY(install.write(QStringLiteral("setting/apConfig.bin"), kOldGlobal));
    QVERIFY(install.write(QStringLiteral("setting/apConfigD.bin"), kOldGlobal));
    QVERIFY(install.write(QStringLiteral("setting/pD.bin"), "[mouse]\nreportRate=3\n"));
    QVERIFY(install.write(QStringLiteral("setting/p1.bin"), "[mouse]\nreportRate=3\n"));
    QVERIFY(install.write(QStringLiteral("setting/p2.bin"), "[mouse]\nreportRate=3\n"));
    QVERIFY(install.write(QStringLiteral("setting/name.bin"),
                          "[profile]\nprofileName=Standard0, quillmarker\n"));
    QVERIFY(install.write(QStringLiteral("gun/gunData.bin"), "[gunData]\nAK=1, 2\n"));
    QVERIFY(install.write(QStringLiteral("i18n/English.ini"), "[main]\ntotal=1\n0=\"Editor\"\n"));
    QVERIFY(install.write(QStringLiteral("img/logo.ico"), "old icon"));
    // The tests read the copy's stamp as data.version, which holds only while kStampFile names
    // that path.
    QVERIFY(install.write(QLatin1String(DataUpgrade::kStampFile), stamp("0.1", "aaaa")));
}

// Writes over the old install rather than clearing it: p2.bin keeps its old bytes, German.ini is
// the only file added, and the stamp moves to 0.2 with another digest, so isNewer counts this
// install as newer than a copy made from the old one.
void writeNewInstall(const ModulesCopy& install)
{
    QVERIFY(install.write(QStringLiteral("setting/apConfig.bin"), kNewGlobal));
    QVERIFY(install.write(QStringLiteral("setting/apConfigD.bin"), kNewGlobal));
    QVERIFY(install.write(QStringLiteral("setting/pD.bin"), "[mouse]\nreportRate=2\n"));
    // Shipped profiles, names and guns that differ: the user's own stay all the same.
    QVERIFY(install.write(QStringLiteral("setting/p1.bin"), "[mouse]\nreportRate=0\n"));
    // name.bin and gunData.bin change too, so the test can tell a kept user file from a taken
    // shipped one.
    QVERIFY(install.write(QStringLiteral("setting/name.bin"), "[profile]\nprofileName=New\n"));
    QVERIFY(install.write(QStringLiteral("gun/gunData.bin"), "[gunData]\nAK=9, 9\n"));
    QVERIFY(install.write(QStringLiteral("i18n/English.ini"), "[main]\ntotal=1\n0=\"Edit\"\n"));
    QVERIFY(
        install.write(QStringLiteral("i18n/German.ini"), "[main]\ntotal=1\n0=\"Bearbeiten\"\n"));
    QVERIFY(install.write(QStringLiteral("img/logo.ico"), "new icon"));
    QVERIFY(install.write(QLatin1String(DataUpgrade::kStampFile), stamp("0.2", "bbbb")));
}

// What the user changed in the copy since it was made.
void editAsTheUser(const ModulesCopy& copy)
{
    {
        // The QSettings lives in its own block so that its destructor writes the changes to disk
        // before the byte-level writes and reads that follow.
        QSettings global(copy.file(QStringLiteral("setting/apConfig.bin")), QSettings::IniFormat);
        global.setValue(QStringLiteral("common/language"), QStringLiteral("ChineseSimplified"));
        global.setValue(QStringLiteral("mouse/profileNo"), 3);
        // A list is stored as comma-separated values; the upgrade test reads it back with
        // toStringList, so the order 2, 1, 0 must survive the merge.
        global.setValue(QStringLiteral("mouse/selectGun"), QStringList{u"2"_s, u"1"_s, u"0"_s});
    }
    QVERIFY(copy.write(QStringLiteral("setting/p1.bin"), "[mouse]\nreportRate=1\n"));
    // CRLF line ends and a stray non-text byte make a file that QSettings would not write back the
    // same way, so userFiles only matches if the upgrade leaves this file untouched.
    QVERIFY(copy.write(QStringLiteral("setting/p2.bin"), "[mouse]\r\nreportRate=2\r\n\xff"));
    QVERIFY(
        copy.write(QStringLiteral("setting/name.bin"), "[macro]\nmacroName=Mine, quillmarker\n"));
    QVERIFY(copy.write(QStringLiteral("gun/gunData.bin"), "[gunData]\nAK=3, 4\n"));
    // A macro the install never had; the upgrade must keep files that exist only in the copy.
    QVERIFY(copy.write(QStringLiteral("macro/Mine.bin"), "[config]\ntotal=2\n[macro]\n0=1,A\n"));
}

// Reads the files the user owns by relative path, so comparing two results shows any byte the
// upgrade changed.
QMap<QString, QByteArray> userFiles(const ModulesCopy& copy)
{
    QMap<QString, QByteArray> files;
    for (const char* name : {"setting/p1.bin", "setting/p2.bin", "setting/name.bin",
                             "gun/gunData.bin", "macro/Mine.bin"})
        files.insert(QLatin1String(name), copy.read(QLatin1String(name)));
    return files;
}

} // namespace

// QTest runs these slots in declaration order, and each *_data slot supplies the rows for the slot
// of the same name without the suffix.
class TestDataUpgrade : public QObject {
    Q_OBJECT
private slots:
    void newerStamps_data();
    void newerStamps();
    void newerInstallBringsShippedDataAndKeepsTheUsers();
    void devicesTheInstallDroppedGo();
    void sameOrOlderInstallOnlyAddsMissingFiles_data();
    void sameOrOlderInstallOnlyAddsMissingFiles();
    void failedUpgradeIsTriedAgain();
};

// Each row asks isNewer(installed stamp, copy stamp). Versions compare as numbers, so 0.10 beats
// 0.9. An equal version with another digest still counts as newer. A copy with no stamp is older
// than any stamped install, while an install with no stamp, or with a stamp lacking a version, is
// never newer.
void TestDataUpgrade::newerStamps_data()
{
    QTest::addColumn<QByteArray>("installed");
    QTest::addColumn<QByteArray>("copy");
    QTest::addColumn<bool>("newer");
    const QByteArray none;
    QTest::newRow("higher version") << stamp("0.2", "aa") << stamp("0.1", "aa") << true;
    QTest::newRow("lower version") << stamp("0.1", "bb") << stamp("0.2", "aa") << false;
    QTest::newRow("versions compare as numbers")
        << stamp("0.10", "aa") << stamp("0.9", "aa") << true;
    QTest::newRow("same version, other data") << stamp("0.1", "bb") << stamp("0.1", "aa") << true;
    QTest::newRow("same stamp") << stamp("0.1", "aa") << stamp("0.1", "aa") << false;
    QTest::newRow("copy from before stamps") << stamp("0.1", "aa") << none << true;
    QTest::newRow("install without stamp") << none << stamp("0.1", "aa") << false;
    QTest::newRow("neither stamped") << none << none << false;
    QTest::newRow("stamp without version") << QByteArray("digest=aa\n") << none << false;
}

void TestDataUpgrade::newerStamps()
{
    QFETCH(QByteArray, installed);
    QFETCH(QByteArray, copy);
    QFETCH(bool, newer);
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
    for (const auto& [path, bytes] : {std::pair{a, installed}, std::pair{b, copy}}) {
        // isNull, not isEmpty: a null array leaves the file absent, so readStamp sees a missing
        // path, while an empty non-null array would create an empty file, which is a different
        // case.
        if (bytes.isNull())
            continue;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QCOMPARE(DataUpgrade::isNewer(DataUpgrade::readStamp(a), DataUpgrade::readStamp(b)), newer);
}

void TestDataUpgrade::newerInstallBringsShippedDataAndKeepsTheUsers()
{
    ModulesCopy install(QStringLiteral("/nonexistent")), copy(QStringLiteral("/nonexistent"));
    writeOldInstall(install);
    // The first start makes the copy, stamp included.
    QVERIFY(DataUpgrade::refreshCopy(install.dir(), copy.dir()));
    QCOMPARE(copy.read(QStringLiteral("setting/apConfig.bin")), kOldGlobal);
    QCOMPARE(copy.read(QStringLiteral("data.version")), stamp("0.1", "aaaa"));
    // The first refresh makes the macro folder although the install has no macro files.
    QVERIFY(QDir(copy.file(QStringLiteral("macro"))).exists());

    editAsTheUser(copy);
    const QMap<QString, QByteArray> mine = userFiles(copy);
    writeNewInstall(install);
    QVERIFY(DataUpgrade::refreshCopy(install.dir(), copy.dir()));

    // The device table is the new one.
    const QString global = copy.file(QStringLiteral("setting/apConfig.bin"));
    const auto value = [&](const char* key) { return valueOnDisk(global, QLatin1String(key)); };
    // Device data follows the install: the count goes from 1 to 2, [0] gets the install's sCode
    // and [1] is added whole.
    QCOMPARE(value("common/deviceCount").toString(), QStringLiteral("2"));
    QCOMPARE(value("0/sCode").toString(), QStringLiteral("112233"));
    QCOMPARE(value("1/pid").toString(), QStringLiteral("a1ef"));
    // The user's choices stay; what the old file lacked is added.
    QCOMPARE(value("common/language").toString(), QStringLiteral("ChineseSimplified"));
    QCOMPARE(value("mouse/profileNo").toString(), QStringLiteral("3"));
    QCOMPARE(value("mouse/selectGun").toStringList(), (QStringList{u"2"_s, u"1"_s, u"0"_s}));
    // newTrait exists only in the new install's file, so the merge adds keys the copy lacks while
    // keeping the values the copy already has.
    QCOMPARE(value("mouse/newTrait").toString(), QStringLiteral("7"));
    QCOMPARE(value("common/name").toString(), QStringLiteral("Meridax Mouse"));
    // Language files, images and factory files are the installed ones.
    for (const char* shipped : {"i18n/English.ini", "i18n/German.ini", "img/logo.ico",
                                "setting/pD.bin", "setting/apConfigD.bin", "data.version"})
        QCOMPARE(copy.read(QLatin1String(shipped)), install.read(QLatin1String(shipped)));
    // Profiles, name lists, gun data and macros: byte for byte the user's.
    QCOMPARE(userFiles(copy), mine);

    // Once up to date, a start changes nothing.
    const QMap<QString, QByteArray> upgraded = copy.snapshot();
    // A third refresh, with the stamps now equal, must leave every file as it was, the stamp
    // included.
    QVERIFY(DataUpgrade::refreshCopy(install.dir(), copy.dir()));
    QCOMPARE(copy.snapshot(), upgraded);
}

// Calls mergeGlobalFile directly, with no stamps involved: the copy's global file has three
// devices and the old install's has one, so the merge drops [1] and [2] and sets deviceCount back
// to 1.
void TestDataUpgrade::devicesTheInstallDroppedGo()
{
    ModulesCopy install(QStringLiteral("/nonexistent")), copy(QStringLiteral("/nonexistent"));
    writeOldInstall(install);
    QVERIFY(copy.write(QStringLiteral("setting/apConfig.bin"),
                       kNewGlobal + "\n[2]\nvid=1234\npid=5678\n"));
    // Raises the count to 3 to match the added section [2], and sets profileNo to 5 so that a user
    // choice differs from the install's 0.
    QVERIFY(copy.write(QStringLiteral("setting/apConfig.bin"),
                       copy.read(QStringLiteral("setting/apConfig.bin"))
                           .replace("deviceCount=2", "deviceCount=3")
                           .replace("profileNo=0", "profileNo=5")));
    QVERIFY(DataUpgrade::mergeGlobalFile(install.file(QStringLiteral("setting/apConfig.bin")),
                                         copy.file(QStringLiteral("setting/apConfig.bin"))));
    const QSettings merged(copy.file(QStringLiteral("setting/apConfig.bin")), QSettings::IniFormat);
    QStringList groups = merged.childGroups();
    // Sorted because childGroups gives no order the test can rely on.
    groups.sort();
    QCOMPARE(groups, (QStringList{u"0"_s, u"common"_s, u"mouse"_s}));
    QCOMPARE(merged.value(QStringLiteral("common/deviceCount")).toString(), QStringLiteral("1"));
    // [0] takes the install's sCode, 413827, in place of the copy's 112233.
    QCOMPARE(merged.value(QStringLiteral("0/sCode")).toString(), QStringLiteral("413827"));
    // profileNo is a user choice, so the copy's 5 stays over the install's 0.
    QCOMPARE(merged.value(QStringLiteral("mouse/profileNo")).toString(), QStringLiteral("5"));
    // Keys of the copy the install does not know stay too.
    QCOMPARE(merged.value(QStringLiteral("mouse/newTrait")).toString(), QStringLiteral("7"));
}

// Each row first makes a copy from the new install, stamped 0.2, then turns the install into one
// that is the same, older or unstamped. A non-null copyStamp replaces the copy's stamp, e.g. 99.0,
// so that the 0.2 install counts as older.
void TestDataUpgrade::sameOrOlderInstallOnlyAddsMissingFiles_data()
{
    QTest::addColumn<QByteArray>("installedStamp");
    QTest::addColumn<QByteArray>("copyStamp"); // null: the one the first start gave it
    QTest::addColumn<bool>("logged");          // that the install is not taken
    QTest::newRow("same stamp") << stamp("0.2", "bbbb") << QByteArray() << false;
    QTest::newRow("older install") << stamp("0.1", "cccc") << QByteArray() << true;
    QTest::newRow("install without stamp") << QByteArray() << QByteArray() << false;
    // Upgrades stop until an install is newer still: said, not silent.
    QTest::newRow("a stamp from the future")
        << stamp("0.2", "bbbb") << stamp("99.0", "ffff") << true;
}

void TestDataUpgrade::sameOrOlderInstallOnlyAddsMissingFiles()
{
    QFETCH(QByteArray, installedStamp);
    QFETCH(QByteArray, copyStamp);
    QFETCH(bool, logged);
    ModulesCopy install(QStringLiteral("/nonexistent")), copy(QStringLiteral("/nonexistent"));
    writeNewInstall(install);
    QVERIFY(DataUpgrade::refreshCopy(install.dir(), copy.dir()));
    editAsTheUser(copy);
    if (!copyStamp.isNull())
        QVERIFY(copy.write(QLatin1String(DataUpgrade::kStampFile), copyStamp));
    // A user edit to a shipped file: an upgrade would replace it, so its surviving shows that none
    // ran.
    QVERIFY(copy.write(QStringLiteral("i18n/English.ini"), "[main]\ntotal=1\n0=\"Mine\"\n"));
    const QMap<QString, QByteArray> before = copy.snapshot();

    // Puts the old files back over the install; German.ini stays from the new install and already
    // exists in the copy, so French.ini is the only file the copy lacks.
    writeOldInstall(install);
    if (installedStamp.isNull())
        QVERIFY(QFile::remove(install.file(QLatin1String(DataUpgrade::kStampFile))));
    else
        QVERIFY(install.write(QLatin1String(DataUpgrade::kStampFile), installedStamp));
    QVERIFY(install.write(QStringLiteral("i18n/French.ini"), "[main]\ntotal=0\n"));
    const QRegularExpression notTaken(QStringLiteral("holds data of version .*, newer than the "
                                                     "installed .*: the installed data is not "
                                                     "taken"));
    // ignoreMessage fails the test if the warning does not come; failOnWarning fails it if the
    // warning does come.
    if (logged)
        QTest::ignoreMessage(QtWarningMsg, notTaken);
    else
        QTest::failOnWarning(notTaken);
    QVERIFY(DataUpgrade::refreshCopy(install.dir(), copy.dir()));

    QMap<QString, QByteArray> after = copy.snapshot();
    // snapshot keys start with the name of the copy's folder.
    const QString added = QDir(copy.dir()).dirName() + QStringLiteral("/i18n/French.ini");
    // take removes the one added file, so the rest must equal the earlier snapshot exactly.
    QCOMPARE(after.take(added), QByteArray("[main]\ntotal=0\n"));
    QCOMPARE(after, before);
}

void TestDataUpgrade::failedUpgradeIsTriedAgain()
{
    // The test needs a read-only folder to refuse writes, so it stops if that cannot be arranged.
    QVERIFY(dropPermissionBypass());
    ModulesCopy install(QStringLiteral("/nonexistent")), copy(QStringLiteral("/nonexistent"));
    writeOldInstall(install);
    QVERIFY(DataUpgrade::refreshCopy(install.dir(), copy.dir()));
    editAsTheUser(copy);
    const QMap<QString, QByteArray> mine = userFiles(copy);
    writeNewInstall(install);

    // The language folder cannot be written: the rest is done, the stamp stays old.
    const QString i18n = copy.file(QStringLiteral("i18n"));
    // English.ini itself stays writable, yet its replacement is expected to fail, so replacing a
    // file here needs its folder to be writable.
    QVERIFY(QFile::setPermissions(i18n, QFile::ReadOwner | QFile::ExeOwner));
    const QRegularExpression failed(QStringLiteral("i18n/(English|German).ini cannot be"));
    // Each ignoreMessage accepts one matching warning, so two are registered for the two files.
    QTest::ignoreMessage(QtWarningMsg, failed); // English.ini replaced
    QTest::ignoreMessage(QtWarningMsg, failed); // German.ini added
    // refreshCopy reports the partial failure by returning false.
    QVERIFY(!DataUpgrade::refreshCopy(install.dir(), copy.dir()));
    // Write permission comes back before any check, so a failing check cannot leave the folder
    // read-only for the retry or for cleanup.
    QVERIFY(QFile::setPermissions(i18n, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The old stamp stays, so the next start still sees the install as newer and tries again.
    QCOMPARE(copy.read(QStringLiteral("data.version")), stamp("0.1", "aaaa"));
    // Files outside the locked folder were still upgraded.
    QCOMPARE(copy.read(QStringLiteral("setting/pD.bin")),
             install.read(QStringLiteral("setting/pD.bin")));
    QCOMPARE(userFiles(copy), mine);

    // The next start finishes the upgrade.
    QVERIFY(DataUpgrade::refreshCopy(install.dir(), copy.dir()));
    QCOMPARE(copy.read(QStringLiteral("i18n/English.ini")),
             install.read(QStringLiteral("i18n/English.ini")));
    QVERIFY(QFileInfo::exists(copy.file(QStringLiteral("i18n/German.ini"))));
    // The stamp moves to 0.2 only once every file is in place.
    QCOMPARE(copy.read(QStringLiteral("data.version")), stamp("0.2", "bbbb"));
    QCOMPARE(userFiles(copy), mine);
}

QTEST_GUILESS_MAIN(TestDataUpgrade)
#include "tst_dataupgrade.moc"
