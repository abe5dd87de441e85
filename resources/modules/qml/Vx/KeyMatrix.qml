pragma ComponentBehavior: Bound

import QtQuick
import Meridax.Pages
import "../common"
import "../state"

// The key function panel: one row per button with the text of its assignment, and an icon that
// restores the factory assignments. The assignments are the button assignment's (Session.keys):
// modKeys are those shown, which the key assignment dialog's edits change and the Save button
// sends, modKeys_tmp their factory copy.
Rectangle {
    id: panel

    // Shown differs from saved.
    readonly property bool isSave: Session.keys.dirty
    required property var keyMatrixLang
    readonly property var modKeys: Session.keys.entries
    readonly property var modKeys_tmp: Session.keys.factoryEntries

    // The buttons the mouse picture shows, and the one selected there.
    required property int keyCount
    required property int selectKey
    // The texts of entries (they name the assignment's entries).
    required property KeyEntries entries

    signal enterBtn(int index)
    signal leaveBtn(int index)
    signal clickBtn(int index)
    // The restore icon gave button `slot` its factory macro `name`: it goes to the mouse at once.
    signal factoryMacroRestored(int slot, string name)

    readonly property int rows: Math.max(0, Math.min(14, panel.keyCount))

    width: 232
    height: 40 + 26 * rows + 6
    color: Theme.colorBlack

    // Reads the assignment of the current profile (the factory profile when isRecovery) and its
    // factory copy; sends it when isSendData.
    function init(isSendData: bool, isRecovery: bool) {
        Session.keys.load(isRecovery);
        if (isSendData)
            Session.keys.send();
    }

    Component.onCompleted: Session.keys.factoryMacroRestored.connect(panel.factoryMacroRestored)

    Label {
        x: 8
        y: 12
        width: restoreIcon.x - x - 8
        text: panel.keyMatrixLang[KeyMatrixText.Title]
        font: Theme.fontNormalBold
    }
    IconButton {
        id: restoreIcon
        objectName: "keyMatrixRestore"
        x: parent.width - 8 - width
        y: 12
        page: "mouse"
        image: "back"
        name: ControlNames.keysReset
        // Every button back to its factory assignment.
        onClicked: Session.keys.restoreFactory()
    }

    Column {
        x: 8
        y: 40
        Repeater {
            model: Session.keys.entries
            delegate: Rectangle {
                id: row
                required property int index
                required property string keyText
                visible: index < panel.rows
                objectName: "keyRow" + index
                width: 216
                height: 26
                color: rowArea.containsMouse || panel.selectKey === index
                       ? Theme.colorOrange : "transparent"

                // Tab reaches each row; Space or Enter opens it as a click does.
                activeFocusOnTab: true
                Keys.onSpacePressed: panel.clickBtn(row.index)
                Keys.onReturnPressed: panel.clickBtn(row.index)
                Keys.onEnterPressed: panel.clickBtn(row.index)
                // The arrows walk the rows.
                Keys.onUpPressed: {
                    const previous = row.nextItemInFocusChain(false);
                    if (previous && previous.objectName.startsWith("keyRow"))
                        previous.forceActiveFocus(Qt.BacktabFocusReason);
                }
                Keys.onDownPressed: {
                    const next = row.nextItemInFocusChain(true);
                    if (next && next.objectName.startsWith("keyRow"))
                        next.forceActiveFocus(Qt.TabFocusReason);
                }
                Accessible.role: Accessible.Button
                Accessible.name: keyLabel.text + " " + row.keyText
                Accessible.onPressAction: panel.clickBtn(row.index)

                Label {
                    id: keyLabel
                    x: 8
                    width: 68
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.index < 8 ? panel.keyMatrixLang[KeyMatrixText.Key] + " "
                                          + (row.index + 1) : ""
                    color: Theme.colorGray2
                }
                Label {
                    objectName: "keyText" + row.index
                    x: 80
                    width: parent.width - x - 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.keyText
                }
                MouseArea {
                    id: rowArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: panel.enterBtn(row.index)
                    onExited: panel.leaveBtn(row.index)
                    onClicked: panel.clickBtn(row.index)
                }
                FocusRing {
                    control: row
                }
            }
        }
    }
}
