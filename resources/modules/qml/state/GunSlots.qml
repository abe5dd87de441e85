import QtQml
import Meridax.Pages

// What the screen reads of the guns (Session.guns): the gun in each slot, whether the slots wait
// to go to the mouse, and the fire periods of the slotted guns.
QtObject {
    property int selectGun1: Session.guns.selectGun1
    readonly property int selectGun2: Session.guns.selectGun2
    readonly property int selectGun3: Session.guns.selectGun3
    readonly property bool isSave: Session.guns.dirty
    readonly property var periods: Session.guns.periods
}
