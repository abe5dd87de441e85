// The text shown for a key-matrix entry, from the one table of the key assignment dialog's fixed
// choices and the key-name table, in the shipped languages.
#include "buttons/entrytext.h"
#include "buttons/keycodestring.h"

#include <QSettings>
#include <QTest>

#include <set>

using entrytext::Section;
using Entry4 = std::array<int, 4>;

Q_DECLARE_METATYPE(Entry4)

namespace {

QStringList group(const QString& file, const QString& name)
{
    QSettings ini(QStringLiteral(MOUSE_DATA_DIR "/i18n/") + file, QSettings::IniFormat);
    ini.beginGroup(name);
    QStringList texts;
    const int total = ini.value(QStringLiteral("total")).toInt();
    for (int i = 0; i < total; ++i)
        texts << ini.value(QString::number(i)).toString();
    return texts;
}

const QString kEnglish = QStringLiteral("English.ini");
const QString kChinese = QStringLiteral("ChineseSimplified.ini");

} // namespace

class TestKeyTexts : public QObject {
    Q_OBJECT
private slots:
    void keyCodeToString_data();
    void keyCodeToString();
    void everyChoiceNamesItself_data();
    void everyChoiceNamesItself();
    void choicesBySection();
    void entryOfText_data();
    void entryOfText();
};

void TestKeyTexts::keyCodeToString_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<Entry4>("entry");
    QTest::addColumn<QString>("text");

    const auto row = [](const char* name, const QString& language, Entry4 entry, const char* text) {
        QTest::newRow(name) << language << entry << QString::fromUtf8(text);
    };
    const QString en = kEnglish, zh = kChinese;
    row("left", en, {0x00, 0x00, 0xF0, 0x00}, "Left Key");
    row("middle", en, {0x00, 0x00, 0xF2, 0x00}, "Middle Key");
    row("right", en, {0x00, 0x00, 0xF1, 0x00}, "Right Key");
    row("forward", en, {0x00, 0x00, 0xF4, 0x00}, "Forward Key");
    row("back", en, {0x00, 0x00, 0xF3, 0x00}, "Back Key");
    row("double fire", en, {0x00, 0xF0, 0x1E, 0x02}, "Double Fire");
    row("a mouse entry of no button: double fire", en, {0x00, 0x00, 0x55, 0x00}, "Double Fire");
    row("fire key: the key's name", en, {0x01, 0x05, 10, 0}, "B");
    row("fire key unknown to the table", en, {0x01, 0x86, 10, 0}, "");
    row("combination", en, {0x02, 0x01, 0x04, 0x05}, "LCtrl+A+B");
    row("modifiers in bit order, no keys", en, {0x02, 0x82, 0x00, 0x00}, "LShift+RWin");
    row("only the second key", en, {0x02, 0x00, 0x00, 0x2C}, "Space");
    row("an empty combination", en, {0x02, 0x00, 0x00, 0x00}, "");
    row("media", en, {0x03, 0x00, 0xB5, 0x00}, "Next");
    row("media, both bytes", en, {0x03, 0x00, 0x83, 0x01}, "Player");
    row("media pair not in the table", en, {0x03, 0x00, 0x12, 0x00}, "");
    row("media, p3 differs", en, {0x03, 0x00, 0x83, 0x00}, "");
    row("macro: the stored name", en, {0x04, 0x02, 0x04, 0x00}, "Burst");
    row("DPI+", en, {0x05, 0x00, 0x01, 0x00}, "DPI+");
    row("sniper", en, {0x05, 0x00, 0x04, 0x00}, "Sniper Key");
    row("DPI 5: none", en, {0x05, 0x00, 0x05, 0x00}, "");
    row("Windows", en, {0x06, 0x00, 0x94, 0x01}, "My PC");
    row("Windows, p1 not compared", en, {0x06, 0x00, 0x2C, 0x1B}, "Max");
    row("shortcut", en, {0x07, 0x00, 0xE0, 0x06}, "Copy");
    row("shortcut not in the table", en, {0x07, 0x00, 0xE0, 0x07}, "");
    row("three guns", en, {0x08, 0x00, 0x03, 0x00}, "Three Gun");
    row("no guns", en, {0x08, 0x00, 0x00, 0x00}, "");
    row("type 0xFF", en, {0xFF, 0x00, 0x01, 0x00}, "");
    row("type 0x09", en, {0x09, 0x00, 0xF0, 0x00}, "");
    row("a value beyond a byte matches nothing", en, {0x03, 0x00, 0xB5 + 256, 0x00}, "");
    row("Chinese: a mouse button", zh, {0x00, 0x00, 0xF0, 0x00}, "左键");
    row("Chinese: combination", zh, {0x02, 0x04, 0x4F, 0x00}, "左Alt+→");
    row("Chinese: fire key", zh, {0x01, 0x50, 10, 0}, "←");
}

void TestKeyTexts::keyCodeToString()
{
    QFETCH(QString, language);
    QFETCH(Entry4, entry);
    QFETCH(QString, text);
    const QStringList texts = group(language, QStringLiteral("keyAssigment"));
    const QStringList names = group(language, QStringLiteral("keyCode"));
    QVERIFY(texts.size() >= 57);
    QCOMPARE(names.size(), KeyCodeString::kCount);
    QCOMPARE(entrytext::keyCodeToString(entry, texts, names, QStringLiteral("Burst")), text);
}

void TestKeyTexts::everyChoiceNamesItself_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << kEnglish;
    QTest::newRow("Chinese") << kChinese;
    QTest::newRow("no texts") << QString();
}

// An entry written by a fixed choice reads back as that choice's text, whatever the language.
void TestKeyTexts::everyChoiceNamesItself()
{
    QFETCH(QString, language);
    const QStringList texts =
        language.isEmpty() ? QStringList() : group(language, QStringLiteral("keyAssigment"));
    const QStringList names =
        language.isEmpty() ? QStringList() : group(language, QStringLiteral("keyCode"));
    for (const entrytext::Choice& c : entrytext::kChoices) {
        const Entry4 entry{c.entry[0], c.entry[1], c.entry[2], c.entry[3]};
        QCOMPARE(entrytext::keyCodeToString(entry, texts, names, QString()), texts.value(c.text));
    }
}

void TestKeyTexts::choicesBySection()
{
    // Each section in one run, in the dialog's order, with the type its entries have, and no two
    // choices writing the same entry or sharing a text.
    const std::pair<Section, int> sections[] = {{Section::Mouse, 0x00},    {Section::Media, 0x03},
                                                {Section::Dpi, 0x05},      {Section::Windows, 0x06},
                                                {Section::Shortcut, 0x07}, {Section::Gun, 0x08}};
    size_t total = 0;
    std::set<QString> entries;
    std::set<int> texts;
    for (const auto& [section, type] : sections) {
        const auto list = entrytext::choices(section);
        QVERIFY(!list.empty());
        total += list.size();
        for (const entrytext::Choice& c : list) {
            QCOMPARE(int(c.section), int(section));
            QCOMPARE(int(c.entry[0]), type);
            QVERIFY(entries.insert(entrytext::hexOf(c.entry)).second);
            QVERIFY(texts.insert(c.text).second);
        }
    }
    QCOMPARE(total, entrytext::kChoices.size());
    QCOMPARE(entrytext::hexOf(entrytext::choices(Section::Mouse)[5].entry),
             QStringLiteral("00F01E02"));
    QCOMPARE(entrytext::hexOf(entrytext::choices(Section::Windows)[3].entry),
             QStringLiteral("06042C1B"));
}

void TestKeyTexts::entryOfText_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<Entry4>("entry");
    QTest::newRow("left key") << QStringLiteral("0000F000") << Entry4{0, 0, 0xF0, 0};
    QTest::newRow("all four bytes") << QStringLiteral("06042C1B") << Entry4{6, 4, 0x2C, 0x1B};
    QTest::newRow("lower case") << QStringLiteral("00f01e02") << Entry4{0, 0xF0, 0x1E, 2};
    QTest::newRow("empty: nothing") << QString() << Entry4{};
    QTest::newRow("too short") << QStringLiteral("0000F0") << Entry4{};
    QTest::newRow("too long") << QStringLiteral("0000F00000") << Entry4{};
    QTest::newRow("not a digit") << QStringLiteral("0000G000") << Entry4{};
    QTest::newRow("a sign") << QStringLiteral("+1000000") << Entry4{};
    QTest::newRow("blanks") << QStringLiteral(" 1 20000") << Entry4{};
    QTest::newRow("other digits") << QString::fromUtf8("٠٠٠٠F٠٠٠") << Entry4{};
}

// What a choice writes is read back byte for byte from its text, and nothing else is.
void TestKeyTexts::entryOfText()
{
    QFETCH(QString, hex);
    QFETCH(Entry4, entry);
    const keymatrix::Entry got = entrytext::entryOf(hex);
    QCOMPARE((Entry4{got[0], got[1], got[2], got[3]}), entry);
    for (const entrytext::Choice& c : entrytext::kChoices)
        QCOMPARE(entrytext::entryOf(entrytext::hexOf(c.entry)), c.entry);
}

QTEST_APPLESS_MAIN(TestKeyTexts)
#include "tst_keytexts.moc"
