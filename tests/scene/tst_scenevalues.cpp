// How the scene's values become plain ones at the bridge: numbers as the scene passes them or as
// the settings files return them, byte lists, texts, and the macro editor's action records.
#include "buttons/keycodestring.h"
#include "scene/scenevalues.h"

#include <QSettings>
#include <QTest>

#include <cmath>

namespace {

QByteArray bytesOf(const QVariantList& list)
{
    QByteArray out;
    for (const QVariant& v : list)
        out.append(char(v.toInt()));
    return out;
}

QStringList chineseNames()
{
    QSettings ini(QStringLiteral(MOUSE_DATA_DIR "/i18n/ChineseSimplified.ini"),
                  QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("keyCode"));
    QStringList names;
    for (int i = 0; i < KeyCodeString::kCount; ++i)
        names << ini.value(QString::number(i)).toString();
    return names;
}

} // namespace

class TestSceneValues : public QObject {
    Q_OBJECT
private slots:
    void integer_data();
    void integer();
    void integers_data();
    void integers();
    void lowBytes_data();
    void lowBytes();
    void repeatCount_data();
    void repeatCount();
    void macroRecords();
};

void TestSceneValues::integer_data()
{
    // How list entries from the scene or the settings files become numbers.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<qint64>("number");

    QTest::newRow("int") << QVariant(800) << true << qint64(800);
    QTest::newRow("negative int") << QVariant(-3) << true << qint64(-3);
    QTest::newRow("unsigned") << QVariant(4000u) << true << qint64(4000);
    QTest::newRow("stored text") << QVariant(QStringLiteral("1500")) << true << qint64(1500);
    QTest::newRow("text with spaces") << QVariant(QStringLiteral(" 12 ")) << true << qint64(12);
    QTest::newRow("decimal text") << QVariant(QStringLiteral("12.6")) << true << qint64(13);
    QTest::newRow("double rounds like toInt") << QVariant(799.6) << true << qint64(800);
    QTest::newRow("negative double") << QVariant(-2.5) << true << qint64(-3);
    QTest::newRow("word") << QVariant(QStringLiteral("fast")) << false << qint64(0);
    QTest::newRow("empty text") << QVariant(QString()) << false << qint64(0);
    QTest::newRow("undefined") << QVariant() << false << qint64(0);
    QTest::newRow("NaN") << QVariant(std::nan("")) << false << qint64(0);
    QTest::newRow("infinity") << QVariant(HUGE_VAL) << false << qint64(0);
    QTest::newRow("1e300") << QVariant(1e300) << false << qint64(0);
    QTest::newRow("a list") << QVariant(QVariantList{1, 2}) << false << qint64(0);
}

void TestSceneValues::integer()
{
    QFETCH(QVariant, value);
    QFETCH(bool, isNumber);
    QFETCH(qint64, number);

    const auto n = scenevalues::integer(value);
    QCOMPARE(n.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*n, number);
}

void TestSceneValues::integers_data()
{
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<bool>("isNumbers");
    QTest::addColumn<QList<qint64>>("numbers");

    QTest::newRow("three ints") << QVariantList{1, 2, 3} << true << QList<qint64>{1, 2, 3};
    QTest::newRow("mixed forms") << QVariantList{QStringLiteral("7"), 8.4, 9u} << true
                                 << QList<qint64>{7, 8, 9};
    QTest::newRow("more than three: the rest not looked at")
        << QVariantList{1, 2, 3, QStringLiteral("many")} << true << QList<qint64>{1, 2, 3};
    QTest::newRow("two: too few") << QVariantList{1, 2} << false << QList<qint64>();
    QTest::newRow("a word among them")
        << QVariantList{1, QStringLiteral("two"), 3} << false << QList<qint64>();
    QTest::newRow("an undefined one") << QVariantList{1, QVariant(), 3} << false << QList<qint64>();
}

void TestSceneValues::integers()
{
    QFETCH(QVariantList, list);
    QFETCH(bool, isNumbers);
    QFETCH(QList<qint64>, numbers);

    const auto n = scenevalues::integers<3>(list);
    QCOMPARE(n.has_value(), isNumbers);
    if (isNumbers)
        QCOMPARE(QList<qint64>(n->begin(), n->end()), numbers);
}

void TestSceneValues::lowBytes_data()
{
    QTest::addColumn<QVariantList>("list");
    QTest::addColumn<QByteArray>("four"); // lowBytes<4>
    QTest::addColumn<QByteArray>("all");  // lowBytes of the whole list

    QTest::newRow("bytes") << QVariantList{1, 2, 3, 4} << QByteArray::fromHex("01020304")
                           << QByteArray::fromHex("01020304");
    QTest::newRow("beyond a byte: the low byte")
        << QVariantList{0x101, -1, 0x1FF, 256} << QByteArray::fromHex("01ffff00")
        << QByteArray::fromHex("01ffff00");
    QTest::newRow("numeric text and script numbers")
        << QVariantList{QStringLiteral("240"), 5.0, QStringLiteral("x"), QVariant()}
        << QByteArray::fromHex("f0050000") << QByteArray::fromHex("f0050000");
    QTest::newRow("short list: zeros after it")
        << QVariantList{9} << QByteArray::fromHex("09000000") << QByteArray::fromHex("09");
    QTest::newRow("long list: the rest left out of four")
        << QVariantList{1, 2, 3, 4, 5} << QByteArray::fromHex("01020304")
        << QByteArray::fromHex("0102030405");
    QTest::newRow("huge doubles are 0")
        << QVariantList{1e300, std::nan(""), HUGE_VAL, 2.0} << QByteArray::fromHex("00000002")
        << QByteArray::fromHex("00000002");
}

void TestSceneValues::lowBytes()
{
    QFETCH(QVariantList, list);
    QFETCH(QByteArray, four);
    QFETCH(QByteArray, all);
    const std::array<uint8_t, 4> b = scenevalues::lowBytes<4>(list);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(b.data()), 4), four);
    QCOMPARE(scenevalues::lowBytes(list), all);
    QCOMPARE(bytesOf(scenevalues::numbers(all)), all);
}

void TestSceneValues::repeatCount_data()
{
    QTest::addColumn<QVariant>("repeat");
    QTest::addColumn<int>("count");

    QTest::newRow("number") << QVariant(300) << 300;
    QTest::newRow("script number") << QVariant(5.0) << 5;
    QTest::newRow("text") << QVariant(QStringLiteral("2")) << 2;
    QTest::newRow("65535") << QVariant(65535) << 65535;
    QTest::newRow("beyond 16 bits held") << QVariant(70000) << 65535;
    QTest::newRow("negative: 0") << QVariant(-3) << 0;
    QTest::newRow("unreadable: 0") << QVariant(QStringLiteral("many")) << 0;
    QTest::newRow("undefined: 0") << QVariant() << 0;
}

void TestSceneValues::repeatCount()
{
    QFETCH(QVariant, repeat);
    QFETCH(int, count);
    QCOMPARE(scenevalues::repeatCount(repeat), count);
}

// The editor passes its records as script objects, or as the stored "<type>,<info>" text, and the
// key names of its language.
void TestSceneValues::macroRecords()
{
    const QVariantList records{
        QVariantMap{{QStringLiteral("type"), 1}, {QStringLiteral("info"), QStringLiteral("→")}},
        QVariantMap{{QStringLiteral("type"), 0}, {QStringLiteral("info"), QStringLiteral("50")}},
        QVariantHash{{QStringLiteral("type"), QStringLiteral("2")},
                     {QStringLiteral("info"), QStringLiteral("→")}},
        QVariant(5),                                                // not a record
        QVariantMap{{QStringLiteral("info"), QStringLiteral("A")}}, // no type
        QVariant(QStringLiteral("x,B")),                            // no type digit
        QVariant(QStringLiteral("1,,")),                            // the comma key
        QVariant(QByteArray("0,20")),                               // stored text as bytes
        QVariant(QStringLiteral("2,,")),
    };
    const QList<MacroCode::Action> actions = scenevalues::macroActions(records);
    QStringList shown;
    for (const MacroCode::Action& a : actions)
        shown << QStringLiteral("%1|%2").arg(a.type).arg(a.info);
    QCOMPARE(shown,
             (QStringList{QStringLiteral("1|→"), QStringLiteral("0|50"), QStringLiteral("2|→"),
                          QStringLiteral("1|,"), QStringLiteral("0|20"), QStringLiteral("2|,")}));

    const QVariantList chinese = scenevalues::macroDeCode(records, 1.0, chineseNames());
    QCOMPARE(bytesOf(chinese), QByteArray::fromHex("0001 054f 814f 0236 8136 0000"));
    for (const QVariant& v : chinese)
        QCOMPARE(v.typeId(), int(QMetaType::Int));
    // The same records under the built-in names: the arrows are unknown, the comma is not.
    QCOMPARE(bytesOf(scenevalues::macroDeCode(records, QStringLiteral("3"),
                                              KeyCodeString::builtInNames())),
             QByteArray::fromHex("0003 0500 8100 0236 8136 0000"));
}

QTEST_APPLESS_MAIN(TestSceneValues)
#include "tst_scenevalues.moc"
