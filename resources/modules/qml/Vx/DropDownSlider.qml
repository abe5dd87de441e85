import QtQuick
import "../common"

// Drop-down slider: a head like the drop-down list's; below it opens a 24-pixel panel holding a
// slider 16 pixels narrower than the control. With the focus, Space, Enter or Alt+Down opens it as
// a click on the head does; open, the arrow keys, Page Up, Page Down, Home and End move the slider
// as they do on the slider itself, Esc closes it. The slider announces each value as it moves
// (valueChange); closing the panel announces nothing more.
Item {
    id: root

    property bool isDrop: false
    property string textValue: ""
    property color borderColor: Theme.colorGray1
    property color bgColor: Theme.colorGray0
    property color sliderBgColor: Theme.colorGray0
    property color sliderbarBg: Theme.colorGray1
    property alias sliderControl: slider
    property real horizontalOffset: 0

    signal btnClick()
    signal dragSignal(bool isDrag)
    signal valueChange(real index)
    // The knob was let go (or arrived after a click on the track) at index.
    signal valueChangeDelay(real index)
    // The slider's knob or track was pressed.
    signal sliderPressed()

    function closeMenu() {
        if (isDrop)
            d.slide(false);
    }

    function setValue(ration) {
        slider.setRatioValue(ration);
    }

    width: 120
    height: 24

    activeFocusOnTab: true
    // A key handled here is taken: an Esc that closes the list must not close its dialog too,
    // and a Tab in an open list must not move the focus (the event comes in untaken).
    Keys.onPressed: (event) => {
        event.accepted = true;
        const open = root.isDrop;
        const keys = { [Qt.Key_Right]: 1, [Qt.Key_Up]: 1, [Qt.Key_Left]: -1, [Qt.Key_Down]: -1,
                       [Qt.Key_PageUp]: 10, [Qt.Key_PageDown]: -10 };
        if (!open && (event.key === Qt.Key_Space || event.key === Qt.Key_Return
                      || event.key === Qt.Key_Enter
                      || (event.key === Qt.Key_Down && (event.modifiers & Qt.AltModifier)))) {
            d.headClicked();
        } else if (open && (event.key === Qt.Key_Escape || event.key === Qt.Key_Return
                            || event.key === Qt.Key_Enter || event.key === Qt.Key_Space)) {
            root.closeMenu();
        } else if (open && keys[event.key] !== undefined) {
            slider.stepBy(keys[event.key]);
        } else if (open && (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)) {
            // While open the focus stays with the slider.
        } else {
            event.accepted = false;
        }
    }

    Accessible.role: Accessible.ComboBox
    Accessible.name: textValue
    // The value, read out as the keys move it.
    Accessible.description: textValue
    Accessible.onPressAction: d.headClicked()

    QtObject {
        id: d

        readonly property int panelHeight: 24
        property real openness: 0

        // What a click on the head does. The second click of a double click leaves an opening
        // panel open; a click while it closes opens it again from where it stands. A handler of
        // btnClick may close it (the main screen closes every drop-down): it then stays closed.
        function headClicked() {
            const wasOpen = root.isDrop;
            const opening = wasOpen && slideAnimation.running;
            root.btnClick();
            if (!opening && root.isDrop === wasOpen)
                d.slide(!wasOpen);
        }

        function slide(open) {
            root.isDrop = open;
            slideAnimation.to = open ? 1 : 0;
            slideAnimation.restart();
        }
    }

    NumberAnimation {
        id: slideAnimation
        objectName: "slideAnimation"
        target: d
        property: "openness"
        duration: 180
        easing.type: Easing.OutQuad
    }

    Rectangle {
        id: head
        objectName: "head"
        width: root.width
        height: 24
        color: root.bgColor
        border.color: root.borderColor
        border.width: 1

        // Centred in the head, never under the arrow: a long text is cut short.
        Label {
            width: Math.min(implicitWidth, parent.width - 36)
            anchors.verticalCenter: parent.verticalCenter
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.horizontalCenterOffset: root.horizontalOffset
            text: root.textValue
        }

        Image {
            objectName: "arrow"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            source: root.isDrop ? Theme.sourceDropBtnU : Theme.sourceDropBtn
        }

        MouseArea {
            anchors.fill: parent
            onClicked: d.headClicked()
        }
    }

    Item {
        id: dropArea
        objectName: "dropArea"
        y: head.height
        width: root.width
        height: d.panelHeight
        clip: true
        visible: d.openness > 0

        Rectangle {
            id: panel
            width: parent.width
            height: d.panelHeight
            y: -d.panelHeight * (1 - d.openness)
            color: root.sliderBgColor
            border.color: root.borderColor
            border.width: 1

            SliderButton {
                id: slider
                objectName: "slider"
                width: root.width - 16
                anchors.centerIn: parent
                colorBg: root.sliderbarBg
                // Reached through the control's own keys while the panel is open.
                activeFocusOnTab: false
                onValueChange: (tmpValue) => root.valueChange(tmpValue)
                onValueChangeDelay: (tmpValue) => root.valueChangeDelay(tmpValue)
                onBtnClick: root.sliderPressed()
                onDragSignal: (isDrag) => root.dragSignal(isDrag)
            }
        }
    }
    FocusRing {
        control: root
        anchors.fill: undefined
        x: -Theme.focusRingMargin
        y: -Theme.focusRingMargin
        width: root.width + 2 * Theme.focusRingMargin
        height: 24 + 2 * Theme.focusRingMargin
    }
}
