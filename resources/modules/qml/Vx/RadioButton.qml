import QtQuick
import "../common"

// 10 × 10 mark with an orange dot while selected, label to its right. A click selects first
// and then announces btnClick(index); it never deselects — the page clears the other buttons
// of its group. Space or Enter does what a click does.
Item {
    id: root

    property string textValue: ""
    property bool isSelect: false
    property int index: -1
    // What is in force now (a key's current function), told to a screen reader as selected even
    // before anything is chosen here.
    property bool isCurrent: false
    property real gapValue: 16
    // The label is cut short beyond this width.
    property real maximumTextWidth: 360

    signal btnClick(int index)

    function choose() {
        root.isSelect = true;
        root.btnClick(root.index);
    }

    implicitWidth: mark.width + gapValue + label.width
    implicitHeight: Math.max(mark.height, label.height)

    activeFocusOnTab: true
    Keys.onSpacePressed: root.choose()
    Keys.onReturnPressed: root.choose()
    Keys.onEnterPressed: root.choose()

    Accessible.role: Accessible.RadioButton
    Accessible.name: textValue
    Accessible.checkable: true
    Accessible.checked: isSelect || isCurrent
    Accessible.onPressAction: root.choose()

    Rectangle {
        id: mark
        objectName: "mark"
        anchors.verticalCenter: parent.verticalCenter
        width: 10
        height: 10
        radius: 4
        color: Theme.colorGray3

        Rectangle {
            objectName: "dot"
            anchors.centerIn: parent
            width: 6
            height: 6
            radius: 2
            color: Theme.colorOrange
            visible: root.isSelect
        }
    }

    Label {
        id: label
        x: mark.width + root.gapValue
        width: Math.min(implicitWidth, root.maximumTextWidth)
        anchors.verticalCenter: parent.verticalCenter
        text: root.textValue
    }

    MouseArea {
        anchors.fill: parent
        anchors.margins: -6
        onClicked: root.choose()
    }
    FocusRing {
        control: root
    }
}
