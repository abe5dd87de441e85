#include "buttons/macrotransfer.h"

#include "buttons/macrocode.h"

#include "device/hid_thread.h"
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
    std::invoke(ctx_.ops().setMacroKey, *ctx_.link, macroId, block.data());
}
