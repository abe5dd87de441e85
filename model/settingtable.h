#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Each setting the user edits, declared once: its range, step, choices and default. The store's
// checks, the encoders and the pages (through the singleton SettingTable of Meridax.Pages) all
// read them here. Needs nothing: the lowest layers include it.
namespace settingtable {

struct Range {
    int min = 0;
    int max = 0;
    int step = 1;
    int defaultValue = 0;
};

// ---- Lighting ---------------------------------------------------------------------------------

// Speed and brightness go in five steps, 0 % to 100 %.
inline constexpr Range kLightSpeed{0, 4, 1, 0};
inline constexpr Range kLightBrightness{0, 4, 1, 4};
inline constexpr int kLightStepPercent = 25;
// One colour component.
inline constexpr Range kColour{0, 255, 1, 0};
// The hue bar's positions.
inline constexpr Range kHue{0, 183, 1, 0};

// By effect position: which of the speed and brightness rows the page shows, the steps that
// choosing the effect sets (−1 leaves the step), and whether the colours take input.
struct Effect {
    const char* name; // as the English page shows it
    bool speedShown;
    bool brightnessShown;
    int speedStep;
    int brightnessStep;
    bool colours;
};
inline constexpr std::array<Effect, 11> kEffects{{
    {"Static", false, true, -1, 4, true},
    {"Breath", true, false, 0, -1, true},
    {"Neon", true, false, 0, -1, false},
    {"OFF", false, false, -1, 0, false},
    {"Twinkling", false, true, -1, 4, true},
    {"Wave", true, true, 0, 4, false},
    {"Gliding", false, false, 0, 4, false},
    {"Finger Moving", false, true, -1, 4, false},
    {"Vertical Flipping", true, true, 0, 4, false},
    {"YO-YO", true, true, 0, 4, true},
    {"Spotlight", true, true, 0, 4, true},
}};
// A single-colour mouse offers the first four effects; a multicolour mouse all of them.
inline constexpr int kSingleColourEffects = 4;
// What the page shows for a position that is no effect.
inline constexpr Effect kNoEffect{"", false, false, -1, -1, false};
inline constexpr Range kEffect{0, int(kEffects.size()) - 1, 1, 0};

constexpr const Effect& effect(int position)
{
    return position >= 0 && position < int(kEffects.size()) ? kEffects[std::size_t(position)]
                                                            : kNoEffect;
}

// ---- Report rate and DPI ----------------------------------------------------------------------

// Positions of the report-rate list.
inline constexpr Range kReportRate{0, 3, 1, 0};
// Stored DPI stages and values; the page's range and step are the connected mouse's.
inline constexpr Range kDpiStages{1, 8, 1, 1};
inline constexpr Range kDpiValue{1, 65535, 1, 1};

// ---- Desktop pointer --------------------------------------------------------------------------

// Knob positions of the pointer-speed and double-click sliders (352 pixels long), as stored; the
// page's own knobs start at the left end.
inline constexpr Range kPointerKnob{3, 337, 1, 3};
// A knob position below limit i is step i (0 … 10); past the last it counts as step 0.
inline constexpr std::array<int, 11> kPointerStepLimits{4,   37,  70,  104, 138, 172,
                                                        205, 239, 272, 305, 338};
// Lines per wheel notch the rows field takes; "a screen at a time" goes to the desktop as
// kWheelScreenLines and is stored so.
inline constexpr Range kWheelRows{1, 100, 1, 1};
inline constexpr int kWheelScreenLines = 1000;

constexpr int pointerStep(double x)
{
    for (std::size_t i = 0; i < kPointerStepLimits.size(); ++i)
        if (kPointerStepLimits[i] > x)
            return int(i);
    return 0;
}

// ---- Guns -------------------------------------------------------------------------------------

inline constexpr Range kGunOffset{0, 64, 1, 0};
inline constexpr Range kGunPeriod{4, 90, 1, 4};
inline constexpr Range kGunTimes{0, 255, 1, 0};

// ---- Macros -----------------------------------------------------------------------------------

// A delay between two actions, in milliseconds.
inline constexpr Range kMacroDelay{0, 65535, 1, 50};
// How often a macro runs; a macro runs at least once.
inline constexpr Range kMacroTimes{0, 65535, 1, 1};
// Digits the fields of both take.
inline constexpr int kMacroDigits = 5;

// ---- Key assignment ---------------------------------------------------------------------------

// The repeat rate of a key, in milliseconds, and how often it repeats (0: as long as it is held).
inline constexpr Range kKeyRate{4, 80, 1, 10};
inline constexpr Range kKeyTimes{0, 255, 1, 0};

// The key codes of the mouse buttons, from the left button's on: the left button is the one
// button that must keep an assignment.
inline constexpr uint8_t kLeftClick = 0xF0;
inline constexpr uint8_t kRightClick = 0xF1;
inline constexpr uint8_t kMiddleClick = 0xF2;

} // namespace settingtable
