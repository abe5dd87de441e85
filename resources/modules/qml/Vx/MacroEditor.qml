pragma ComponentBehavior: Bound

import QtQuick
import "../common"

// The macro editor: the macros by name on the left (New, Delete, rename in place, Import,
// Export), the actions of the selected macro on the right (record, insert, delete, edit a delay),
// its repeat count and the switch that records delays. Every change is saved to the macro's file
// at once and announced, so that the main screen re-sends the macro to the buttons that run it.
// The bytes of a macro come from the program's one encoder (Native.bridge.macroDeCode).
Rectangle {
    id: editor

    property var macroEditorLang: ["Macro Editor", "Macro Name", "New", "Delete", "Action",
        "Stop Record", "Times", "OK", "Start Record", "Delay", "Delete", "Import", "Export",
        "Insert Delay", "Insert Key", "Insert Left Key", "Insert Middle Key", "Insert Right Key",
        "", ""]
    property bool isInputting: false
    property bool isInsertting: false
    // Selected macro and action, −1 for none.
    property int currentMacro: -1
    property int currentAction: -1
    // 10-ms ticks since the last recorded action.
    property int tickCount: 0
    // Row whose name or delay is being edited, −1 for none.
    property int editName: -1
    property int editDelay: -1
    // Key shown in the insert-key dialog; kept between uses.
    property string insertName: ""

    property alias macroNames: names
    property alias actions: actionModel
    property alias recordTimer: timer

    readonly property int maxMacros: 100
    readonly property int maxBytes: 126

    // The key names the actions are recorded and encoded with.
    required property KeyCodeString keyNames

    signal deleteMacro(var macroName)
    signal modifyMacroName(var oldMacroName, var newMacroName)
    signal modifyMacroData(var macroName)
    // The list of macro names, for the key assignment dialog's macro list; isInit when it was read
    // from the store rather than edited.
    signal nameListChanged(var list, bool isInit)
    // The close icon was clicked.
    signal closed()

    width: 640
    height: 448
    // Above the key assignment dialog, from which it can be opened.
    z: 1
    color: Theme.colorGray0
    border.color: Theme.colorGray1

    // ---- Functions the main screen and the other pages call ---------------------------------

    // The selected macro's name; "" for none.
    function currentName(): string {
        return currentMacro >= 0 && currentMacro < names.count
                ? String(names.get(currentMacro).textValue) : "";
    }

    function init() {
        const stored = Native.bridge.getNameList(0) || [];
        const list = [];
        for (let i = 0; i < stored.length; ++i)
            list.push(String(stored[i]));
        if (list.length === 2 && list[1] === "quillmarker")
            list.pop();
        names.clear();
        for (const name of list)
            names.append({ textValue: name });
        currentMacro = -1;
        actionModel.clear();
        nameListChanged(list, true);
    }

    // Loads a macro, encodes it and sends it to the mouse as the macro of slot index. A macro
    // whose file is missing is not sent.
    function sendMacro(index: int, macroName: string) {
        const stored = Native.bridge.loadMacroIni(macroName) || [];
        if (stored.length === 0)
            return;
        const records = [];
        for (let i = 0; i < stored.length - 1; ++i)
            records.push(String(stored[i]));
        const bytes = Native.bridge.macroDeCode(records, stored[stored.length - 1],
                                          editor.keyNames.keyCodeStr);
        Native.bridge.mouseSendMacroData(bytes, index);
    }

    // The bytes of an action list (a list model or an array of {type, info}); the repeat count is
    // the Times shown unless given.
    function deCode(actionList: var, repeat: var): var {
        return Native.bridge.macroDeCode(d.plainActions(actionList),
                                   repeat === undefined ? d.times() : repeat,
                                   editor.keyNames.keyCodeStr);
    }

    // The encoded length of the current actions in bytes.
    function recordCount(): int {
        return deCode(actionModel).length;
    }

    // A key event while recording.
    function detectKeyboard(isDown: bool, usbCode: int) {
        if (!isInputting)
            return;
        const name = editor.keyNames.keycodeTostr(usbCode);
        // A code without a name would be sent as no key.
        if (name === "")
            return;
        const type = usbCode >= 0xF0 ? (isDown ? 3 : 4) : (isDown ? 1 : 2);
        if (recordCount() >= maxBytes) {
            // Full; but the release of a key the macro holds down still goes in when it fits
            // the block, without its delay, so that the macro does not end with the key held.
            if (isDown || !d.isHeld(name, type))
                return;
            actionModel.append({ type: type, info: name });
            if (recordCount() > d.blockBytes)
                actionModel.remove(actionModel.count - 1);
            tickCount = 0;
            actionList.positionViewAtEnd();
            return;
        }
        if (actionModel.count === 0) {
            tickCount = 0;
        } else {
            if (delaySwitch.isSelect)
                actionModel.append({ type: 0, info: String(tickCount * 10) });
            tickCount = 0;
        }
        actionModel.append({ type: type, info: name });
        actionList.positionViewAtEnd();
    }

    // A key event while the insert-key dialog is open: keys only, no mouse buttons.
    function detectInput(isDown: bool, usbCode: int) {
        if (!isInsertting || usbCode >= 0xF0)
            return;
        const name = editor.keyNames.keycodeTostr(usbCode);
        if (name !== "")
            insertName = name;
    }

    function macroEditorFocus() {
        endNameEdit();
        endDelayEdit();
        timesInput.closeFocus();
        macroMenu.visible = false;
        actionMenu.visible = false;
    }

    // Saves the current macro and announces it.
    function autoSave() {
        if (currentMacro < 0)
            return;
        const name = currentName();
        const records = [];
        for (let i = 0; i < actionModel.count; ++i) {
            const action = actionModel.get(i);
            records.push(action.type + "," + action.info);
        }
        const repeat = d.times();
        // A file removed behind the editor's back is written again rather than losing the edit.
        const bridge = Native.bridge;
        if (!bridge.saveMacroIni(name, records, repeat) && bridge.createMacroIni(name, 0))
            bridge.saveMacroIni(name, records, repeat);
        modifyMacroData(name);
    }

    // ---- The macro list ---------------------------------------------------------------------

    function selectMacro(index: int) {
        if (index === currentMacro)
            return;
        stopRecord();
        currentMacro = index;
        loadActions();
    }

    function loadActions() {
        actionModel.clear();
        currentAction = -1;
        if (currentMacro < 0)
            return;
        const stored = Native.bridge.loadMacroIni(currentName()) || [];
        // A missing file: no actions, and Times stays as it is.
        if (stored.length === 0)
            return;
        for (let i = 0; i < stored.length - 1; ++i) {
            const record = String(stored[i]);
            const type = parseInt(record.charAt(0), 10);
            if (type >= 0 && type <= 4)
                actionModel.append({ type: type, info: record.substring(2) });
        }
        const repeat = parseInt(stored[stored.length - 1], 10);
        timesInput.textValue = isNaN(repeat) ? "0" : String(Math.max(0, Math.min(65535, repeat)));
        actionList.positionViewAtBeginning();
    }

    function writeNames() {
        const list = [];
        for (let i = 0; i < names.count; ++i)
            list.push(String(names.get(i).textValue));
        Native.bridge.updataNameList(0, list);
        nameListChanged(list, false);
    }

    function newMacro() {
        macroEditorFocus();
        if (names.count >= maxMacros)
            return;
        const name = d.freeName();
        stopRecord();
        names.append({ textValue: name });
        currentMacro = names.count - 1;
        Native.bridge.createMacroIni(name, 0);
        loadActions();
        writeNames();
    }

    function deleteSelected() {
        macroEditorFocus();
        if (currentMacro < 0)
            return;
        stopRecord();
        const position = currentMacro;
        const name = currentName();
        Native.bridge.deleteMacroIni(name);
        actionModel.clear();
        deleteMacro(name);
        names.remove(position);
        currentMacro = names.count === 0 ? -1 : Math.min(position, names.count - 1);
        loadActions();
        writeNames();
    }

    function importMacro() {
        macroEditorFocus();
        if (names.count >= maxMacros)
            return;
        stopRecord();
        const name = d.freeName();
        const position = currentMacro >= 0 ? currentMacro : names.count;
        // Cancelled: an empty macro of that name. Refused: nothing at all.
        if (!Native.bridge.loadMacroFile(name)) {
            if (Native.bridge.lastImportRefused())
                return;
            Native.bridge.createMacroIni(name, 0);
        }
        names.insert(position, { textValue: name });
        currentMacro = position;
        loadActions();
        writeNames();
    }

    function exportMacro() {
        macroEditorFocus();
        if (currentMacro >= 0)
            Native.bridge.saveMacroFile(currentName());
    }

    function macroMenuCmd(cmd: int) {
        macroMenu.visible = false;
        if (cmd === 0)
            deleteSelected();
        else if (cmd === 1)
            importMacro();
        else if (cmd === 2)
            exportMacro();
    }

    function startNameEdit(index: int) {
        macroEditorFocus();
        editName = index;
        nameEditor.text = String(names.get(index).textValue);
        nameEditor.forceActiveFocus();
        nameEditor.selectAll();
    }

    // Ends a rename. A name already in the list (the unchanged one too), a name that is not a
    // plain file name, and a name whose file exists already are refused.
    function endNameEdit() {
        if (editName < 0)
            return;
        const position = editName;
        const text = nameEditor.text;
        editName = -1;
        nameEditor.focus = false;
        if (position >= names.count || d.hasName(text) || !d.isValidName(text))
            return;
        if ((Native.bridge.loadMacroIni(text) || []).length > 0)
            return;
        const old = String(names.get(position).textValue);
        modifyMacroName(old, text);
        names.setProperty(position, "textValue", text);
        writeNames();
    }

    // ---- Recording --------------------------------------------------------------------------

    function toggleRecord() {
        if (isInputting) {
            stopRecord();
            return;
        }
        macroEditorFocus();
        actionModel.clear();
        currentAction = -1;
        tickCount = 0;
        timer.start();
        isInputting = true;
    }

    function stopRecord() {
        if (!isInputting)
            return;
        timer.stop();
        isInputting = false;
        autoSave();
    }

    // ---- The action list --------------------------------------------------------------------

    function actionMenuCmd(cmd: int) {
        actionMenu.visible = false;
        if (cmd === 0) {
            if (currentAction < 0 || currentAction >= actionModel.count)
                return;
            actionModel.remove(currentAction);
            currentAction = Math.min(currentAction, actionModel.count - 1);
            autoSave();
            return;
        }
        if (recordCount() >= maxBytes)
            return;
        if (cmd === 1) {
            const at = d.hasSelection() ? currentAction : actionModel.count;
            actionModel.insert(at, { type: 0, info: "50" });
            currentAction = at;
            autoSave();
        } else if (cmd === 2) {
            isInsertting = true;
        } else if (cmd >= 3 && cmd <= 5) {
            // Left, middle, right: codes 0xF0, 0xF2, 0xF1.
            const name = editor.keyNames.keycodeTostr([0xF0, 0xF2, 0xF1][cmd - 3]);
            const at = d.appendsAtEnd() ? actionModel.count : currentAction + 1;
            actionModel.insert(at, { type: 3, info: name });
            actionModel.insert(at + 1, { type: 4, info: name });
            currentAction = at + 1;
            autoSave();
        }
    }

    // OK of the insert-key dialog: a press and a release of the shown key.
    function confirmInsert() {
        isInsertting = false;
        if (insertName === "")
            return;
        if (d.appendsAtEnd()) {
            actionModel.append({ type: 1, info: insertName });
            actionModel.append({ type: 2, info: insertName });
            currentAction = actionModel.count - 1;
        } else {
            actionModel.insert(currentAction, { type: 1, info: insertName });
            actionModel.insert(currentAction + 1, { type: 2, info: insertName });
            currentAction += 2;
        }
        autoSave();
    }

    function startDelayEdit(index: int) {
        macroEditorFocus();
        editDelay = index;
        currentAction = index;
        delayEditor.text = String(actionModel.get(index).info);
        delayEditor.forceActiveFocus();
        delayEditor.selectAll();
    }

    function endDelayEdit() {
        if (editDelay < 0)
            return;
        const position = editDelay;
        editDelay = -1;
        delayEditor.focus = false;
        if (position >= actionModel.count)
            return;
        const value = parseInt(delayEditor.text, 10);
        if (!isNaN(value))
            actionModel.setProperty(position, "info", String(Math.max(0, Math.min(65535, value))));
        autoSave();
    }

    function closePanel() {
        stopRecord();
        visible = false;
        macroEditorFocus();
        closed();
    }

    QtObject {
        id: d

        function times(): int {
            const value = parseInt(timesInput.textValue, 10);
            return isNaN(value) ? 0 : value;
        }

        function plainActions(list: var): var {
            const out = [];
            if (!list)
                return out;
            if (typeof list.get === "function") {
                for (let i = 0; i < list.count; ++i) {
                    const a = list.get(i);
                    out.push({ type: a.type, info: String(a.info) });
                }
                return out;
            }
            for (let i = 0; i < list.length; ++i)
                out.push({ type: list[i].type, info: String(list[i].info) });
            return out;
        }

        function hasName(name: string): bool {
            for (let i = 0; i < names.count; ++i) {
                if (String(names.get(i).textValue) === name)
                    return true;
            }
            return false;
        }

        // A name the macro's file can carry and the name list keeps.
        function isValidName(name: string): bool {
            if (name === "" || name === "." || name === ".." || name === "quillmarker")
                return false;
            for (let i = 0; i < name.length; ++i) {
                const c = name.charCodeAt(i);
                if (c < 0x20 || c === 0x7F || name[i] === "/" || name[i] === "\\")
                    return false;
            }
            return true;
        }

        // Free in the list and on disk: a file no list names may still be the user's macro.
        function freeName(): string {
            let i = 0;
            while (i < editor.maxMacros && (hasName("Macro_" + i)
                                            || Native.bridge.loadMacroIni("Macro_" + i).length > 0))
                ++i;
            return "Macro_" + i;
        }

        readonly property int blockBytes: 128

        // More presses than releases of this key (type: its release) in the actions.
        function isHeld(name: string, releaseType: int): bool {
            let held = 0;
            for (let i = 0; i < actionModel.count; ++i) {
                const action = actionModel.get(i);
                if (action.info !== name)
                    continue;
                if (action.type === releaseType - 1)
                    ++held;
                else if (action.type === releaseType && held > 0)
                    --held;
            }
            return held > 0;
        }

        function hasSelection(): bool {
            return editor.currentAction >= 0 && editor.currentAction < actionModel.count;
        }

        // Inserted keys go to the end when the last action, or none, is selected.
        function appendsAtEnd(): bool {
            return !hasSelection() || editor.currentAction === actionModel.count - 1;
        }

        function openMenu(menu: Item, area: Item, px: real, py: real) {
            const p = area.mapToItem(editor, px, py);
            menu.x = Math.min(p.x, editor.width - menu.width);
            menu.y = Math.min(p.y, editor.height - menu.height);
            menu.visible = true;
        }
    }

    Timer {
        id: timer
        interval: 10
        repeat: true
        onTriggered: editor.tickCount++
    }

    ListModel { id: names }
    ListModel { id: actionModel }

    // ---- Layout -----------------------------------------------------------------------------

    // Dragging the background moves the panel, never beyond the window.
    MouseArea {
        anchors.fill: parent
        drag.target: editor
        drag.minimumX: 0
        drag.minimumY: 0
        drag.maximumX: editor.parent.width - editor.width
        drag.maximumY: editor.parent.height - editor.height
        onPressed: editor.macroEditorFocus()
    }

    Rectangle {
        id: titleBar
        width: parent.width
        height: 40
        color: Theme.colorBlack

        Text {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: editor.macroEditorLang[0]
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontMiddleSize
            font.bold: true
            color: Theme.fontColor
        }
        Image {
            objectName: "macroEditorClose"
            x: parent.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            source: closeArea.containsMouse ? Theme.skinImage("macros", "closeH")
                                            : Theme.skinImage("macros", "close")
            MouseArea {
                id: closeArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                onClicked: editor.closePanel()
            }
        }
    }

    // ---- Macro names ------------------------------------------------------------------------

    Heading {
        x: 16
        y: 52
        text: editor.macroEditorLang[1]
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
                    d.openMenu(macroMenu, nameBox, mouse.x, mouse.y);
            }
        }

        ListView {
            id: nameList
            objectName: "macroList"
            width: parent.width - 10
            height: parent.height
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: names
            delegate: Rectangle {
                id: nameRow
                required property int index
                required property string textValue
                objectName: "macroRow" + index
                width: ListView.view.width
                height: 27
                color: index === editor.currentMacro || nameArea.containsMouse
                       ? Theme.colorOrange : "transparent"

                Text {
                    x: 16
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    visible: editor.editName !== nameRow.index
                    elide: Text.ElideRight
                    text: nameRow.textValue
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormalSize
                    color: Theme.fontColor
                }
                MouseArea {
                    id: nameArea
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onPressed: (mouse) => {
                        if (editor.editName !== nameRow.index)
                            editor.macroEditorFocus();
                        editor.selectMacro(nameRow.index);
                        if (mouse.button === Qt.RightButton)
                            d.openMenu(macroMenu, nameArea, mouse.x, mouse.y);
                    }
                    onDoubleClicked: (mouse) => {
                        if (mouse.button === Qt.LeftButton)
                            editor.startNameEdit(nameRow.index);
                    }
                }
            }
        }

        ScrollBar {
            view: nameList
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
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormalSize
            color: Theme.fontColor
            selectionColor: Theme.colorGray1
            selectedTextColor: Theme.fontColor
            Keys.onReturnPressed: editor.endNameEdit()
            Keys.onEnterPressed: editor.endNameEdit()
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
        PanelButton {
            objectName: "macroNew"
            text: editor.macroEditorLang[2]
            onClicked: editor.newMacro()
        }
        PanelButton {
            objectName: "macroDelete"
            text: editor.macroEditorLang[3]
            onClicked: editor.deleteSelected()
        }
    }

    // ---- Actions ----------------------------------------------------------------------------

    Heading {
        x: actionBox.x
        y: 52
        text: editor.macroEditorLang[4]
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
                    editor.currentAction = -1;
                    d.openMenu(actionMenu, actionBox, mouse.x, mouse.y);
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
            model: actionModel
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

                Text {
                    x: 16
                    width: 40
                    anchors.verticalCenter: parent.verticalCenter
                    text: actionRow.index
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormalSize
                    color: Theme.colorGray2
                }
                Image {
                    x: 64
                    anchors.verticalCenter: parent.verticalCenter
                    source: Theme.skinImage("macros", ["delay", "keyDown", "keyUp", "mouseDown",
                                                 "mouseUp"][actionRow.type] || "delay")
                }
                Text {
                    objectName: "actionText" + actionRow.index
                    x: 96
                    anchors.verticalCenter: parent.verticalCenter
                    visible: editor.editDelay !== actionRow.index
                    text: actionRow.type === 0 ? actionRow.info + " ms" : actionRow.info
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormalSize
                    color: Theme.fontColor
                }
                MouseArea {
                    id: actionArea
                    anchors.fill: parent
                    hoverEnabled: true
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onPressed: (mouse) => {
                        if (editor.editDelay !== actionRow.index)
                            editor.macroEditorFocus();
                        editor.currentAction = actionRow.index;
                        if (mouse.button === Qt.RightButton)
                            d.openMenu(actionMenu, actionArea, mouse.x, mouse.y);
                    }
                    onDoubleClicked: (mouse) => {
                        if (mouse.button === Qt.LeftButton && actionRow.type === 0)
                            editor.startDelayEdit(actionRow.index);
                    }
                }
            }
        }

        ScrollBar {
            view: actionList
        }

        TextInput {
            id: delayEditor
            objectName: "delayEditor"
            x: 96
            y: 27 * editor.editDelay - actionList.contentY
            width: 120
            height: 27
            visible: editor.editDelay >= 0
            maximumLength: 5
            validator: IntValidator {
                bottom: 0
                top: 65535
            }
            verticalAlignment: TextInput.AlignVCenter
            selectByMouse: true
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormalSize
            color: Theme.fontColor
            selectionColor: Theme.colorGray1
            selectedTextColor: Theme.fontColor
            Keys.onReturnPressed: editor.endDelayEdit()
            Keys.onEnterPressed: editor.endDelayEdit()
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

        PanelButton {
            objectName: "recordButton"
            width: 112
            highlighted: editor.isInputting
            text: editor.isInputting ? editor.macroEditorLang[5] : editor.macroEditorLang[8]
            onClicked: editor.toggleRecord()
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: editor.macroEditorLang[6]
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormalSize
            color: Theme.fontColor
        }
        Rectangle {
            width: 56
            height: 24
            color: Theme.colorBlack
            border.color: Theme.colorGray1
            RectInput {
                id: timesInput
                objectName: "macroTimes"
                anchors.centerIn: parent
                minValue: 0
                maxValue: 65535
                textValue: "1"
                onEndInputSignal: editor.autoSave()
                Component.onCompleted: txtInput.maximumLength = 5
            }
        }
        CheckBox {
            id: delaySwitch
            objectName: "delaySwitch"
            anchors.verticalCenter: parent.verticalCenter
            textValue: editor.macroEditorLang[9]
        }
    }

    // ---- Menus ------------------------------------------------------------------------------

    PopupMenu {
        id: macroMenu
        objectName: "macroMenu"
        width: 100
        texts: [editor.macroEditorLang[10], editor.macroEditorLang[11], editor.macroEditorLang[12]]
        onChosen: (index) => editor.macroMenuCmd(index)
    }

    PopupMenu {
        id: actionMenu
        objectName: "actionMenu"
        width: 140
        texts: [editor.macroEditorLang[10], editor.macroEditorLang[13], editor.macroEditorLang[14],
            editor.macroEditorLang[15], editor.macroEditorLang[16], editor.macroEditorLang[17]]
        onChosen: (index) => editor.actionMenuCmd(index)
    }

    // ---- Insert-key dialog over the panel's own mask ----------------------------------------

    Rectangle {
        id: insertMask
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0x90 / 255)
        visible: editor.isInsertting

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

            Rectangle {
                width: parent.width
                height: 24
                color: Theme.colorBlack
                Text {
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: editor.macroEditorLang[14]
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormalSize
                    font.bold: true
                    color: Theme.fontColor
                }
            }
            Rectangle {
                x: 16
                y: 40
                width: 120
                height: 24
                color: Theme.colorBlack
                border.color: Theme.colorOrange
                Text {
                    objectName: "insertKeyName"
                    anchors.centerIn: parent
                    text: editor.insertName
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontNormalSize
                    color: Theme.fontColor
                }
            }
            PanelButton {
                objectName: "insertKeyOk"
                x: parent.width - width - 16
                y: 40
                text: editor.macroEditorLang[7]
                onClicked: editor.confirmInsert()
            }
        }
    }

    // ---- Building blocks --------------------------------------------------------------------

    component Heading: Text {
        height: 20
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormalSize
        color: Theme.colorGray2
    }

    component PanelButton: Rectangle {
        id: button
        property alias text: label.text
        property bool highlighted: false
        signal clicked()

        width: 64
        height: 24
        color: highlighted || buttonArea.containsMouse ? Theme.colorOrange : Theme.colorBlue

        Text {
            id: label
            anchors.centerIn: parent
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormalSize
            color: Theme.fontColor
        }
        MouseArea {
            id: buttonArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }

    // A context menu: one 24-pixel entry per text, orange while hovered.
    component PopupMenu: Rectangle {
        id: menu
        property var texts: []
        signal chosen(int index)

        height: 24 * texts.length
        z: 2
        color: Theme.colorGray0
        border.color: Theme.colorGray1
        visible: false

        Column {
            Repeater {
                model: menu.texts
                delegate: Rectangle {
                    id: entry
                    required property int index
                    required property string modelData
                    objectName: menu.objectName + index
                    width: menu.width
                    height: 24
                    color: entryArea.containsMouse ? Theme.colorOrange : "transparent"

                    Text {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: entry.modelData
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormalSize
                        color: Theme.fontColor
                    }
                    MouseArea {
                        id: entryArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: menu.chosen(entry.index)
                    }
                }
            }
        }
    }

    // A vertical scroll bar at the right edge of its parent, for a list that does not fit.
    component ScrollBar: Rectangle {
        id: bar
        property ListView view: null
        readonly property real range: view ? Math.max(0, view.contentHeight - view.height) : 0

        x: parent.width - width - 1
        width: 8
        height: parent.height
        color: "transparent"
        visible: range > 0

        Rectangle {
            id: handle
            width: parent.width
            height: bar.view ? Math.max(24, bar.height * bar.view.height
                                            / Math.max(1, bar.view.contentHeight)) : 0
            y: bar.range > 0 && bar.view ? (bar.height - height) * bar.view.contentY / bar.range
                                         : 0
            radius: 4
            color: Theme.colorGray2

            MouseArea {
                anchors.fill: parent
                preventStealing: true
                property real pressY: 0
                property real pressContentY: 0
                onPressed: (mouse) => {
                    pressY = mapToItem(bar, mouse.x, mouse.y).y;
                    pressContentY = bar.view.contentY;
                }
                onPositionChanged: (mouse) => {
                    const free = bar.height - handle.height;
                    const dy = mapToItem(bar, mouse.x, mouse.y).y - pressY;
                    const target = pressContentY + (free > 0 ? dy * bar.range / free : 0);
                    bar.view.contentY = Math.max(0, Math.min(bar.range, target));
                }
            }
        }
    }
}
