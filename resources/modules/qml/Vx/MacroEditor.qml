pragma ComponentBehavior: Bound

import QtQuick
import Meridax.Pages
import "../common"
import "../state"

// The macro editor: the macros by name on the left (New, Delete, rename in place, Import,
// Export), the actions of the selected macro on the right (record, insert, delete, edit a delay),
// its repeat count and the switch that records delays. The macros, their files and the recording
// are Session.macros; every change is saved to the macro's file at once and announced, so that the
// main screen re-sends the macro to the buttons that run it.
DialogFrame {
    id: editor

    // The macros by name, and the key names the actions are recorded and encoded with.
    required property MacroLibrary library
    required property KeyCodeString keyNames
    required property var macroEditorLang

    readonly property MacroArea macros: Session.macros
    readonly property bool isInputting: macros.recorder.recording
    property bool isInsertting: false
    // Selected macro and action, −1 for none.
    readonly property int currentMacro: macros.current
    readonly property int currentAction: macros.selectedAction
    // 10-ms ticks since the last recorded action.
    property int tickCount: 0
    // Row whose name or delay is being edited, −1 for none.
    property int editName: -1
    property int editDelay: -1
    // Key shown in the insert-key dialog; kept between uses.
    property string insertName: ""

    readonly property var macroNames: macros.names
    readonly property var actions: macros.actions
    property alias recordTimer: timer

    readonly property int maxMacros: MacroRules.maxMacros
    readonly property int maxBytes: MacroRules.budget

    signal deleteMacro(var macroName)
    signal modifyMacroName(var oldMacroName, var newMacroName)
    signal modifyMacroData(var macroName)
    // The panel was closed.
    signal closed()
    // Something asked for was not done; text says why (the screen shows it for a while).
    signal refused(string text)
    // Something happened that a screen reader should say (a recording started, a macro added).
    signal announced(string text)

    width: 640
    height: 448
    // Above the key assignment dialog, from which it can be opened.
    z: 1
    title: macroEditorLang[MacroText.Title]
    closeImagePage: "macros"
    closeObjectName: "macroEditorClose"

    onCloseRequested: editor.closePanel()
    onBackgroundPressed: editor.macroEditorFocus()

    // ---- Functions the main screen and the other pages call ---------------------------------

    // Loads a macro, encodes it and sends it to the mouse as the macro of slot index.
    function sendMacro(index: int, macroName: string) {
        macros.sendMacro(index, macroName);
    }

    // The bytes of an action list; the repeat count is the Times shown unless given.
    function deCode(actionList: var, repeat: var): var {
        return macros.deCode(actionList, repeat === undefined ? macros.repeat : repeat);
    }

    // The encoded length of the current actions in bytes.
    function recordCount(): int {
        return macros.encodedSize();
    }

    // A key event while recording.
    function detectKeyboard(isDown: bool, usbCode: int) {
        tickCount = macros.recordKey(isDown, usbCode, tickCount);
    }

    // A key event while the insert-key dialog is open: keys only, no mouse buttons (their codes
    // are from the left button's on).
    function detectInput(isDown: bool, usbCode: int) {
        const name = isInsertting && usbCode < SettingTable.leftClick
                   ? editor.keyNames.keycodeTostr(usbCode) : "";
        if (name === "")
            return;
        if (usbCode !== d.insertCode) {
            d.insertCode = usbCode;
            d.nameBeforeInsertCode = insertName;
        }
        insertName = name;
    }

    function macroEditorFocus() {
        endNameEdit();
        endDelayEdit();
        timesInput.closeFocus();
        macroMenu.close();
        actionMenu.close();
    }

    // An action as a screen reader says it: "A down", "A up", "Delay 55 ms".
    function spokenAction(type: int, info: string): string {
        if (type === 0)
            return ControlNames.delay.arg(info);
        return (type === 1 || type === 3 ? ControlNames.keyDown : ControlNames.keyUp).arg(info);
    }

    function newMacro() {
        macroEditorFocus();
        const name = macros.newMacro();
        if (name !== "")
            announced(ControlNames.macroAdded.arg(name));
    }

    function macroMenuCmd(cmd: int) {
        macroEditorFocus();
        if (cmd === 0)
            macros.deleteCurrent();
        else if (cmd === 1)
            macros.importMacro();
        else if (cmd === 2)
            macros.exportCurrent();
    }

    function startNameEdit(index: int) {
        macroEditorFocus();
        // What is typed into the name must not be recorded.
        stopRecord();
        editName = index;
        nameEditor.text = macros.name(index);
        nameEditor.forceActiveFocus();
        nameEditor.selectAll();
    }

    // Ends a rename; the macros refuse a name they cannot take, saying why.
    function endNameEdit() {
        if (editName < 0)
            return;
        const position = editName;
        // Ended with the keys: the focus goes back to the macro renamed, not out of the list.
        if (nameEditor.activeFocus)
            Qt.callLater(() => nameList.forceActiveFocus(Qt.OtherFocusReason)); // qmllint disable type
        editName = -1;
        nameEditor.focus = false;
        macros.rename(position, nameEditor.text);
    }

    // Start or Stop Record; `byKey` is the key that pressed the button (0 for the pointer). The
    // capture sees that key too, but it is not part of the recording.
    function toggleRecord(byKey: int) {
        if (!isInputting)
            macroEditorFocus();
        macros.toggleRecord(PressKeys.codeOf(byKey));
    }

    // Ends recording and saves what was recorded. Nothing recorded keeps the macro as it was.
    function stopRecord() {
        macros.stopRecord();
    }

    function actionMenuCmd(cmd: int) {
        actionMenu.close();
        if (cmd === 0) {
            macros.removeAction();
        } else if (cmd !== 2) {
            macros.insertAction(cmd);
        } else if (macros.checkRoom()) {
            d.insertCode = -1;
            isInsertting = true;
        }
    }

    // OK of the insert-key dialog: a press and a release of the shown key. `byKey` is the key
    // that pressed OK (0 for the pointer): the capture sees that key as well, and may show it
    // before OK acts, but it is not the key to insert.
    function confirmInsert(byKey: int) {
        if (d.insertCode >= 0 && d.insertCode === PressKeys.codeOf(byKey))
            insertName = d.nameBeforeInsertCode;
        isInsertting = false;
        macros.insertKey(insertName);
    }

    function startDelayEdit(index: int) {
        macroEditorFocus();
        stopRecord();
        editDelay = index;
        macros.selectedAction = index;
        delayEditor.text = String(actions.get(index).info);
        delayEditor.forceActiveFocus();
        delayEditor.selectAll();
    }

    function endDelayEdit() {
        if (editDelay < 0)
            return;
        const position = editDelay;
        editDelay = -1;
        delayEditor.focus = false;
        macros.setDelayText(position, delayEditor.text);
    }

    function closePanel() {
        stopRecord();
        visible = false;
        macroEditorFocus();
        closed();
    }

    QtObject {
        id: d

        // The key the insert-key dialog showed last, and the name it showed before that key.
        property int insertCode: -1
        property string nameBeforeInsertCode: ""
    }

    Connections {
        target: editor.macros
        function onRefused(refusal: int, english: string) {
            const text = editor.macroEditorLang[refusal];
            editor.refused(text === undefined || text === null || String(text) === ""
                           ? english : String(text));
        }
        function onMacroSaved(name: string) {
            editor.modifyMacroData(name);
        }
        function onMacroRenamed(oldName: string, newName: string) {
            editor.modifyMacroName(oldName, newName);
        }
        function onMacroDeleted(name: string) {
            editor.deleteMacro(name);
        }
        function onRepeatChanged() {
            timesInput.textValue = String(editor.macros.repeat);
        }
        function onLoaded() {
            actionList.positionViewAtBeginning();
        }
    }

    Connections {
        target: editor.macros.recorder
        function onRecordingChanged() {
            if (editor.isInputting) {
                editor.tickCount = 0;
                timer.start();
            } else {
                timer.stop();
            }
            editor.announced(editor.isInputting ? ControlNames.recording
                                                : ControlNames.recordingStopped);
        }
    }

    Binding {
        target: editor.macros.recorder
        property: "recordDelays"
        value: delaySwitch.isSelect
    }

    // Keys typed into a text field (a name, a delay, Times, or any other) are not recorded.
    Connections {
        target: editor.Window.window
        enabled: editor.isInputting
        function onActiveFocusItemChanged() {
            const item = editor.Window.activeFocusItem;
            if (item instanceof TextInput || item instanceof TextEdit)
                editor.stopRecord();
        }
    }

    Timer {
        id: timer
        interval: MacroRules.tickMs
        repeat: true
        onTriggered: editor.tickCount++
    }

    // ---- Layout -----------------------------------------------------------------------------

    // ---- Macro names ------------------------------------------------------------------------

    Label {
        x: 16
        y: 52
        width: nameBox.width
        height: 20
        verticalAlignment: Text.AlignVCenter
        color: Theme.colorGray2
        text: editor.macroEditorLang[MacroText.MacroName]
    }

    Rectangle {
        id: nameBox
        objectName: "macroListArea"
        x: 16
        y: 76
        width: 200
        height: 27 * 12
        color: Theme.colorBlack

        // The empty part of the list: a right click opens the macro menu for importing.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onPressed: (mouse) => {
                editor.macroEditorFocus();
                if (mouse.button === Qt.RightButton)
                    macroMenu.openAt(nameBox, mouse.x, mouse.y);
            }
        }

        ListView {
            id: nameList
            objectName: "macroList"
            width: parent.width - 10
            height: parent.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: editor.macroNames

            activeFocusOnTab: true
            Keys.onUpPressed: editor.macros.select(Math.max(0, editor.currentMacro - 1))
            Keys.onDownPressed: editor.macros.select(Math.min(count - 1, editor.currentMacro + 1))
            Keys.onDeletePressed: editor.macroMenuCmd(0)
            Keys.onPressed: (event) => {
                if (event.key === Qt.Key_F2 && editor.currentMacro >= 0) {
                    editor.startNameEdit(editor.currentMacro);
                    event.accepted = true;
                } else if (macroMenu.opensOn(event)) {
                    // On the selected macro, or on the list for importing into an empty one.
                    macroMenu.openFromKeys(nameList.itemAtIndex(editor.currentMacro) ?? nameBox);
                    event.accepted = true;
                }
            }
            Accessible.role: Accessible.List
            Accessible.name: editor.macroEditorLang[MacroText.MacroName]
            // The macro walked to, read after the name as the list takes the focus.
            Accessible.description: editor.currentMacro >= 0
                                    && editor.currentMacro < editor.macroNames.count
                ? String(editor.macroNames.get(editor.currentMacro).textValue) : ""

            delegate: Rectangle {
                id: nameRow
                required property int index
                required property string textValue
                objectName: "macroRow" + index
                width: ListView.view.width
                height: 27
                color: index === editor.currentMacro || nameArea.containsMouse
                       ? Theme.colorOrange : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: textValue
                Accessible.selected: index === editor.currentMacro
                // As the actions: the macro walked to holds the list's focus.
                focus: index === editor.currentMacro

                Label {
                    x: 16
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    visible: editor.editName !== nameRow.index
                    text: nameRow.textValue
                }
                MouseArea {
                    id: nameArea
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onPressed: (mouse) => {
                        if (editor.editName !== nameRow.index)
                            editor.macroEditorFocus();
                        editor.macros.select(nameRow.index);
                        if (mouse.button === Qt.RightButton)
                            macroMenu.openAt(nameArea, mouse.x, mouse.y);
                    }
                    onDoubleClicked: (mouse) => {
                        if (mouse.button === Qt.LeftButton)
                            editor.startNameEdit(nameRow.index);
                    }
                }
            }
        }

        ScrollBar {
            x: parent.width - width - 1
            height: parent.height
            view: nameList
            step: 27
        }

        TextInput {
            id: nameEditor
            objectName: "macroNameEditor"
            x: 16
            y: 27 * editor.editName - nameList.contentY
            width: nameList.width - 24
            height: 27
            visible: editor.editName >= 0
            maximumLength: 64
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            clip: true
            font: Theme.fontNormal
            color: Theme.fontColor
            selectionColor: Theme.colorGray1
            selectedTextColor: Theme.fontColor
            Keys.onReturnPressed: editor.endNameEdit()
            Keys.onEnterPressed: editor.endNameEdit()
            Accessible.role: Accessible.EditableText
            Accessible.name: editor.macroEditorLang[MacroText.MacroName]
            // Focus going anywhere else ends the edit too.
            onActiveFocusChanged: {
                if (!activeFocus)
                    editor.endNameEdit();
            }
        }
    }

    Row {
        x: nameBox.x
        y: nameBox.y + nameBox.height + 12
        spacing: 8
        TextButton {
            objectName: "macroNew"
            text: editor.macroEditorLang[MacroText.New]
            onClicked: editor.newMacro()
        }
        TextButton {
            objectName: "macroDelete"
            text: editor.macroEditorLang[MacroText.Delete]
            onClicked: editor.macroMenuCmd(0)
        }
    }

    // ---- Actions ----------------------------------------------------------------------------

    Label {
        x: actionBox.x
        y: 52
        width: actionBox.width
        height: 20
        verticalAlignment: Text.AlignVCenter
        color: Theme.colorGray2
        text: editor.macroEditorLang[MacroText.Action]
    }

    Rectangle {
        id: actionBox
        objectName: "actionListArea"
        x: 232
        y: 76
        width: 392
        height: 27 * 12
        color: Theme.colorBlack

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            onPressed: (mouse) => {
                editor.macroEditorFocus();
                if (mouse.button === Qt.RightButton && editor.currentMacro >= 0) {
                    editor.macros.selectedAction = -1;
                    actionMenu.openAt(actionBox, mouse.x, mouse.y);
                }
            }
        }

        ListView {
            id: actionList
            objectName: "actionList"
            width: parent.width - 10
            height: parent.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: editor.actions
            // What is recorded is followed to the end, once the list has taken the new rows.
            onCountChanged: {
                if (editor.isInputting)
                    Qt.callLater(actionList.positionViewAtEnd);
            }

            activeFocusOnTab: true
            Keys.onUpPressed: editor.macros.selectedAction = Math.max(0, editor.currentAction - 1)
            Keys.onDownPressed: editor.macros.selectedAction = Math.min(count - 1, editor.currentAction + 1)
            Keys.onDeletePressed: editor.actionMenuCmd(0)
            // On the selected action, or with none selected as on the empty area (inserting at
            // the end).
            Keys.onPressed: (event) => {
                if (editor.currentMacro < 0 || !actionMenu.opensOn(event))
                    return;
                actionMenu.openFromKeys(actionList.itemAtIndex(editor.currentAction) ?? actionBox);
                event.accepted = true;
            }
            // Enter edits a delay as a double click does.
            Keys.onReturnPressed: {
                if (editor.currentAction >= 0 && editor.actions.get(editor.currentAction).type === 0)
                    editor.startDelayEdit(editor.currentAction);
            }
            Keys.onEnterPressed: {
                if (editor.currentAction >= 0 && editor.actions.get(editor.currentAction).type === 0)
                    editor.startDelayEdit(editor.currentAction);
            }
            Accessible.role: Accessible.List
            Accessible.name: editor.macroEditorLang[MacroText.Action]
            // The action walked to, read after the name as the list takes the focus.
            Accessible.description: editor.currentAction >= 0
                                    && editor.currentAction < editor.actions.count
                ? editor.spokenAction(editor.actions.get(editor.currentAction).type,
                                      editor.actions.get(editor.currentAction).info)
                : ""

            delegate: Rectangle {
                id: actionRow
                required property int index
                required property int type
                required property string info
                objectName: "actionRow" + index
                width: ListView.view.width
                height: 27
                color: index === editor.currentAction || actionArea.containsMouse
                       ? Theme.colorOrange : "transparent"
                Accessible.role: Accessible.ListItem
                Accessible.name: editor.spokenAction(actionRow.type, actionRow.info)
                Accessible.selected: index === editor.currentAction
                // The action walked to holds the list's focus, so that a screen reader reads it as
                // the keys reach it; the keys still go to the list.
                focus: index === editor.currentAction

                Label {
                    x: 16
                    width: 40
                    anchors.verticalCenter: parent.verticalCenter
                    text: actionRow.index
                    color: Theme.colorGray2
                }
                Image {
                    x: 64
                    anchors.verticalCenter: parent.verticalCenter
                    source: Theme.skinImage("macros", ["delay", "keyDown", "keyUp", "mouseDown",
                                                       "mouseUp"][actionRow.type] || "delay")
                }
                Label {
                    id: actionText
                    objectName: "actionText" + actionRow.index
                    x: 96
                    width: parent.width - x - 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: editor.editDelay !== actionRow.index
                    text: actionRow.type === 0 ? actionRow.info + " ms" : actionRow.info
                }
                MouseArea {
                    id: actionArea
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onPressed: (mouse) => {
                        if (editor.editDelay !== actionRow.index)
                            editor.macroEditorFocus();
                        editor.macros.selectedAction = actionRow.index;
                        if (mouse.button === Qt.RightButton)
                            actionMenu.openAt(actionArea, mouse.x, mouse.y);
                    }
                    onDoubleClicked: (mouse) => {
                        if (mouse.button === Qt.LeftButton && actionRow.type === 0)
                            editor.startDelayEdit(actionRow.index);
                    }
                }
            }
        }

        ScrollBar {
            x: parent.width - width - 1
            height: parent.height
            view: actionList
            step: 27
        }

        TextInput {
            id: delayEditor
            objectName: "delayEditor"
            x: 96
            y: 27 * editor.editDelay - actionList.contentY
            width: 120
            height: 27
            visible: editor.editDelay >= 0
            maximumLength: SettingTable.macroDigits
            validator: IntValidator {
                bottom: SettingTable.macroDelay.from
                top: SettingTable.macroDelay.to
            }
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            font: Theme.fontNormal
            color: Theme.fontColor
            selectionColor: Theme.colorGray1
            selectedTextColor: Theme.fontColor
            Keys.onReturnPressed: editor.endDelayEdit()
            Keys.onEnterPressed: editor.endDelayEdit()
            Accessible.role: Accessible.EditableText
            Accessible.name: editor.macroEditorLang[MacroText.Delay]
            onActiveFocusChanged: {
                if (!activeFocus)
                    editor.endDelayEdit();
            }
        }
    }

    Row {
        x: actionBox.x
        y: actionBox.y + actionBox.height + 12
        height: 24
        spacing: 16

        TextButton {
            id: recordButton
            objectName: "recordButton"
            width: 112
            highlighted: editor.isInputting
            capturing: editor.isInputting
            text: editor.isInputting ? editor.macroEditorLang[MacroText.StopRecord]
                                     : editor.macroEditorLang[MacroText.StartRecord]
            onClicked: editor.toggleRecord(recordButton.clickKey)
        }
        Label {
            width: Math.min(implicitWidth, 96)
            anchors.verticalCenter: parent.verticalCenter
            text: editor.macroEditorLang[MacroText.Times]
        }
        Rectangle {
            width: 56
            height: 24
            color: Theme.colorBlack
            border.color: Theme.colorGray1
            RectInput {
                id: timesInput
                objectName: "macroTimes"
                label: editor.macroEditorLang[MacroText.Times]
                anchors.centerIn: parent
                minValue: SettingTable.macroTimes.from
                maxValue: SettingTable.macroTimes.to
                textValue: String(editor.macros.repeat)
                // A macro runs at least once: an empty or zero Times is 1.
                onEndInputSignal: {
                    editor.macros.setRepeatText(timesInput.textValue);
                    timesInput.textValue = String(editor.macros.repeat);
                }
                Component.onCompleted: txtInput.maximumLength = SettingTable.macroDigits
            }
        }
        CheckBox {
            id: delaySwitch
            objectName: "delaySwitch"
            anchors.verticalCenter: parent.verticalCenter
            maximumTextWidth: 96
            textValue: editor.macroEditorLang[MacroText.Delay]
        }
    }

    // ---- Menus ------------------------------------------------------------------------------

    PopupMenu {
        id: macroMenu
        objectName: "macroMenu"
        width: 100
        z: 2
        texts: [editor.macroEditorLang[MacroText.MenuDelete], editor.macroEditorLang[MacroText.Import],
            editor.macroEditorLang[MacroText.Export]]
        onChosen: (index) => editor.macroMenuCmd(index)
    }

    PopupMenu {
        id: actionMenu
        objectName: "actionMenu"
        width: 140
        z: 2
        texts: [editor.macroEditorLang[MacroText.MenuDelete],
            editor.macroEditorLang[MacroText.InsertDelay], editor.macroEditorLang[MacroText.InsertKey],
            editor.macroEditorLang[MacroText.InsertLeftKey],
            editor.macroEditorLang[MacroText.InsertMiddleKey],
            editor.macroEditorLang[MacroText.InsertRightKey]]
        onChosen: (index) => editor.actionMenuCmd(index)
    }

    // ---- Insert-key dialog over the panel's own mask ----------------------------------------

    Rectangle {
        id: insertMask
        anchors.fill: parent
        z: 3
        color: Qt.rgba(0, 0, 0, 0x90 / 255)
        visible: editor.isInsertting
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
            Accessible.name: editor.macroEditorLang[MacroText.InsertKey]

            Rectangle {
                width: parent.width
                height: 24
                color: Theme.colorBlack
                Label {
                    x: 8
                    width: parent.width - 16
                    anchors.verticalCenter: parent.verticalCenter
                    text: editor.macroEditorLang[MacroText.InsertKey]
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
                    text: editor.insertName
                }
            }
            TextButton {
                id: insertOk
                objectName: "insertKeyOk"
                x: parent.width - width - 16
                y: 40
                text: editor.macroEditorLang[MacroText.Ok]
                // Every key is one to insert: Tab and Esc do not leave.
                capturing: true
                onClicked: editor.confirmInsert(insertOk.clickKey)
            }
        }
    }
}
