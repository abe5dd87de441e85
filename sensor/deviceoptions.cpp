#include "deviceoptions.h"

#include "device/hid_thread.h"
#include "device/linksink.h"
#include "model/mousecontext.h"

#include <functional>
#include <iterator>
#include <memory>

namespace reportrate {

uint8_t rateByte(int index)
{
    if (index < 0 || index >= int(std::size(kRates)))
        return kOtherIndex;
    return kRates[index].rateByte;
}

} // namespace reportrate

void DeviceOptions::mouseSetReportRate(uchar rate)
{
    if (ctx_.link)
        ctx_.link->add(
            {QStringLiteral("report rate"),
             [set = ctx_.ops().setReportRate, rate](Hid_Thread& l) { std::invoke(set, l, rate); }});
}

void DeviceOptions::mouseSetKeyboardoption(uchar byte1, uchar byte2, uchar byte3, uchar byte4)
{
    if (ctx_.link)
        ctx_.link->add({QStringLiteral("keyboard option"), [=](Hid_Thread& l) {
                            l.hid553_03H_SetKeyboardoption(byte1, byte2, byte3, byte4);
                        }});
}

void DeviceOptions::readKeyboardoption(std::function<void(const Options&)> deliver)
{
    if (!ctx_.link) {
        deliver({});
        return;
    }
    ctx_.link->read<Options>(
        QStringLiteral("read keyboard option"), readOptionBytes,
        [deliver = std::move(deliver)](const Options& bytes, bool) { deliver(bytes); });
}

DeviceOptions::Options DeviceOptions::GetKeyboardoption()
{
    const auto answer = std::make_shared<Options>();
    readKeyboardoption([answer](const Options& bytes) { *answer = bytes; });
    if (ctx_.link)
        ctx_.link->finish();
    return *answer;
}

DeviceOptions::Options DeviceOptions::readOptionBytes(Hid_Thread& link)
{
    uchar b1 = 0, b2 = 0, b3 = 0, b4 = 0;
    link.hid553_83H_GetKeyboardoption(b1, b2, b3, b4);
    return {b1, b2, b3, b4};
}
