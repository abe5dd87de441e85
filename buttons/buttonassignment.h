#pragma once

#include "buttons/keymatrix.h"

#include <QVariant>
#include <QVariantList>

struct MouseContext;

// Button assignment: stores the scene's key matrix in the current profile and sends it to the
// mouse in device form, as key matrix 1 or, with a gun-switch entry, as the four linked matrices
// of the gun slots, in the form of the context's family. Without a device link nothing is
// sent; without a settings store nothing is stored and the Fw key matrix reads as zeros; without
// the 560 profile blocks the common block is not sent (zeros would overwrite the mouse's).
class ButtonAssignment {
public:
    explicit ButtonAssignment(MouseContext& context) : ctx_(context) {}

    // src64: the 16 entries in scene form, entry n at 4n … 4n + 3; otherParam: fire periods of gun
    // slots 1 … 3. Only complete entries are stored; missing bytes are sent as 0, values past 64
    // are ignored, and a missing period is 0. A matrix in which no button has the left click is
    // stored but not sent (nor are the gun matrices): false then, with one log line.
    bool mouseSetKeyMatrix(const QVariantList& src64, bool isSendData,
                           const QVariantList& otherParam);
    // Sends the Fw key matrix as key matrices 2, 3 and 4; not when no button of it has the left
    // click (false then, with one log line).
    bool mouseResetKeyMatrix();
    // Makes key matrix indexNo active (560: the on-board profile); the number goes out as a byte.
    void mouseSwitchKeyMatrix(int indexNo);
    // The stored entry of button index (factory profile when isRecovery); an empty list when the
    // key is absent or holds a plain value rather than a list.
    QVariantList mouseGetKeydefine(const QVariant& index, bool isRecovery) const;

    // The Fw key matrix of the current profile (an entry the profile lacks or cannot give is the
    // factory profile's); what neither has is 0.
    keymatrix::Matrix fwKeyMatrix() const;

private:
    void sendMatrix(keymatrix::Matrix& m, uchar index);
    void activate(uchar index);

    MouseContext& ctx_;
};
