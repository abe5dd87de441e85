import QtQuick
import "../common"

// The frame of a dialog over the main screen: a black title bar with the title and, at its right,
// the close icon (when closeImagePage names the skin page of its images) with any tool icons
// (titleTools) left of it; an orange line under the bar when accentLine. The dialog moves with a
// drag of its background or title bar, never beyond its parent (the window). The close icon and
// Esc ask for it to close (closeRequested); a press on the background announces itself
// (backgroundPressed), so that the dialog can end its edits and close its lists.
// While it is shown, Tab and Shift+Tab go round its own controls only, and when it hides the
// focus goes back to the control that opened it (FocusTrap). An open drop-down inside takes Esc
// first; Esc then reaches the frame.
Rectangle {
    id: frame

    property string title: ""
    property alias titleObjectName: titleLabel.objectName
    property int titleHeight: 40
    property font titleFont: Theme.fontMiddleBold
    property bool accentLine: false
    property string closeImagePage: ""
    property alias closeObjectName: closeIcon.objectName
    // How a drag moves the dialog: true, from where the pointer is once it has left the drag
    // threshold; false, with the pointer from where it was pressed.
    property bool smoothDrag: true
    property alias titleTools: tools.data

    // Where the focus goes when the dialog opens and the page gives it to nobody (by default its
    // first control below the title bar).
    property alias initialFocusItem: trap.initialItem
    // The control that opened the dialog (kept while it is shown).
    readonly property alias opener: trap.opener
    // Marks an open dialog for the focus traps of the dialogs under it.
    readonly property bool focusRegion: true

    signal closeRequested()
    signal backgroundPressed()

    color: Theme.colorGray0
    border.color: Theme.colorGray1

    Keys.onEscapePressed: frame.closeRequested()
    // The frame itself holds the focus when a field inside ended its edit: Tab enters again.
    Keys.onTabPressed: trap.focusFirst()
    Keys.onBacktabPressed: trap.focusLast()

    Accessible.role: Accessible.Dialog
    Accessible.name: title

    // Dragging the background moves the dialog.
    MouseArea {
        anchors.fill: parent
        drag.target: frame
        drag.smoothed: frame.smoothDrag
        drag.minimumX: 0
        drag.minimumY: 0
        drag.maximumX: frame.parent ? frame.parent.width - frame.width : 0
        drag.maximumY: frame.parent ? frame.parent.height - frame.height : 0
        onPressed: frame.backgroundPressed()
    }

    Rectangle {
        id: titleBar
        width: parent.width
        height: frame.titleHeight
        color: Theme.colorBlack

        Label {
            id: titleLabel
            x: 16
            width: (tools.children.length > 0 ? tools.x : closeIcon.visible ? closeIcon.x
                                                                             : parent.width)
                   - x - 8
            anchors.verticalCenter: parent.verticalCenter
            text: frame.title
            font: frame.titleFont
        }
        Row {
            id: tools
            x: (closeIcon.visible ? closeIcon.x : parent.width) - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
        }
        IconButton {
            id: closeIcon
            x: parent.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            visible: frame.closeImagePage !== ""
            page: frame.closeImagePage
            image: "close"
            name: ControlNames.close
            onClicked: frame.closeRequested()
        }
        Rectangle {
            y: parent.height
            width: parent.width
            height: 1
            color: Theme.colorOrange
            visible: frame.accentLine
        }
    }

    FocusTrap {
        id: trap
        region: frame
        skipFirst: titleBar
    }
}
