#pragma once

#include <QByteArray>
#include <QtGlobal>

struct MouseContext;

// Sends an encoded macro (MacroCode::encode) as the 128-byte macro block of a macro slot; the
// mouse keeps it under the device macro id slot + 1, in the form of the context's family.
class MacroTransfer {
public:
    static constexpr unsigned kSlotCount = 12; // slots 0 … 11, ids 1 … 12

    explicit MacroTransfer(MouseContext& context) : ctx_(context) {}

    // macroData: the encoded bytes; macroIndex: the macro slot. A slot of 12 or more sends
    // nothing. Bytes beyond the block are never sent: a longer encoding is cut after its last
    // whole action that fits (MacroCode::fitBlock), and one that cannot be cut that way is not
    // sent.
    void mouseSendMacroData(const QByteArray& macroData, quint64 macroIndex);

private:
    MouseContext& ctx_;
};
