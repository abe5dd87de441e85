// Key names of macros across languages: a macro recorded under one language plays back with the
// same key codes under every other, through the macro file and the encoder.
#include "buttons/keycodestring.h"
#include "buttons/macrocode.h"
#include "buttons/macrokeys.h"
#include "store/langstrings.h"
#include "store/macrofiles.h"
#include "store/settingsstore.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/modulescopy.h"

#include <QTest>

#include <memory>

namespace {

const QString KeyGroup = QStringLiteral("keyCode");

LangStrings shipped()
{
    return LangStrings(QStringLiteral(MOUSE_DATA_DIR));
}

QStringList namesOf(const QString& language)
{
    if (language.isEmpty())
        return KeyCodeString::builtInNames();
    return shipped().getLangStrings(KeyGroup, language);
}

// The fallbacks the program builds: the built-in names, then every shipped file by file name.
MacroKeys programKeys()
{
    QList<QStringList> tables;
    for (const QString& code : shipped().codes())
        tables << namesOf(code);
    return MacroKeys(MacroKeys::standardFallbacks(tables));
}

QList<MacroCode::Action> recordsOf(const QStringList& stored)
{
    QList<MacroCode::Action> records;
    for (qsizetype i = 0; i + 1 < stored.size(); ++i) { // the last element is the repeat count
        if (const std::optional<MacroCode::Action> a = MacroCode::parseRecord(stored[i]))
            records << *a;
    }
    return records;
}

} // namespace

class TestMacroKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void resolution_data();
    void resolution();
    void shownName_data();
    void shownName();
    void everyLanguagePlaysUnderEveryOther_data();
    void everyLanguagePlaysUnderEveryOther();

private:
    ModulesCopy modules_;
    std::unique_ptr<MacroKeys> keys_;
    QHash<QString, QStringList> names_; // by language; "" the built-in names
    QHash<QString, QList<MacroCode::Action>>
        recorded_; // the macro of every key, as read from its file
};

// Every key of each language (and of the built-in names) pressed and let go, saved as a macro
// file and read back: the records a user of that language has on disk.
void TestMacroKeys::initTestCase()
{
    QVERIFY(modules_.isValid());
    QVERIFY(QDir().mkpath(modules_.file(QStringLiteral("macro"))));
    SettingsStore store(modules_.dir());
    FakeDialogs dialogs;
    MacroFiles files(store, dialogs);
    keys_ = std::make_unique<MacroKeys>(programKeys());
    for (const QString& language : QStringList{QString()} + shipped().codes()) {
        const QStringList names = namesOf(language);
        QCOMPARE(names.size(), KeyCodeString::kCount);
        names_.insert(language, names);
        const QString macro = QStringLiteral("every key ") + language;
        QVERIFY(files.createMacroIni(macro, 0));
        QStringList actions;
        for (const QString& name : names)
            actions << QStringLiteral("1,") + name << QStringLiteral("2,") + name;
        QVERIFY(files.saveMacroIni(macro, actions, 1));
        recorded_.insert(language, recordsOf(files.loadMacroIni(macro)));
        QCOMPARE(recorded_.value(language).size(), actions.size());
    }
}

void TestMacroKeys::resolution_data()
{
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QList<QStringList>>("fallbacks");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");

    const QStringList builtIn = KeyCodeString::builtInNames();
    const QStringList german = namesOf(QStringLiteral("German"));
    const QStringList japanese = namesOf(QStringLiteral("Japanese"));
    const QList<QStringList> standard = MacroKeys::standardFallbacks({german, japanese});

    QTest::newRow("the current language knows it")
        << japanese << standard << QStringLiteral("スペース") << 0x2C;
    QTest::newRow("an English name under Japanese")
        << japanese << standard << QStringLiteral("Space") << 0x2C;
    QTest::newRow("a German name under English")
        << builtIn << standard << QStringLiteral("Entf") << 0x4C;
    QTest::newRow("a German name under Japanese")
        << japanese << standard << QStringLiteral("Strg links") << 0xE0;
    QTest::newRow("a mouse button recorded in German")
        << japanese << standard << QStringLiteral("Maus Mitte") << 0xF2;
    QTest::newRow("no table knows it") << japanese << standard << QStringLiteral("Hyper") << 0;
    QTest::newRow("empty name") << japanese << standard << QString() << 0;
    QTest::newRow("case differs") << japanese << standard << QStringLiteral("space") << 0;
    QTest::newRow("no fallbacks") << japanese << QList<QStringList>{} << QStringLiteral("Space")
                                  << 0;

    // The current names decide over every fallback, even where they differ from them.
    QStringList odd = builtIn;
    odd[0] = QStringLiteral("Space"); // a hand-made language calls 0x04 "Space"
    QTest::newRow("the current names come first")
        << odd << standard << QStringLiteral("Space") << 0x04;
    // Between fallbacks, the first that knows a name decides.
    QStringList first = builtIn;
    first[1] = QStringLiteral("Zed");
    QStringList second = builtIn;
    second[2] = QStringLiteral("Zed");
    QTest::newRow("the first fallback that knows it")
        << QStringList{} << QList<QStringList>{first, second} << QStringLiteral("Zed") << 0x05;
    // A table longer than the key table names no code past its end.
    QTest::newRow("a name past the key table")
        << QStringList{} << QList<QStringList>{builtIn + QStringList{QStringLiteral("Extra")}}
        << QStringLiteral("Extra") << 0;
    // The built-in names give the backslash to 0x31, as the table's own lookup does.
    QTest::newRow("backslash") << japanese << standard << QStringLiteral("\\") << 0x31;
}

void TestMacroKeys::resolution()
{
    QFETCH(QStringList, current);
    QFETCH(QList<QStringList>, fallbacks);
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(int(MacroKeys(fallbacks).codeOf(name, current)), code);
}

void TestMacroKeys::shownName_data()
{
    QTest::addColumn<QString>("current"); // language file; empty: the built-in names
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("English under Japanese")
        << QStringLiteral("Japanese") << QStringLiteral("Space") << QStringLiteral("スペース");
    QTest::newRow("Russian under German")
        << QStringLiteral("German") << QStringLiteral("Левый Ctrl") << QStringLiteral("Strg links");
    QTest::newRow("German under the built-in names")
        << QString() << QStringLiteral("Bild ↑") << QStringLiteral("Pgu");
    QTest::newRow("the current name stays")
        << QStringLiteral("French") << QStringLiteral("Suppr") << QStringLiteral("Suppr");
    QTest::newRow("a name nobody knows stays as stored")
        << QStringLiteral("Korean") << QStringLiteral("Hyper") << QStringLiteral("Hyper");
}

void TestMacroKeys::shownName()
{
    QFETCH(QString, current);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(programKeys().shownName(stored, namesOf(current)), shown);
}

void TestMacroKeys::everyLanguagePlaysUnderEveryOther_data()
{
    QTest::addColumn<QString>("recorded"); // empty: the built-in names
    QTest::addColumn<QString>("played");
    const QStringList codes = shipped().codes();
    QVERIFY(codes.size() >= 12);
    for (const QString& recorded : QStringList{QString()} + codes) {
        for (const QString& played : codes) {
            if (recorded != played)
                QTest::addRow("%s under %s", recorded.isEmpty() ? "built-in" : qPrintable(recorded),
                              qPrintable(played))
                    << recorded << played;
        }
    }
}

// The macro of every key recorded under one language, encoded under another: each pair carries
// the key's own code.
void TestMacroKeys::everyLanguagePlaysUnderEveryOther()
{
    QFETCH(QString, recorded);
    QFETCH(QString, played);
    const QStringList names = names_.value(recorded);
    const QStringList current = names_.value(played);
    const QByteArray bytes =
        MacroCode::encode(recorded_.value(recorded), 1,
                          [&](const QString& name) { return keys_->codeOf(name, current); });
    QCOMPARE(bytes.size(), 2 + 4 * KeyCodeString::kCount + 2);
    for (qsizetype i = 0; i < names.size(); ++i) {
        // A name the recorded table gives twice leads to its first key there.
        const int expected = KeyCodeString::keyCode(names.indexOf(names[i]));
        QVERIFY2(uint8_t(bytes[2 + 4 * i + 1]) == expected, qPrintable(names[i]));
        QVERIFY2(uint8_t(bytes[2 + 4 * i + 3]) == expected, qPrintable(names[i]));
    }
}

QTEST_GUILESS_MAIN(TestMacroKeys)
#include "tst_macrokeys.moc"
