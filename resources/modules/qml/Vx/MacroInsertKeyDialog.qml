import QtQuick
import "../common"

// The macro editor's insert-key dialog over the panel's own mask: the key last pressed and OK.
// While it shows, the panel below takes no input.
Rectangle {
    id: insertMask

    // The dialog's title, the text of OK and the key shown.
    property string title: ""
    property string okText: ""
    property string keyName: ""

    // OK was pressed; byKey is the key that pressed it (0 for the pointer).
    signal accepted(int byKey)

    color: Qt.rgba(0, 0, 0, 0x90 / 255)
    // Tab stays on OK while the dialog is open; it gives the focus back when it closes.
    readonly property bool focusRegion: true

    FocusTrap {
        region: insertMask
        initialItem: insertOk
    }

    // Swallows the panel's input while the dialog is open.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }

    Rectangle {
        id: insertDialog
        objectName: "insertKeyDialog"
        anchors.centerIn: parent
        width: 240
        height: 80
        color: Theme.colorGray0
        border.color: Theme.colorGray1
        Accessible.role: Accessible.Dialog
        Accessible.name: insertMask.title

        Rectangle {
            width: parent.width
            height: 24
            color: Theme.colorBlack
            Label {
                x: 8
                width: parent.width - 16
                anchors.verticalCenter: parent.verticalCenter
                text: insertMask.title
                font: Theme.fontNormalBold
            }
        }
        Rectangle {
            x: 16
            y: 40
            width: 120
            height: 24
            color: Theme.colorBlack
            border.color: Theme.colorOrange
            Label {
                objectName: "insertKeyName"
                width: Math.min(implicitWidth, parent.width - 8)
                anchors.centerIn: parent
                text: insertMask.keyName
            }
        }
        TextButton {
            id: insertOk
            objectName: "insertKeyOk"
            x: parent.width - width - 16
            y: 40
            text: insertMask.okText
            // Every key is one to insert: Tab and Esc do not leave.
            capturing: true
            onClicked: insertMask.accepted(insertOk.clickKey)
        }
    }
}
