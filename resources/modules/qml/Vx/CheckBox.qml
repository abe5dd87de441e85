import QtQuick
import "../common"

// Label followed by a 12 × 12 box. A click announces btnClick(index) before toggling, so a
// handler still sees the old isSelect. Space or Enter does what a click does.
Item {
    id: root

    property string textValue: ""
    property bool isSelect: false
    property int index: -1
    property real gapValue: 8
    property color bgColor: "transparent"
    property color borderColor: Theme.colorGray2
    // The label is cut short beyond this width.
    property real maximumTextWidth: 240

    signal btnClick(int index)

    function toggle() {
        root.btnClick(root.index);
        root.isSelect = !root.isSelect;
    }

    implicitWidth: label.width + gapValue + box.width
    implicitHeight: Math.max(label.height, box.height)

    activeFocusOnTab: true
    Keys.onSpacePressed: root.toggle()
    Keys.onReturnPressed: root.toggle()
    Keys.onEnterPressed: root.toggle()

    Accessible.role: Accessible.CheckBox
    Accessible.name: textValue
    Accessible.checkable: true
    Accessible.checked: isSelect
    Accessible.onToggleAction: root.toggle()
    Accessible.onPressAction: root.toggle()

    Label {
        id: label
        width: Math.min(implicitWidth, root.maximumTextWidth)
        anchors.verticalCenter: parent.verticalCenter
        text: root.textValue
    }

    Rectangle {
        id: box
        objectName: "box"
        x: label.width + root.gapValue
        anchors.verticalCenter: parent.verticalCenter
        width: 12
        height: 12
        radius: 2
        color: root.bgColor
        border.color: root.borderColor
        border.width: 1
    }

    Image {
        objectName: "check"
        x: box.x + 3
        y: box.y - 3
        source: Theme.sourceCheckBtn
        visible: root.isSelect
    }

    MouseArea {
        anchors.fill: parent
        anchors.margins: -6
        onClicked: root.toggle()
    }
    FocusRing {
        control: root
    }
}
