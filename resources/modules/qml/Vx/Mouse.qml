pragma ComponentBehavior: Bound

import QtQuick
import "../common"

// The mouse picture: the mouse with a numbered label at each of its first keyCount buttons. The
// selected button and the button under the pointer are lit. A label selects its button and opens
// the key assignment dialog; unlike the panel's rows it has no left-click check, so the only
// left-click button can still be reached here.
Item {
    id: picture

    property int keyCount: 8
    property int selectKey: -1
    // label under the pointer, −1 for none
    property int hoverKey: -1

    signal btnClick()
    // A label was clicked: the key assignment dialog opens for that button.
    signal keyClicked(int index)

    width: 1024
    height: 640

    // Label centres, buttons 0 … 7.
    readonly property var labelCentres: [[340, 160], [684, 140], [684, 180], [340, 339],
        [340, 387], [684, 233], [684, 263], [340, 236]]

    // The picture and its lit buttons are cropped to the part of the window they cover.
    readonly property point pictureOrigin: Qt.point(350, 115)
    // Where each lit button's drawing lies in its picture (x, y, width, height), buttons 0 … 7:
    // only that part is decoded, kept and drawn, a fifth of the picture or less.
    readonly property var litRects: [[0, 7, 158, 192], [166, 7, 158, 192], [151, 34, 173, 60],
        [0, 202, 47, 44], [0, 250, 47, 44], [152, 106, 172, 24], [152, 136, 172, 24],
        [0, 107, 79, 28]]

    function isLit(index: int): bool {
        return index < keyCount && (index === selectKey || index === hoverKey);
    }

    Image {
        asynchronous: true
        x: picture.pictureOrigin.x
        y: picture.pictureOrigin.y
        source: Theme.skinImage("mouse", "mouse")
    }

    Repeater {
        model: 8
        delegate: Image {
            id: lit
            required property int index
            objectName: "keyLit" + index
            readonly property var rect: picture.litRects[index]
            asynchronous: true
            x: picture.pictureOrigin.x + rect[0]
            y: picture.pictureOrigin.y + rect[1]
            sourceClipRect: Qt.rect(rect[0], rect[1], rect[2], rect[3])
            visible: picture.isLit(index)
            // Loaded when first lit, kept afterwards.
            property bool wanted: false
            onVisibleChanged: if (visible) wanted = true
            source: wanted || visible ? Theme.skinImage("mouse", "key" + index + "H") : ""
        }
    }

    Repeater {
        model: 8
        delegate: Image {
            id: label
            required property int index
            objectName: "keyLabel" + index
            width: 20
            height: 20
            asynchronous: true
            visible: index < picture.keyCount
            x: picture.labelCentres[index][0] - 10
            y: picture.labelCentres[index][1] - 10
            source: picture.isLit(index) ? Theme.skinImage("mouse", "keyLabelH")
                                         : Theme.skinImage("mouse", "keyLabel")

            function choose() {
                picture.selectKey = label.index;
                picture.btnClick();
                picture.keyClicked(label.index);
            }

            // Tab reaches each label; Space or Enter opens its button as a click does.
            activeFocusOnTab: true
            Keys.onSpacePressed: label.choose()
            Keys.onReturnPressed: label.choose()
            Keys.onEnterPressed: label.choose()
            Accessible.role: Accessible.Button
            Accessible.name: ControlNames.pictureButton.arg(label.index + 1)
            Accessible.onPressAction: label.choose()

            Label {
                anchors.centerIn: parent
                text: label.index + 1
            }
            MouseArea {
                id: labelArea
                anchors.fill: parent
                hoverEnabled: true
                onContainsMouseChanged: {
                    if (containsMouse)
                        picture.hoverKey = label.index;
                    else if (picture.hoverKey === label.index)
                        picture.hoverKey = -1;
                }
                onClicked: label.choose()
            }
            FocusRing {
                control: label
            }
        }
    }
}
