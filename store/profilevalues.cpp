/*
 * Describes the allowed shape of profile values and checks values against it. kRules lists each
 * checked key, or a key prefix ending in '/' for per-button entries, with an item count and ranges
 * for the first and later items. ruleOf finds the rule for a key, integerOf reads a QVariant as an
 * exact whole number, and fits combines the two. isLeftClick uses the same number reading on one
 * key-matrix entry.
 */
#include "store/profilevalues.h"

#include "store/inifiles.h"

#include "model/settingtable.h"

#include <QStringList>

#include <cmath>

namespace ProfileValues {

namespace {

// Every item of a key-matrix entry may take any byte value from 0 to 255.
constexpr Range kByte{0, 255};

constexpr Range rangeOf(const settingtable::Range& r)
{
    return {r.min, r.max};
}
// The knob positions of the system settings page's sliders (352 pixels long).
constexpr Range kKnob{0, 352};

// A count of 0 means a single number checked against the first range. Otherwise the value must be
// a list of exactly that many items: the first is checked against the first range and the rest
// against the second.
constexpr std::array<Rule, 11> kRules{{
    {"mouse/reportRate", 0, rangeOf(settingtable::kReportRate), rangeOf(settingtable::kReportRate),
     false},
    {"mouse/dpiCount", 0, rangeOf(settingtable::kDpiStages), rangeOf(settingtable::kDpiStages),
     false},
    {"mouse/currentDpiCount", 0, rangeOf(settingtable::kDpiStages),
     rangeOf(settingtable::kDpiStages), false},
    {"mouse/dpiValueArray", settingtable::kDpiStages.max, rangeOf(settingtable::kDpiValue),
     rangeOf(settingtable::kDpiValue), false},
    // effect, speed step, brightness step
    {"mouse/lightValue", 3, rangeOf(settingtable::kEffect), rangeOf(settingtable::kLightBrightness),
     false},
    {"mouse/colorValue", 24, rangeOf(settingtable::kColour), rangeOf(settingtable::kColour), false},
    {"mouse/mouseRate", 0, kKnob, kKnob, false},
    {"mouse/doubleRate", 0, kKnob, kKnob, false},
    // lines per notch, 1000 for a screen
    {"mouse/scrollRate", 0, {1, 1000}, {1, 1000}, false},
    // A button without an entry would have no assignment at all.
    {"mouseKeyMatrix/", 4, kByte, kByte, true},
    {"mouseFwKeyMatrix/", 4, kByte, kByte, true},
}};

// Only the canonical form passes: "3" does, while "03", "+3" and kMatrixEntries itself do not.
bool isButtonNumber(QStringView text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 0 && n < kMatrixEntries && QString::number(n) == text;
}

bool inRange(const QVariant& v, const Range& r)
{
    // Strings are read as numbers, so "12" fits a 0–255 range and "12.5" does not.
    const std::optional<qlonglong> n = integerOf(v);
    return n && *n >= r.min && *n <= r.max;
}

} // namespace

const Rule* ruleOf(const QString& key)
{
    for (const Rule& rule : kRules) {
        const QLatin1StringView name(rule.key);
        // Prefix rules match "mouseKeyMatrix/7" but not "mouseKeyMatrix/" or "mouseKeyMatrix/x";
        // other rules need the exact key.
        if (name.endsWith(u'/')) {
            if (key.startsWith(name) && isButtonNumber(QStringView(key).mid(name.size())))
                return &rule;
        } else if (key == name) {
            return &rule;
        }
    }
    // A key without a rule gets null, and checkProfile then counts it toward nothing.
    return nullptr;
}

std::optional<qlonglong> integerOf(const QVariant& value)
{
    // The decision goes by stored type, so a bool or any unlisted type gives no number.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        // " 42 " gives 42; "4x" gives nothing.
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional(n) : std::nullopt;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Numbers from the scene arrive as doubles; beyond 2^53 they are no longer exact.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 0x1p53)
            return std::nullopt;
        return qlonglong(d);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Larger values would turn negative in toLongLong, so they are refused here.
        if (value.typeId() == QMetaType::ULongLong && value.toULongLong() > quint64(LLONG_MAX))
            return std::nullopt;
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

bool fits(const Rule& rule, const QVariant& value)
{
    if (rule.count == 0)
        return inRange(value, rule.first);
    const QVariantList items = IniFiles::list(value);
    // mouse/lightValue needs exactly three items: for [2, 1, 4], 2 is checked against kEffect, and
    // 1 and 4 against kLightBrightness.
    if (items.size() != rule.count)
        return false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!inRange(items[i], i == 0 ? rule.first : rule.rest))
            return false;
    }
    return true;
}

QString matrixKey(int button)
{
    return QStringLiteral("mouseKeyMatrix/%1").arg(button);
}

QString fwMatrixKey(int button)
{
    return QStringLiteral("mouseFwKeyMatrix/%1").arg(button);
}

bool isLeftClick(const QVariant& sceneEntry)
{
    const QVariantList e = IniFiles::list(sceneEntry);
    // The entry needs exactly four items, the first 0 and the third kLeftButton. An item that is
    // not a number compares unequal, as an empty optional.
    return e.size() == 4 && integerOf(e[0]) == 0 && integerOf(e[2]) == kLeftButton;
}

} // namespace ProfileValues
