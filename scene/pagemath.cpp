#include "scene/pagemath.h"

#include <algorithm>
#include <cmath>

namespace pagemath {

int dpiForKnob(double x, int minDpi, int maxDpi, int dpiBase)
{
    const int base = std::max(dpiBase, 1);
    const double dpi = (x - kDpiKnobMin) * (maxDpi - minDpi) / kDpiKnobSpan + minDpi;
    return int(std::trunc(dpi / base)) * base;
}

double dpiRatio(double dpi, int minDpi, int maxDpi)
{
    if (maxDpi <= minDpi || !std::isfinite(dpi))
        return 0.0;
    return std::clamp((dpi - minDpi) / (maxDpi - minDpi), 0.0, 1.0);
}

namespace {

// Width of one ramp of the bar, and the same unrounded for placing a marker.
constexpr int kRamp = kHueEnd / 6;
constexpr double kRampExact = kHueEnd / 6.0;
constexpr double kPerLevel = kRampExact / 256.0;

} // namespace

Rgb hueColour(int p)
{
    const int k = p / kRamp;
    const int s = (p - k * kRamp) * 255 / kRamp;
    switch (k) {
    case 0:
        return {255, s, 0};
    case 1:
        return {255 - s, 255, 0};
    case 2:
        return {0, 255, s};
    case 3:
        return {0, 255 - s, 255};
    case 4:
        return {s, 0, 255};
    case 5:
        return {255, 0, 255 - s};
    default:
        return p > kHueEnd - 1 ? Rgb{255, 255, 255} : Rgb{255, 0, 0};
    }
}

int huePosition(const Rgb& c)
{
    double p = 0.0;
    if (c == Rgb{255, 255, 255})
        p = kHueEnd;
    else if (c.r == 255 && c.b == 0)
        p = kPerLevel * c.g;
    else if (c.r == 0 && c.b == 255)
        p = 3 * kRampExact + kPerLevel * (255 - c.g);
    else if (c.g == 255 && c.b == 0)
        p = kRampExact + kPerLevel * (255 - c.r);
    else if (c.g == 0 && c.b == 255)
        p = 4 * kRampExact + kPerLevel * c.r;
    else if (c.r == 0 && c.g == 255)
        p = 2 * kRampExact + kPerLevel * c.b;
    else if (c.r == 255 && c.g == 0)
        p = 5 * kRampExact + kPerLevel * (255 - c.b);
    return int(p);
}

int pointerStep(double x)
{
    const auto it = std::find_if(kPointerStepLimits.begin(), kPointerStepLimits.end(),
                                 [x](int limit) { return limit > x; });
    return it == kPointerStepLimits.end() ? 0 : int(it - kPointerStepLimits.begin());
}

int pointerStepKnob(int step)
{
    constexpr int kLeftEnd = 3;
    const int s = std::clamp(step, 0, int(kPointerStepLimits.size()) - 1);
    return s == 0 ? kLeftEnd : kPointerStepLimits[size_t(s - 1)];
}

namespace {

constexpr double kDotTop = 89.0;
constexpr double kDotTravel = 94.0;
// The period control's knob starts at 3 and stands for 4 ms there.
constexpr int kPeriodKnobOffset = 1;

} // namespace

double gunDotY(int offset)
{
    return kDotTravel * std::clamp(offset, 0, kGunOffsetMax) / kGunOffsetMax + kDotTop;
}

int gunOffsetForDot(double y)
{
    const double offset = std::floor((y - kDotTop) / kDotTravel * kGunOffsetMax);
    return int(std::clamp(offset, 0.0, double(kGunOffsetMax)));
}

int gunPeriodForKnob(double x)
{
    const long period = std::lround(x) + kPeriodKnobOffset;
    return int(std::clamp<long>(period, kGunPeriodMin, kGunPeriodMax));
}

int gunPeriodKnob(int period)
{
    return std::clamp(period, kGunPeriodMin, kGunPeriodMax) - kPeriodKnobOffset;
}

} // namespace pagemath
