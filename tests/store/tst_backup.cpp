// One backup of everything the user made: what it may hold, which backups are refused and why,
// what a restore would change, a restore that gives every file back, the kept state before it, a
// failed replacement that puts the state back, and a restore killed at any point.
#include "tests/support/modulescopy.h"

#include "store/backup.h"
#include "store/inifiles.h"
#include "store/langstrings.h"
#include "store/settingsstore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

using namespace Backup;

namespace {

// A restore that stops dead at a step, as a killed program would (in-process: its destructors
// still run, unlike under SIGKILL, which the helper program gives).
struct Stopped : std::runtime_error {
    // The message is never checked; the tests match only the exception type, through
    // QVERIFY_THROWS_EXCEPTION.
    Stopped() : std::runtime_error("stopped") {}
};

// Compact output, with no added whitespace; used to build backup files and journals by hand.
QByteArray json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Invalid JSON or a top level that is not an object gives an empty object, so member lookups
// return undefined values instead of failing.
QJsonObject object(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

// The files of a modules folder a backup speaks of, with the user's keys of the global file.
QMap<QString, QByteArray> userState(const QString& modules)
{
    // Files go in under their own names and keys under a "key " prefix, so a key can never collide
    // with a file. A list value is joined with '|', e.g. selectGun ["0","1","2"] becomes "0|1|2",
    // so two states compare as plain maps of bytes.
    QMap<QString, QByteArray> state;
    const Collected c = collect(modules);
    for (const File& f : c.contents.files)
        state.insert(f.name, f.bytes);
    for (const Key& k : c.contents.keys)
        state.insert(QStringLiteral("key ") + k.key,
                     (k.value.typeId() == QMetaType::QStringList ? k.value.toStringList().join(u'|')
                                                                 : k.value.toString())
                         .toUtf8());
    return state;
}

// A user who chose English: the shipped global file names no language.
void choseEnglish(const ModulesCopy& m)
{
    // The QSettings is destroyed when the function returns, which writes the value to disk.
    QSettings global(m.file(QLatin1String(SettingsStore::kGlobalFile)), QSettings::IniFormat);
    global.setValue(QStringLiteral("common/language"), QStringLiteral("English"));
}

// The first state of the restores: the shipped files, English chosen and a macro.
void firstState(const ModulesCopy& m)
{
    choseEnglish(m);
    // The value is quoted so that QSettings reads "1,A" as one string instead of splitting it into
    // a list at the comma.
    QVERIFY(m.write(QStringLiteral("macro/Burst.bin"), "[config]\ntotal=1\n[macro]\n0=\"1,A\"\n"));
}

// A second state: other contents in the same files and keys.
void changeEverything(const ModulesCopy& m)
{
    // Differs from firstState in p1, p2, name.bin, Burst.bin, the language and profileNo, so
    // restoring the first state replaces exactly these and keeps everything else.
    QVERIFY(
        m.write(QStringLiteral("setting/p1.bin"), "[mouse]\nreportRate=0\ncurrentDpiCount=2\n"));
    QVERIFY(m.write(QStringLiteral("setting/p2.bin"), "[mouse]\nreportRate=1\n"));
    QVERIFY(
        m.write(QStringLiteral("setting/name.bin"), "[profile]\nprofileName=Standard0, Sniper1\n"));
    QVERIFY(m.write(QStringLiteral("macro/Burst.bin"), "[config]\ntotal=1\n[macro]\n0=\"1,B\"\n"));
    QSettings global(m.file(QLatin1String(SettingsStore::kGlobalFile)), QSettings::IniFormat);
    global.setValue(QStringLiteral("common/language"), QStringLiteral("ChineseSimplified"));
    global.setValue(QStringLiteral("mouse/profileNo"), 1);
}

} // namespace

// The slots are only declared here and defined below; QtTest runs them in the order declared.
class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void settingsTexts_data();
    void settingsTexts();
    void makesOneFileOfEverything();
    void leavesOutWhatCannotBeRestored();
    void refusedBackups_data();
    void refusedBackups();
    void aGigabyteIsNotRead();
    void refusalsInTheUsersLanguage();
    void previewSaysWhatWouldChange();
    void restoreGivesTheFilesBack();
    void restoreWithTheProgramsOpenFiles();
    void keepsTheLastFive();
    void aFailedReplacementPutsTheStateBack();
    void aCutRestoreIsFinishedAtTheNextStart_data();
    void aCutRestoreIsFinishedAtTheNextStart();
    void aJournalThatIsNotOursIsPutAside();
    void killedAtEveryStep();
    void killedAnywhere();
    void acceptedValues();
    void keepsEveryFileItReplaces_data();
    void keepsEveryFileItReplaces();
    void aRestoredLanguageIsAChoice_data();
    void aRestoredLanguageIsAChoice();
    void aLanguageNotShippedIsRefused();
    void whatIsNoRegularFileNeverBlocks_data();
    void whatIsNoRegularFileNeverBlocks();
};

// The rows map the name rule: p1 to p10 only, name.bin, gunData.bin, autoProfile.bin, and macros
// one level deep ending in .bin with a non-empty stem. The global file is refused because its keys
// travel separately; absolute, climbing, indirect, control-character and over-long names are
// refused too.
void TestBackup::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("first profile") << QStringLiteral("setting/p1.bin") << true;
    QTest::newRow("tenth profile") << QStringLiteral("setting/p10.bin") << true;
    QTest::newRow("eleventh profile") << QStringLiteral("setting/p11.bin") << false;
    QTest::newRow("factory profile") << QStringLiteral("setting/pD.bin") << false;
    QTest::newRow("global file, taken by keys") << QStringLiteral("setting/apConfig.bin") << false;
    QTest::newRow("name lists") << QStringLiteral("setting/name.bin") << true;
    QTest::newRow("gun file") << QStringLiteral("gun/gunData.bin") << true;
    QTest::newRow("automatic profile rules") << QStringLiteral("setting/autoProfile.bin") << true;
    QTest::newRow("macro") << QStringLiteral("macro/Burst.bin") << true;
    QTest::newRow("macro with spaces and Chinese") << QStringLiteral("macro/连发 2.bin") << true;
    QTest::newRow("macro without a name") << QStringLiteral("macro/.bin") << false;
    QTest::newRow("parent folder") << QStringLiteral("../x") << false;
    QTest::newRow("macro climbing out") << QStringLiteral("macro/../x.bin") << false;
    QTest::newRow("macro in a sub-folder") << QStringLiteral("macro/a/b.bin") << false;
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << false;
    QTest::newRow("profile by another path")
        << QStringLiteral("setting/../setting/p1.bin") << false;
    QTest::newRow("not a macro file") << QStringLiteral("macro/Burst.txt") << false;
    QTest::newRow("language file") << QStringLiteral("i18n/English.ini") << false;
    QTest::newRow("control character") << QStringLiteral("macro/a\nb.bin") << false;
    // 300 characters of stem are too long; the exact limit is not pinned here.
    QTest::newRow("too long") << QStringLiteral("macro/%1.bin").arg(QString(300, u'x')) << false;
}

void TestBackup::names()
{
    QFETCH(QString, name);
    QFETCH(bool, allowed);
    QCOMPARE(isAllowedName(name), allowed);
}

// Which byte texts isReadableSettingsText accepts: INI lines with comments, blank lines, CR LF,
// spaces, a byte order mark and UTF-8. An open section, a bare line, an empty key, a NUL, invalid
// UTF-8 or JSON are refused.
void TestBackup::settingsTexts_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("a profile") << QByteArray("[mouse]\nreportRate=3\ndpiValueArray=1, 2\n") << true;
    QTest::newRow("comments, blank lines, CR LF, spaces")
        << QByteArray("; c\n# c\n\n[a]\r\n k = v \r\n") << true;
    QTest::newRow("empty value") << QByteArray("[a]\nk=\n") << true;
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[a]\nk=1\n") << true;
    QTest::newRow("UTF-8 text") << QByteArray("[macro]\nname=连发\n") << true;
    QTest::newRow("unclosed section") << QByteArray("[mouse\nk=1\n") << false;
    QTest::newRow("words") << QByteArray("just some words\n") << false;
    QTest::newRow("value without a key") << QByteArray("[a]\n=1\n") << false;
    // The length 9 is passed so the embedded NUL is kept; the char* constructor alone would stop
    // at it.
    QTest::newRow("NUL") << QByteArray("[a]\nk=1\0\n", 9) << false;
    QTest::newRow("not UTF-8") << QByteArray("[a]\nk=\xff\xfe\n") << false;
    QTest::newRow("JSON") << QByteArray("{\"a\": 1}") << false;
}

void TestBackup::settingsTexts()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    QCOMPARE(isReadableSettingsText(text), readable);
}

// Every profile, the name lists, the gun file, the rules, every macro and the user's keys; the
// file reads back as what went in.
void TestBackup::makesOneFileOfEverything()
{
    ModulesCopy m;
    choseEnglish(m);
    QVERIFY(m.write(QStringLiteral("macro/Burst.bin"), "[config]\ntotal=1\n[macro]\n0=\"1,A\"\n"));
    QVERIFY(m.write(QStringLiteral("macro/连发.bin"), "[config]\ntotal=0\n"));
    QVERIFY(m.write(QStringLiteral("setting/autoProfile.bin"), "[autoProfile]\nenabled=true\n"));

    // collect returns files in a fixed order: p1 to p10, name.bin, gunData.bin, autoProfile.bin,
    // then the macros. leftOut is empty because every text here is readable.
    const Collected c = collect(m.dir());
    QVERIFY(c.leftOut.isEmpty());
    QStringList names;
    for (const File& f : c.contents.files) {
        names << f.name;
        // Each collected file's bytes equal the file on disk, so collect keeps exact bytes.
        QCOMPARE(f.bytes, m.read(f.name));
    }
    QStringList expected;
    for (int i = 1; i <= 10; ++i)
        expected << QStringLiteral("setting/p%1.bin").arg(i);
    expected << QStringLiteral("setting/name.bin") << QStringLiteral("gun/gunData.bin")
             << QStringLiteral("setting/autoProfile.bin") << QStringLiteral("macro/Burst.bin")
             << QStringLiteral("macro/连发.bin");
    QCOMPARE(names, expected);
    QStringList keys;
    for (const Key& k : c.contents.keys)
        keys << k.key + u'=' + k.value.toStringList().join(u'|');
    // Three keys: the language written by choseEnglish, and profileNo and selectGun from the
    // shipped global file.
    QCOMPARE(keys, (QStringList{QStringLiteral("common/language=English"),
                                QStringLiteral("mouse/profileNo=0"),
                                QStringLiteral("mouse/selectGun=0|1|2")}));

    // Round trip: the backup is turned into JSON and parsed back, and must give the same files, in
    // the same order, and the same keys.
    const QByteArray file = toJson(c.contents);
    const QJsonObject o = object(file);
    QCOMPARE(o.value(QLatin1String("format")).toString(), QStringLiteral("meridax-mouse-backup"));
    QCOMPARE(o.value(QLatin1String("version")).toInt(), 1);
    const Parsed back = parse(file);
    QVERIFY(!back.refusal);
    QCOMPARE(back.contents.files.size(), c.contents.files.size());
    for (qsizetype i = 0; i < c.contents.files.size(); ++i) {
        QCOMPARE(back.contents.files[i].name, c.contents.files[i].name);
        QCOMPARE(back.contents.files[i].bytes, c.contents.files[i].bytes);
    }
    // keys[2] is selectGun; its list form survives the trip through JSON.
    QCOMPARE(back.contents.keys.size(), 3);
    QCOMPARE(back.contents.keys[2].value.toStringList(),
             (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
}

// A backup that could not be restored is worse than none: what would be refused stays out, and
// says why.
void TestBackup::leavesOutWhatCannotBeRestored()
{
    ModulesCopy m;
    // The explicit length keeps the leading NUL bytes, which make the text unreadable.
    QVERIFY(m.write(QStringLiteral("macro/Garbled.bin"), QByteArray("\x00\x01\x02garbage", 10)));
    // Six bytes of "[a]\nk=" plus kMaxTextSize characters plus a newline put the text just over
    // the limit.
    QVERIFY(m.write(QStringLiteral("macro/Huge.bin"),
                    "[a]\nk=" + QByteArray(int(kMaxTextSize), 'x') + '\n'));
    QVERIFY(m.write(QStringLiteral("macro/Fine.bin"), "[config]\ntotal=0\n"));
    const Collected c = collect(m.dir());
    QStringList out;
    for (const LeftOut& l : c.leftOut)
        out << l.name;
    QCOMPARE(out,
             (QStringList{QStringLiteral("macro/Garbled.bin"), QStringLiteral("macro/Huge.bin")}));
    // What remains after leaving the two out is a backup that parse accepts.
    QVERIFY(!parse(toJson(c.contents)).refusal);
}

void TestBackup::refusedBackups_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // base is a valid backup of the shipped data; each row changes one thing, so the refusal comes
    // from that change alone.
    ModulesCopy m;
    const QByteArray good = toJson(collect(m.dir()).contents);
    const QJsonObject base = object(good);
    // Replaces one top-level member of a copy of base.
    const auto with = [&](const char* key, const QJsonValue& v) {
        QJsonObject o = base;
        o.insert(QLatin1String(key), v);
        return json(o);
    };
    // Appends an entry to base's files, so a name already present gives a duplicate.
    const auto withFile = [&](const QString& name, const QString& text) {
        QJsonArray files = base.value(QLatin1String("files")).toArray();
        files.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("text"), text}});
        return with("files", files);
    };
    const auto withKey = [&](const QString& key, const QJsonValue& v) {
        QJsonObject settings = base.value(QLatin1String("settings")).toObject();
        settings.insert(key, v);
        return with("settings", settings);
    };

    // Cutting the JSON at half its size makes it unparseable.
    QTest::newRow("truncated") << good.left(good.size() / 2) << int(Refusal::NotABackup)
                               << QStringLiteral("the file is not a backup of this program");
    // An empty expected text means that only the code is checked.
    QTest::newRow("empty") << QByteArray() << int(Refusal::NotABackup) << QString();
    QTest::newRow("another program's JSON") << with("format", QStringLiteral("something-else"))
                                            << int(Refusal::NotABackup) << QString();
    QTest::newRow("newer version")
        << with("version", 2) << int(Refusal::NewerVersion)
        << QStringLiteral("the backup was made by a newer version of this program (format 2)");
    // A version given as text is not a newer version; the file is simply not a backup.
    QTest::newRow("version as text")
        << with("version", QStringLiteral("1")) << int(Refusal::NotABackup) << QString();
    QTest::newRow("a name like ../x")
        << withFile(QStringLiteral("../x"), QStringLiteral("[a]\nk=1\n"))
        << int(Refusal::NameNotAllowed)
        << QStringLiteral("the backup holds a name that is not allowed: ../x");
    QTest::newRow("the device table as a file")
        << withFile(QStringLiteral("setting/apConfig.bin"), QStringLiteral("[a]\nk=1\n"))
        << int(Refusal::NameNotAllowed) << QString();
    // base already holds p2.bin, so appending it again gives NameTwice.
    QTest::newRow("a profile twice")
        << withFile(QStringLiteral("setting/p2.bin"), QStringLiteral("[a]\nk=1\n"))
        << int(Refusal::NameTwice) << QStringLiteral("the backup holds setting/p2.bin twice");
    QTest::newRow("an invalid settings text")
        << withFile(QStringLiteral("macro/Burst.bin"), QStringLiteral("[config\ntotal"))
        << int(Refusal::UnreadableText)
        << QStringLiteral("the backup holds a settings text that cannot be read: macro/Burst.bin");
    // Six characters of "[a]\nk=" plus kMaxTextSize put the text just over the limit.
    QTest::newRow("a settings text beyond 1 MiB")
        << withFile(QStringLiteral("macro/Burst.bin"),
                    QStringLiteral("[a]\nk=") + QString(int(kMaxTextSize), u'x'))
        << int(Refusal::TextTooLarge) << QString();
    // icType is not among the keys a backup may carry.
    QTest::newRow("a key that belongs to the install")
        << withKey(QStringLiteral("mouse/icType"), QStringLiteral("560"))
        << int(Refusal::ValueNotAllowed)
        << QStringLiteral("the backup holds a value that is not allowed for mouse/icType");
    // A newline in a value is refused, whatever follows it.
    QTest::newRow("a value over two lines")
        << withKey(QStringLiteral("common/language"), QStringLiteral("English\n[0]\npid=1"))
        << int(Refusal::ValueNotAllowed) << QString();
    // profileNo is accepted only as a string; a JSON number is refused.
    QTest::newRow("a value that is a number") << withKey(QStringLiteral("mouse/profileNo"), 3)
                                              << int(Refusal::ValueNotAllowed) << QString();
    // Values the program's readers would ignore or refuse: the backup is refused whole.
    const QString notAllowedLanguage =
        QStringLiteral("the backup holds a value that is not allowed for common/language");
    QTest::newRow("a language that is a path")
        << withKey(QStringLiteral("common/language"), QStringLiteral("../../x"))
        << int(Refusal::ValueNotAllowed) << notAllowedLanguage;
    QTest::newRow("an empty language") << withKey(QStringLiteral("common/language"), QString())
                                       << int(Refusal::ValueNotAllowed) << notAllowedLanguage;
    QTest::newRow("a language as a list")
        << withKey(QStringLiteral("common/language"), QJsonArray{QStringLiteral("English")})
        << int(Refusal::ValueNotAllowed) << notAllowedLanguage;
    // Values out of range or not whole numbers. With "0" and "9" accepted in acceptedValues, the
    // accepted range is 0 to 9.
    for (const char* number : {"99", "10", "-5", "two", "1.5", ""})
        QTest::newRow(
            qPrintable(QStringLiteral("profile number \"%1\"").arg(QLatin1String(number))))
            << withKey(QStringLiteral("mouse/profileNo"), QLatin1String(number))
            << int(Refusal::ValueNotAllowed)
            << QStringLiteral("the backup holds a value that is not allowed for mouse/profileNo");
    QTest::newRow("guns chosen that are no numbers")
        << withKey(QStringLiteral("mouse/selectGun"),
                   QJsonArray{QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("2")})
        << int(Refusal::ValueNotAllowed) << QString();
    // selectGun must hold exactly three items.
    QTest::newRow("two guns chosen of three")
        << withKey(QStringLiteral("mouse/selectGun"),
                   QJsonArray{QStringLiteral("0"), QStringLiteral("1")})
        << int(Refusal::ValueNotAllowed) << QString();
    QTest::newRow("files that are no list")
        << with("files", QStringLiteral("p1")) << int(Refusal::NotABackup) << QString();
    // One byte over kMaxFileSize, all spaces: refused by size before any parsing.
    QTest::newRow("beyond 16 MiB")
        << QByteArray(int(kMaxFileSize) + 1, ' ') << int(Refusal::TooLarge)
        << QStringLiteral("the file is larger than 16 MiB, no backup "
                          "is that large");
    QJsonArray many;
    // i runs from 0 to kMaxFiles inclusive, giving kMaxFiles + 1 entries, one over the limit; they
    // replace base's files whole.
    for (int i = 0; i <= kMaxFiles; ++i)
        many.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("macro/m%1.bin").arg(i)},
                                {QStringLiteral("text"), QString()}});
    QTest::newRow("too many files") << with("files", many) << int(Refusal::TooManyFiles)
                                    << QStringLiteral("the backup holds more than 2048 files");
}

void TestBackup::refusedBackups()
{
    QFETCH(QByteArray, file);
    QFETCH(int, code);
    QFETCH(QString, text);
    const Parsed p = parse(file);
    // A refused backup yields no contents at all, never a partial set.
    QVERIFY(p.refusal);
    QCOMPARE(int(p.refusal->code), code);
    if (!text.isEmpty())
        QCOMPARE(p.refusal->text(), text);
    QVERIFY(p.contents.files.isEmpty() && p.contents.keys.isEmpty());

    // From a file the same.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("backup.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    // The same bytes read through parseFile give the same code; the text is not checked a second
    // time.
    QCOMPARE(int(parseFile(path).refusal->code), code);
}

// A 1 GB file is refused by its size, without being read.
void TestBackup::aGigabyteIsNotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(qint64(1) << 30)); // sparse: takes no room
    f.close();
    // A 2^30-byte file exceeds the 16 MiB limit, so the refusal is TooLarge.
    const Parsed p = parseFile(path);
    QVERIFY(p.refusal);
    QCOMPARE(p.refusal->code, Refusal::TooLarge);

    // A missing file gives CannotRead, which is kept apart from NotABackup.
    const Parsed missing = parseFile(dir.filePath(QStringLiteral("none.json")));
    QCOMPARE(missing.refusal->code, Refusal::CannotRead);
}

void TestBackup::refusalsInTheUsersLanguage()
{
    ModulesCopy m;
    // The English file holds the texts of the code, in the order of the codes.
    const QSettings english(m.file(QStringLiteral("i18n/English.ini")), QSettings::IniFormat);
    QStringList fromFile;
    // backupRefusal/total gives the count; entries 0 to total-1 must equal englishTexts in count
    // and order.
    for (int i = 0; i < english.value(QStringLiteral("backupRefusal/total")).toInt(); ++i)
        fromFile << english.value(QStringLiteral("backupRefusal/%1").arg(i)).toString();
    QCOMPARE(fromFile, Refusal::englishTexts());

    const QSettings chinese(m.file(QStringLiteral("i18n/ChineseSimplified.ini")),
                            QSettings::IniFormat);
    QStringList texts;
    // CodeCount entries are read; a key missing from the file reads as an empty string.
    for (int i = 0; i < Refusal::CodeCount; ++i)
        texts << chinese.value(QStringLiteral("backupRefusal/%1").arg(i)).toString();
    const Refusal r{Refusal::NameNotAllowed, QStringLiteral("../x")};
    // The name "../x" is placed into the translated text.
    QCOMPARE(r.text(texts), QStringLiteral("备份中含有不允许的名称：../x"));
    // A missing translation falls back to English.
    texts[Refusal::NameNotAllowed].clear();
    // An emptied translation falls back to the English text with the same name placed in it.
    QCOMPARE(r.text(texts), QStringLiteral("the backup holds a name that is not allowed: ../x"));
}

void TestBackup::previewSaysWhatWouldChange()
{
    ModulesCopy m;
    choseEnglish(m);
    QVERIFY(m.write(QStringLiteral("macro/Burst.bin"), "[config]\ntotal=0\n"));
    // Taken before the local changes below, so only those changes and the appended New.bin show up
    // as differences.
    Contents backup = collect(m.dir()).contents;
    // What the backup has that the folder lacks, and what the folder has that it lacks.
    backup.files.append({QStringLiteral("macro/New.bin"), "[config]\ntotal=0\n"});
    QVERIFY(m.write(QStringLiteral("macro/Mine.bin"), "[config]\ntotal=0\n"));
    // p3.bin is rewritten after the backup was taken, so it differs and is listed as replaced.
    QVERIFY(m.write(QStringLiteral("setting/p3.bin"), "[mouse]\nreportRate=0\n"));
    {
        QSettings global(m.file(QLatin1String(SettingsStore::kGlobalFile)), QSettings::IniFormat);
        global.setValue(QStringLiteral("common/language"), QStringLiteral("ChineseSimplified"));
        // selectGun is removed locally, so the backup's value is listed as added.
        global.remove(QStringLiteral("mouse/selectGun"));
    }

    QStringList seen;
    for (const Change& c : preview(backup, m.dir())) {
        // Keep entries are left out, except macros, so every macro shows up with its action while
        // unchanged profiles do not.
        if (c.action != Change::Keep || c.name.startsWith(QLatin1String("macro/")))
            seen << QStringLiteral("%1 %2 %3").arg(actionName(c.action), c.kind, c.name);
    }
    // Files come in the backup's order, then files only the folder has, then keys. Mine.bin, only
    // in the folder, is kept, since a restore deletes nothing; the changed language is replaced.
    QCOMPARE(seen, (QStringList{QStringLiteral("replace file setting/p3.bin"),
                                QStringLiteral("keep file macro/Burst.bin"),
                                QStringLiteral("add file macro/New.bin"),
                                QStringLiteral("keep file macro/Mine.bin"),
                                QStringLiteral("replace key common/language"),
                                QStringLiteral("add key mouse/selectGun")}));
}

// Backup, change everything, restore: every file back byte for byte, the global file included,
// and the state before the restore kept, itself a backup that restores.
void TestBackup::restoreGivesTheFilesBack()
{
    ModulesCopy m;
    QTemporaryDir data;
    choseEnglish(m);
    QVERIFY(m.write(QStringLiteral("macro/Burst.bin"), "[config]\ntotal=1\n[macro]\n0=\"1,A\"\n"));
    // The global file as the program writes it.
    {
        QSettings global(m.file(QLatin1String(SettingsStore::kGlobalFile)), QSettings::IniFormat);
        // before is taken after this write, so the byte comparison after the restore includes the
        // exact layout QSettings gives the global file.
        global.setValue(QStringLiteral("mouse/profileNo"), 0);
    }
    const auto before = m.snapshot();
    const QByteArray backup = toJson(collect(m.dir()).contents);

    changeEverything(m);
    // Burst.bin is written again, so it differs from both the backed-up and the changed state.
    QVERIFY(m.write(QStringLiteral("macro/Burst.bin"), "[config]\ntotal=0\n"));
    const auto changed = userState(m.dir());

    Restorer restorer(m.dir(), data.path());
    // parse(backup) goes through JSON, as a restore from a file does.
    const Restorer::Outcome out = restorer.restore(parse(backup).contents);
    QVERIFY(!out.refusal);
    QCOMPARE(m.snapshot(), before);

    // The kept state lives in keptFolder under the data folder, and the journal is gone after a
    // restore that succeeded.
    QVERIFY(QFileInfo(out.kept).absolutePath() == Restorer::keptFolder(data.path()));
    QVERIFY(!QFileInfo::exists(Restorer::journalPath(data.path())));
    QStringList replaced;
    for (const Change& c : out.changes) {
        if (c.action != Change::Keep)
            replaced << c.name;
    }
    // Only changed entries are listed, files first and then keys. p3 to p10, gunData.bin and
    // selectGun equal the backup and are kept.
    QCOMPARE(replaced,
             (QStringList{QStringLiteral("setting/p1.bin"), QStringLiteral("setting/p2.bin"),
                          QStringLiteral("setting/name.bin"), QStringLiteral("macro/Burst.bin"),
                          QStringLiteral("common/language"), QStringLiteral("mouse/profileNo")}));

    // The kept state is the changed one, and goes back as well.
    const Parsed kept = parseFile(out.kept);
    // The kept file is itself a valid backup, and restoring it brings back the changed state
    // exactly.
    QVERIFY(!kept.refusal);
    QVERIFY(!Restorer(m.dir(), data.path()).restore(kept.contents).refusal);
    QCOMPARE(userState(m.dir()), changed);
}

// In the program, the store holds the global and profile files open with edits not yet written:
// those are kept before the restore, and afterwards the store reads the restored files.
void TestBackup::restoreWithTheProgramsOpenFiles()
{
    ModulesCopy m;
    QTemporaryDir data;
    choseEnglish(m);
    // The store opens the same folder the backup and the restore use.
    SettingsStore store(m.dir());
    const Contents backup = collect(m.dir()).contents;

    // Profile 1 is selected, and its reportRate goes to p2.bin, as the checks on p2.bin below
    // show.
    store.setCurrentProfile(1);
    store.setData(QStringLiteral("mouse/reportRate"), 0);
    store.setGlobalData(QStringLiteral("common/language"), QStringLiteral("ChineseSimplified"));

    // The store is passed so the restore can take its unwritten edits into the kept state and
    // reload afterwards.
    Restorer restorer(m.dir(), data.path(), &store);
    const Restorer::Outcome out = restorer.restore(backup);
    QVERIFY(!out.refusal);
    // 3 is the reportRate the shipped p2.bin holds, since the backup was collected before the
    // edits.
    QCOMPARE(store.getData(QStringLiteral("mouse/reportRate"), false).toInt(), 3);
    QCOMPARE(store.getGlobalData(QStringLiteral("common/language")).toString(),
             QStringLiteral("English"));
    // The store's selected profile stays 1 after the restore.
    QCOMPARE(store.currentProfile(), 1);
    // Nothing the store buffered lands over the restored files later.
    store.syncAll();
    // After syncAll the disk still holds 3, so the buffered 0 was dropped and not written over the
    // restored file.
    QCOMPARE(
        valueOnDisk(m.file(QStringLiteral("setting/p2.bin")), QStringLiteral("mouse/reportRate"))
            .toInt(),
        3);

    // The kept state holds the unwritten edits: p2.bin with reportRate=0, and the language as its
    // first key.
    const Parsed kept = parseFile(out.kept);
    QVERIFY(!kept.refusal);
    for (const File& f : kept.contents.files) {
        if (f.name == QLatin1String("setting/p2.bin"))
            QVERIFY(f.bytes.contains("reportRate=0"));
    }
    QCOMPARE(kept.contents.keys.first().value.toString(), QStringLiteral("ChineseSimplified"));
}

void TestBackup::keepsTheLastFive()
{
    ModulesCopy m;
    QTemporaryDir data;
    const Contents backup = collect(m.dir()).contents;
    QStringList kept;
    // Each round writes a different p4.bin, so each restore keeps a different state; seven kept
    // files are named in order.
    for (int i = 0; i < 7; ++i) {
        QVERIFY(m.write(QStringLiteral("setting/p4.bin"),
                        QStringLiteral("[mouse]\nreportRate=%1\n").arg(i).toUtf8()));
        const Restorer::Outcome out = Restorer(m.dir(), data.path()).restore(backup);
        QVERIFY(!out.refusal);
        kept << QFileInfo(out.kept).fileName();
    }
    QStringList there = QDir(Restorer::keptFolder(data.path())).entryList(QDir::Files);
    there.sort();
    // mid(2) drops the two oldest of seven, leaving the five newest. Both lists are sorted, so
    // only membership counts.
    QStringList newest = kept.mid(2);
    newest.sort();
    QCOMPARE(there, newest);
}

void TestBackup::aFailedReplacementPutsTheStateBack()
{
    ModulesCopy m;
    QTemporaryDir data;
    Contents backup = collect(m.dir()).contents;
    // Zed.bin is appended last, so it is replaced after every other file.
    backup.files.append({QStringLiteral("macro/Zed.bin"), "[config]\ntotal=0\n"});
    QVERIFY(m.write(QStringLiteral("setting/p1.bin"), "[mouse]\nreportRate=0\n"));
    // A folder where the macro file would go: the replacement fails after p1.bin was replaced.
    QVERIFY(QDir().mkpath(m.file(QStringLiteral("macro/Zed.bin"))));
    const auto before = m.snapshot();

    QStringList steps;
    Restorer restorer(m.dir(), data.path());
    restorer.onStep = [&](const QString& s) { steps << s; };
    const Restorer::Outcome out = restorer.restore(backup);
    QVERIFY(out.refusal);
    QCOMPARE(out.refusal->code, Refusal::CannotReplace);
    QCOMPARE(out.refusal->text(),
             QStringLiteral("macro/Zed.bin could not be replaced; the files are as they were"));
    // p1.bin was replaced before the failure, yet the snapshot equals before, so the restore undid
    // it.
    QVERIFY(steps.contains(QStringLiteral("file setting/p1.bin")));
    QCOMPARE(m.snapshot(), before);
    // The journal is removed after the rollback too.
    QVERIFY(!QFileInfo::exists(Restorer::journalPath(data.path())));
}

// Step names are those onStep receives: "kept", "journal", "file <name>" and "settings". Stopped
// at "kept" there is no journal, so the next start leaves the old state; once the journal exists
// the next start finishes the restore.
void TestBackup::aCutRestoreIsFinishedAtTheNextStart_data()
{
    QTest::addColumn<QString>("stopAt");
    QTest::addColumn<bool>("restored");
    QTest::newRow("after the state was kept") << QStringLiteral("kept") << false;
    QTest::newRow("after the journal") << QStringLiteral("journal") << true;
    QTest::newRow("after the first file") << QStringLiteral("file setting/p1.bin") << true;
    QTest::newRow("after the name lists") << QStringLiteral("file setting/name.bin") << true;
    QTest::newRow("after the keys") << QStringLiteral("settings") << true;
}

void TestBackup::aCutRestoreIsFinishedAtTheNextStart()
{
    QFETCH(QString, stopAt);
    QFETCH(bool, restored);
    ModulesCopy m;
    QTemporaryDir data;
    firstState(m);
    // target and wanted are the first state; before is the changed state the restore starts from.
    const Contents target = collect(m.dir()).contents;
    const auto wanted = userState(m.dir());
    changeEverything(m);
    const auto before = userState(m.dir());

    Restorer restorer(m.dir(), data.path());
    restorer.onStep = [&](const QString& s) {
        if (s == stopAt)
            throw Stopped();
    };
    // Throwing from onStep leaves the restore cut short inside this process.
    QVERIFY_THROWS_EXCEPTION(Stopped, restorer.restore(target));

    // A message comes back only when a journal was found and acted on; its presence must match the
    // row.
    const std::optional<QString> said = Restorer::resumeInterrupted(data.path());
    QCOMPARE(said.has_value(), restored);
    QCOMPARE(userState(m.dir()), restored ? wanted : before);
    QVERIFY(!QFileInfo::exists(Restorer::journalPath(data.path())));
    // A second call finds no journal and says nothing.
    QVERIFY(!Restorer::resumeInterrupted(data.path()));
}

void TestBackup::aJournalThatIsNotOursIsPutAside()
{
    ModulesCopy m;
    QTemporaryDir data;
    const auto before = m.snapshot();
    QFile journal(Restorer::journalPath(data.path()));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    // A journal with the right format and modules folder, but whose backup member cannot be used.
    journal.write(json(
        QJsonObject{{QStringLiteral("format"), QStringLiteral("meridax-mouse-restore-journal")},
                    {QStringLiteral("modules"), m.dir()},
                    {QStringLiteral("backup"), QStringLiteral("nonsense")}}));
    journal.close();
    const std::optional<QString> said = Restorer::resumeInterrupted(data.path());
    QVERIFY(said && said->contains(QLatin1String("put aside")));
    QCOMPARE(m.snapshot(), before);
    QVERIFY(!QFileInfo::exists(Restorer::journalPath(data.path())));
    // The journal is renamed with a .bad suffix, not deleted, and the folder is left untouched.
    QVERIFY(QFileInfo::exists(Restorer::journalPath(data.path()) + QStringLiteral(".bad")));
}

// The helper program restores with SIGKILL at step k: whatever is on disk then, the next start
// makes it the state before or the restored one, never a mix, and no profile is lost.
void TestBackup::killedAtEveryStep()
{
    ModulesCopy probe;
    QTemporaryDir probeData;
    firstState(probe);
    // target is the first state; each round below starts from the changed state and restores it.
    const Contents target = collect(probe.dir()).contents;
    const QByteArray targetFile = toJson(target);
    changeEverything(probe);
    QStringList steps;
    {
        // The steps of this restore, counted on a copy.
        ModulesCopy counting;
        // Counting runs a full restore of the same kind in-process, so the helper can be killed
        // once at each step.
        firstState(counting);
        changeEverything(counting);
        Restorer r(counting.dir(), probeData.path());
        r.onStep = [&](const QString& s) { steps << s; };
        QVERIFY(!r.restore(target).refusal);
    }
    QVERIFY(steps.size() >= 6);

    // The helper raises SIGKILL when n++ == k, so k = 0 dies at the first step call and k = size -
    // 1 at the last.
    for (int k = 0; k < steps.size(); ++k) {
        ModulesCopy m;
        QTemporaryDir data;
        firstState(m);
        const auto wanted = userState(m.dir());
        changeEverything(m);
        const auto before = userState(m.dir());
        const QString backupFile = data.filePath(QStringLiteral("in.json"));
        QFile f(backupFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(targetFile);
        f.close();

        QProcess helper;
        helper.start(
            QStringLiteral(MOUSE_BIN_DIR "/restore_kill_helper"),
            {m.dir(), data.path(), QStringLiteral("step"), backupFile, QString::number(k)});
        QVERIFY(helper.waitForFinished(30000));
        // CrashExit shows death by the signal, not the helper's return 4.
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        // No profile lost at any moment: each is a whole file of one state or the other.
        for (int slot = 1; slot <= 10; ++slot) {
            const QByteArray bytes = m.read(QStringLiteral("setting/p%1.bin").arg(slot));
            // Each profile is, at any kill point, whole in one state or the other, never half
            // written.
            QVERIFY2(bytes == before.value(QStringLiteral("setting/p%1.bin").arg(slot)) ||
                         bytes == wanted.value(QStringLiteral("setting/p%1.bin").arg(slot)),
                     qPrintable(steps[k]));
        }
        Restorer::resumeInterrupted(data.path());
        const auto after = userState(m.dir());
        // Killed at the first step, the next start leaves the state before; at any later step it
        // finishes the restore.
        QVERIFY2(after == (k == 0 ? before : wanted), qPrintable(steps[k]));
    }
}

// Killed at a moment nobody chose, in the middle of restores one after another of two states:
// after the next start the files are the one state or the other.
void TestBackup::killedAnywhere()
{
    ModulesCopy a;
    firstState(a);
    const QByteArray first = toJson(collect(a.dir()).contents);
    changeEverything(a);
    const QByteArray second = toJson(collect(a.dir()).contents);
    // stateB is the changed state; stateA is set up fresh in each round's copy.
    const auto stateB = userState(a.dir());

    for (int round = 0; round < 12; ++round) {
        ModulesCopy m;
        QTemporaryDir data;
        firstState(m);
        const auto stateA = userState(m.dir());
        QStringList files;
        for (const QByteArray& b : {first, second}) {
            // files.size() before the append numbers the files b0.json and b1.json.
            files << data.filePath(QStringLiteral("b%1.json").arg(files.size()));
            QFile f(files.last());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(b);
        }
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(MOUSE_BIN_DIR "/restore_kill_helper"),
                     {m.dir(), data.path(), QStringLiteral("loop"), files[0], files[1]});
        QVERIFY(helper.waitForStarted(10000));
        // The helper prints "restoring" before its loop, so the kill falls during restores.
        QVERIFY(helper.waitForReadyRead(10000)); // it has begun restoring
        // The delay grows by 7 ms a round, from 0 to 77, so the kill lands at different points.
        QTest::qWait(round * 7);
        helper.kill();
        QVERIFY(helper.waitForFinished(10000));

        Restorer::resumeInterrupted(data.path());
        const auto after = userState(m.dir());
        // The helper alternates the two backups, so whatever restore was cut, the next start must
        // leave exactly one of the two states.
        QVERIFY2(after == stateA || after == stateB, qPrintable(QString::number(round)));
    }
}

// What the program itself writes is taken back.
void TestBackup::acceptedValues()
{
    // The values as the program writes them: the language as a name, profileNo as the strings "0"
    // and "9" at both ends of the range, and selectGun as three strings.
    for (const auto& [key, value] : QList<QPair<QString, QJsonValue>>{
             {QStringLiteral("common/language"), QStringLiteral("ChineseSimplified")},
             {QStringLiteral("mouse/profileNo"), QStringLiteral("0")},
             {QStringLiteral("mouse/profileNo"), QStringLiteral("9")},
             {QStringLiteral("mouse/selectGun"),
              QJsonArray{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}}}) {
        // A minimal backup: no files and a single key.
        const QJsonObject o{{QStringLiteral("format"), QLatin1String(kFormat)},
                            {QStringLiteral("version"), 1},
                            {QStringLiteral("files"), QJsonArray()},
                            {QStringLiteral("settings"), QJsonObject{{key, value}}}};
        const Parsed p = parse(json(o));
        QVERIFY2(!p.refusal, qPrintable(key + u' ' + (p.refusal ? p.refusal->text() : QString())));
    }
}

// A file the restore replaces is kept byte for byte before it goes, whatever it holds; one that
// cannot be read as a file refuses the restore, and then nothing changes.
void TestBackup::keepsEveryFileItReplaces_data()
{
    QTest::addColumn<QString>("what");    // what setting/p4.bin is before the restore
    QTest::addColumn<QString>("refusal"); // empty: restored
    QTest::newRow("a comment that is not UTF-8") << QStringLiteral("latin1") << QString();
    QTest::newRow("larger than a backup's text") << QStringLiteral("large") << QString();
    QTest::newRow("beyond the files a backup holds") << QStringLiteral("many") << QString();
    QTest::newRow("a FIFO")
        << QStringLiteral("fifo")
        << QStringLiteral("the state before the restore could not be kept: setting/p4.bin: it is "
                          "not a regular file");
    QTest::newRow("a symbolic link to a FIFO")
        << QStringLiteral("fifolink") << QStringLiteral("it is not a regular file");
    QTest::newRow("a folder") << QStringLiteral("folder")
                              << QStringLiteral("setting/p4.bin could not be replaced");
}

void TestBackup::keepsEveryFileItReplaces()
{
    QFETCH(QString, what);
    QFETCH(QString, refusal);
    ModulesCopy m;
    QTemporaryDir data;
    // The "many" row uses macro/m9999.bin beside kMaxFiles macros m0000 and on, so the folder
    // holds more files than a backup may, and the restore must still keep what it replaces.
    const QString name = what == QLatin1String("many") ? QStringLiteral("macro/m9999.bin")
                                                       : QStringLiteral("setting/p4.bin");
    Contents backup;
    backup.files.append({name, "[mouse]\nreportRate=2\n"});
    // The backup itself is valid, so any refusal comes from what sits in the folder.
    QVERIFY(!parse(toJson(backup)).refusal);
    QByteArray original;
    const QString path = m.file(name);
    // The shipped file is removed, so each case places its own kind of entry at the path.
    QFile::remove(path);
    if (what == QLatin1String("latin1")) {
        // Appends a byte that is not valid UTF-8, so the file could not be read as a backup text,
        // yet it must be kept byte for byte.
        original = m.read(QStringLiteral("setting/p1.bin")) + "; r\xe9glage\n";
    } else if (what == QLatin1String("large")) {
        // 2 MiB of ';' exceeds kMaxTextSize.
        original = "[mouse]\nreportRate=1\n" + QByteArray(2 * 1024 * 1024, ';') + "\n";
    } else if (what == QLatin1String("many")) {
        original = "[config]\ntotal=0\n";
        for (int i = 0; i < kMaxFiles; ++i)
            QVERIFY(m.write(QStringLiteral("macro/m%1.bin").arg(i, 4, 10, QLatin1Char('0')),
                            "[config]\ntotal=0\n"));
    } else if (what == QLatin1String("fifo")) {
        // A FIFO at the path cannot be kept as a file, so the restore is refused with
        // CannotKeepCurrent before anything changes.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (what == QLatin1String("fifolink")) {
        const QString fifo = data.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, path));
    } else if (what == QLatin1String("folder")) {
        // A folder at the path fails at replacement instead, with CannotReplace.
        QVERIFY(QDir().mkpath(path));
    }
    if (!original.isEmpty())
        QVERIFY(m.write(name, original));
    const auto before = m.snapshot();

    const Restorer::Outcome out = Restorer(m.dir(), data.path()).restore(backup);
    if (!refusal.isEmpty()) {
        QVERIFY(out.refusal);
        QCOMPARE(out.refusal->code, what == QLatin1String("folder") ? Refusal::CannotReplace
                                                                    : Refusal::CannotKeepCurrent);
        QVERIFY2(out.refusal->text().contains(refusal), qPrintable(out.refusal->text()));
        QCOMPARE(m.snapshot(), before);
        return;
    }
    QVERIFY2(!out.refusal, qPrintable(out.refusal ? out.refusal->text() : QString()));
    QCOMPARE(m.read(name), QByteArray("[mouse]\nreportRate=2\n"));
    // The kept state holds the original, byte for byte.
    QFile kept(out.kept);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The kept file stores originals as base64, so bytes that are not UTF-8 or are over-long
    // survive; one entry, since only one file is replaced.
    const QJsonArray originals = object(kept.readAll()).value(QLatin1String("originals")).toArray();
    QCOMPARE(originals.size(), 1);
    QCOMPARE(originals.first()[QLatin1String("name")].toString(), name);
    QCOMPARE(
        QByteArray::fromBase64(originals.first()[QLatin1String("base64")].toString().toLatin1()),
        original);

    // A restore that fails on the way puts the original back, byte for byte.
    QVERIFY(m.write(name, original));
    // again is the state with the original written back, taken before the blocking folder is made.
    const auto again = m.snapshot();
    backup.files.append({QStringLiteral("macro/Zed.bin"), "[config]\ntotal=0\n"});
    // A folder at Zed.bin's path makes the restore fail after name was replaced.
    QVERIFY(QDir().mkpath(m.file(QStringLiteral("macro/Zed.bin"))));
    const Restorer::Outcome failed = Restorer(m.dir(), data.path()).restore(backup);
    QVERIFY(failed.refusal);
    QCOMPARE(failed.refusal->code, Refusal::CannotReplace);
    QCOMPARE(m.read(name), original);
    // The blocking folder is removed, so the snapshot can match again.
    QVERIFY(QDir().rmdir(m.file(QStringLiteral("macro/Zed.bin"))));
    QCOMPARE(m.snapshot(), again);
}

// A restored language is the user's choice: the mark that it follows the session goes, so that the
// next start keeps it.
void TestBackup::aRestoredLanguageIsAChoice_data()
{
    QTest::addColumn<QString>("restored");
    QTest::newRow("another language") << QStringLiteral("German");
    QTest::newRow("the language in use") << QStringLiteral("English");
}

void TestBackup::aRestoredLanguageIsAChoice()
{
    QFETCH(QString, restored);
    ModulesCopy m;
    QTemporaryDir data;
    const QString globalPath = m.file(QLatin1String(SettingsStore::kGlobalFile));
    {
        QSettings global(globalPath, QSettings::IniFormat);
        global.setValue(QLatin1String(LanguageChoice::kKey), QStringLiteral("English"));
        // The from-system mark is set, as for a language that follows the session.
        global.setValue(QLatin1String(LanguageChoice::kFromSystemKey), true);
    }
    Contents backup;
    backup.keys.append({QLatin1String(LanguageChoice::kKey), restored});
    // The backup carries only the language key.
    QVERIFY(!Restorer(m.dir(), data.path()).restore(backup).refusal);

    const QByteArray bytes = m.read(QLatin1String(SettingsStore::kGlobalFile));
    // Parsed with the program's own reader, not QSettings.
    const std::optional<IniFiles::ParsedSettings> now = IniFiles::parseSettings(bytes);
    QVERIFY(now);
    QCOMPARE(now->values.value(QLatin1String(LanguageChoice::kKey)).toString(), restored);
    // The mark is gone, even when the restored language equals the one already in use.
    QVERIFY(!now->values.contains(QLatin1String(LanguageChoice::kFromSystemKey)));
    // The next start under a French session keeps it.
    QSettings global(globalPath, QSettings::IniFormat);
    QProcessEnvironment env;
    env.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    const LanguageChoice::Start start =
        LanguageChoice::atStart(global, env, LangStrings(m.dir()).codes());
    QCOMPARE(start.language, restored);
}

void TestBackup::aLanguageNotShippedIsRefused()
{
    ModulesCopy m;
    QTemporaryDir data;
    const auto before = m.snapshot();
    Contents backup;
    backup.keys.append({QLatin1String(LanguageChoice::kKey), QStringLiteral("Klingon")});
    // Klingon is not shipped, so the restore is refused and the snapshot stays equal.
    const Restorer::Outcome out = Restorer(m.dir(), data.path()).restore(backup);
    QVERIFY(out.refusal);
    QCOMPARE(out.refusal->text(),
             QStringLiteral("the backup holds a value that is not allowed for common/language"));
    QCOMPARE(m.snapshot(), before);
}

// A FIFO (or a link to one) where a backup, a preview or a restore reads is refused at once:
// nothing waits for a writer that never comes.
void TestBackup::whatIsNoRegularFileNeverBlocks_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("the backup to restore") << QStringLiteral("input");
    QTest::newRow("a macro linked to a FIFO, at backup") << QStringLiteral("backup");
    QTest::newRow("a macro linked to a FIFO, in a preview") << QStringLiteral("preview");
    QTest::newRow("a profile that is a FIFO, at backup") << QStringLiteral("profile");
}

void TestBackup::whatIsNoRegularFileNeverBlocks()
{
    QFETCH(QString, where);
    ModulesCopy m;
    QTemporaryDir data;
    const QString fifo = data.filePath(QStringLiteral("fifo"));
    // The FIFO sits in the data folder, outside modules, and has no writer.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    if (where == QLatin1String("input")) {
        // parseFile refuses the FIFO at once, with the reason in its text.
        const Parsed p = parseFile(fifo);
        QVERIFY(p.refusal);
        QCOMPARE(p.refusal->text(),
                 QStringLiteral("the file cannot be read: it is not a regular file"));
        return;
    }
    const QString name = where == QLatin1String("profile") ? QStringLiteral("setting/p3.bin")
                                                           : QStringLiteral("macro/Fifo.bin");
    // Removes the shipped profile when there is one, so a FIFO or link can take its place.
    QFile::remove(m.file(name));
    // Makes sure the parent folder exists.
    QDir().mkpath(QFileInfo(m.file(name)).absolutePath());
    if (where == QLatin1String("profile"))
        QCOMPARE(::mkfifo(QFile::encodeName(m.file(name)).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(fifo, m.file(name)));
    if (where == QLatin1String("preview")) {
        Contents backup;
        backup.files.append({name, "[config]\ntotal=0\n"});
        const QList<Change> changes = preview(backup, m.dir());
        // The preview lists a non-regular entry as replaced without reading it.
        QCOMPARE(changes.first().action, Change::Replace);
        return;
    }
    const Collected c = collect(m.dir());
    bool leftOut = false;
    for (const LeftOut& l : c.leftOut)
        leftOut |= l.name == name && l.reason == QLatin1String("it is not a regular file");
    QVERIFY(leftOut || where == QLatin1String("backup")); // a link to a FIFO is not even listed
    // Either way, the entry never reaches the backup's files.
    for (const File& f : c.contents.files)
        QVERIFY(f.name != name);
}

// Creates a QCoreApplication without a GUI and runs the slots in declaration order.
QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
