import QtQuick
import "../common"

// The ring around a control that has the keyboard focus, drawn in the theme's focus colour just
// outside the control. It shows only for a focus that came from the keyboard: a control that takes
// the focus on a press of the pointer calls pointerPressed() on that press.
Rectangle {
    id: ring

    // The control whose focus the ring shows; the ring lies over its parent.
    required property Item control
    property bool byPointer: false

    function pointerPressed() {
        byPointer = true;
    }

    anchors.fill: parent
    anchors.margins: -Theme.focusRingMargin
    color: "transparent"
    border.color: Theme.focusRingColor
    border.width: Theme.focusRingWidth
    visible: control.activeFocus && !byPointer

    Connections {
        target: ring.control
        function onActiveFocusChanged() {
            if (!ring.control.activeFocus)
                ring.byPointer = false;
        }
    }
}
