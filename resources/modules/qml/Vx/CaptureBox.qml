import QtQuick
import "../common"

// A box that starts a key capture; orange while it captures. Space or Enter starts it too.
Rectangle {
    id: box
    // What a screen reader names it by: its label or section.
    property string section: ""
    property bool active: false
    property alias text: label.text
    // While clicked() runs: the key that clicked it, or 0 for the pointer.
    property int clickKey: 0
    signal clicked()

    function keyClick(key: int) {
        box.clickKey = key;
        box.clicked();
        box.clickKey = 0;
    }

    height: 24
    color: active ? Theme.colorOrange : Theme.colorBlack
    border.color: Theme.colorGray1

    activeFocusOnTab: true
    Keys.onSpacePressed: box.keyClick(Qt.Key_Space)
    Keys.onReturnPressed: box.keyClick(Qt.Key_Return)
    Keys.onEnterPressed: box.keyClick(Qt.Key_Enter)
    // Tab and Esc are captured keys while the box captures.
    Keys.onPressed: (event) => {
        event.accepted = box.active && (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab
                                        || event.key === Qt.Key_Escape);
    }
    Accessible.role: Accessible.Button
    // The field it fills first, then what it shows ("Key Value: Click Input").
    Accessible.name: box.section !== "" ? box.section + ": " + box.text : box.text
    Accessible.onPressAction: box.clicked()

    Label {
        id: label
        x: 8
        width: parent.width - 16
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
    }
    MouseArea {
        anchors.fill: parent
        onClicked: box.clicked()
    }
    FocusRing {
        control: box
    }
}
