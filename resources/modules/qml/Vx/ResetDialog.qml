import QtQuick
import "../common"

// The dialog that asks before the active profile is reset to the factory settings: Cancel closes
// it (so does Esc), OK asks for the reset.
DialogFrame {
    id: dialog

    // The texts of the language group "main".
    required property var mainLang

    signal canceled()
    signal accepted()

    width: 427
    height: 102
    border.width: 0
    titleHeight: 30
    titleFont: Theme.fontNormalBold
    title: mainLang[MainText.Reset]

    onCloseRequested: dialog.canceled()

    Label {
        x: 16
        y: dialog.titleHeight + 12
        width: parent.width - 32
        text: dialog.mainLang[MainText.ResetFactory]
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        spacing: 16

        TextButton {
            objectName: "resetCancel"
            width: 88
            height: 25
            text: dialog.mainLang[MainText.Cancel]
            onClicked: dialog.canceled()
        }
        TextButton {
            objectName: "resetOk"
            width: 88
            height: 25
            text: dialog.mainLang[MainText.Ok]
            onClicked: dialog.accepted()
        }
    }
}
