import QtQml
import Meridax.Pages

// The user's profiles by name, as the profile page and the title bar's drop-down show them, and
// the one in use. The session holds them and runs every change (Session in Meridax.Pages); this
// object only names what the screen binds to, so that the profile switch and initUI work whether
// or not the profile page was ever built.
QtObject {
    // The profile slot in use, −1 until initUI has chosen it.
    readonly property int profileNo: Session.profileNo
    // Rows with textValue and profileNo (also name, slot and inUse).
    readonly property var profileDataModel0: Session.profiles
    readonly property int maxEntries: Session.maxEntries
    // The position of the profile in use in the list.
    readonly property int activePosition: Session.activePosition
    // The last position the list's selection moved to, for a profile page built after it.
    readonly property int selectedPosition: Session.selectedPosition
}
