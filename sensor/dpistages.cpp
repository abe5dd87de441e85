#include "dpistages.h"

#include "device/hid_thread.h"
#include "device/linksink.h"
#include "model/mousecontext.h"
#include "model/profileblocks.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace dpi {

SensorRule ruleFor(const QString& sensorType)
{
    for (const Sensor& s : kSensors) {
        if (sensorType == QLatin1String(s.sensorType))
            return s.rule;
    }
    return kOtherSensors;
}

uint8_t code(SensorRule rule, qint64 value)
{
    switch (rule) {
    case SensorRule::Hundreds:
        break;
    case SensorRule::Extended:
        if (value > kExtendedFrom)
            return uint8_t((value / 200) | kExtendedBit);
        break;
    case SensorRule::Stepped:
        for (const Step& s : kSteps) {
            if (value <= s.limit)
                return s.code;
        }
        return kBeyondSteps;
    }
    return uint8_t(value / 100 - 1);
}

Codes codes(SensorRule rule, const std::array<qint64, kStageCount>& values)
{
    Codes out{};
    for (int i = 0; i < kStageCount; ++i)
        out[size_t(i)] = code(rule, values[size_t(i)]);
    return out;
}

Codes stageBlock(const Codes& codes, int stageCount)
{
    Codes out = codes;
    for (int i = std::max(stageCount, 0); i < kStageCount; ++i)
        out[size_t(i)] = kStageUnused;
    return out;
}

uint8_t stageMask(int stageCount)
{
    const int n = std::clamp(stageCount, 0, kStageCount);
    return uint8_t((1u << n) - 1u);
}

} // namespace dpi

void DpiStages::mouseSetDpi(int dpiCount, const QString& sensorType,
                            const std::array<qint64, dpi::kStageCount>& dpiValueArray)
{
    const dpi::Codes codes = dpi::codes(dpi::ruleFor(sensorType), dpiValueArray);
    // A count beyond the eight stages would tell the mouse of stages it has no code for.
    const int stageCount = std::clamp(dpiCount, 0, dpi::kStageCount);

    if (!ctx_.usesBlocks()) {
        if (ctx_.link)
            ctx_.link->add(
                {QStringLiteral("DPI stages"),
                 [block = dpi::stageBlock(codes, stageCount), stageCount](Hid_Thread& l) mutable {
                     l.hid553_11H_SetDPISet(uchar(stageCount), block.data());
                 }});
        return;
    }

    if (!ctx_.blocks)
        return;
    // Every on-board profile gets the stages, also those a mouse without the gun feature never
    // receives, so the copies stay alike.
    for (unsigned n = blockmap::kFirstProfileBlock; n <= blockmap::kLastProfileBlock; ++n) {
        ctx_.blocks->write(n, blockmap::kDpiCodes, codes);
        ctx_.blocks->write(n, blockmap::kDpiCodesCopy, codes);
        ctx_.blocks->setByte(n, blockmap::kStageMask, dpi::stageMask(stageCount));
    }
    if (ctx_.link)
        ctx_.blocks->sendOnBoardProfiles(*ctx_.link, ctx_.isGun);
}

void DpiStages::mouseSetCurrentDPI(uchar currentDPI)
{
    if (ctx_.link)
        ctx_.link->add({QStringLiteral("DPI stage %1").arg(currentDPI),
                        [set = ctx_.ops().setCurrentDpi, currentDPI](Hid_Thread& l) {
                            std::invoke(set, l, currentDPI);
                        }});
}

void DpiStages::readCurrentDPI(std::function<void(int)> deliver)
{
    if (!ctx_.link) {
        deliver(0);
        return;
    }
    ctx_.link->read<int>(
        QStringLiteral("read current DPI stage"),
        [get = ctx_.ops().currentDpi](Hid_Thread& l) { return int(get(l)); },
        [deliver = std::move(deliver)](const int& stage, bool) { deliver(stage); });
}

int DpiStages::mouseGetCurrentDPI()
{
    const auto stage = std::make_shared<int>(0);
    readCurrentDPI([stage](int s) { *stage = s; });
    if (ctx_.link)
        ctx_.link->finish();
    return *stage;
}
