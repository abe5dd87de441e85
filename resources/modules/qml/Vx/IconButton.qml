import QtQuick
import "../common"

// A button that is a picture of a page's skin: the image `image`, its hover image (`image` + "H")
// under the pointer. The pointer may miss it by hitMargin pixels. `name` is what it does, for a
// screen reader.
Image {
    id: button

    property string page: ""
    property string image: ""
    property real hitMargin: 4
    property string name: ""
    readonly property bool hovered: area.containsMouse

    signal clicked()

    source: page === "" || image === "" ? "" : Theme.skinImage(page, hovered ? image + "H" : image)

    activeFocusOnTab: true
    Keys.onSpacePressed: button.clicked()
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.onPressAction: button.clicked()

    MouseArea {
        id: area
        anchors.fill: parent
        anchors.margins: -button.hitMargin
        hoverEnabled: true
        // As a text button: the press takes the focus, so an edit under way commits first.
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
