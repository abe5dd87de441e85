#include "family.h"

#include "commandset.h"
#include "hid_thread.h"

Family familyOf(const QString& icType)
{
    return icType == QLatin1String("560") ? Family::F560 : Family::F553;
}

namespace {

uchar currentDpi553(Hid_Thread& link)
{
    uchar stage = 0;
    link.hid553_8BH_GetCurrentDPI(stage);
    return stage;
}

uchar currentDpi560(Hid_Thread& link)
{
    // Asked for on-board profile 1, the one in use; the stage comes back in a2.
    uchar profile = 1, stage = 0;
    link.hid560_84H_GetCurrentDPI(profile, stage);
    return stage;
}

using namespace commandset;

const FamilyOps k553{
    false,
    {&k553_83H_GetKeyboardoption, &k553_03H_SetKeyboardoption, 3, 0x40},
    &Hid_Thread::hid553_01H_SetReportRate,
    &Hid_Thread::hid553_0BH_SetCurrentDPI,
    currentDpi553,
    &Hid_Thread::hid553_12H_SetKeyMatrix,
    &Hid_Thread::hid553_02H_SetCurrentKeyMatrix,
    &Hid_Thread::hid553_13H_SetMacroKey,
};

const FamilyOps k560{
    true,
    {&k560_81H_GetKeyboardoption, &k560_01H_SetKeyboardoption, 0, 0x08},
    &Hid_Thread::hid560_03H_SetReportRate,
    &Hid_Thread::hid560_04H_SetCurrentDPI,
    currentDpi560,
    &Hid_Thread::hid560_0DH_SetKeyMatrix,
    &Hid_Thread::hid560_02H_SetCurrentProfile,
    &Hid_Thread::hid560_0FH_SetMacroKey,
};

} // namespace

const FamilyOps& familyOps(Family family)
{
    return family == Family::F560 ? k560 : k553;
}
