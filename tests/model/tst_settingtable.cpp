// The table of settings against those that use it: the store's checks take exactly its ranges,
// the lighting encoder reads exactly the rows the table says the page shows, and the encoders cap
// where the table ends.
#include "buttons/keymatrix.h"
#include "buttons/macroediting.h"
#include "model/settingtable.h"
#include "sensor/deviceoptions.h"
#include "sensor/lighting.h"
#include "store/profilevalues.h"

#include <QTest>

using namespace settingtable;

namespace {

// Builds the decimal text of each value, in order, as a QStringList wrapped in a QVariant;
// list({2, 3, 1}) gives "2", "3", "1", the list form these rows hand to the store's checks and to
// isLeftClick.
QVariant list(std::initializer_list<int> values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out;
}

// Gives n copies of the value's decimal text, so repeated(24, kColour.max) fills all 24 colour
// entries; an n of zero or less gives an empty list.
QVariant repeated(int n, int value)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QString::number(value);
    return out;
}

} // namespace

class TestSettingTable : public QObject {
    Q_OBJECT
private slots:
    void storeChecks_data();
    void storeChecks();
    void effectRowsMatchTheEncoder_data();
    void effectRowsMatchTheEncoder();
    void stepsEndWhereTheEncoderDoes();
    void reportRates();
    void macroTimesCap();
    void leftClick();
};

void TestSettingTable::storeChecks_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("fits");

    // Each row names a store key by its Latin-1 text, the value to check and whether the store's
    // rule should accept it.
    const auto row = [](const char* name, const char* key, const QVariant& value, bool fits) {
        QTest::newRow(name) << QString::fromLatin1(key) << value << fits;
    };
    row("last effect, top steps", "mouse/lightValue",
        list({kEffect.max, kLightSpeed.max, kLightBrightness.max}), true);
    row("effect past the table", "mouse/lightValue",
        list({kEffect.max + 1, kLightSpeed.min, kLightBrightness.min}), false);
    row("speed past the steps", "mouse/lightValue", list({0, kLightSpeed.max + 1, 0}), false);
    row("brightness past the steps", "mouse/lightValue", list({0, 0, kLightBrightness.max + 1}),
        false);
    row("negative step", "mouse/lightValue", list({0, kLightSpeed.min - 1, 0}), false);
    row("colours at the top", "mouse/colorValue", repeated(24, kColour.max), true);
    row("a colour past the top", "mouse/colorValue", repeated(24, kColour.max + 1), false);
    row("last report rate", "mouse/reportRate", kReportRate.max, true);
    row("report rate past the list", "mouse/reportRate", kReportRate.max + 1, false);
    // The stage count's bottom is kDpiStages.min, so one below it is the case of no stage at all.
    row("all stages", "mouse/dpiCount", kDpiStages.max, true);
    row("no stage", "mouse/dpiCount", kDpiStages.min - 1, false);
    row("stage past the last", "mouse/currentDpiCount", kDpiStages.max + 1, false);
    row("DPI values at the top", "mouse/dpiValueArray", repeated(kDpiStages.max, kDpiValue.max),
        true);
    row("a DPI value past the top", "mouse/dpiValueArray",
        repeated(kDpiStages.max, kDpiValue.max + 1), false);
    // Each entry here is at kDpiValue.min and still fails, so the array must hold exactly
    // kDpiStages.max entries.
    row("DPI values of fewer stages", "mouse/dpiValueArray",
        repeated(kDpiStages.max - 1, kDpiValue.min), false);
}

void TestSettingTable::storeChecks()
{
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(bool, fits);
    // Every key listed must have a rule; QVERIFY ends the row on null before the rule is
    // dereferenced.
    const ProfileValues::Rule* rule = ProfileValues::ruleOf(key);
    QVERIFY(rule);
    QCOMPARE(ProfileValues::fits(*rule, value), fits);
}

void TestSettingTable::effectRowsMatchTheEncoder_data()
{
    QTest::addColumn<bool>("colourful");
    QTest::addColumn<int>("position");
    // Every effect is checked in colourful mode, but only the first kSingleColourEffects positions
    // in single-colour mode.
    for (int i = 0; i < int(kEffects.size()); ++i)
        QTest::addRow("%s", kEffects[size_t(i)].name) << true << i;
    for (int i = 0; i < kSingleColourEffects; ++i)
        QTest::addRow("single %s", kEffects[size_t(i)].name) << false << i;
}

// A row the page shows changes what is sent; a row it hides does not.
void TestSettingTable::effectRowsMatchTheEncoder()
{
    QFETCH(bool, colourful);
    QFETCH(int, position);
    const Effect& row = effect(position);
    const auto setting = [&](int speed, int brightness) {
        return lighting::effectSetting(colourful, uint8_t(position), uint8_t(speed),
                                       uint8_t(brightness));
    };
    // A control matters if any of its steps encodes differently from its lowest step while the
    // other control stays at its default; the result must equal whether the table shows that
    // control.
    bool speedMatters = false;
    bool brightnessMatters = false;
    for (int step = kLightSpeed.min; step <= kLightSpeed.max; ++step)
        speedMatters = speedMatters || setting(step, kLightBrightness.defaultValue) !=
                                           setting(kLightSpeed.min, kLightBrightness.defaultValue);
    for (int step = kLightBrightness.min; step <= kLightBrightness.max; ++step)
        brightnessMatters =
            brightnessMatters || setting(kLightSpeed.defaultValue, step) !=
                                     setting(kLightSpeed.defaultValue, kLightBrightness.min);
    QCOMPARE(speedMatters, row.speedShown);
    QCOMPARE(brightnessMatters, row.brightnessShown);
    // The steps a choice of the effect sets are steps.
    for (int step : {row.speedStep, row.brightnessStep})
        QVERIFY(step == -1 || (step >= kLightSpeed.min && step <= kLightSpeed.max));
}

// Every step of the table sends its own value; the one after the last sends the Off value.
void TestSettingTable::stepsEndWhereTheEncoderDoes()
{
    const int wave = 5;
    // Checks the name so that index 5 is really Wave before its values are traced.
    QCOMPARE(QString::fromLatin1(kEffects[wave].name), QStringLiteral("Wave"));
    QList<int> brightness;
    QList<int> speed;
    // Both loops go one past the top step: brightness steps give 0, 64, 128, 192, 255 and then 0,
    // speed steps give 10, 7, 5, 3, 1 and then 0, so each range spans four steps.
    for (int step = kLightBrightness.min; step <= kLightBrightness.max + 1; ++step)
        brightness << lighting::effectSetting(true, wave, 0, uint8_t(step)).p1;
    for (int step = kLightSpeed.min; step <= kLightSpeed.max + 1; ++step)
        speed << lighting::effectSetting(true, wave, uint8_t(step), 0).p2;
    QCOMPARE(brightness, (QList<int>{0, 64, 128, 192, 255, 0}));
    QCOMPARE(speed, (QList<int>{10, 7, 5, 3, 1, 0}));
    // Four brightness steps times kLightStepPercent must come to 100, so each step is a quarter.
    QCOMPARE(kLightStepPercent * kLightBrightness.max, 100);
    // Past the effects: off.
    QCOMPARE(lighting::effectSetting(true, uint8_t(kEffect.max + 1), 0, 4).code, 0);
    // The last single-colour position also encodes to code 0.
    QCOMPARE(lighting::effectSetting(false, uint8_t(kSingleColourEffects - 1), 0, 4).code, 0);
}

void TestSettingTable::reportRates()
{
    QList<int> bytes;
    // Indices from kReportRate.min to one past max: the four rates give 8, 4, 2, 1, and the extra
    // index gives reportrate::kOtherIndex.
    for (int i = kReportRate.min; i <= kReportRate.max + 1; ++i)
        bytes << reportrate::rateByte(i);
    // An index past the list sends the byte the device options give any other index.
    QCOMPARE(bytes, (QList<int>{8, 4, 2, 1, reportrate::kOtherIndex}));
}

void TestSettingTable::macroTimesCap()
{
    // repeatOf caps a larger count at kMacroTimes.max instead of rejecting it.
    QCOMPARE(MacroEditing::repeatOf(QString::number(kMacroTimes.max)), kMacroTimes.max);
    QCOMPARE(MacroEditing::repeatOf(QString::number(kMacroTimes.max + 1)), kMacroTimes.max);
    // The top repeat count and the top delay both have kMacroDigits digits, so a field that wide
    // holds either.
    QCOMPARE(QString::number(kMacroTimes.max).size(), kMacroDigits);
    QCOMPARE(QString::number(kMacroDelay.max).size(), kMacroDigits);
}

// The one button that must keep an assignment, as the store and the key matrix both see it.
void TestSettingTable::leftClick()
{
    // The code sits third of four entries; only kLeftClick there counts, so right and middle click
    // are not left click.
    QVERIFY(ProfileValues::isLeftClick(list({0, 0, kLeftClick, 0})));
    QVERIFY(!ProfileValues::isLeftClick(list({0, 0, kRightClick, 0})));
    QVERIFY(!ProfileValues::isLeftClick(list({0, 0, kMiddleClick, 0})));
    // The key matrix's left-button constant must equal the table's, or the two would protect
    // different buttons.
    QCOMPARE(int(keymatrix::kLeftButton), int(kLeftClick));
}

QTEST_GUILESS_MAIN(TestSettingTable)
#include "tst_settingtable.moc"
