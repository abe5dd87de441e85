// Stored files that went bad: the global file, the profile slots and the name lists. Nothing
// blocks, nothing the user made is lost, and what cannot be used is replaced by what can.
#include "tests/support/badfiles.h"
#include "tests/support/modulescopy.h"

#include "store/globalfile.h"
#include "store/namelists.h"
#include "store/settingsstore.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

const QString Global = QStringLiteral("setting/apConfig.bin");
const QString P1 = QStringLiteral("setting/p1.bin");
const QString NameBin = QStringLiteral("setting/name.bin");

QStringList logged;
QtMessageHandler previousHandler = nullptr;
void keepStoreLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && QByteArray(context.category) == "mouse.store")
        logged << text;
    previousHandler(type, context, text);
}

bool isFifo(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

QString kindOf(const QString& path)
{
    const QFileInfo info(path);
    if (isFifo(path))
        return QStringLiteral("FIFO");
    if (info.isDir())
        return QStringLiteral("directory");
    if (!info.exists())
        return QStringLiteral("none");
    return info.size() > (1 << 20) ? QStringLiteral("huge") : QStringLiteral("file");
}

// The factory entry of every button, in scene form, as the shipped profiles hold it.
QVariantList factoryEntry(const SettingsStore& store, int button)
{
    return store.getDataList(QStringLiteral("mouseKeyMatrix/%1").arg(button), true);
}

} // namespace

Q_DECLARE_METATYPE(GlobalFile::Check::State)

class TestStoredFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(keepStoreLines); }
    void init() { logged.clear(); }

    void badGlobalFile_data();
    void badGlobalFile();
    void damagedGlobalFileKeepsUserKeys_data();
    void damagedGlobalFileKeepsUserKeys();
    void globalFileWithoutFactoryCopy();
    void badProfileSlot_data();
    void badProfileSlot();
    void unusableProfileValues();
    void badNameList_data();
    void badNameList();
    void longNameListIsReadWhole();
};

void TestStoredFiles::badGlobalFile_data()
{
    QTest::addColumn<BadFile>("kind");
    for (BadFile kind :
         {BadFile::Garbage, BadFile::Empty, BadFile::Huge, BadFile::Fifo, BadFile::Directory})
        QTest::newRow(badFileName(kind)) << kind;
}

// Restored from the factory copy before anything reads it; the bad one stays beside it, whatever
// it is, and a missing file is no damage.
void TestStoredFiles::badGlobalFile()
{
    QFETCH(BadFile, kind);
    ModulesCopy m;
    QVERIFY(m.isValid());
    QVERIFY(QFile::remove(m.file(Global)));
    QVERIFY(makeBadFile(m.file(Global), kind));
    const QString kindBefore = kindOf(m.file(Global));
    const QByteArray bytesBefore = kind == BadFile::Garbage ? m.read(Global) : QByteArray();

    SettingsStore store(m.dir());
    const GlobalFile::Check& check = store.globalFileCheck();
    QCOMPARE(check.state, GlobalFile::Check::State::Repaired);
    QVERIFY(!check.reason.isEmpty());
    QCOMPARE(check.kept, m.file(Global) + QStringLiteral(".damaged"));
    QCOMPARE(kindOf(check.kept), kindBefore);
    if (kind == BadFile::Garbage)
        QCOMPARE(m.read(Global + QStringLiteral(".damaged")), bytesBefore);
    QVERIFY(GlobalFile::damage(m.file(Global)).isEmpty());
    QCOMPARE(store.getGlobalData(QStringLiteral("common/deviceCount")).toString(),
             QStringLiteral("1"));
    QCOMPARE(store.icType(), QStringLiteral("553-24"));
    QVERIFY(store.isGun());
    QVERIFY(!logged.filter(QStringLiteral("restored from")).isEmpty());

    // Sound now: the next start leaves it alone.
    const auto after = m.snapshot();
    SettingsStore again(m.dir());
    QCOMPARE(again.globalFileCheck().state, GlobalFile::Check::State::Sound);
    QCOMPARE(m.snapshot(), after);
}

void TestStoredFiles::damagedGlobalFileKeepsUserKeys_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<GlobalFile::Check::State>("state");
    QTest::addColumn<QString>("language"); // as read afterwards
    QTest::addColumn<QString>("profileNo");

    using S = GlobalFile::Check::State;
    const QByteArray user = "[common]\nlanguage=ChineseSimplified\n[mouse]\nprofileNo=4\n";
    const QByteArray group0 = "[0]\nvid=04d9\npid=a1ee\n";
    QTest::newRow("negative count")
        << user + "[common]\ndeviceCount=-3\n"
        << S::Repaired << QStringLiteral("ChineseSimplified") << QStringLiteral("4");
    QTest::newRow("count not a number")
        << user + "[common]\ndeviceCount=many\n" + group0 << S::Repaired
        << QStringLiteral("ChineseSimplified") << QStringLiteral("4");
    QTest::newRow("no count") << user + group0 << S::Repaired << QStringLiteral("ChineseSimplified")
                              << QStringLiteral("4");
    QTest::newRow("a count, no device")
        << user + "[common]\ndeviceCount=2\n"
        << S::Repaired << QStringLiteral("ChineseSimplified") << QStringLiteral("4");
    QTest::newRow("cut inside a section name")
        << user + "[common]\ndeviceCount=1\n" + group0 + "[mou" << S::Repaired
        << QStringLiteral("ChineseSimplified") << QStringLiteral("4");
    // Bounded when the table is read, not a damage.
    QTest::newRow("a lying count")
        << user + "[common]\ndeviceCount=1000000000\n" + group0 << S::Sound
        << QStringLiteral("ChineseSimplified") << QStringLiteral("4");
    QTest::newRow("no device, count 0")
        << user + "[common]\ndeviceCount=0\n"
        << S::Sound << QStringLiteral("ChineseSimplified") << QStringLiteral("4");
}

void TestStoredFiles::damagedGlobalFileKeepsUserKeys()
{
    QFETCH(QByteArray, text);
    QFETCH(GlobalFile::Check::State, state);
    QFETCH(QString, language);
    QFETCH(QString, profileNo);
    ModulesCopy m;
    QVERIFY(m.isValid());
    QVERIFY(m.write(Global, text));

    SettingsStore store(m.dir());
    QCOMPARE(store.globalFileCheck().state, state);
    QCOMPARE(store.getGlobalData(QStringLiteral("common/language")).toString(), language);
    QCOMPARE(store.getGlobalData(QStringLiteral("mouse/profileNo")).toString(), profileNo);
    if (state == GlobalFile::Check::State::Sound) {
        QCOMPARE(m.read(Global), text);
        QVERIFY(!QFileInfo::exists(m.file(Global) + QStringLiteral(".damaged")));
        return;
    }
    QCOMPARE(m.read(Global + QStringLiteral(".damaged")), text);
    // The factory's device table and the factory's other keys the user had not set.
    QCOMPARE(store.getGlobalData(QStringLiteral("common/deviceCount")).toString(),
             QStringLiteral("1"));
    QCOMPARE(store.getGlobalData(QStringLiteral("0/pid")).toString(), QStringLiteral("a1ee"));
    QCOMPARE(store.getGlobalData(QStringLiteral("mouse/icType")).toString(),
             QStringLiteral("553-24"));
}

// With nothing to restore it from, the file stays as it is (it is the user's) and says why.
void TestStoredFiles::globalFileWithoutFactoryCopy()
{
    ModulesCopy m;
    QVERIFY(m.isValid());
    QVERIFY(QFile::remove(m.file(QStringLiteral("setting/apConfigD.bin"))));
    QVERIFY(m.write(Global, noise(4096)));
    const auto before = m.snapshot();
    SettingsStore store(m.dir());
    QCOMPARE(store.globalFileCheck().state, GlobalFile::Check::State::Damaged);
    QVERIFY(!store.globalFileCheck().reason.isEmpty());
    QCOMPARE(m.snapshot(), before);
}

void TestStoredFiles::badProfileSlot_data()
{
    QTest::addColumn<BadFile>("kind");
    QTest::addColumn<bool>("movedAside");
    QTest::newRow("garbage") << BadFile::Garbage << false;
    QTest::newRow("empty") << BadFile::Empty << false;
    QTest::newRow("vanished") << BadFile::Vanished << false;
    // Opening these would block the start (a FIFO) or hold it for long (50 MB).
    QTest::newRow("huge") << BadFile::Huge << true;
    QTest::newRow("FIFO") << BadFile::Fifo << true;
    QTest::newRow("directory") << BadFile::Directory << true;
}

// The slot gives the factory's key matrix, so that no button loses its assignment; a file that
// cannot be opened without harm is kept beside it, and the slot is written afresh.
void TestStoredFiles::badProfileSlot()
{
    QFETCH(BadFile, kind);
    QFETCH(bool, movedAside);
    ModulesCopy m;
    QVERIFY(m.isValid());
    QVERIFY(QFile::remove(m.file(P1)));
    QVERIFY(makeBadFile(m.file(P1), kind));
    const QString kindBefore = kindOf(m.file(P1));
    const auto before = m.snapshot();
    const QString aside = m.file(P1) + QStringLiteral(".unusable");

    SettingsStore store(m.dir());
    for (int n = 0; n < 16; ++n) {
        const QVariantList entry =
            store.getDataList(QStringLiteral("mouseKeyMatrix/%1").arg(n), false);
        QCOMPARE(entry, factoryEntry(store, n));
        QCOMPARE(store.getDataList(QStringLiteral("mouseFwKeyMatrix/%1").arg(n), false),
                 store.getDataList(QStringLiteral("mouseFwKeyMatrix/%1").arg(n), true));
    }
    QCOMPARE(kindOf(aside), movedAside ? kindBefore : QStringLiteral("none"));
    if (!movedAside)
        QCOMPARE(m.snapshot(), before);

    // The slot takes edits again.
    store.setData(QStringLiteral("mouse/reportRate"), 1);
    QVERIFY(store.syncAll().isEmpty());
    if (movedAside || kind == BadFile::Vanished)
        QCOMPARE(valueOnDisk(m.file(P1), QStringLiteral("mouse/reportRate")).toString(),
                 QStringLiteral("1"));
}

// Values that do not fit their keys read as the factory's, each logged once; the file keeps them.
void TestStoredFiles::unusableProfileValues()
{
    ModulesCopy m;
    QVERIFY(m.isValid());
    const QByteArray text = "[mouse]\nreportRate=9\ndpiCount=0\ncurrentDpiCount=x\n"
                            "dpiValueArray=500, 1000\nlightValue=1, 2, 9\nscrollRate=3\n"
                            "colorValue=" +
                            QByteArray("255, ").repeated(23) +
                            "-1\n"
                            "[mouseKeyMatrix]\n0=0, 0, 240\n1=a, b, c, d\n2=0, 0, 999, 0\n"
                            "3=0, 0, 243, 0\n4=0, 0, 243, 0, 7\n";
    QVERIFY(m.write(P1, text));
    SettingsStore store(m.dir());

    const QStringList replaced = {
        QStringLiteral("mouse/reportRate"),
        QStringLiteral("mouse/dpiCount"),
        QStringLiteral("mouse/currentDpiCount"),
        QStringLiteral("mouse/dpiValueArray"),
        QStringLiteral("mouse/lightValue"),
        QStringLiteral("mouse/colorValue"),
        QStringLiteral("mouseKeyMatrix/0"),
        QStringLiteral("mouseKeyMatrix/1"),
        QStringLiteral("mouseKeyMatrix/2"),
        QStringLiteral("mouseKeyMatrix/4"),
        // absent: a button without any entry
        QStringLiteral("mouseKeyMatrix/5"),
    };
    for (int round = 0; round < 2; ++round) {
        for (const QString& key : replaced)
            QCOMPARE(store.getData(key, false), store.getData(key, true));
        QCOMPARE(store.getData(QStringLiteral("mouse/scrollRate"), false).toString(),
                 QStringLiteral("3"));
        QCOMPARE(store.getDataList(QStringLiteral("mouseKeyMatrix/3"), false).value(2).toString(),
                 QStringLiteral("243"));
        // Absent values other than the key matrix stay absent: the pages keep their own.
        QVERIFY(!store.getData(QStringLiteral("mouse/mouseRate"), false).isValid());
    }
    QCOMPARE(logged.filter(QStringLiteral("the factory value")).size(), replaced.size());
    store.syncAll();
    QCOMPARE(m.read(P1), text);
}

void TestStoredFiles::badNameList_data()
{
    QTest::addColumn<BadFile>("kind");
    for (BadFile kind : {BadFile::Garbage, BadFile::Empty, BadFile::Huge, BadFile::Fifo,
                         BadFile::Directory, BadFile::Vanished})
        QTest::newRow(badFileName(kind)) << kind;
}

// Reading never blocks and never writes; a write afterwards keeps what was there beside it.
void TestStoredFiles::badNameList()
{
    QFETCH(BadFile, kind);
    ModulesCopy m;
    QVERIFY(m.isValid());
    QVERIFY(QFile::remove(m.file(NameBin)));
    QVERIFY(makeBadFile(m.file(NameBin), kind));
    const QString kindBefore = kindOf(m.file(NameBin));
    const auto before = m.snapshot();
    NameLists names(m.dir());
    for (int type = 0; type < 4; ++type)
        QVERIFY(names.getNameList(type).size() <= 1); // at most a stray value of the noise
    QCOMPARE(m.snapshot(), before);

    names.updataNameList(2, {QStringLiteral("Standard0"), QStringLiteral("Work1")});
    QCOMPARE(names.getNameList(2),
             (QStringList{QStringLiteral("Standard0"), QStringLiteral("Work1")}));
    const bool unusable =
        kind == BadFile::Huge || kind == BadFile::Fifo || kind == BadFile::Directory;
    QCOMPARE(kindOf(m.file(NameBin) + QStringLiteral(".unusable")),
             unusable ? kindBefore : QStringLiteral("none"));
}

// A list longer than any page uses is read whole, and reading leaves the file as it is.
void TestStoredFiles::longNameListIsReadWhole()
{
    ModulesCopy m;
    QVERIFY(m.isValid());
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many << QStringLiteral("profile_%1%2").arg(i).arg(i % 6);
    {
        QSettings s(m.file(NameBin), QSettings::IniFormat);
        s.setValue(QStringLiteral("profile/profileName"), many);
    }
    const QByteArray before = m.read(NameBin);
    NameLists names(m.dir());
    const QStringList read = names.getNameList(2);
    QCOMPARE(read.size(), 10000);
    QCOMPARE(read.last(), many.last());
    QCOMPARE(m.read(NameBin), before);
}

QTEST_GUILESS_MAIN(TestStoredFiles)
#include "tst_storedfiles.moc"
