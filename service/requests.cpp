/*
 * Checks the values of bus requests against the mouse state and gives the reason a value is
 * refused. Profile slots must be among the listed profiles. Stepping walks that list round in its
 * order. DPI stages must lie in 1 to the stages in use. Report rates map between Hz and an index
 * of reportrate::kRates, whose rateByte gives Hz as 1000 / rateByte.
 */
#include "service/requests.h"

#include "sensor/deviceoptions.h"

#include <QStringList>

#include <algorithm>
#include <iterator>

namespace requests {

std::optional<QString> profileRefusal(const MouseState& state, int slot)
{
    // Only slots present in state.profiles count; an empty list refuses every slot.
    const bool listed = std::any_of(state.profiles.begin(), state.profiles.end(),
                                    [slot](const BusProfile& p) { return p.slot == slot; });
    if (listed)
        return std::nullopt;
    return QStringLiteral("there is no profile in slot %1").arg(slot);
}

int steppedSlot(const MouseState& state, int step)
{
    const auto n = state.profiles.size();
    if (n == 0)
        return -1;
    const auto at = std::find_if(state.profiles.begin(), state.profiles.end(),
                                 [&](const BusProfile& p) { return p.slot == state.profile; });
    // When the profile in use is not listed, the first listed slot is returned whatever step is.
    if (at == state.profiles.end())
        return state.profiles.first().slot;
    const auto position = std::distance(state.profiles.begin(), at);
    // C++ % keeps the sign of its left side, so n is added before a second %. With n = 3, position
    // 0 and step -1: (-1 % 3) = -1, + 3 = 2, % 3 = 2, the last listed profile; step -4 gives the
    // same.
    const auto next = ((position + step) % n + n) % n;
    return state.profiles.at(next).slot;
}

std::optional<QString> stageRefusal(const MouseState& state, int stage)
{
    if (stage >= 1 && stage <= state.dpiStages)
        return std::nullopt;
    // The single-stage case gets its own wording rather than "stages 1 to 1".
    if (state.dpiStages == 1)
        return QStringLiteral("stage %1 is not in use: the mouse uses stage 1 only").arg(stage);
    return QStringLiteral("stage %1 is not in use: the mouse uses stages 1 to %2")
        .arg(stage)
        .arg(state.dpiStages);
}

std::optional<int> rateIndex(int hz)
{
    // Matching goes through rateHz, so the integer division decides which hz values are accepted;
    // the first matching entry wins.
    for (int i = 0; i < int(std::size(reportrate::kRates)); ++i) {
        if (rateHz(i) == hz)
            return i;
    }
    return std::nullopt;
}

int rateHz(int index)
{
    // Out-of-range indexes give 0, which no offered rate equals.
    if (index < 0 || index >= int(std::size(reportrate::kRates)))
        return 0;
    // The mouse takes 1000 divided by the rate.
    return 1000 / reportrate::kRates[index].rateByte;
}

QString rateRefusal(int hz)
{
    QStringList offered;
    // Rates are listed in table order; with a rateByte of 8 an entry shows as 125.
    for (int i = 0; i < int(std::size(reportrate::kRates)); ++i)
        offered << QString::number(rateHz(i));
    return QStringLiteral("%1 Hz is not offered: the rates are %2 Hz")
        .arg(hz)
        .arg(offered.join(QStringLiteral(", ")));
}

} // namespace requests
