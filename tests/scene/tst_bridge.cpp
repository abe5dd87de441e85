// The bridge's slots take the scene's variants and hand the model plain values: a call with the
// scene's numbers, texts or garbled values puts on the wire and in the files exactly what the
// model's call with the values they stand for does, or nothing at all.
#include "model/mousemodel.h"
#include "scene/myqquickview.h"
#include "tests/buttons/keymatrixdata.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/linkfixture.h"
#include "tests/support/modulescopy.h"
#include "tests/support/wirelines.h"

#include "buttons/keycodestring.h"
#include "platform/pointersettings.h"
#include "store/namelists.h"

#include <QDir>
#include <QJSEngine>
#include <QSettings>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

using namespace keymatrixdata;

namespace {

// Each setter returns true and does nothing, so the model's calls succeed without touching the
// desktop's pointer settings.
struct NoPointerSettings : PointerSettings {
    bool setMouseSpeed(int) override { return true; }
    bool setDoubleClickTime(int) override { return true; }
    bool setWheelScrollLines(unsigned) override { return true; }
};

// The model on a virtual mouse of either family, with the gun feature, over a private copy of the
// shipped data, and the bridge on it without a scene. The trace starts empty.
struct BridgeFixture {
    // Members are built in declaration order and destroyed in reverse. The view, built on *model,
    // goes before the model. The link goes after the model, and the backend the link was built on
    // goes last.
    ModulesCopy modules;
    VirtualHidBackend backend;
    // Points at the mouse that backend.addMouse returned; the backend holds it.
    VirtualMouse* mouse = nullptr;
    std::unique_ptr<Hid_Thread> link;
    FakeDialogs dialogs;
    NoPointerSettings pointer;
    std::unique_ptr<MouseModel> model;
    std::unique_ptr<myQQuickView> view;

    // Two fixtures built with the same family start from the same files and the same device state.
    // Only then do their traces and blocks compare equal when both receive the same call.
    explicit BridgeFixture(bool is560 = false)
    {
        {
            // Scoped so QSettings is destroyed, and its values reach the file, before the model
            // below reads that file.
            QSettings global(modules.file(QStringLiteral("setting/apConfig.bin")),
                             QSettings::IniFormat);
            global.setValue(QStringLiteral("mouse/icType"),
                            is560 ? QStringLiteral("560") : QStringLiteral("553-24"));
            // Turns the gun feature on for the model that reads this file.
            global.setValue(QStringLiteral("mouse/isGun"), true);
        }
        VirtualMouse::Config config;
        config.family = is560 ? VirtualMouse::Family::F560 : VirtualMouse::Family::F553;
        mouse = &backend.addMouse(config);
        // The link runs on the virtual backend and its sleeper.
        link = std::make_unique<Hid_Thread>(&backend, &backend.sleeper());
        attachToMouse(*link, backend, *mouse);
        model = std::make_unique<MouseModel>(MouseModel::Seams{modules.dir(), &dialogs, &pointer});
        model->setDeviceLink(link.get());
        // The reads at connection put traffic on the trace, so it is cleared at the end.
        model->readAtConnection();
        view = std::make_unique<myQQuickView>(*model, nullptr);
        // Each test sees only the lines its own calls cause.
        backend.trace().clear();
    }

    QStringList lines() const { return backend.trace().lines(); }
    QStringList errors() const { return backend.trace().errors(); }
    // Joins the five 128-byte profile blocks into 640 bytes, with block n at offset 128 * n. One
    // comparison of two fixtures therefore covers every block.
    QByteArray blocks() const
    {
        QByteArray out;
        for (unsigned n = 0; n < 5; ++n)
            out += QByteArray(reinterpret_cast<const char*>(model->profileBlocks().block(n)), 128);
        return out;
    }
    // Syncs the store first. Values still held in memory would otherwise be missing from the bytes
    // read.
    QByteArray file(const QString& relative) const
    {
        model->store().syncAll();
        return modules.read(relative);
    }
};

// Copies the values into a zero-filled array, so numbers<3>({7}) gives {7, 0, 0}. Every caller
// here passes exactly N values.
template<size_t N> std::array<qint64, N> numbers(std::initializer_list<qint64> values)
{
    std::array<qint64, N> out{};
    std::copy(values.begin(), values.end(), out.begin());
    return out;
}

using Stages = std::optional<std::array<qint64, 8>>;
using Colours = std::optional<std::array<qint64, 24>>;
using GunSlot = std::optional<std::array<qint64, 3>>;

// Lets a row give a mixed list of ints, doubles, texts and undefined values inline.
QVariantList variants(std::initializer_list<QVariant> values)
{
    return QVariantList(values);
}

// The 24 colour values 0, 10, 20 … 230 as the scene would pass them.
QVariantList colourValues()
{
    QVariantList out;
    for (int i = 0; i < 24; ++i)
        out << i * 10;
    return out;
}

// The same 24 numbers as the model takes them, the expected twin of colourValues().
std::array<qint64, 24> colourNumbers()
{
    std::array<qint64, 24> out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = qint64(i) * 10;
    return out;
}

// The last two stages are both 6000; the model-side twin follows on the next line.
const QVariantList kStages{400, 800, 1600, 3200, 4000, 5000, 6000, 6000};
const std::array<qint64, 8> kStageNumbers{400, 800, 1600, 3200, 4000, 5000, 6000, 6000};

} // namespace

// The optional arrays must be known metatypes to serve as test data columns and to be read back by
// QFETCH.
Q_DECLARE_METATYPE(Stages)
Q_DECLARE_METATYPE(Colours)
Q_DECLARE_METATYPE(GunSlot)

class TestBridge : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs each _data slot to fill a table, then runs the slot of the same name once per
    // row, reading it by QFETCH.
    void dpiStages_data();
    void dpiStages();
    void colours_data();
    void colours();
    void gunSlot_data();
    void gunSlot();
    void gunFile();
    void macroData_data();
    void macroData();
    void keyMatrix_data();
    void keyMatrix();
    void keysAndListTypes();
    void scriptValuesAreStoredPlain();
    void macroFiles();
    void resultsAsTheSceneTakesThem();
    void nameListWithoutFiller();
    void keyCodeToString();
};

void TestBridge::dpiStages_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<int>("count");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<Stages>("numbers"); // what the model is handed; none: nothing happens

    // Two spoiled copies of kStages: one with a word in place 5, one with an undefined value in
    // place 2.
    QVariantList word = kStages;
    word[5] = QStringLiteral("fast");
    QVariantList missing = kStages;
    missing[2] = QVariant();
    for (bool is560 : {false, true}) {
        const char* fam = is560 ? "560" : "553";
        QTest::addRow("%s: values as stored text", fam)
            << is560 << 3
            << variants({QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("1500"),
                         QStringLiteral("2000"), QStringLiteral("3000"), QStringLiteral("4000"),
                         QStringLiteral("5000"), QStringLiteral("6000")})
            << Stages(numbers<8>({500, 1000, 1500, 2000, 3000, 4000, 5000, 6000}));
        // Scene numbers are rounded to the nearest whole number, not truncated. Both 400.4 and
        // 399.6 become 400, where truncation would give 399 for the second.
        QTest::addRow("%s: values as the scene's numbers", fam)
            << is560 << 2 << variants({800.0, 1600.0, 400.4, 399.6, 400.0, 400.0, 400.0, 400.0})
            << Stages(numbers<8>({800, 1600, 400, 400, 400, 400, 400, 400}));
        // Only the first eight values count; the extra 100000 is never passed on.
        QTest::addRow("%s: nine values, the ninth ignored", fam)
            << is560 << 4 << (kStages + QVariantList{100000}) << Stages(kStageNumbers);
        // A row without numbers means the model is never called and nothing may change.
        QTest::addRow("%s: empty", fam) << is560 << 4 << QVariantList() << Stages();
        QTest::addRow("%s: seven values", fam) << is560 << 4 << kStages.mid(0, 7) << Stages();
        QTest::addRow("%s: a word", fam) << is560 << 4 << word << Stages();
        QTest::addRow("%s: an undefined value", fam) << is560 << 4 << missing << Stages();
    }
}

// The test builds two identical fixtures. f takes the call through the bridge, and g, when a row
// has numbers, takes the model's own call with those numbers. Equal traces and blocks show the
// bridge converted the variants exactly as expected.
void TestBridge::dpiStages()
{
    QFETCH(bool, is560);
    QFETCH(int, count);
    QFETCH(QVariantList, values);
    QFETCH(Stages, numbers);

    BridgeFixture f(is560), g(is560);
    const QByteArray before = f.blocks();
    // The text "3360" is passed unchanged to both sides. Only the list of stages is converted.
    f.view->mouseSetDpi(count, QStringLiteral("3360"), values);
    if (numbers)
        g.model->dpi().mouseSetDpi(count, QStringLiteral("3360"), *numbers);
    QCOMPARE(f.lines(), g.lines());
    QCOMPARE(f.blocks(), g.blocks());
    QCOMPARE(f.errors(), QStringList());
    // When g was not called, f must also have left every block as it was.
    if (!numbers)
        QCOMPARE(f.blocks(), before);
    else
        QVERIFY(!f.lines().isEmpty());
}

void TestBridge::colours_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<Colours>("numbers");

    // The conversion does not clamp. 256 and -1 reach the model as they are, 300.0 becomes 300 and
    // the text "17" becomes 17.
    QVariantList mixed = colourValues();
    mixed[0] = 256;
    mixed[1] = -1;
    mixed[2] = 300.0;
    mixed[3] = QStringLiteral("17");
    std::array<qint64, 24> mixedNumbers = colourNumbers();
    mixedNumbers[0] = 256;
    mixedNumbers[1] = -1;
    mixedNumbers[2] = 300;
    mixedNumbers[3] = 17;
    QVariantList word = colourValues();
    // One word in the last place rejects the whole list, as the row without numbers below shows.
    word[23] = QStringLiteral("red");
    for (bool is560 : {false, true}) {
        const char* fam = is560 ? "560" : "553";
        QTest::addRow("%s: 24 numbers", fam) << is560 << colourValues() << Colours(colourNumbers());
        QTest::addRow("%s: text, doubles and numbers beyond a byte", fam)
            << is560 << mixed << Colours(mixedNumbers);
        QTest::addRow("%s: 25 values, the last ignored", fam)
            << is560 << (colourValues() + QVariantList{99}) << Colours(colourNumbers());
        // Fewer than 24 values is rejected; more than 24 has the extras dropped.
        QTest::addRow("%s: 23 values", fam) << is560 << colourValues().mid(0, 23) << Colours();
        QTest::addRow("%s: none", fam) << is560 << QVariantList() << Colours();
        QTest::addRow("%s: a word", fam) << is560 << word << Colours();
    }
}

// Device memory of the LEDs is compared too, since the wire lines alone might not show what the
// mouse kept.
void TestBridge::colours()
{
    QFETCH(bool, is560);
    QFETCH(QVariantList, values);
    QFETCH(Colours, numbers);

    BridgeFixture f(is560), g(is560);
    const QByteArray before = f.blocks();
    f.view->mouseSetRGBColor(0, values);
    if (numbers)
        g.model->lighting().mouseSetRGBColor(0, *numbers);
    QCOMPARE(f.lines(), g.lines());
    QCOMPARE(f.blocks(), g.blocks());
    QCOMPARE(f.mouse->memory().ledColors, g.mouse->memory().ledColors);
    // A rejected list sends nothing at all and leaves the blocks as they were.
    if (!numbers) {
        QCOMPARE(f.lines(), QStringList());
        QCOMPARE(f.blocks(), before);
    }
}

// Three values are needed. A fourth is dropped, two or none are rejected, and a word anywhere
// rejects the list.
void TestBridge::gunSlot_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<GunSlot>("numbers");

    for (bool is560 : {false, true}) {
        const char* fam = is560 ? "560" : "553";
        QTest::addRow("%s: text and doubles", fam)
            << is560 << variants({QStringLiteral("7"), 2.0, 9.0}) << GunSlot({7, 2, 9});
        QTest::addRow("%s: a fourth value is ignored", fam)
            << is560 << variants({1, 2, 3, 4}) << GunSlot({1, 2, 3});
        QTest::addRow("%s: two values", fam) << is560 << variants({1, 2}) << GunSlot();
        QTest::addRow("%s: none", fam) << is560 << QVariantList() << GunSlot();
        QTest::addRow("%s: a word", fam)
            << is560 << variants({1, QStringLiteral("up"), 3}) << GunSlot();
    }
}

void TestBridge::gunSlot()
{
    QFETCH(bool, is560);
    QFETCH(QVariantList, values);
    QFETCH(GunSlot, numbers);

    BridgeFixture f(is560), g(is560);
    // The mouse's gun data before the call, the baseline for a rejected list.
    const auto gunData = f.mouse->memory().gunData;
    f.view->mouseSendGundata(1, values);
    if (numbers)
        g.model->guns().mouseSendGundata(1, *numbers);
    QCOMPARE(f.lines(), g.lines());
    QCOMPARE(f.blocks(), g.blocks());
    QCOMPARE(f.mouse->memory().gunData, g.mouse->memory().gunData);
    if (!numbers) {
        QCOMPARE(f.lines(), QStringList());
        QCOMPARE(f.mouse->memory().gunData, gunData);
    }
}

void TestBridge::gunFile()
{
    const QString gunFile = QStringLiteral("gun/gunData.bin");
    BridgeFixture f;
    // Reads back through the bridge what it stored for a gun name, as a list of texts.
    const auto stored = [&](const QVariant& name) {
        return QVariant(f.view->getGunData(name)).toStringList();
    };

    // The page's numbers arrive as doubles; they are written as the numbers they are.
    f.view->mouseSaveGundata(
        4.0, variants({QStringLiteral("UNP9"), QStringLiteral("L-Click"), 12.0, 0.0, 7.0, 3.0}));
    // The key 4 comes from the double 4.0, and 12.0 is written as 12, not as 12.0.
    QVERIFY(f.file(gunFile).contains("\n4=UNP9, L-Click, 12, 0, 7, 3\n"));
    QCOMPARE(stored(4),
             (QStringList{QStringLiteral("UNP9"), QStringLiteral("L-Click"), QStringLiteral("12"),
                          QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("3")}));
    // The name as text addresses the same entry as the number did.
    QCOMPARE(stored(QStringLiteral("4")).size(), 6);

    // The type as text; a word is no type.
    const QVariantList rename = variants(
        {QStringLiteral("Groza"), QStringLiteral("R-Click"), 20, 1, 30, 4, QStringLiteral("4")});
    QByteArray before = f.file(gunFile);
    // Neither the word "remove" nor an undefined value is a type. Both leave the file byte for
    // byte as it was.
    f.view->modifyGundata(QStringLiteral("remove"), rename);
    f.view->modifyGundata(QVariant(), rename);
    QCOMPARE(f.file(gunFile), before);
    // With type "1", the entry "4" is gone afterwards and "Groza" holds the five values that
    // followed the name in the list.
    f.view->modifyGundata(QStringLiteral("1"), rename);
    QCOMPARE(stored(QStringLiteral("Groza")),
             (QStringList{QStringLiteral("R-Click"), QStringLiteral("20"), QStringLiteral("1"),
                          QStringLiteral("30"), QStringLiteral("4")}));
    QVERIFY(stored(4).isEmpty());

    // An undefined name addresses no gun: QSettings would read "gunData/" as the whole group.
    before = f.file(gunFile);
    // Neither an undefined name in a list nor an undefined gun name writes anything.
    f.view->modifyGundata(0, {QVariant()});
    f.view->mouseSaveGundata(
        QVariant(), variants({QStringLiteral("X"), QStringLiteral("L-Click"), 10, 0, 10, 0}));
    QCOMPARE(f.file(gunFile), before);
    QVERIFY(stored(QVariant()).isEmpty());
    // The list of keys still has six entries after the calls with undefined names.
    QCOMPARE(f.view->getGunDataKey().size(), 6);

    // Indexes of the per-profile values as numbers.
    f.view->setXYSensitive(2.0, 7);
    // The index 2.0 and the text "2" address the same per-profile slot.
    QCOMPARE(f.view->getXYSensitive(QStringLiteral("2")).toInt(), 7);
    // An undefined index does not read the 7 stored under index 2.
    QCOMPARE(f.view->getXYSensitive(QVariant()).toInt(), 4);
    // Gun files and per-profile values are local, so none of these calls put traffic on the wire.
    QCOMPARE(f.lines(), QStringList());
}

void TestBridge::macroData_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<QVariantList>("data");
    QTest::addColumn<QVariant>("slot");
    QTest::addColumn<int>("sentSlot"); // -1: nothing is sent

    // The eight macro bytes that the model side sends as hex in macroData.
    QVariantList example{0, 1, 5, 4, 0x81, 4, 0, 0};
    QVariantList wide = example;
    // 0x101 keeps its low byte 1, and the text "4" and 5.0 convert to 4 and 5. The list therefore
    // sends the same eight bytes as example.
    wide[1] = 0x101;               // low byte 1
    wide[3] = QStringLiteral("4"); // numeric text
    wide[2] = 5.0;                 // a script number
    for (bool is560 : {false, true}) {
        const char* fam = is560 ? "560" : "553";
        // Slots up to 11 are sent; 12, 256, -1, unreadable text and undefined send nothing.
        QTest::addRow("%s slot 2", fam) << is560 << example << QVariant(2) << 2;
        QTest::addRow("%s slot as text", fam)
            << is560 << example << QVariant(QStringLiteral("4")) << 4;
        QTest::addRow("%s slot as a script number", fam)
            << is560 << example << QVariant(11.0) << 11;
        QTest::addRow("%s bytes cut to their low byte", fam) << is560 << wide << QVariant(2) << 2;
        QTest::addRow("%s slot 12: nothing", fam) << is560 << example << QVariant(12) << -1;
        QTest::addRow("%s slot 256: nothing", fam) << is560 << example << QVariant(256) << -1;
        QTest::addRow("%s slot -1: nothing", fam) << is560 << example << QVariant(-1) << -1;
        QTest::addRow("%s slot unreadable: nothing", fam)
            << is560 << example << QVariant(QStringLiteral("first")) << -1;
        QTest::addRow("%s slot undefined: nothing", fam) << is560 << example << QVariant() << -1;
    }
}

// Always true, as the scene expects.
void TestBridge::macroData()
{
    QFETCH(bool, is560);
    QFETCH(QVariantList, data);
    QFETCH(QVariant, slot);
    QFETCH(int, sentSlot);

    BridgeFixture f(is560), g(is560);
    // The bridge answers true even when the slot is rejected and nothing is sent.
    QCOMPARE(f.view->mouseSendMacroData(data, slot), QVariant(true));
    // The same eight bytes as example, sent by the model directly to the slot the row expects.
    if (sentSlot >= 0)
        g.model->macroTransfer().mouseSendMacroData(QByteArray::fromHex("0001050481040000"),
                                                    quint64(sentSlot));
    QCOMPARE(f.lines(), g.lines());
    QCOMPARE(f.mouse->memory().macros, g.mouse->memory().macros);
    // A rejected slot puts no lines on the wire.
    if (sentSlot < 0)
        QCOMPARE(f.lines(), QStringList());
}

void TestBridge::keyMatrix_data()
{
    QTest::addColumn<bool>("is560");
    QTest::addColumn<QVariantList>("src");
    QTest::addColumn<QVariantList>("periods");
    QTest::addColumn<QList<QByteArray>>("matrices"); // key matrices 1 … 4 sent
    QTest::addColumn<int>("storedEntries");          // entries stored from src

    // Three gun periods, used by every row except the last.
    const QVariantList periods{9, 12, 15};
    for (bool is560 : {false, true}) {
        const char* fam = is560 ? "560" : "553";
        // Ten values: two whole entries and half a third; the rest of the matrix is zero.
        QVariantList shortSrc = values(kScene).mid(0, 10);
        QByteArray shortDevice;
        for (int n = 0; n < 16; ++n)
            shortDevice += n < 2 ? kFw.mid(4 * n, 4) : e("01000000"); // scene 00 00 00 00
        QTest::addRow("%s src64 short", fam)
            << is560 << shortSrc << periods << QList<QByteArray>{shortDevice} << 2;

        // Sixty-four values plus eight extras. The extras reach neither the device nor the
        // profile.
        QVariantList longSrc = values(kScene) + QVariantList{8, 0, 3, 0, 8, 0, 3, 0};
        QTest::addRow("%s src64 long: extras ignored", fam)
            << is560 << longSrc << periods << QList<QByteArray>{kFw} << 16;

        // Values 36 to 39 are entry 9, since 36 / 4 = 9. 0x102 becomes 0x02, -1 becomes 0xff,
        // "260" (0x104) becomes 0x04 and "x" becomes 0.
        QVariantList wide = values(kScene);
        wide[36] = 0x100 + 0x02; // type 0x02: key combination
        wide[37] = -1;           // 0xff
        wide[38] = QStringLiteral("260");
        wide[39] = QStringLiteral("x"); // not a number: 0
        QTest::addRow("%s values beyond a byte are cut", fam)
            << is560 << wide << periods << QList<QByteArray>{with(kFw, {{9, e("00ff0400")}})} << 16;

        // A gun entry with one period only, and one beyond a byte.
        const QByteArray fire = is560 ? e("0b00") : e("0af0");
        const QByteArray gunA = is560 ? e("08000100") : e("08000101");
        // The first matrix sent differs from kFw only in entry 7. Each of the three that follow
        // changes entries 0 and 7, one per period k.
        QList<QByteArray> gunMatrices{with(kFw, {{7, gunA}})};
        const QByteArray entry7[3] = {is560 ? e("08f00302") : e("08000102"),
                                      is560 ? e("08f00302") : e("08000103"),
                                      is560 ? e("08f00002") : e("08000100")};
        const QByteArray fireP1 = is560 ? e("000102") : e("f0f0f0");
        // The single period 300 keeps its low byte, 300 & 0xFF = 44. The second and third periods
        // are missing and become 0.
        const int gotPeriods[3] = {300 & 0xFF, 0, 0};
        for (int k = 0; k < 3; ++k) {
            // Entry 0 is made of the fire byte, the k-th byte of fireP1, the period byte and a
            // zero.
            QByteArray entry0 =
                QByteArray(1, fire[0]) + char(fireP1[k]) + char(gotPeriods[k]) + char(0);
            gunMatrices << with(kFw, {{0, entry0}, {7, entry7[k]}});
        }
        QTest::addRow("%s one gun period, beyond a byte", fam)
            << is560 << values(with(kScene, {{7, e("08000300")}})) << QVariantList{300}
            << gunMatrices << 16;
    }
}

// Short or long lists and values beyond a byte: missing values are 0, extras are ignored, values
// are cut to their low byte, and no block is written past its end; the profile keeps whole
// entries as the scene gave them.
void TestBridge::keyMatrix()
{
    QFETCH(bool, is560);
    QFETCH(QVariantList, src);
    QFETCH(QVariantList, periods);
    QFETCH(QList<QByteArray>, matrices);
    QFETCH(int, storedEntries);
    BridgeFixture f(is560);
    // Every entry is preset to {n, 0, 0, 0}, so entries a short list leaves out show as unchanged.
    SettingsStore& store = f.model->store();
    // Profile entries that a short list does not cover keep their values.
    for (int n = 0; n < 16; ++n)
        store.setDataList(QStringLiteral("mouseKeyMatrix/%1").arg(n), {n, 0, 0, 0});

    f.view->mouseSetKeyMatrix(src, true, periods);

    const VirtualMouse::Memory m = f.mouse->memory();
    // The device must hold the expected matrices and the link must report no errors.
    QCOMPARE(m.keyMatrices, keptMatrices(matrices, is560));
    QVERIFY(f.errors().isEmpty());
    for (int n = 0; n < 16; ++n) {
        // As stored, before a reader replaces what does not fit a byte.
        const QVariantList stored = store.currentProfileSettings()
                                        .value(QStringLiteral("mouseKeyMatrix/%1").arg(n))
                                        .toList();
        // In the short row, n = 1 expects src.mid(4, 4) as given, raw -1 or "260" included. n = 2
        // keeps {2, 0, 0, 0}, though src held two values of it.
        const QVariantList expected =
            n < storedEntries ? src.mid(4 * n, 4) : QVariantList{n, 0, 0, 0};
        QCOMPARE(stored, expected);
    }

    // Without sending only the profile changes.
    f.backend.trace().clear();
    // With the send flag false, only the profile changes and the wire stays silent.
    f.view->mouseSetKeyMatrix(values(kScene), false, {});
    QCOMPARE(f.lines(), QStringList());
    QCOMPARE(f.view->mouseGetKeydefine(0, false), values(kScene).mid(0, 4));
    // The index may be text. Entry 15 is values 60 to 63, since 15 * 4 = 60.
    QCOMPARE(f.view->mouseGetKeydefine(QStringLiteral("15"), false), values(kScene).mid(60, 4));
}

void TestBridge::keysAndListTypes()
{
    BridgeFixture f;
    // A key is the variant's text.
    f.view->setData(QStringLiteral("mouse/reportRate"), 2);
    QCOMPARE(f.view->getData(QStringLiteral("mouse/reportRate"), false).toInt(), 2);
    // The key 5 is stored under the text "5". It is then read back by "5" and by 5.0 alike, since
    // 5.0 as text is also "5".
    f.view->setData(5, QStringLiteral("five"));
    QCOMPARE(f.view->getData(QStringLiteral("5"), false).toString(), QStringLiteral("five"));
    QCOMPARE(f.view->getData(5.0, false).toString(), QStringLiteral("five"));
    QVERIFY(!f.view->getData(QStringLiteral("mouse/absent"), false).isValid());
    // With the second argument true, the bridge answers exactly as the store does.
    QCOMPARE(f.view->getData(QStringLiteral("mouse/reportRate"), true),
             f.model->store().getData(QStringLiteral("mouse/reportRate"), true));

    // A list type is its unsigned number; anything else names no list and writes nothing.
    const QString names = QStringLiteral("setting/name.bin");
    // The type "2" is list 2. Reading it back gives the name followed by the sentinel filler.
    QCOMPARE(f.view->updataNameList(QStringLiteral("2"), {QStringLiteral("Std0")}), QVariant(true));
    QCOMPARE(f.view->getNameList(2),
             (QVariantList{QStringLiteral("Std0"), QString(NameLists::Sentinel)}));
    QCOMPARE(f.view->getNameList(2.0), f.view->getNameList(2));
    const QByteArray before = f.file(names);
    // Each of these returns true yet writes nothing and reads an empty list. The file compare
    // after the loop confirms no bytes changed.
    for (const QVariant& type :
         {QVariant(-1), QVariant(QStringLiteral("macro")), QVariant(7), QVariant()}) {
        QCOMPARE(f.view->updataNameList(type, {QStringLiteral("x")}), QVariant(true));
        QCOMPARE(f.view->getNameList(type), QVariantList());
    }
    QCOMPARE(f.file(names), before);
    // The scene gets texts, not other variant types.
    for (const QVariant& v : f.view->getNameList(2))
        QCOMPARE(v.typeId(), int(QMetaType::QString));
}

// A script array or object passed for a value arrives wrapped; it is stored as the list or map it
// is, never as an opaque blob.
void TestBridge::scriptValuesAreStoredPlain()
{
    BridgeFixture f;
    QJSEngine js;
    // A script array arrives as a QJSValue inside the variant, and the next line checks that, so
    // the bridge's unwrapping really is exercised.
    const QVariant array = QVariant::fromValue(js.evaluate(QStringLiteral("[0, 1, 2]")));
    QCOMPARE(array.metaType(), QMetaType::fromType<QJSValue>());

    f.view->setGlobalData(QStringLiteral("mouse/selectGun"), array);
    f.view->setData(QStringLiteral("mouse/test"), array);
    f.view->setXYSensitive(3, array);
    const QStringList expected{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    QCOMPARE(f.view->getGlobalData(QStringLiteral("mouse/selectGun")).toStringList(), expected);
    QCOMPARE(f.view->getData(QStringLiteral("mouse/test"), false).toStringList(), expected);
    QCOMPARE(f.view->getXYSensitive(3).toStringList(), expected);
    // QSettings writes types it cannot store natively as @Variant blobs. Their absence shows the
    // lists were stored plain.
    QVERIFY(!f.file(QStringLiteral("setting/p1.bin")).contains("@Variant"));
    QVERIFY(!f.file(QStringLiteral("setting/apConfig.bin")).contains("@Variant"));
}

void TestBridge::macroFiles()
{
    BridgeFixture f;
    // The macro folder must exist before createMacroIni can write into it.
    QDir().mkpath(f.modules.file(QStringLiteral("macro")));
    const auto config = [&](const QString& name, const char* key) {
        QSettings s(f.modules.file(QStringLiteral("macro/%1.bin").arg(name)), QSettings::IniFormat);
        return s.value(QStringLiteral("config/") + QLatin1String(key));
    };

    // The index as a number, whatever form it came in; unreadable: 0.
    QCOMPARE(f.view->createMacroIni(QStringLiteral("A"), QStringLiteral("3")), QVariant(true));
    QCOMPARE(config(QStringLiteral("A"), "index").toString(), QStringLiteral("3"));
    QCOMPARE(f.view->createMacroIni(QStringLiteral("B"), QStringLiteral("x")), QVariant(true));
    QCOMPARE(config(QStringLiteral("B"), "index").toString(), QStringLiteral("0"));
    // A name is the variant's text.
    QCOMPARE(f.view->createMacroIni(7, 0), QVariant(true));
    QVERIFY(QFile::exists(f.modules.file(QStringLiteral("macro/7.bin"))));
    // A name leading out of the macro folder is refused.
    QCOMPARE(f.view->createMacroIni(QStringLiteral("../escape"), 0), QVariant(false));

    // The repeat count is stored as the scene gave it.
    const QStringList records{QStringLiteral("1,A"), QStringLiteral("2,A")};
    // The repeat count is read back as the last element after the records, as 5 here and as "12"
    // below.
    QCOMPARE(f.view->saveMacroIni(QStringLiteral("A"), records, 5), QVariant(true));
    QCOMPARE(f.view->loadMacroIni(QStringLiteral("A")), records + QStringList{QStringLiteral("5")});
    QCOMPARE(f.view->saveMacroIni(QStringLiteral("A"), records, QStringLiteral("12")),
             QVariant(true));
    QCOMPARE(f.view->loadMacroIni(QStringLiteral("A")).last(), QStringLiteral("12"));
    // Saving to a macro whose file does not exist fails.
    QCOMPARE(f.view->saveMacroIni(QStringLiteral("missing"), records, 1), QVariant(false));

    QCOMPARE(f.view->modifyMacroNameUpdateProfile(7, QStringLiteral("Seven")), QVariant(true));
    QCOMPARE(f.view->deleteMacroIni(QStringLiteral("Seven")), QVariant(true));
    // The file is gone after the first delete, so a second delete reports false.
    QCOMPARE(f.view->deleteMacroIni(QStringLiteral("Seven")), QVariant(false));
}

// What the scene reads back: ints, and lists of ints and of texts.
void TestBridge::resultsAsTheSceneTakesThem()
{
    for (bool is560 : {false, true}) {
        BridgeFixture f(is560);
        // The same memory is given to both families, which read different parts of it.
        VirtualMouse::Memory m = f.mouse->memory();
        m.currentDpi = 5;
        m.currentDpis = {0, 6, 7, 7, 7};
        m.currentProfile = 3;
        m.options = {0x11, 0x22, 3, 0x40};
        f.mouse->setMemory(m);

        const QVariant dpi = f.view->mouseGetCurrentDPI();
        // The scene takes an int, so the type is checked and not only the value.
        QCOMPARE(dpi.typeId(), int(QMetaType::Int));
        // The 553 reports currentDpi, 5. The 560 reports 6, a value found only in currentDpis.
        QCOMPARE(dpi.toInt(), is560 ? 6 : 5);
        const QVariantList options = f.view->GetKeyboardoption();
        // The 560 reports zeros for the options; the 553 reports the four bytes it holds.
        QCOMPARE(options, is560 ? (QVariantList{0, 0, 0, 0}) : (QVariantList{0x11, 0x22, 3, 0x40}));
        for (const QVariant& b : options)
            QCOMPARE(b.typeId(), int(QMetaType::Int));
        const QVariant profile = f.view->mouseReadCurrentProfile();
        QCOMPARE(profile.typeId(), int(QMetaType::Int));
        QCOMPARE(profile.toInt(), is560 ? 3 : 0);
    }

    // Without a link: zeros, and nothing sent.
    BridgeFixture f(true);
    // With the link removed, every read answers zero and sends nothing.
    f.model->setDeviceLink(nullptr);
    QCOMPARE(f.view->mouseReadCurrentProfile(), QVariant(0));
    QCOMPARE(f.view->mouseGetCurrentDPI(), QVariant(0));
    QCOMPARE(f.view->GetKeyboardoption(), (QVariantList{0, 0, 0, 0}));
    QCOMPARE(f.lines(), QStringList());
}

void TestBridge::nameListWithoutFiller()
{
    BridgeFixture f;
    f.view->updataNameList(0, {QStringLiteral("Burst")});
    // The stored list holds "Burst" and the filler, two entries in all.
    QCOMPARE(f.view->getNameList(0).size(), 2); // the stored list, filler included
    // nameList drops the filler that getNameList keeps.
    QCOMPARE(f.view->nameList(0), QStringList{QStringLiteral("Burst")});
    f.view->updataNameList(0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QCOMPARE(f.view->nameList(0),
             (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // List 9 names no list, so the answer is empty.
    QCOMPARE(f.view->nameList(9), QStringList());
}

// The entry texts, with a macro entry showing the name the current profile keeps for its slot.
void TestBridge::keyCodeToString()
{
    BridgeFixture f;
    QStringList texts;
    // Sixty texts t0 … t59 stand in for the scene's entry texts.
    for (int i = 0; i < 60; ++i)
        texts << QStringLiteral("t%1").arg(i);
    const QStringList names = KeyCodeString::builtInNames();
    // Only the current profile keeps this name for slot 4.
    f.view->setData(QStringLiteral("mouseMacroKey/4"), QStringLiteral("Burst"));
    QCOMPARE(f.view->keyCodeToString(0x04, 2, 4, 0, texts, names), QStringLiteral("Burst"));
    // Slot 5 has no stored name, so the text is empty.
    QCOMPARE(f.view->keyCodeToString(0x04, 0, 5, 0, texts, names), QString());
    QCOMPARE(f.view->keyCodeToString(0x02, 0x05, 0x04, 0, texts, names),
             QStringLiteral("LCtrl+LAlt+A"));
    // This entry takes its text from the texts list and not from the built-in names.
    QCOMPARE(f.view->keyCodeToString(0x00, 0, 0xF1, 0, texts, names), QStringLiteral("t4"));
    f.view->setCurrentProfile(1);
    // Profile 1 keeps no name for slot 4, so the same entry now shows nothing.
    QCOMPARE(f.view->keyCodeToString(0x04, 2, 4, 0, texts, names), QString());
}

// QTEST_MAIN creates the application object that the view and model need, then runs every slot in
// order.
QTEST_MAIN(TestBridge)
#include "tst_bridge.moc"
