import QtQuick
import "../common"

// A button with a text: blue, orange under the pointer. The variants of the screen are settings
// of this one button: another idle colour (baseColor) and a border, the text at the left (an entry
// of a panel), shown as hovered while its action runs (highlighted), and the alert colour while
// what it does is pending (alert, the Save button with unsent changes).
Rectangle {
    id: button

    property alias text: label.text
    property alias font: label.font
    // Text.AlignHCenter (the default) or Text.AlignLeft.
    property int horizontalAlignment: Text.AlignHCenter
    property color baseColor: Theme.colorBlue
    property color hoverColor: Theme.colorOrange
    property color borderColor: "transparent"
    property bool highlighted: false
    property bool alert: false
    // While the button runs a key capture (a recording), Tab and Esc are keys being captured:
    // they neither move the focus nor close the dialog.
    property bool capturing: false
    readonly property bool hovered: area.containsMouse
    // While clicked() runs: the key that clicked it (Qt.Key_Space, Key_Return, Key_Enter), or 0
    // for the pointer and a screen reader.
    property int clickKey: 0

    signal clicked()

    function keyClick(key: int) {
        button.clickKey = key;
        button.clicked();
        button.clickKey = 0;
    }

    width: 64
    height: 24
    color: alert ? Theme.colorAlert : highlighted || hovered ? hoverColor : baseColor
    border.color: borderColor

    activeFocusOnTab: true
    Keys.onSpacePressed: button.keyClick(Qt.Key_Space)
    Keys.onReturnPressed: button.keyClick(Qt.Key_Return)
    Keys.onEnterPressed: button.keyClick(Qt.Key_Enter)
    Keys.onPressed: (event) => {
        event.accepted = button.capturing && (event.key === Qt.Key_Tab
                                             || event.key === Qt.Key_Backtab
                                             || event.key === Qt.Key_Escape);
    }

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: button.clicked()

    // Centred and cut short at the edges (the narrow buttons of the panels need the room in the
    // longer languages), or 8 pixels in from the left and cut short 8 pixels before the right edge.
    Label {
        id: label
        readonly property bool centred: button.horizontalAlignment !== Text.AlignLeft
        width: Math.min(implicitWidth, parent.width - (centred ? 0 : 16))
        anchors.verticalCenter: parent.verticalCenter
        anchors.horizontalCenter: centred ? parent.horizontalCenter : undefined
        anchors.left: centred ? undefined : parent.left
        anchors.leftMargin: 8
    }
    // A press takes the focus, so that a field being edited commits its edit before the click
    // acts on what it holds (Save, a dialog's close, a switch).
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onPressed: {
            buttonRing.pointerPressed();
            button.forceActiveFocus(Qt.MouseFocusReason);
        }
        onClicked: button.clicked()
    }
    FocusRing {
        id: buttonRing
        control: button
    }
}
