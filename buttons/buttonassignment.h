#pragma once

#include "buttons/keymatrix.h"

#include <QString>
#include <QVariantList>

#include <array>
#include <cstdint>

struct MouseContext;

// Button assignment: stores the scene's key matrix in the current profile and sends it to the
// mouse in device form, as key matrix 1 or, with a gun-switch entry, as the four linked matrices
// of the gun slots, in the form of the context's family. Without a device link nothing is
// sent; without a settings store nothing is stored and the Fw key matrix reads as zeros; without
// the 560 profile blocks the common block is not sent (zeros would overwrite the mouse's).
class ButtonAssignment {
public:
    explicit ButtonAssignment(MouseContext& context) : ctx_(context) {}

    // Stores the scene's key matrix in the current profile: src64 holds the 16 entries in scene
    // form, entry n at 4n … 4n + 3, each value as the scene gave it. Only complete entries are
    // stored.
    void storeKeyMatrix(const QVariantList& src64);
    // Sends a key matrix in scene form to the mouse: as key matrix 1, or, with a gun-switch entry,
    // as the four linked matrices of the gun slots, whose fire periods (gun slots 1 … 3) are given.
    // A matrix in which no button has the left click is not sent (nor are the gun matrices): false
    // then, with one log line.
    bool sendKeyMatrix(const keymatrix::Matrix& scene, const std::array<uint8_t, 3>& periods);
    // Sends the Fw key matrix as key matrices 2, 3 and 4; not when no button of it has the left
    // click (false then, with one log line).
    bool mouseResetKeyMatrix();
    // Makes key matrix indexNo active (560: the on-board profile); the number goes out as a byte.
    void mouseSwitchKeyMatrix(int indexNo);
    // The stored entry of button index (factory profile when isRecovery); an empty list when the
    // key is absent or holds a plain value rather than a list.
    QVariantList mouseGetKeydefine(const QString& index, bool isRecovery) const;

    // The name of the macro the current profile assigns to a macro slot; "" when none is. A list
    // value (an unquoted name with commas) is joined by commas.
    QString macroName(int slot) const;

    // The Fw key matrix of the current profile (an entry the profile lacks or cannot give is the
    // factory profile's); what neither has is 0.
    keymatrix::Matrix fwKeyMatrix() const;

private:
    void sendMatrix(const keymatrix::Matrix& m, uchar index);
    void activate(uchar index);

    MouseContext& ctx_;
};
