#pragma once

#include "model/settingtable.h"

#include <QtGlobal>

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>

class Hid_Thread;
struct MouseContext;

// The report rates of the main screen, in the order of its list. The mouse takes 1000 divided by
// the rate in hertz.
namespace reportrate {

struct Rate {
    const char* label;
    uint8_t rateByte;
};
inline constexpr Rate kRates[] = {
    {"125Hz", 8},
    {"250Hz", 4},
    {"500Hz", 2},
    {"1000Hz", 1},
};
static_assert(std::size(kRates) == settingtable::kReportRate.max + 1);
constexpr uint8_t kOtherIndex = 1; // any index not in the list

// The rate byte of a stored list index.
uint8_t rateByte(int index);

} // namespace reportrate

// The report rate and the option bytes of the controller.
class DeviceOptions {
public:
    using Options = std::array<uint8_t, 4>;

    explicit DeviceOptions(MouseContext& context) : ctx_(context) {}

    // Sends the rate byte unchanged, in the command of the controller family.
    void mouseSetReportRate(uchar rate);
    // The four option bytes, always with the 553 command.
    void mouseSetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4);
    // The four option bytes, read with the 553 command, go to deliver on the caller's thread;
    // zeros when the mouse does not answer or there is no link.
    void readKeyboardoption(std::function<void(const Options&)> deliver);
    // The same, waited for: the link's work added so far is finished first.
    Options GetKeyboardoption();

    // The read itself, as a step runs it on the link.
    static Options readOptionBytes(Hid_Thread& link);

private:
    MouseContext& ctx_;
};
