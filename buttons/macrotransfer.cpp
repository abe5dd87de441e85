#include "buttons/macrotransfer.h"

#include "buttons/macrocode.h"

#include "device/hid_thread.h"
#include "device/linksink.h"
#include "model/mousecontext.h"

#include <algorithm>
#include <array>
#include <functional>

void MacroTransfer::mouseSendMacroData(const QByteArray& macroData, quint64 macroIndex)
{
    // The whole number decides, not its low byte: slot 256 must not overwrite the macro of slot 0.
    if (macroIndex >= kSlotCount || !ctx_.link)
        return;
    const std::optional<QByteArray> fitted = MacroCode::fitBlock(macroData);
    if (!fitted)
        return;

    std::array<uchar, MacroCode::kBlockSize> block{};
    std::copy(fitted->cbegin(), fitted->cend(), block.begin());
    const uchar macroId = uchar(macroIndex + 1);
    ctx_.link->add({QStringLiteral("macro %1").arg(macroId),
                    [set = ctx_.ops().setMacroKey, macroId, block](Hid_Thread& l) mutable {
                        std::invoke(set, l, macroId, block.data());
                    }});
}
