pragma ComponentBehavior: Bound

import QtQuick
import Meridax.Pages
import "../common"
import "../state"

// The key function panel: one row per button with the text of its assignment, and an icon that
// restores the factory assignments. It keeps the working key matrix (modKeys), which the main
// screen changes with the key assignment dialog's edits and the Save button sends, and the
// factory copy (modKeys_tmp).
Rectangle {
    id: panel

    property bool isSave: false
    required property var keyMatrixLang
    property alias modKeys: modKeysModel
    property alias modKeys_tmp: modKeysTmpModel

    // The buttons the mouse picture shows, and the one selected there.
    required property int keyCount
    required property int selectKey
    // The texts of entries, and the fire periods of the guns in gun slots 1 to 3, which go out
    // with the matrix.
    required property KeyEntries entries
    required property var gunPeriods

    signal enterBtn(int index)
    signal leaveBtn(int index)
    signal clickBtn(int index)
    // The restore icon gave button `slot` its factory macro `name`: it goes to the mouse at once.
    signal factoryMacroRestored(int slot, string name)

    readonly property int rows: Math.max(0, Math.min(14, panel.keyCount))

    width: 232
    height: 40 + 26 * rows + 6
    color: Theme.colorBlack

    // Loads the working matrix from the current profile (the factory profile when isRecovery)
    // and the factory copy; sends the working matrix when isSendData.
    function init(isSendData: bool, isRecovery: bool) {
        for (let j = 0; j < 16; ++j) {
            d.fill(modKeysModel, j, Native.bridge.mouseGetKeydefine(j, isRecovery));
            d.fill(modKeysTmpModel, j, Native.bridge.mouseGetKeydefine(j, true));
        }
        if (isSendData)
            modKeysModel.saveData();
    }

    // The restore icon: every button back to its factory assignment. Factory macro entries go to
    // the mouse at once, as a macro chosen in the dialog does.
    function restoreFactory() {
        for (let j = 0; j < 16 && j < modKeysTmpModel.count; ++j) {
            const factory = modKeysTmpModel.get(j);
            d.copyRecord(factory, j);
            if (factory.keyCode0 === 0x04) {
                panel.factoryMacroRestored(factory.keyCode2, factory.keyText);
                Native.bridge.setData(SettingKeys.macroKey(factory.keyCode2), factory.keyText);
            }
        }
        isSave = true;
    }

    QtObject {
        id: d

        // Before the first initUI: the assignments every model ships with.
        readonly property var defaults: [[0x00, 0x00, 0xF0, 0x00], [0x00, 0x00, 0xF1, 0x00],
            [0x00, 0x00, 0xF2, 0x00], [0x00, 0x00, 0xF4, 0x00], [0x00, 0x00, 0xF3, 0x00],
            [0x05, 0x00, 0x01, 0x00], [0x05, 0x00, 0x02, 0x00], [0x00, 0xF0, 0x1E, 0x02],
            [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0, 0],
            [0xFF, 0x00, 0x01, 0x00], [0xFF, 0x00, 0x02, 0x00]]

        // A stored entry as four bytes: missing or unreadable values are 0, others cut to a byte.
        function fill(model: ListModel, index: int, codes: var) {
            const c = [0, 0, 0, 0];
            const list = codes || [];
            for (let k = 0; k < 4 && k < list.length; ++k) {
                const v = parseInt(list[k], 10);
                c[k] = isNaN(v) ? 0 : (v & 0xFF);
            }
            const record = {
                keyCode0: c[0], keyCode1: c[1], keyCode2: c[2], keyCode3: c[3],
                keyText: panel.entries.keyCodeToString(c[0], c[1], c[2], c[3])
            };
            if (index < model.count)
                model.set(index, record);
            else
                model.append(record);
        }

        function copyRecord(from: var, index: int) {
            modKeysModel.set(index, {
                keyCode0: from.keyCode0, keyCode1: from.keyCode1, keyCode2: from.keyCode2,
                keyCode3: from.keyCode3, keyText: from.keyText
            });
        }
    }

    Component.onCompleted: {
        for (let j = 0; j < 16; ++j) {
            d.fill(modKeysModel, j, d.defaults[j]);
            d.fill(modKeysTmpModel, j, d.defaults[j]);
        }
    }

    ListModel {
        id: modKeysModel

        // Sends the working matrix with the fire periods of the guns in gun slots 1 to 3.
        function saveData() {
            const values = [];
            for (let n = 0; n < 16; ++n) {
                const key = get(n);
                values.push(key.keyCode0, key.keyCode1, key.keyCode2, key.keyCode3);
            }
            Native.bridge.mouseSetKeyMatrix(values, true, panel.gunPeriods.slice());
        }

        // True when the selected button is the only one assigned the left click.
        function checkOneLeftKey(): bool {
            let lefts = 0;
            let leftKey = -1;
            for (let n = 0; n < count; ++n) {
                const key = get(n);
                if (key.keyCode0 === 0x00 && key.keyCode2 === SettingTable.leftClick) {
                    ++lefts;
                    leftKey = n;
                }
            }
            return lefts === 1 && panel.selectKey === leftKey;
        }
    }

    ListModel {
        id: modKeysTmpModel
    }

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
        onClicked: panel.restoreFactory()
    }

    Column {
        x: 8
        y: 40
        Repeater {
            model: modKeysModel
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
