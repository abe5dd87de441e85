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
    // Key shown in the insert-key dialog; kept between uses.
    property string insertName: ""

    readonly property var macroNames: macros.names
    readonly property var actions: macros.actions
    property alias recordTimer: timer
    readonly property PopupMenu macroMenu: macroPopup
    readonly property PopupMenu actionMenu: actionPopup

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
        const times = repeat === undefined ? macros.repeat : repeat;
        return actionList === actions ? macros.deCodeShown(times)
                                      : macros.deCode(actionList, times);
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
        nameBox.endNameEdit();
        actionBox.endDelayEdit();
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
            actionBox.view.positionViewAtBeginning();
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

    MacroNameList {
        id: nameBox
        editor: editor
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

    MacroActionList {
        id: actionBox
        editor: editor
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
        id: macroPopup
        objectName: "macroMenu"
        width: 100
        z: 2
        texts: [editor.macroEditorLang[MacroText.MenuDelete], editor.macroEditorLang[MacroText.Import],
            editor.macroEditorLang[MacroText.Export]]
        onChosen: (index) => editor.macroMenuCmd(index)
    }

    PopupMenu {
        id: actionPopup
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

    MacroInsertKeyDialog {
        anchors.fill: parent
        z: 3
        visible: editor.isInsertting
        title: editor.macroEditorLang[MacroText.InsertKey]
        okText: editor.macroEditorLang[MacroText.Ok]
        keyName: editor.insertName
        onAccepted: (byKey) => editor.confirmInsert(byKey)
    }
}
