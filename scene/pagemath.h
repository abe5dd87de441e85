#pragma once

#include "model/settingtable.h"

#include <array>

// The arithmetic of the DPI, lighting, gun and system settings pages: knob positions in pixels to
// the values they stand for, and back. The scene calls these through its PageMath object.
namespace pagemath {

// ---- DPI page: upright 176-pixel sliders, knob positions 3 … 161 -------------------------------

constexpr int kDpiKnobMin = 3;
constexpr int kDpiKnobSpan = 158;

// The DPI a knob position shows: the position spread over minDpi … maxDpi and rounded down to a
// multiple of dpiBase (a base below 1 counts as 1).
int dpiForKnob(double x, int minDpi, int maxDpi, int dpiBase);
// The slider ratio (0 … 1) that shows dpi again; values outside the range give its ends, an empty
// range gives 0.
double dpiRatio(double dpi, int minDpi, int maxDpi);

// ---- Lighting page: the 185-pixel hue bar, marker positions 0 … 183 ---------------------------

constexpr int kHueEnd = settingtable::kHue.max;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of the bar at position p: six ramps of 30 pixels through the hues, then red, and
// white at the right end.
Rgb hueColour(int p);
// The position of the marker for a colour: on its ramp when the colour is one of the bar's,
// at the right end for white, at the left end for any other colour.
int huePosition(const Rgb& c);

// ---- System settings page: 352-pixel sliders, knob positions 3 … 337 ---------------------------

// Knob positions below each limit give the limit's index as the step.
constexpr auto kPointerStepLimits = settingtable::kPointerStepLimits;

// The step (0 … 10) of a knob position: the index of the first limit above it, 0 when none is.
int pointerStep(double x);
// The first knob position of a step (clamped to 0 … 10): where a key that moves the knob one
// step puts it.
int pointerStepKnob(int step);

// ---- Gun page -----------------------------------------------------------------------------------

constexpr int kGunOffsetMax = settingtable::kGunOffset.max;
constexpr int kGunPeriodMin = settingtable::kGunPeriod.min;
constexpr int kGunPeriodMax = settingtable::kGunPeriod.max;

// The aiming target's dot: its top (89 … 183) for a vertical offset 0 … 64, and back.
double gunDotY(int offset);
int gunOffsetForDot(double y);
// The period control: knob positions 3 … 89 mean 4 … 90 ms. The knob is placed by position: the
// ratio (period − 5) / 86, truncated as the slider does, lands one pixel short for some periods.
int gunPeriodForKnob(double x);
int gunPeriodKnob(int period);

} // namespace pagemath
