// The key-name table, the macro encoder, fitting an encoding into the 128-byte block, and the
// macro transfer at the wire for both controller families.
#include "buttonsfixture.h"

#include "buttons/keycodestring.h"
#include "buttons/macrocode.h"
#include "buttons/macrotransfer.h"

#include <QSettings>
#include <QTest>

namespace {

// Stored records "<type>,<info>" as actions; a record without a type digit is left out.
QList<MacroCode::Action> records(const QStringList& list)
{
    // Records that fail to parse are skipped, which the "record without a type left out" encode
    // row relies on.
    QList<MacroCode::Action> out;
    for (const QString& r : list) {
        if (const std::optional<MacroCode::Action> a = MacroCode::parseRecord(r))
            out << *a;
    }
    return out;
}

QByteArray block(const QByteArray& head)
{
    // Pads an encoding with zero bytes to kBlockSize, the form the mouse stores; an empty head
    // gives a block that is all zero bytes.
    QByteArray b = head;
    b.resize(MacroCode::kBlockSize, '\0');
    return b;
}

// n actions alternating press and release of A, with no delays.
QStringList pressRelease(int n)
{
    // An odd n ends on a press of A; 62 actions encode to exactly 128 bytes.
    QStringList list;
    for (int i = 0; i < n; ++i)
        list << (i % 2 ? QStringLiteral("2,A") : QStringLiteral("1,A"));
    return list;
}

QStringList languageNames(const QString& file)
{
    QSettings ini(QStringLiteral(MOUSE_DATA_DIR "/i18n/") + file, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("keyCode"));
    QStringList names;
    // The count comes from the file's own "total" entry, so the size check in keyTable tests the
    // file rather than kCount.
    const int total = ini.value(QStringLiteral("total")).toInt();
    for (int i = 0; i < total; ++i)
        names << ini.value(QString::number(i)).toString();
    return names;
}

} // namespace

class TestMacros : public QObject {
    Q_OBJECT
private slots:
    void keyTable();
    void keyLookups_data();
    void keyLookups();
    void encode_data();
    void encode();
    void parseRecord_data();
    void parseRecord();
    void fitBlock_data();
    void fitBlock();
    void send_data();
    void send();
};

// The built-in names are the English language file's, index for index, but for 0x32, which the
// file names apart from 0x31 so that it comes back as itself; every code is unique.
void TestMacros::keyTable()
{
    // 133 entries with strictly rising codes, which also makes each code unique; index 0 is 0x04
    // and 132 is 0xF4, while 133 is out of range and gives 0.
    QCOMPARE(KeyCodeString::kKeys.size(), size_t(133));
    for (size_t i = 1; i < KeyCodeString::kKeys.size(); ++i)
        QVERIFY(KeyCodeString::kKeys[i].code > KeyCodeString::kKeys[i - 1].code);
    QCOMPARE(KeyCodeString::keyCode(0), uint8_t(0x04));
    QCOMPARE(KeyCodeString::keyCode(111), uint8_t(0x73));
    QCOMPARE(KeyCodeString::keyCode(132), uint8_t(0xF4));
    QCOMPARE(KeyCodeString::keyCode(133), uint8_t(0));
    // The English file names index 46 "#"; swapping in a backslash must reproduce the built-in
    // names exactly.
    QStringList english = languageNames(QStringLiteral("English.ini"));
    QCOMPARE(english.at(46), QStringLiteral("#"));
    english[46] = QStringLiteral("\\");
    QCOMPARE(KeyCodeString::builtInNames(), english);
    QCOMPARE(languageNames(QStringLiteral("ChineseSimplified.ini")).size(), 133);
}

void TestMacros::keyLookups_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");     // strTokeycode(name)
    QTest::addColumn<int>("askCode");  // keycodeTostr(askCode) …
    QTest::addColumn<QString>("text"); // … gives text

    const QStringList builtIn = KeyCodeString::builtInNames();
    const QString backslash = QStringLiteral("\\");
    // Both 0x31 and 0x32 show as a backslash, and the name leads back to the first of them, 0x31.
    QTest::newRow("backslash leads to 0x31") << builtIn << backslash << 0x31 << 0x32 << backslash;
    // Code 0x86 has no text, while the name "Intl3" leads to 0x89.
    QTest::newRow("Intl3") << builtIn << QStringLiteral("Intl3") << 0x89 << 0x86 << QString();
    QTest::newRow("empty name") << builtIn << QString() << 0 << 0xF0 << QStringLiteral("MS-L");
    // Lookups are exact: a difference in case or a trailing blank misses and gives code 0, and so
    // does an empty name.
    QTest::newRow("case differs") << builtIn << QStringLiteral("space") << 0 << 0x2C
                                  << QStringLiteral("Space");
    QTest::newRow("extra blank") << builtIn << QStringLiteral("A ") << 0 << 0x04
                                 << QStringLiteral("A");
    QTest::newRow("MS-B5") << builtIn << QStringLiteral("MS-B5") << 0xF4 << 0xE7
                           << QStringLiteral("RWin");
    QTest::newRow("arrow") << builtIn << QStringLiteral("►") << 0x4F << 0x52 << QStringLiteral("▲");
    // With no names, lookups give 0 and texts are empty; each table knows only its own names, so
    // the English arrow misses under Chinese.
    QTest::newRow("no language names")
        << QStringList() << QStringLiteral("A") << 0 << 0x04 << QString();
    const QStringList chinese = languageNames(QStringLiteral("ChineseSimplified.ini"));
    QTest::newRow("Chinese arrow")
        << chinese << QStringLiteral("→") << 0x4F << 0x50 << QStringLiteral("←");
    QTest::newRow("English arrow under Chinese")
        << chinese << QStringLiteral("►") << 0 << 0x4F << QStringLiteral("→");
    // Names past the table's end have no code.
    QTest::newRow("name past the table")
        << (builtIn + QStringList{QStringLiteral("Extra")}) << QStringLiteral("Extra") << 0 << 0xF4
        << QStringLiteral("MS-B5");
    // A shortened array still maps names by index: "C" at index 2 gives 0x06, while 0x07, past the
    // three names, has no text.
    QTest::newRow("short name array")
        << builtIn.mid(0, 3) << QStringLiteral("C") << 0x06 << 0x07 << QString();
}

void TestMacros::keyLookups()
{
    QFETCH(QStringList, names);
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(int, askCode);
    QFETCH(QString, text);
    QCOMPARE(int(KeyCodeString::strTokeycode(name, names)), code);
    QCOMPARE(KeyCodeString::keycodeTostr(askCode, names), text);
}

void TestMacros::encode_data()
{
    QTest::addColumn<QStringList>("actions"); // stored records "<type>,<info>"
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QByteArray>("expected");

    // Expected bytes are written as hex: the repeat count in two big-endian bytes, then two bytes
    // per action, the delay byte first and the key code second.
    const auto row = [](const char* name, const QStringList& actions, int repeat, const char* hex) {
        QTest::newRow(name) << actions << repeat << QByteArray::fromHex(hex);
    };
    const QString a = QStringLiteral("1,A"), ra = QStringLiteral("2,A");
    const auto d = [](int ms) { return QStringLiteral("0,%1").arg(ms); };

    // The 50 ms before the release becomes 05 on the press, at 10 ms per unit; a release sets bit
    // 7, as in 81 for A released with a delay of 1.
    row("press, 50 ms, release", {a, d(50), ra}, 1, "0001 0504 8104 0000");
    // A long delay leaves 00 in the delay byte and adds two words: 0001 for 20 ms steps, then the
    // count, here 100 = 0x64.
    row("press, 2000 ms, release: 100 × 20 ms", {a, d(2000), ra}, 1,
        "0001 0004 0001 0064 8104 0000");
    // No delay still gives 1, the smallest value.
    row("no delay between: 1", {a, ra}, 1, "0001 0104 8104 0000");
    row("repeat 300", {a, ra}, 300, "012c 0104 8104 0000");
    // Delays before the first action are dropped; only the 30 ms between the press and the release
    // counts.
    row("leading delays dropped", {d(500), d(20), a, d(30), ra}, 1, "0001 0304 8104 0000");
    row("only delays", {d(10), d(20)}, 1, "0001");
    row("only one press", {a}, 1, "0001");
    row("one press and a delay", {a, d(50)}, 1, "0001 0104 0000");
    row("no actions", {}, 7, "0007");
    // Rounding depends on the action: 55 ms after a press rounds up to 6, after a release it is
    // cut to 5, and 5 ms after a release still gives 1.
    row("press 55 ms rounds up", {a, d(55), ra}, 1, "0001 0604 8104 0000");
    row("release 55 ms is cut", {ra, d(55), a}, 1, "0001 8504 0104 0000");
    row("release 5 ms gives 1", {ra, d(5), a}, 1, "0001 8104 0104 0000");
    row("press 4 ms gives 1", {a, d(4), ra}, 1, "0001 0104 8104 0000");
    row("mouse buttons", {QStringLiteral("3,MS-L"), QStringLiteral("4,MS-L")}, 1,
        "0001 01f0 81f0 0000");
    row("delays after the last action dropped", {a, ra, d(5000)}, 1, "0001 0104 8104 0000");
    // The sum stays real: 25 + 26 ms is 5.1 units (cut 5), not 2 + 2; 3 × 14 ms is 4.2, not 3.
    row("release sum cut", {ra, d(25), d(26), a}, 1, "0001 8504 0104 0000");
    row("press sum rounded", {a, d(14), d(14), d(14), ra}, 1, "0001 0404 8104 0000");
    // The short form holds at most 126: 1264 ms gives 126, and 1266 ms, which rounds to 127, is
    // held to 126.
    row("press 1264 ms: 126", {a, d(1264), ra}, 1, "0001 7e04 8104 0000");
    row("press 1266 ms rounds to 127: held to 126", {a, d(1266), ra}, 1, "0001 7e04 8104 0000");
    row("release 1269 ms: 126", {ra, d(1269), a}, 1, "0001 fe04 0104 0000");
    // From 1270 ms the long form applies: 1270 / 20 = 63.5, cut to 63 = 0x3f.
    row("1270 ms: 63 × 20 ms", {a, d(1270), ra}, 1, "0001 0004 0001 003f 8104 0000");
    row("release, long delay: bit 7 kept", {ra, d(2000), a}, 1, "0001 8004 0001 0064 0104 0000");
    // The step grows with the length: 999990 ms is 99999 units and still uses 20 ms steps, giving
    // 0xc34f; 1000000 ms switches to 0002 with 50 ms steps, 20000 = 0x4e20; 3000000 ms switches to
    // 0003 with 100 ms steps.
    row("below 100000 units: 20 ms", {a, d(999990), ra}, 1, "0001 0004 0001 c34f 8104 0000");
    row("100000 units: 50 ms", {a, d(1000000), ra}, 1, "0001 0004 0002 4e20 8104 0000");
    row("below 300000 units: 50 ms", {a, d(2999990), ra}, 1, "0001 0004 0002 ea5f 8104 0000");
    row("300000 units: 100 ms", {a, d(3000000), ra}, 1, "0001 0004 0003 7530 8104 0000");
    row("below 600000 units: 100 ms", {a, d(5999990), ra}, 1, "0001 0004 0003 ea5f 8104 0000");
    // Beyond 100 minutes the longest unit is kept, capped at its 16 bits.
    row("600000 units", {a, d(6000000), ra}, 1, "0001 0004 0003 ea60 8104 0000");
    row("beyond 16 bits of 100 ms", {a, d(9000000), ra}, 1, "0001 0004 0003 ffff 8104 0000");
    // 700 + 700 = 1400 ms is summed before a form is chosen: 70 steps of 20 ms.
    row("several delays summed to a long one", {a, d(700), d(700), ra}, 1,
        "0001 0004 0001 0046 8104 0000");
    // An unknown key name gives code 00, and the repeat count is clamped into 0..65535.
    row("unknown key name: code 0", {QStringLiteral("1,Nope"), ra}, 1, "0001 0100 8104 0000");
    row("repeat 65535", {a, ra}, 65535, "ffff 0104 8104 0000");
    row("repeat beyond 16 bits held", {a, ra}, 70000, "ffff 0104 8104 0000");
    row("negative repeat: 0", {a, ra}, -3, "0000 0104 8104 0000");
    // Unreadable and negative delays count as 0 ms, so -500 + 30 gives 3.
    row("unreadable delay: 0 ms", {a, QStringLiteral("0,abc"), ra}, 1, "0001 0104 8104 0000");
    row("negative delay: 0 ms", {a, d(-500), d(30), ra}, 1, "0001 0304 8104 0000");
    row("record without a type left out", {a, QStringLiteral("x,B"), ra}, 1, "0001 0104 8104 0000");
    // The record splits at its first comma only, leaving "," as the key name, which gives code
    // 0x36.
    row("comma key", {QStringLiteral("1,,"), QStringLiteral("2,,")}, 1, "0001 0136 8136 0000");
}

void TestMacros::encode()
{
    QFETCH(QStringList, actions);
    QFETCH(int, repeat);
    QFETCH(QByteArray, expected);
    QCOMPARE(MacroCode::encode(records(actions), repeat), expected);
}

void TestMacros::parseRecord_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("isAction");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("info");

    // The type is read from before the first comma and the rest is kept as info; a record without
    // a comma has empty info, and type 7 is still returned.
    QTest::newRow("key press") << QStringLiteral("1,A") << true << 1 << QStringLiteral("A");
    QTest::newRow("delay") << QStringLiteral("0,120") << true << 0 << QStringLiteral("120");
    QTest::newRow("the comma key") << QStringLiteral("2,,") << true << 2 << QStringLiteral(",");
    QTest::newRow("no info") << QStringLiteral("3") << true << 3 << QString();
    QTest::newRow("a type beyond 4 is still read")
        << QStringLiteral("7,A") << true << 7 << QStringLiteral("A");
    // A type that is not a digit, an empty record and a blank type all give no action.
    QTest::newRow("no type digit") << QStringLiteral("x,B") << false << 0 << QString();
    QTest::newRow("empty") << QString() << false << 0 << QString();
    QTest::newRow("blank type") << QStringLiteral(" ,B") << false << 0 << QString();
}

void TestMacros::parseRecord()
{
    QFETCH(QString, record);
    QFETCH(bool, isAction);
    QFETCH(int, type);
    QFETCH(QString, info);
    const std::optional<MacroCode::Action> a = MacroCode::parseRecord(record);
    QCOMPARE(a.has_value(), isAction);
    // Type and info are compared only when a value comes back.
    if (isAction) {
        QCOMPARE(a->type, type);
        QCOMPARE(a->info, info);
    }
}

void TestMacros::fitBlock_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<int>("keep");             // records kept before the releases; -1: refused
    QTest::addColumn<QStringList>("released"); // releases appended for keys the cut leaves down
    QTest::addColumn<int>("length");           // length of the block

    // 62 actions make 128 bytes, exactly the block; longer lists of strokes are cut back to those
    // 62.
    QTest::newRow("62 actions fill 128 bytes") << pressRelease(62) << 62 << QStringList() << 128;
    QTest::newRow("63 actions: cut to 62") << pressRelease(63) << 62 << QStringList() << 128;
    QTest::newRow("200 actions: cut to 62") << pressRelease(200) << 62 << QStringList() << 128;
    // The editor's last action after a long delay makes 130 bytes: the action and the delay go.
    QStringList editor = pressRelease(60);
    editor << QStringLiteral("0,3000") << QStringLiteral("1,B");
    QTest::newRow("editor's 130 bytes") << editor << 60 << QStringList() << 124;
    // Long delays: an action whose long delay would cross the end is the last one kept; the key it
    // pressed is let go.
    QStringList delays;
    for (int i = 0; i < 30; ++i)
        delays << QStringLiteral("1,A") << QStringLiteral("0,2000");
    delays << QStringLiteral("2,A");
    // 41 records are kept: 20 presses with their 2000 ms delays at 6 bytes each, then the 21st
    // press, whose delay would cross the end; with the added release that gives 2 + 120 + 2 + 2 +
    // 2 = 128.
    QTest::newRow("actions with long delays")
        << delays << 41 << QStringList{QStringLiteral("2,A")} << 128;
    // B held over 70 strokes of A: the cut keeps room to let B go, and drops the press of A that
    // would need a release of its own.
    QStringList held{QStringLiteral("1,B")};
    held << pressRelease(70) << QStringLiteral("2,B");
    // 61 records keep B's press and 30 strokes of A; with B's release added, that is 62 actions
    // and 128 bytes.
    QTest::newRow("a key held across the cut")
        << held << 61 << QStringList{QStringLiteral("2,B")} << 128;
    // Two keys down at the cut: the later one goes first.
    QStringList two{QStringLiteral("1,B"), QStringLiteral("1,C")};
    two << pressRelease(70) << QStringLiteral("2,C") << QStringLiteral("2,B");
    // Keeping 60 records leaves B, C and 29 strokes of A; C, pressed later, is released before B.
    QTest::newRow("two keys held across the cut")
        << two << 60 << QStringList{QStringLiteral("2,C"), QStringLiteral("2,B")} << 128;
}

// Too long for the block: cut after the last whole action that fits, as if the macro ended there,
// with the keys still down let go.
void TestMacros::fitBlock()
{
    QFETCH(QStringList, actions);
    QFETCH(int, keep);
    QFETCH(QStringList, released);
    QFETCH(int, length);
    // The same records are encoded whole and, for the expectation, cut and given their releases;
    // the size check guards the row data itself.
    const QByteArray encoded = MacroCode::encode(records(actions), 1);
    const QByteArray expected = MacroCode::encode(records(actions.mid(0, keep) + released), 1);
    QCOMPARE(expected.size(), length);
    // fitBlock returns an optional, and each row here expects a value.
    const std::optional<QByteArray> fitted = MacroCode::fitBlock(encoded);
    QVERIFY(fitted);
    QCOMPARE(*fitted, expected);
}

void TestMacros::send_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<quint64>("slot");
    QTest::addColumn<int>("macroId"); // 0: nothing sent
    QTest::addColumn<QByteArray>("expected");

    const QByteArray example = QByteArray::fromHex("0001 0504 8104 0000");
    const QByteArray longMacro = MacroCode::encode(records(pressRelease(70)), 1);
    const QByteArray cut = MacroCode::encode(records(pressRelease(62)), 1);
    // 130 bytes of 5: fitBlock cannot cut this, so nothing is sent.
    const QByteArray garbage(130, 5); // too long and not an encoding

    for (bool is560 : {false, true}) {
        const char* fam = is560 ? "560" : "553";
        // Slots 0 to 11 map to ids 1 to 12, and slot 12 or beyond sends nothing; shorter data is
        // padded to the block, a 128-byte encoding goes as it is, and a longer one is cut at a
        // whole action.
        QTest::addRow("%s slot 0 is id 1", fam)
            << is560 << example << quint64(0) << 1 << block(example);
        QTest::addRow("%s slot 11 is id 12", fam)
            << is560 << example << quint64(11) << 12 << block(example);
        QTest::addRow("%s slot 12: nothing", fam)
            << is560 << example << quint64(12) << 0 << QByteArray();
        QTest::addRow("%s slot 256: nothing", fam)
            << is560 << example << quint64(256) << 0 << QByteArray();
        QTest::addRow("%s empty data: a zero block", fam)
            << is560 << QByteArray() << quint64(3) << 4 << block({});
        QTest::addRow("%s exactly 128 bytes", fam) << is560 << cut << quint64(5) << 6 << cut;
        QTest::addRow("%s longer macro cut at a whole action", fam)
            << is560 << longMacro << quint64(5) << 6 << cut;
        QTest::addRow("%s longer data that is no encoding: nothing", fam)
            << is560 << garbage << quint64(5) << 0 << QByteArray();
    }
}

// The block goes out under id slot + 1 with the family's macro command; the mouse's other macros
// stay.
void TestMacros::send()
{
    QFETCH(bool, is560);
    QFETCH(QByteArray, data);
    QFETCH(quint64, slot);
    QFETCH(int, macroId);
    QFETCH(QByteArray, expected);
    ButtonsFixture f(is560);
    VirtualMouse::Memory before = f.mouse->memory();
    // Each id from 1 to 12 is preset to 128 bytes of its own number, so any write to the wrong id
    // shows in the final comparison of the whole map.
    for (int id = 1; id <= 12; ++id)
        before.macros[id] = QByteArray(128, char(id));
    f.mouse->setMemory(before);

    MacroTransfer(f.ctx).mouseSendMacroData(data, slot);

    QMap<int, QByteArray> macros = before.macros;
    if (macroId) {
        // The wire must carry a single block command: 0x0F for the 560 family or 0x13 for the 553
        // family, the id and 0x80, with the expected block.
        QCOMPARE(f.lines(), wire::blockCommand({is560 ? 0x0F : 0x13, macroId, 0x80}, expected));
        macros[macroId] = expected;
    } else {
        // When nothing is sent, no line at all may go out.
        QVERIFY(f.lines().isEmpty());
    }
    QCOMPARE(f.mouse->memory().macros, macros);
    // No error may be reported in any row, including refused slots and data that is no encoding.
    QVERIFY(f.errors().isEmpty());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMacros)
#include "tst_macros.moc"
