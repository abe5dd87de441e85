pragma ComponentBehavior: Bound

import QtQuick
import "../common"

// Asks before a backup of everything is restored, with what the restore would change: the names
// it adds and those it replaces, each under its heading, and how many it leaves alone. Restore
// asks for the restore (accepted), Cancel or Esc closes (canceled). Opened with the focus on
// Cancel, so that Enter alone changes nothing.
DialogFrame {
    id: dialog

    // The texts of the language group "backup".
    required property var backupLang
    // The preview of the bridge's chooseRestore(): [{ kind, name, action }].
    property var changes: []
    // The backup the preview is of.
    property string file: ""

    // The changes that are not "keep", under a heading row for each action that has any.
    readonly property var rows: {
        const out = [];
        for (const [action, heading] of [["add", BackupText.Added], ["replace", BackupText.Replaced]]) {
            const names = (changes || []).filter(c => c.action === action).map(c => String(c.name));
            if (names.length > 0)
                out.push({ heading: true, text: String(backupLang[heading]) },
                         ...names.map(name => ({ heading: false, text: name })));
        }
        return out;
    }
    readonly property int leftAlone: (changes || []).filter(c => c.action === "keep").length

    signal canceled()
    signal accepted()

    function show() {
        visible = true;
        cancelButton.forceActiveFocus();
    }

    width: 460
    height: titleHeight + 12 + list.height + 8 + 20 + 12 + 25 + 8
    border.width: 0
    titleHeight: 30
    titleFont: Theme.fontNormalBold
    title: backupLang[BackupText.RestoreTitle]

    onCloseRequested: dialog.canceled()

    ListView {
        id: list
        objectName: "restoreChanges"
        x: 16
        y: dialog.titleHeight + 12
        width: parent.width - 32
        // At most twelve rows show; the list scrolls past them.
        height: Math.min(12, count) * 20
        clip: true
        model: dialog.rows
        boundsBehavior: Flickable.StopAtBounds
        activeFocusOnTab: count > 12

        Accessible.role: Accessible.List
        Accessible.name: dialog.title

        delegate: Label {
            required property var modelData
            x: modelData.heading ? 0 : 16
            width: list.width - x
            height: 20
            verticalAlignment: Text.AlignVCenter
            text: modelData.text
            font: modelData.heading ? Theme.fontNormalBold : Theme.fontNormal
        }
    }

    Label {
        objectName: "restoreLeftAlone"
        x: 16
        y: list.y + list.height + 8
        width: parent.width - 32
        height: 20
        verticalAlignment: Text.AlignVCenter
        text: dialog.backupLang[BackupText.LeftAlone] + ": " + dialog.leftAlone
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        spacing: 16

        TextButton {
            id: cancelButton
            objectName: "restoreCancel"
            width: 120
            height: 25
            text: dialog.backupLang[BackupText.Cancel]
            onClicked: dialog.canceled()
        }
        TextButton {
            objectName: "restoreOk"
            width: 120
            height: 25
            text: dialog.backupLang[BackupText.RestoreButton]
            onClicked: dialog.accepted()
        }
    }
}
