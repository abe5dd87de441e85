#pragma once

#include "service/mousecontrol.h"

#include <QString>

#include <optional>

// What the service checks before it carries out a request: values that do not exist are refused
// with a reason the caller can show.
namespace requests {

// Why the switch to slot cannot be made (no profile listed in that slot); nothing when it can.
std::optional<QString> profileRefusal(const MouseState& state, int slot);

// The slot `step` places from the profile in use through the listed profiles, in their order and
// round from the last to the first; the first listed when the one in use is not listed; -1 when
// none is.
int steppedSlot(const MouseState& state, int step);

// Why stage cannot be used (outside 1 … the stages in use); nothing when it can.
std::optional<QString> stageRefusal(const MouseState& state, int stage);

// The entry of the report-rate list that offers hz; nothing for a rate not offered.
std::optional<int> rateIndex(int hz);
// The rate in Hz of an entry of the list; 0 for an index outside it.
int rateHz(int index);
// Why hz is refused: the rates that are offered.
QString rateRefusal(int hz);

} // namespace requests
