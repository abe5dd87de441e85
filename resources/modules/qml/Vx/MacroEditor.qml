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

    // The macros by name, and the key names the actions are recorded and encoded with: the
    // screen gives them, though the editor works on Session.macros, which has both.
    required property MacroLibrary library
    required property KeyCodeString keyNames
    required property var macroEditorLang

    readonly property MacroArea macros: Session.macros
    readonly property bool isInputting: macros.recorder.recording
    // The insert-key dialog shows.
    property bool isInsertting: false
    // Selected macro and action, −1 for none.
    readonly property int currentMacro: macros.current
    readonly property int currentAction: macros.selectedAction
    // 10-ms ticks since the last recorded action.
    property int tickCount: 0
    // Key shown in the insert-key dialog; kept between uses.
    readonly property string insertName: macros.insertName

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

    onCloseRequested: {
        stopRecord();
        visible = false;
        macroEditorFocus();
        closed();
    }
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

    // A key event while the insert-key dialog is open.
    function detectInput(isDown: bool, usbCode: int) {
        if (isInsertting)
            macros.insertInput(usbCode);
    }

    function macroEditorFocus() {
        nameBox.endNameEdit();
        actionBox.endDelayEdit();
        timesInput.closeFocus();
        macroMenu.close();
        actionMenu.close();
    }

    function newMacro() {
        macroEditorFocus();
        const name = macros.newMacro();
        if (name !== "")
            announced(ControlNames.macroAdded.arg(name));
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

    // What the area saves, renames and deletes goes on to the screen, which re-sends the macro to
    // the buttons that run it; a refusal is shown for a while.
    Component.onCompleted: {
        macros.macroSaved.connect(editor.modifyMacroData);
        macros.macroRenamed.connect(editor.modifyMacroName);
        macros.macroDeleted.connect(editor.deleteMacro);
        macros.refusedText.connect(editor.refused);
    }

    Binding {
        target: editor.macros
        property: "texts"
        value: editor.macroEditorLang
    }
    Binding {
        target: editor.macros
        property: "spokenForms"
        value: [ControlNames.delay, ControlNames.keyDown, ControlNames.keyUp]
    }
    Binding {
        target: editor.macros.recorder
        property: "recordDelays"
        value: delaySwitch.isSelect
    }
    // Times shows the repeat count, whoever changed it.
    Binding {
        target: timesInput
        property: "textValue"
        value: String(editor.macros.repeat)
    }

    Connections {
        target: editor.macros
        function onLoaded() {
            actionBox.view.positionViewAtBeginning();
        }
    }

    onIsInputtingChanged: {
        if (isInputting)
            tickCount = 0;
        announced(isInputting ? ControlNames.recording : ControlNames.recordingStopped);
    }

    // Keys typed into a text field (a name, a delay, Times, or any other) are not recorded.
    Window.onActiveFocusItemChanged: {
        const item = Window.activeFocusItem;
        if (isInputting && (item instanceof TextInput || item instanceof TextEdit))
            stopRecord();
    }

    Timer {
        id: timer
        interval: MacroRules.tickMs
        repeat: true
        running: editor.isInputting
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
            onClicked: {
                editor.macroEditorFocus();
                editor.macros.deleteCurrent();
            }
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
        onChosen: (index) => {
            editor.macroEditorFocus();
            editor.macros.menuCommand(index);
        }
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
        onChosen: (index) => {
            actionPopup.close();
            editor.isInsertting = editor.macros.actionCommand(index);
        }
    }

    // ---- Insert-key dialog over the panel's own mask ----------------------------------------

    MacroInsertKeyDialog {
        anchors.fill: parent
        z: 3
        visible: editor.isInsertting
        title: editor.macroEditorLang[MacroText.InsertKey]
        okText: editor.macroEditorLang[MacroText.Ok]
        keyName: editor.insertName
        onAccepted: (byKey) => {
            editor.isInsertting = false;
            editor.macros.confirmInsert(PressKeys.codeOf(byKey));
        }
    }
}
