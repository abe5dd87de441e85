import QtQuick
import "../common"

// "LOADING ......" pulsing while the scene is busy.
Item {
    id: root

    property bool isBusy: false

    function setBusy(_isBusy) {
        isBusy = _isBusy;
    }

    visible: isBusy

    Accessible.role: Accessible.Indicator
    Accessible.name: label.text
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label
        anchors.centerIn: parent
        text: "LOADING ......"
        font: Theme.fontNormal
        color: Theme.fontColor

        SequentialAnimation on opacity {
            objectName: "pulse"
            running: root.isBusy && root.visible
            loops: Animation.Infinite
            NumberAnimation { from: 1.0; to: 0.2; duration: 400 }
            NumberAnimation { from: 0.2; to: 1.0; duration: 400 }
        }
    }
}
