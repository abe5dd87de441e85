// The rules file of the automatic profile switching: what it holds, how it reads back, which
// applications match, and garbled files that are read as no rules and left alone.
#include "store/autoprofilerules.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// Returns empty bytes when the file can't be opened, so here a missing file and an empty one look
// alike.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncate lets shorter text replace a longer earlier write; the helper succeeds only when every
// byte was written.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// apps is indexed by size_t(slot), so callers pass only slots from 0 up to its size.
AutoProfileRules rulesWith(bool enabled, int fallback,
                           std::initializer_list<std::pair<int, QStringList>> apps)
{
    AutoProfileRules r;
    r.enabled = enabled;
    r.fallback = fallback;
    for (const auto& [slot, ids] : apps)
        r.apps[size_t(slot)] = ids;
    return r;
}

} // namespace

// Registers the type so QTest data columns can carry it.
Q_DECLARE_METATYPE(AutoProfileRules)

class TestAutoProfileRules : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void handWritten_data();
    void handWritten();
    void garbled_data();
    void garbled();
    void notARegularFile_data();
    void notARegularFile();
    void manyIds();
    void missingFile();
    void matching_data();
    void matching();
    void deletedProfiles_data();
    void deletedProfiles();
    void normalisedIds_data();
    void normalisedIds();
};

void TestAutoProfileRules::roundTrip_data()
{
    QTest::addColumn<AutoProfileRules>("rules");
    // The lines are checked for presence only, in any order; an empty list leaves only the read
    // back to be checked.
    QTest::addColumn<QStringList>("lines"); // lines the file must hold

    QTest::newRow("nothing yet") << AutoProfileRules{}
                                 << QStringList{QStringLiteral("[autoProfile]"),
                                                QStringLiteral("enabled=false"),
                                                QStringLiteral("fallback=-1")};
    // A single id is written bare, without the list separator, yet loads back as a list of one.
    QTest::newRow("one id: read back as a list of one")
        << rulesWith(true, 0, {{1, {QStringLiteral("steam_app_730")}}})
        << QStringList{QStringLiteral("enabled=true"), QStringLiteral("fallback=0"),
                       QStringLiteral("[apps]"), QStringLiteral("1=steam_app_730")};
    // Several ids are joined with ", ", and each slot gets its own key under [apps].
    QTest::newRow("several ids in the INI list form, two slots")
        << rulesWith(true, 9,
                     {{0, {QStringLiteral("code"), QStringLiteral("kate")}},
                      {9, {QStringLiteral("Game"), QStringLiteral("game.x86_64")}}})
        << QStringList{QStringLiteral("0=code, kate"), QStringLiteral("9=Game, game.x86_64")};
    // These ids would be split at the comma, read as a typed value, or need UTF-8 if written
    // naively; only their round trip is checked, not their written form.
    QTest::newRow("ids with commas, spaces, an at sign and Chinese")
        << rulesWith(false, -1,
                     {{4,
                       {QStringLiteral("a, b"), QStringLiteral("@Invalid()"),
                        QStringLiteral("游戏 客户端")}}})
        << QStringList{};
}

void TestAutoProfileRules::roundTrip()
{
    QFETCH(AutoProfileRules, rules);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    // The "setting" folder doesn't exist yet, so save must create it.
    const QString path = dir.filePath(QStringLiteral("setting/autoProfile.bin"));
    AutoProfileRulesFile file(path);
    QVERIFY(file.save(rules));
    // Splitting on '\n' alone means a line ending in "\r\n" would keep its '\r' and fail the
    // contains checks.
    const QStringList written = QString::fromUtf8(readAll(path)).split(u'\n');
    for (const QString& line : lines)
        QVERIFY2(written.contains(line), qPrintable(line));

    AutoProfileRulesFile again(path);
    QCOMPARE(again.load(), rules);
    QCOMPARE(again.state(), AutoProfileRulesFile::State::Read);
    // Nothing of the staging is left beside it.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("setting"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("autoProfile.bin")});
}

void TestAutoProfileRules::handWritten_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<AutoProfileRules>("rules");

    // Empty text is a valid file: it gives the state Read and the default rules.
    QTest::newRow("empty file") << QByteArray() << AutoProfileRules{};
    QTest::newRow("only apps, defaults for the rest")
        << QByteArray("[apps]\n2=dota2, Steam\n")
        << rulesWith(false, -1, {{2, {QStringLiteral("dota2"), QStringLiteral("Steam")}}});
    // "a" and "A" are one id ignoring case; the first spelling is kept in its place.
    QTest::newRow("a duplicate id in one list is kept once")
        << QByteArray("[autoProfile]\nenabled=true\n[apps]\n3=a, A, b\n")
        << rulesWith(true, -1, {{3, {QStringLiteral("a"), QStringLiteral("b")}}});
    // The quotes make the spaces part of the stored string; the load trims them.
    QTest::newRow("spaces around ids are not part of them")
        << QByteArray("[apps]\n5=\"  csgo  \"\n")
        << rulesWith(false, -1, {{5, {QStringLiteral("csgo")}}});
    // "@Invalid()" is the QSettings form of an invalid variant; it loads as no ids, and a slot
    // with no ids leaves no entry, so the rules equal the defaults.
    QTest::newRow("an empty list") << QByteArray("[apps]\n1=@Invalid()\n") << AutoProfileRules{};
}

void TestAutoProfileRules::handWritten()
{
    QFETCH(QByteArray, text);
    QFETCH(AutoProfileRules, rules);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("autoProfile.bin"));
    QVERIFY(writeAll(path, text));
    AutoProfileRulesFile file(path);
    QCOMPARE(file.load(), rules);
    QCOMPARE(file.state(), AutoProfileRulesFile::State::Read);
}

// Every row must load as no rules with the state Garbled, log a warning naming "garbled", and
// leave the bytes as they were.
void TestAutoProfileRules::garbled_data()
{
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("binary") << QByteArray::fromHex("00ff13370000beef");
    // The byte \xe9 on its own is not a valid UTF-8 sequence.
    QTest::newRow("not UTF-8") << QByteArray("[apps]\n1=caf\xe9\n");
    QTest::newRow("an unknown group") << QByteArray("[autoProfile]\nenabled=true\n[rules]\n1=a\n");
    QTest::newRow("a key outside the groups") << QByteArray("enabled=true\n");
    QTest::newRow("an unknown key") << QByteArray("[autoProfile]\nenable=true\n");
    QTest::newRow("enabled neither true nor false") << QByteArray("[autoProfile]\nenabled=yes\n");
    // Together with roundTrip, where fallback 9 reads back, this bounds the fallback to -1 through
    // 9.
    QTest::newRow("fallback beyond the slots") << QByteArray("[autoProfile]\nfallback=10\n");
    QTest::newRow("fallback below -1") << QByteArray("[autoProfile]\nfallback=-2\n");
    QTest::newRow("fallback not a number") << QByteArray("[autoProfile]\nfallback=p1\n");
    // Slots run from 0 to 9, so 10 is refused.
    QTest::newRow("a slot beyond the profiles") << QByteArray("[apps]\n10=game\n");
    QTest::newRow("a slot that is not a number") << QByteArray("[apps]\nfirst=game\n");
    // "01" would parse as 1, but only the plain spelling of a slot is accepted.
    QTest::newRow("a slot written oddly") << QByteArray("[apps]\n01=game\n");
    QTest::newRow("an empty id in a list") << QByteArray("[apps]\n1=game, , other\n");
    // In QSettings' quoted form "\t" becomes a real tab inside the id.
    QTest::newRow("an id with a control character") << QByteArray("[apps]\n1=\"ga\\tme\"\n");
    // "@Rect(...)" is a typed QSettings value, a QRect, not a string or a list of strings.
    QTest::newRow("a value of another type") << QByteArray("[apps]\n1=@Rect(0 0 1 1)\n");
    // One 300 KiB id makes the file larger than the reader accepts.
    QTest::newRow("larger than rules ever are")
        << QByteArray("[apps]\n1=") + QByteArray(300 * 1024, 'a') + '\n';
}

void TestAutoProfileRules::garbled()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("autoProfile.bin"));
    QVERIFY(writeAll(path, text));

    AutoProfileRulesFile file(path);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("garbled")));
    QCOMPARE(file.load(), AutoProfileRules{});
    QCOMPARE(file.state(), AutoProfileRulesFile::State::Garbled);
    // A garbled file is neither rewritten nor removed by a load.
    QCOMPARE(readAll(path), text);
}

// What is no regular file at the rules' path (a FIFO, a link to /dev/zero or to a FIFO, a folder)
// is read as no rules at once, logged and left alone: nothing blocks, nothing is read without end.
void TestAutoProfileRules::notARegularFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a FIFO") << QStringLiteral("fifo");
    QTest::newRow("a link to a FIFO") << QStringLiteral("fifolink");
    QTest::newRow("a link to /dev/zero") << QStringLiteral("zero");
    QTest::newRow("a folder") << QStringLiteral("folder");
}

void TestAutoProfileRules::notARegularFile()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("autoProfile.bin"));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    if (what == QLatin1String("fifo")) {
        // mkfifo returns 0 on success; with mode 0600 only the owner may read and write.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (what == QLatin1String("fifolink")) {
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // QFile::link makes a symbolic link here, so the rules' path resolves to the FIFO.
        QVERIFY(QFile::link(fifo, path));
    } else if (what == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else {
        QVERIFY(QDir().mkdir(path));
    }
    // Taken before the load so the kind of entry at the path can be compared afterwards.
    const QFileInfo before(path);
    AutoProfileRulesFile file(path);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("garbled")));
    QCOMPARE(file.load(), AutoProfileRules{});
    QCOMPARE(file.state(), AutoProfileRulesFile::State::Garbled);
    const QFileInfo after(path);
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    // No regular file has taken the place of the FIFO, link or folder.
    QVERIFY(!after.isFile() || after.isSymLink());
}

// Tens of thousands of ids are read whole, duplicates (ignoring case) once, in their order.
void TestAutoProfileRules::manyIds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("autoProfile.bin"));
    QByteArray text("[apps]\n1=");
    QStringList expected;
    for (int i = 0; i < 43000; ++i) {
        // Base 36 keeps each id short: the last one, i = 42999, is "ax6f".
        const QByteArray id = "a" + QByteArray::number(i, 36); // within the file's bound
        text += (i ? "," : "") + id;
        expected << QString::fromLatin1(id);
    }
    // "A0" repeats "a0" ignoring case, and "a16" repeats the id for i = 42 (1·36 + 6), so both are
    // dropped and exactly 43000 ids remain.
    text += ",A0,a16\n";
    QVERIFY(writeAll(path, text));
    AutoProfileRulesFile file(path);
    const AutoProfileRules rules = file.load();
    QCOMPARE(file.state(), AutoProfileRulesFile::State::Read);
    QCOMPARE(rules.apps[1], expected);
    // "A%1" with 42999 in base 36 gives "Ax6f", which matches the last id "ax6f" ignoring case.
    QCOMPARE(rules.slotOf({QStringLiteral("A%1").arg(42999, 0, 36)}), 1);
}

void TestAutoProfileRules::missingFile()
{
    QTemporaryDir dir;
    AutoProfileRulesFile file(dir.filePath(QStringLiteral("autoProfile.bin")));
    QCOMPARE(file.load(), AutoProfileRules{});
    QCOMPARE(file.state(), AutoProfileRulesFile::State::Missing);
    // Loading a missing file creates nothing at its path.
    QVERIFY(!QFile::exists(file.path()));
}

void TestAutoProfileRules::matching_data()
{
    // windowIds are the ids a window offers; slot is the expected slotOf, and target the expected
    // targetFor, which adds the fallback.
    QTest::addColumn<QStringList>("windowIds");
    QTest::addColumn<int>("fallback");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("target");

    const auto ids = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* s : list)
            out << QString::fromUtf8(s);
        return out;
    };
    // "Firefox" matches the rule "firefox" ignoring case; the empty entry matches nothing.
    QTest::newRow("the class") << ids({"navigator", "Firefox", "", "firefox-esr"}) << -1 << 4 << 4;
    QTest::newRow("the executable") << ids({"", "", "", "hl2_linux"}) << -1 << 2 << 2;
    QTest::newRow("case does not matter") << ids({"STEAM_APP_730"}) << -1 << 2 << 2;
    // "shared" is on slot 2 and "Shared" on slot 6; the lower slot wins.
    QTest::newRow("listed under two slots: the lower") << ids({"shared"}) << -1 << 2 << 2;
    QTest::newRow("an empty id never matches") << ids({""}) << -1 << -1 << -1;
    // With no matching rule, slotOf gives -1 and targetFor gives the fallback, 7.
    QTest::newRow("no rule: the fallback") << ids({"kate"}) << 7 << -1 << 7;
    // Only a whole id matches, so "steam" does not match "steam_app_730".
    QTest::newRow("part of an id is no match") << ids({"steam"}) << -1 << -1 << -1;
}

void TestAutoProfileRules::matching()
{
    QFETCH(QStringList, windowIds);
    QFETCH(int, fallback);
    QFETCH(int, slot);
    QFETCH(int, target);
    const AutoProfileRules rules = rulesWith(
        true, fallback,
        {{2,
          {QStringLiteral("steam_app_730"), QStringLiteral("hl2_linux"), QStringLiteral("shared")}},
         {4, {QStringLiteral("firefox")}},
         {6, {QStringLiteral("Shared")}}});
    QCOMPARE(rules.slotOf(windowIds), slot);
    QCOMPARE(rules.targetFor(windowIds), target);
}

// Each row gives the shown slots, the rules expected after keepOnlySlots, and whether it reports a
// change.
void TestAutoProfileRules::deletedProfiles_data()
{
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<AutoProfileRules>("after");
    QTest::addColumn<bool>("changed");

    const QStringList a{QStringLiteral("a")};
    const QStringList b{QStringLiteral("b")};
    QTest::newRow("all still there")
        << QList<int>{0, 1, 2} << rulesWith(true, 2, {{1, a}, {2, b}}) << false;
    QTest::newRow("a profile with a list deleted")
        << QList<int>{0, 2} << rulesWith(true, 2, {{2, b}}) << true;
    // Without slot 2, its list and the fallback that pointed at it both go, and the fallback
    // becomes -1.
    QTest::newRow("the fallback's profile deleted")
        << QList<int>{0, 1} << rulesWith(true, -1, {{1, a}}) << true;
}

void TestAutoProfileRules::deletedProfiles()
{
    QFETCH(QList<int>, shown);
    QFETCH(AutoProfileRules, after);
    QFETCH(bool, changed);
    AutoProfileRules rules =
        rulesWith(true, 2, {{1, {QStringLiteral("a")}}, {2, {QStringLiteral("b")}}});
    QCOMPARE(rules.keepOnlySlots(shown), changed);
    QCOMPARE(rules, after);
}

void TestAutoProfileRules::normalisedIds_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("id");
    QTest::newRow("plain") << QStringLiteral("steam_app_730") << QStringLiteral("steam_app_730");
    QTest::newRow("trimmed") << QStringLiteral("  Firefox\t") << QStringLiteral("Firefox");
    QTest::newRow("blank") << QStringLiteral("   ") << QString();
    // An id that is blank after trimming, or that holds a line break, normalises to an empty
    // string.
    QTest::newRow("a line break inside") << QStringLiteral("a\nb") << QString();
}

void TestAutoProfileRules::normalisedIds()
{
    QFETCH(QString, typed);
    QFETCH(QString, id);
    QCOMPARE(normalisedApplicationId(typed), id);
}

QTEST_GUILESS_MAIN(TestAutoProfileRules)
#include "tst_autoprofilerules.moc"
