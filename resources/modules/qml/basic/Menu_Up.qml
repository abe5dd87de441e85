import QtQuick
import "../common"
import "../Vx"

// Title-bar controls: help, minimise and close buttons with the profile drop-down left of them.
// btnClicked(0) minimise, (1) close, (2) help. The drop-down lists the profiles it is given and
// shows the active one; a choice is announced with its position as it is made.
Item {
    id: root

    // The profiles (textValue per entry) and the position of the active one.
    required property var profiles
    required property int activePosition

    signal btnClicked(int btnIndex)
    signal profileChosen(int position)

    property alias profileBtn: profileList

    width: buttons.width
    height: buttons.height

    onActivePositionChanged: profileList.currentSelect = activePosition
    Component.onCompleted: profileList.currentSelect = activePosition

    // First in the Tab order, as it stands first from the left.
    DropDownList {
        id: profileList
        objectName: "profileList"
        width: 144
        height: 24
        x: -16 - width
        y: (buttons.height - height) / 2
        mdItems: root.profiles
        Accessible.name: ControlNames.profile
        onValueChange: (index) => root.profileChosen(index)
    }

    Row {
        id: buttons
        spacing: 16

        IconButton {
            objectName: "helpButton"
            page: "index"
            image: "ask"
            hitMargin: 0
            name: ControlNames.help
            onClicked: root.btnClicked(2)
        }
        IconButton {
            objectName: "minimizeButton"
            page: "index"
            image: "minBtn"
            hitMargin: 0
            name: ControlNames.minimize
            onClicked: root.btnClicked(0)
        }
        IconButton {
            objectName: "closeButton"
            page: "index"
            image: "closeBtn"
            hitMargin: 0
            name: ControlNames.closeQuits ? ControlNames.quit : ControlNames.closeWindow
            onClicked: root.btnClicked(1)
        }
    }
}
