import QtQml
import Meridax.Pages

// The desktop's pointer settings of the current profile (Session.pointer), as the main screen and
// the system settings page call on them: a profile switch and the factory reset apply them whether
// or not the page was ever built. Every change is stored in the profile and applied at once.
QtObject {
    // The step (0 … 10) of a knob position.
    function step(x: real): int {
        return Session.pointer.step(x);
    }

    // Shows the profile's values (the factory's when isRecovery); with isSendData also stores and
    // applies all three, as a switch to the profile does.
    function init(isSendData: bool, isRecovery: bool) {
        Session.pointer.load(isRecovery);
        if (isSendData)
            Session.pointer.save();
    }

    // isStep: 0 all three, 1 pointer speed, 2 double-click, 3 scrolling; all are stored each time.
    function saveData(isSendData: bool, isStep: int) {
        Session.pointer.saveData(isSendData, isStep);
    }
}
