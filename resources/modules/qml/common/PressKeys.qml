pragma Singleton
import QtQml

// The keys that press a focused control, by the codes the global capture gives them: the capture
// sees such a key as well, and the controls that capture keys leave it out.
QtObject {
    readonly property int space: 0x2C
    readonly property int enter: 0x28
    readonly property int keypadEnter: 0x58

    // The capture code of the Qt key that pressed a control (Space, Return, Enter); -1 for any
    // other key and for the pointer (0).
    function codeOf(key: int): int {
        return key === Qt.Key_Space ? space
             : key === Qt.Key_Return ? enter
             : key === Qt.Key_Enter ? keypadEnter : -1;
    }
}
