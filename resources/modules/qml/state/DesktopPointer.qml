import QtQml
import Meridax.Pages

// The desktop's pointer settings of the current profile (Session.pointer), as the main screen and
// the system settings page call on them: a profile switch and the factory reset apply them whether
// or not the page was ever built. Every change is stored in the profile and applied at once.
QtObject {
    // Shows the profile's values (the factory's when isRecovery); with isSendData also stores and
    // applies all three, as a switch to the profile does.
    function init(isSendData: bool, isRecovery: bool) {
        Session.pointer.load(isRecovery);
        if (isSendData)
            Session.pointer.save();
    }
}
