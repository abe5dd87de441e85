// The arithmetic of the DPI, lighting, gun and system settings pages.
#include "scene/pagemath.h"

#include <QTest>

#include <cmath>

using pagemath::Rgb;

// Checks the pure arithmetic that turns slider, colour-bar and dot positions into DPI, hue,
// pointer-step, gun offset and gun period values, and back again. Each data-driven slot pairs a
// _data table of inputs and expected results with a fetch-and-compare body, and the loops check
// that a value placed as a knob reads back unchanged. The macro registers Rgb with the meta-type
// system so that addColumn<Rgb> and QFETCH can carry colours through the tables.
Q_DECLARE_METATYPE(Rgb)

namespace {

// Where SliderButton.setRatioValue puts a knob on a track whose knob travels span pixels from 3.
int knobForRatio(double ratio, int span)
{
    // The trailing +1 puts the knob one pixel past the truncated offset, so ratio 1 on a 158-pixel
    // span lands on 162, which the dpiForKnob rows still expect to read as the maximum.
    return int(std::trunc(span * ratio)) + 3 + 1;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named X_data supplies the rows that X runs
// once each.
class TestPageMath : public QObject {
    Q_OBJECT
private slots:
    void dpiForKnob_data();
    void dpiForKnob();
    void storedDpiComesBackFromItsKnob_data();
    void storedDpiComesBackFromItsKnob();
    void dpiRatio_data();
    void dpiRatio();
    void hueColour_data();
    void hueColour();
    void huePosition_data();
    void huePosition();
    void huePositionFindsTheRampOfEveryBarColour();
    void pointerStep_data();
    void pointerStep();
    void pointerStepKnob();
    void gunDot_data();
    void gunDot();
    void gunDotRoundTrip();
    void gunPeriod_data();
    void gunPeriod();
    void gunPeriodRoundTrip();
};

void TestPageMath::dpiForKnob_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("minDpi");
    QTest::addColumn<int>("maxDpi");
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("dpi");

    // These rows imply a track from 3 to 161, so 82 is halfway: 200 + 0.5 × 5800 = 3100.
    QTest::newRow("left end") << 3.0 << 200 << 6000 << 50 << 200;
    QTest::newRow("right end") << 161.0 << 200 << 6000 << 50 << 6000;
    QTest::newRow("one past the end, as setRatioValue(1) puts it")
        << 162.0 << 200 << 6000 << 50 << 6000;
    // (20 − 3) / 158 × 5800 + 200 is about 824, which drops to the multiple of 50 below it, 800.
    QTest::newRow("rounded down to the base") << 20.0 << 200 << 6000 << 50 << 800;
    QTest::newRow("a dragged, fractional position") << 20.6 << 200 << 6000 << 50 << 800;
    QTest::newRow("middle") << 82.0 << 200 << 6000 << 50 << 3100;
    QTest::newRow("base 100") << 82.0 << 200 << 6000 << 100 << 3100;
    QTest::newRow("other range") << 161.0 << 100 << 12000 << 100 << 12000;
    // A base of 0 must not divide by zero. It behaves as a base of 1, and 3100 is already whole.
    QTest::newRow("base 0 counts as 1") << 82.0 << 200 << 6000 << 0 << 3100;
}

void TestPageMath::dpiForKnob()
{
    QFETCH(double, x);
    QFETCH(int, minDpi);
    QFETCH(int, maxDpi);
    QFETCH(int, base);
    QFETCH(int, dpi);
    QCOMPARE(pagemath::dpiForKnob(x, minDpi, maxDpi, base), dpi);
}

void TestPageMath::storedDpiComesBackFromItsKnob_data()
{
    QTest::addColumn<int>("minDpi");
    QTest::addColumn<int>("maxDpi");
    QTest::addColumn<int>("base");

    QTest::newRow("200 … 6000 by 50") << 200 << 6000 << 50;
    QTest::newRow("100 … 7000 by 50") << 100 << 7000 << 50;
    QTest::newRow("400 … 3200 by 100") << 400 << 3200 << 100;
}

void TestPageMath::storedDpiComesBackFromItsKnob()
{
    QFETCH(int, minDpi);
    QFETCH(int, maxDpi);
    QFETCH(int, base);
    // The step is the base, so only values on the base grid are checked, and each must survive
    // ratio, knob and back.
    for (int v = minDpi; v <= maxDpi; v += base) {
        const int x = knobForRatio(pagemath::dpiRatio(v, minDpi, maxDpi), pagemath::kDpiKnobSpan);
        QCOMPARE(pagemath::dpiForKnob(x, minDpi, maxDpi, base), v);
    }
}

void TestPageMath::dpiRatio_data()
{
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("minDpi");
    QTest::addColumn<int>("maxDpi");
    QTest::addColumn<double>("ratio");

    QTest::newRow("lowest") << 200.0 << 200 << 6000 << 0.0;
    QTest::newRow("highest") << 6000.0 << 200 << 6000 << 1.0;
    QTest::newRow("middle") << 3100.0 << 200 << 6000 << 0.5;
    // Ratios clamp to 0 … 1. An inverted range and a NaN input both give 0, not a division result.
    QTest::newRow("below the range") << 50.0 << 200 << 6000 << 0.0;
    QTest::newRow("above the range") << 12000.0 << 200 << 6000 << 1.0;
    QTest::newRow("empty range") << 500.0 << 6000 << 200 << 0.0;
    QTest::newRow("no number") << std::nan("") << 200 << 6000 << 0.0;
}

void TestPageMath::dpiRatio()
{
    QFETCH(double, dpi);
    QFETCH(int, minDpi);
    QFETCH(int, maxDpi);
    QFETCH(double, ratio);
    QCOMPARE(pagemath::dpiRatio(dpi, minDpi, maxDpi), ratio);
}

void TestPageMath::hueColour_data()
{
    QTest::addColumn<int>("p");
    QTest::addColumn<Rgb>("colour");

    QTest::newRow("0: red") << 0 << Rgb{255, 0, 0};
    // Within the red-to-yellow ramp, green is 29 × 255 / 30 = 246.5, cut down to 246.
    QTest::newRow("29: towards yellow") << 29 << Rgb{255, 246, 0};
    QTest::newRow("30: yellow") << 30 << Rgb{255, 255, 0};
    QTest::newRow("45") << 45 << Rgb{128, 255, 0};
    QTest::newRow("60: green") << 60 << Rgb{0, 255, 0};
    QTest::newRow("90: cyan") << 90 << Rgb{0, 255, 255};
    QTest::newRow("120: blue") << 120 << Rgb{0, 0, 255};
    QTest::newRow("150: magenta") << 150 << Rgb{255, 0, 255};
    QTest::newRow("179") << 179 << Rgb{255, 0, 9};
    QTest::newRow("180: red again") << 180 << Rgb{255, 0, 0};
    // Positions 180 to 182 stay pure red before the single white pixel at 183.
    QTest::newRow("182") << 182 << Rgb{255, 0, 0};
    QTest::newRow("183: white") << 183 << Rgb{255, 255, 255};
}

void TestPageMath::hueColour()
{
    QFETCH(int, p);
    QFETCH(Rgb, colour);
    QCOMPARE(pagemath::hueColour(p), colour);
}

void TestPageMath::huePosition_data()
{
    QTest::addColumn<Rgb>("colour");
    QTest::addColumn<int>("p");

    QTest::newRow("red") << Rgb{255, 0, 0} << 0;
    QTest::newRow("(128, 255, 0)") << Rgb{128, 255, 0} << 45;
    QTest::newRow("yellow") << Rgb{255, 255, 0} << 30;
    // Blue is the end of the cyan ramp and the start of the magenta one. Matching it on the
    // earlier ramp places it at 121.
    QTest::newRow("blue: the cyan ramp is tested first") << Rgb{0, 0, 255} << 121;
    QTest::newRow("magenta") << Rgb{255, 0, 255} << 152;
    QTest::newRow("white: right end") << Rgb{255, 255, 255} << 183;
    // Colours lying on no ramp, including greys and black, fall back to position 0 instead of
    // failing.
    QTest::newRow("grey: left end") << Rgb{128, 128, 128} << 0;
    QTest::newRow("black: left end") << Rgb{0, 0, 0} << 0;
    QTest::newRow("orange off the bar: left end") << Rgb{255, 128, 10} << 0;
}

void TestPageMath::huePosition()
{
    QFETCH(Rgb, colour);
    QFETCH(int, p);
    QCOMPARE(pagemath::huePosition(colour), p);
}

void TestPageMath::huePositionFindsTheRampOfEveryBarColour()
{
    // The ramps are 30 pixels wide when picking and 30.5 when placing, and both round down, so a
    // placed marker may sit a pixel left or two right of where its colour was picked; never on
    // another part of the bar.
    for (int p = 0; p < 180; ++p) {
        const int placed = pagemath::huePosition(pagemath::hueColour(p));
        // The message names the position p whose colour came back outside the tolerance.
        QVERIFY2(placed >= p - 1 && placed <= p + 2, qPrintable(QString::number(p)));
    }
}

void TestPageMath::pointerStep_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("step");

    // Pixel 3 is the left end and the only pixel of step 0.
    QTest::newRow("left end 3") << 3.0 << 0;
    QTest::newRow("4") << 4.0 << 1;
    QTest::newRow("36") << 36.0 << 1;
    QTest::newRow("37") << 37.0 << 2;
    QTest::newRow("200") << 200.0 << 6;
    QTest::newRow("204.5, dragged") << 204.5 << 6;
    QTest::newRow("304") << 304.0 << 9;
    QTest::newRow("305") << 305.0 << 10;
    QTest::newRow("right end 337") << 337.0 << 10;
    // A position past the last step reads as step 0, not as a clamped step 10.
    QTest::newRow("beyond every limit") << 338.0 << 0;
}

void TestPageMath::pointerStep()
{
    QFETCH(double, x);
    QFETCH(int, step);
    QCOMPARE(pagemath::pointerStep(x), step);
}

// The knob a key puts on a step is of that step and the first of it; out-of-range steps clamp.
void TestPageMath::pointerStepKnob()
{
    for (int step = 0; step <= 10; ++step) {
        const int x = pagemath::pointerStepKnob(step);
        QCOMPARE(pagemath::pointerStep(x), step);
        // Step 0's knob is the left end 3, which has no earlier pixel to compare. For every other
        // step, the pixel just left of the knob must belong to the step below.
        QVERIFY(x == 3 || pagemath::pointerStep(x - 1) == step - 1);
    }
    QCOMPARE(pagemath::pointerStepKnob(-1), 3);
    QCOMPARE(pagemath::pointerStepKnob(11), pagemath::pointerStepKnob(10));
}

void TestPageMath::gunDot_data()
{
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("offset");

    // The dot travels from y 89 to 183 for offsets 0 … 64, that is 94 / 64 = 1.46875 pixels per
    // unit, so offset 10 sits at 89 + 14.6875.
    QTest::newRow("top") << 89.0 << 0;
    QTest::newRow("bottom") << 183.0 << 64;
    QTest::newRow("10") << 103.6875 << 10;
    // Offsets round down, so a dot just short of 103.6875 still reads as 9.
    QTest::newRow("just above 10") << 103.6 << 9;
    QTest::newRow("above the top") << 40.0 << 0;
    QTest::newRow("below the bottom") << 200.0 << 64;
}

void TestPageMath::gunDot()
{
    QFETCH(double, y);
    QFETCH(int, offset);
    QCOMPARE(pagemath::gunOffsetForDot(y), offset);
}

void TestPageMath::gunDotRoundTrip()
{
    for (int v = 0; v <= pagemath::kGunOffsetMax; ++v)
        QCOMPARE(pagemath::gunOffsetForDot(pagemath::gunDotY(v)), v);
    QCOMPARE(pagemath::gunDotY(10), 103.6875);
    // Out-of-range offsets clamp to the ends of the dot's travel.
    QCOMPARE(pagemath::gunDotY(-5), 89.0);
    QCOMPARE(pagemath::gunDotY(100), 183.0);
}

void TestPageMath::gunPeriod_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("period");

    QTest::newRow("left end") << 3.0 << 4;
    QTest::newRow("right end") << 89.0 << 90;
    QTest::newRow("9") << 9.0 << 10;
    // These rows expect one more than the rounded knob x: 45.6 rounds to 46, giving period 47.
    QTest::newRow("dragged, rounded") << 45.6 << 47;
    // Positions off the track clamp to the period limits 4 and 90.
    QTest::newRow("left of the track") << 0.0 << 4;
    QTest::newRow("right of the track") << 120.0 << 90;
}

void TestPageMath::gunPeriod()
{
    QFETCH(double, x);
    QFETCH(int, period);
    QCOMPARE(pagemath::gunPeriodForKnob(x), period);
}

void TestPageMath::gunPeriodRoundTrip()
{
    // Every period 4 … 90 is shown again from its knob, also those the ratio misses by a pixel.
    for (int p = pagemath::kGunPeriodMin; p <= pagemath::kGunPeriodMax; ++p)
        QCOMPARE(pagemath::gunPeriodForKnob(pagemath::gunPeriodKnob(p)), p);
    // Periods outside the range clamp to the knob's ends, 3 and 89.
    QCOMPARE(pagemath::gunPeriodKnob(1), 3);
    QCOMPARE(pagemath::gunPeriodKnob(500), 89);
}

// No QApplication is created, because only arithmetic is tested and no widget is built.
QTEST_APPLESS_MAIN(TestPageMath)

#include "tst_pagemath.moc"
