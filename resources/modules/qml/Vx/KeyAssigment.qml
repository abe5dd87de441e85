pragma ComponentBehavior: Bound

import QtQuick
import Meridax.Pages
import "../common"
import "../state"

// The key assignment dialog: edits the assignment of one button. Fixed choices (mouse buttons,
// media, DPI, Windows functions, shortcuts, guns), a captured fire key with its rate and count, a
// captured key combination and a macro with its run mode. The controls keep their state between
// uses. The dialog reads the working key matrix it is given and reports: closing it with a changed
// entry announces the entry (entryEdited; the Save button sends the matrix), a chosen macro goes to
// the mouse at once (macroChosen).
DialogFrame {
    id: dialog

    required property var keyAssigmentLang
    // The fixed choices and the texts of entries, the key names, the working key matrix and its
    // factory copy, the macro names.
    required property KeyEntries entries
    required property KeyCodeString keyNames
    required property ListModel keys
    required property ListModel factoryKeys
    required property var macroNames
    // The gun choices are shown for a mouse with the gun feature.
    required property bool isGun

    // The button being edited and its entry.
    property int keyIndex: 0
    property int keyCode0: 0
    property int keyCode1: 0
    property int keyCode2: 0
    property int keyCode3: 0
    property string keyString: ""
    // The last fixed choice as 8 hexadecimal digits, two per byte.
    property string keyCode: "00000000"

    property bool isFireInput: false
    property bool isComboInput: false
    // Fire key shown in its box; "" shows "Click Input".
    property string fireText: ""
    // Rate as shown: "<default>ms" until the slider moves, then "<n>MS".
    property string rateText: SettingTable.keyRate.defaultValue + "ms"
    // The combination being captured: non-modifier keys taken (−1 idle), mask, keys, names.
    property int comboCount: -1
    property int comboMask: 0
    property int comboKey1: 0
    property int comboKey2: 0
    property string comboText: ""
    property int runMode: 0

    property alias macroList: macroListBox
    property alias contentView: flick

    // The dialog was closed.
    signal closed()
    // The entry of button `index` changed to `entry` (keyCode0 … keyCode3, keyText); it waits for
    // the main screen's Save.
    signal entryEdited(int index, var entry)
    // A macro was assigned to slot: it goes to the mouse at once.
    signal macroChosen(int slot, string name)
    // The Macro Editor button.
    signal macroEditorRequested()

    width: 416
    height: 404
    y: parent ? Math.round((parent.height - height) / 2) : 0
    title: d.text(KeyAssignmentText.Key) + (keyIndex + 1) + " : " + keyString
    titleObjectName: "keyAssigmentTitle"
    closeImagePage: "mouse"
    closeObjectName: "keyAssigmentClose"
    titleTools: [
        IconButton {
            objectName: "keyAssigmentRestore"
            page: "mouse"
            image: "back"
            name: ControlNames.reset
            onClicked: dialog.restoreFactory()
        }
    ]

    onCloseRequested: dialog.closeDialog()
    onBackgroundPressed: dialog.keyAssigmentFocus()
    onMacroNamesChanged: macroListBox.addData(macroNames, false)
    Component.onCompleted: macroListBox.addData(macroNames, true)

    // ---- Functions --------------------------------------------------------------------------

    // Opens the dialog for button `index` with that button's entry.
    function show(index: int) {
        const key = dialog.keys.get(index);
        keyIndex = index;
        keyString = key.keyText;
        keyCode0 = key.keyCode0;
        keyCode1 = key.keyCode1;
        keyCode2 = key.keyCode2;
        keyCode3 = key.keyCode3;
        visible = true;
    }

    function init() {
        macroListBox.closeMenu();
    }

    // The text of an entry, as the panel and the title show it.
    function keyCodeToString(c0: int, c1: int, c2: int, c3: int): string {
        return dialog.entries.keyCodeToString(c0, c1, c2, c3);
    }

    // A captured key: index 0 feeds the fire key, index 1 the combination; any other index only
    // follows the keys that pressed a box (every key event comes here while the dialog shows).
    function detectKeyboard(isDown: bool, usbCode: int, index: int) {
        // The key that pressed a box is not captured, up to its release.
        if (usbCode === d.skipCode) {
            if (!isDown)
                d.skipCode = -1;
            return;
        }
        if (usbCode === d.takenCode && !isDown)
            d.takenCode = -1;
        const name = dialog.keyNames.keycodeTostr(usbCode);
        // A code the name table does not know would assign no key.
        if (name === "")
            return;
        if (index === 0) {
            if (!isFireInput)
                return;
            isFireInput = false;
            if (isDown)
                d.takenCode = usbCode;
            fireText = name;
            setEntry(0x01, usbCode, d.rate(), d.times(), name);
        } else if (index === 1) {
            if (!isComboInput || !isDown)
                return;
            if (usbCode >= 0xE0 && usbCode <= 0xE7) {
                comboMask |= 1 << (usbCode - 0xE0);
            } else {
                if (comboCount >= 2)
                    return;
                d.beforeComboKey = { code: usbCode, text: comboText, count: comboCount };
                if (comboCount <= 0)
                    comboKey1 = usbCode;
                else
                    comboKey2 = usbCode;
                comboCount = Math.max(0, comboCount) + 1;
            }
            comboText = comboText === "" ? name : comboText + " + " + name;
        }
    }

    function keyAssigmentFocus() {
        closeOthers(null);
    }

    function setEntry(code0: int, code1: int, code2: int, code3: int, text: string) {
        keyCode0 = code0 & 0xFF;
        keyCode1 = code1 & 0xFF;
        keyCode2 = code2 & 0xFF;
        keyCode3 = code3 & 0xFF;
        keyString = text;
    }

    // A fixed choice: its hexadecimal entry, split into the four bytes, and its own text.
    function chooseCode(hex: string, text: string) {
        keyCode = hex;
        const entry = KeyTable.entryOf(hex);
        setEntry(entry[0], entry[1], entry[2], entry[3], text);
    }

    // `byKey`: the capture code of the key that pressed the box, -1 for the pointer.
    function startFireInput(byKey: int) {
        d.skipCode = byKey;
        keyAssigmentFocus();
        // One capture at a time.
        if (isComboInput)
            cancelCombo();
        fireText = "";
        isFireInput = true;
    }

    function startComboInput(byKey: int) {
        d.skipCode = byKey;
        d.beforeComboKey = null;
        keyAssigmentFocus();
        if (isFireInput)
            isFireInput = false;
        comboText = "";
        comboCount = 0;
        comboMask = 0;
        comboKey1 = 0;
        comboKey2 = 0;
        isComboInput = true;
    }

    // `byKey` as for startFireInput: Enter on the capturing box confirms; when the capture took
    // that Enter first, it is taken back out.
    function confirmCombo(byKey: int) {
        const last = d.beforeComboKey;
        if (byKey >= 0 && last && last.code === byKey) {
            comboText = last.text;
            comboCount = last.count;
            if (comboCount <= 0)
                comboKey1 = 0;
            else
                comboKey2 = 0;
        }
        d.beforeComboKey = null;
        isComboInput = false;
        comboCount = -1;
        if (comboText === "")
            return;
        setEntry(0x02, comboMask, comboKey1, comboKey2, comboText);
    }

    function cancelCombo() {
        isComboInput = false;
        comboCount = -1;
        comboText = "";
    }

    function chooseMacro(index: int) {
        if (index < 0 || index >= macroModel.count)
            return;
        setEntry(0x04, runMode, keyIndex, 0x00, String(macroModel.get(index).textValue));
    }

    function openMacroEditor() {
        keyAssigmentFocus();
        macroEditorRequested();
    }

    // The close icon: a changed entry goes into the panel; a macro goes to the mouse at once.
    function closeDialog() {
        // An edit under way (Times) is part of the entry.
        keyAssigmentFocus();
        visible = false;
        closed();
        if (keyIndex >= 0 && keyIndex < dialog.keys.count) {
            const key = dialog.keys.get(keyIndex);
            const bytesDiffer = key.keyCode0 !== keyCode0 || key.keyCode1 !== keyCode1
                              || key.keyCode2 !== keyCode2 || key.keyCode3 !== keyCode3;
            // Another macro with the same run mode has the same bytes: the name tells them apart.
            const otherMacro = keyCode0 === 0x04 && key.keyText !== keyString;
            if (bytesDiffer || otherMacro) {
                entryEdited(keyIndex, {
                    keyCode0: keyCode0, keyCode1: keyCode1, keyCode2: keyCode2,
                    keyCode3: keyCode3, keyText: keyString
                });
                if (keyCode0 === 0x04) {
                    macroChosen(keyCode2, keyString);
                    Native.bridge.setData(SettingKeys.macroKey(keyCode2), keyString);
                }
            }
        }
        keyAssigmentFocus();
    }

    // The restore icon: the button's factory entry, into the dialog and the panel. No macro is
    // sent.
    function restoreFactory() {
        const factories = dialog.factoryKeys;
        if (keyIndex < 0 || keyIndex >= factories.count)
            return;
        const factory = factories.get(keyIndex);
        // Entries of the same text can differ (a fire key's rate or count): the bytes decide.
        if (factory.keyCode0 === keyCode0 && factory.keyCode1 === keyCode1
                && factory.keyCode2 === keyCode2 && factory.keyCode3 === keyCode3
                && factory.keyText === keyString)
            return;
        setEntry(factory.keyCode0, factory.keyCode1, factory.keyCode2, factory.keyCode3,
                 factory.keyText);
        entryEdited(keyIndex, {
            keyCode0: factory.keyCode0, keyCode1: factory.keyCode1, keyCode2: factory.keyCode2,
            keyCode3: factory.keyCode3, keyText: factory.keyText
        });
    }

    // Closes every open drop-down but keep, and ends editing of the times input.
    function closeOthers(keep: var) {
        for (const control of [rateSlider, mediaGrid, windowsGrid, shortcutGrid, macroListBox]) {
            if (control !== keep && control.isDrop)
                control.closeMenu();
        }
        timesInput.closeFocus();
    }

    QtObject {
        id: d

        function text(index: int): string {
            const t = dialog.keyAssigmentLang[index];
            return t === undefined || t === null ? "" : String(t);
        }

        // The key that pressed a box, left out of its capture until released; -1 for none.
        property int skipCode: -1
        // The key the fire capture took on its press, until released: that press on the box is
        // the captured key, not a new start.
        property int takenCode: -1
        // The combination before its last key: { code, text, count }, or null.
        property var beforeComboKey: null

        function rate(): int {
            return parseInt(dialog.rateText.slice(0, -2), 10) || 0;
        }

        function times(): int {
            return parseInt(timesInput.textValue, 10) || 0;
        }
    }

    // ---- Layout -----------------------------------------------------------------------------

    Flickable {
        id: flick
        objectName: "keyAssigmentView"
        x: 0
        y: dialog.titleHeight
        width: parent.width
        height: 360
        contentWidth: width
        contentHeight: 830
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: content
            width: flick.width
            height: flick.contentHeight

            // The background drags the dialog and closes its drop-downs.
            MouseArea {
                anchors.fill: parent
                preventStealing: true
                drag.target: dialog
                drag.minimumX: 0
                drag.minimumY: 0
                drag.maximumX: dialog.parent.width - dialog.width
                drag.maximumY: dialog.parent.height - dialog.height
                onPressed: dialog.keyAssigmentFocus()
            }

            // Mouse Function
            SectionTitle { y: 12; text: d.text(KeyAssignmentText.MouseFunction) }
            ChoiceRadios {
                objectName: "mouseChoice"
                y: 40
                columns: 3
                choices: dialog.entries.mouseChoices
            }

            // Fire Function
            SectionTitle { y: 100; text: d.text(KeyAssignmentText.FireFunction) }
            FieldLabel { y: 128; text: d.text(KeyAssignmentText.KeyValue) }
            CaptureBox {
                id: fireBox
                objectName: "fireInput"
                section: d.text(KeyAssignmentText.KeyValue)
                x: 120
                y: 128
                width: 160
                active: dialog.isFireInput
                text: dialog.isFireInput || dialog.fireText === ""
                      ? d.text(KeyAssignmentText.ClickInput) : dialog.fireText
                onClicked: {
                    const code = PressKeys.codeOf(fireBox.clickKey);
                    // A key pressed while the box captures is the capture's; so is the press
                    // the capture has just taken.
                    if (code >= 0 && (dialog.isFireInput || code === d.takenCode))
                        return;
                    dialog.startFireInput(code);
                }
            }
            FieldLabel { y: 164; text: d.text(KeyAssignmentText.Rate) }
            DropDownSlider {
                id: rateSlider
                objectName: "rateSlider"
                Accessible.name: d.text(KeyAssignmentText.Rate)
                x: 120
                y: 164
                z: 10
                width: 110
                textValue: dialog.rateText
                onBtnClick: dialog.closeOthers(rateSlider)
                onValueChange: (index) => {
                    const n = Math.max(SettingTable.keyRate.from,
                                       Math.min(SettingTable.keyRate.to, Math.round(index) + 1));
                    dialog.rateText = n + "MS";
                    if (dialog.keyCode0 === 0x01)
                        dialog.keyCode2 = d.rate();
                }
                // The knob starts at the rate shown.
                Component.onCompleted: sliderControl.setValue(SettingTable.keyRate.defaultValue - 1)
            }
            FieldLabel { y: 200; text: d.text(KeyAssignmentText.Times) }
            Rectangle {
                x: 120
                y: 200
                width: 56
                height: 24
                color: Theme.colorBlack
                border.color: Theme.colorGray1
                RectInput {
                    id: timesInput
                    objectName: "timesInput"
                    label: d.text(KeyAssignmentText.Times)
                    anchors.centerIn: parent
                    maxValue: SettingTable.keyTimes.to
                    minValue: SettingTable.keyTimes.from
                    // Endness is ticked exactly while Times is 0, however Times changed.
                    onTextValueChanged: {
                        const value = d.times();
                        endness.isSelect = value === 0;
                        if (dialog.keyCode0 === 0x01)
                            dialog.keyCode3 = value;
                    }
                }
            }
            CheckBox {
                id: endness
                objectName: "endness"
                x: 200
                y: 200
                height: 24
                maximumTextWidth: 160
                textValue: d.text(KeyAssignmentText.Endness)
                isSelect: true
                // Sees the state before the click; the box flips after it. Ticking it makes Times
                // 0, clearing it makes Times 1: the change of Times sets the box, which is then
                // put back so that its own flip lands on the new state.
                onBtnClick: {
                    const ticking = !endness.isSelect;
                    timesInput.textValue = ticking ? "0" : "1";
                    endness.isSelect = !ticking;
                }
            }

            // Group Function
            SectionTitle { y: 240; text: d.text(KeyAssignmentText.GroupFunction) }
            CaptureBox {
                id: comboBox
                objectName: "comboInput"
                section: d.text(KeyAssignmentText.GroupFunction)
                x: 32
                y: 268
                width: 320
                active: dialog.isComboInput
                text: dialog.isComboInput ? dialog.comboText
                                          : (dialog.comboText === ""
                                             ? d.text(KeyAssignmentText.ClickInput)
                                             : dialog.comboText)
                onClicked: {
                    const code = PressKeys.codeOf(comboBox.clickKey);
                    if (!dialog.isComboInput)
                        dialog.startComboInput(code);
                    else if (code === PressKeys.enter || code === PressKeys.keypadEnter)
                        // Enter confirms as the ✓ does: Tab cannot reach the ✓ while keys are
                        // captured.
                        dialog.confirmCombo(code);
                }

                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8
                    visible: dialog.isComboInput
                    IconButton {
                        objectName: "comboConfirm"
                        page: "mouse"
                        image: "ok"
                        hitMargin: 2
                        name: ControlNames.ok
                        onClicked: dialog.confirmCombo(-1)
                    }
                    IconButton {
                        objectName: "comboCancel"
                        page: "mouse"
                        image: "cancel"
                        hitMargin: 2
                        name: ControlNames.cancel
                        onClicked: dialog.cancelCombo()
                    }
                }
            }

            // Media Function
            SectionTitle { y: 312; text: d.text(KeyAssignmentText.MediaFunction) }
            ChoiceGrid {
                id: mediaGrid
                objectName: "mediaGrid"
                Accessible.name: d.text(KeyAssignmentText.MediaFunction)
                x: 32
                y: 340
                z: 9
                choices: dialog.entries.mediaChoices
                cells: 9
            }

            // Macro Function
            SectionTitle { y: 384; text: d.text(KeyAssignmentText.MacroFunction) }
            DropDownList {
                id: macroListBox
                objectName: "macroList"
                Accessible.name: d.text(KeyAssignmentText.MacroFunction)
                x: 32
                y: 412
                z: 8
                width: 200
                currentSelect: -1
                mdItems: ListModel { id: macroModel }
                onBtnClick: dialog.closeOthers(macroListBox)
                onValueChange: (index) => dialog.chooseMacro(index)

                // The macro editor's names. The selection follows its name; a list of the same
                // length without it is a rename, which keeps the position.
                function addData(macroData: var, isInit: bool) {
                    const names = [];
                    for (let i = 0; i < (macroData ? macroData.length : 0); ++i)
                        names.push(String(macroData[i]));
                    const selected = currentSelect >= 0 && currentSelect < macroModel.count
                                   ? String(macroModel.get(currentSelect).textValue) : null;
                    const sameLength = names.length === macroModel.count;
                    macroModel.clear();
                    for (const name of names)
                        macroModel.append({ textValue: name });
                    let position = -1;
                    if (!isInit && selected !== null) {
                        position = names.indexOf(selected);
                        if (position < 0 && sameLength)
                            position = currentSelect;
                    }
                    currentSelect = position;
                }
            }
            TextButton {
                objectName: "openMacroEditor"
                x: 248
                y: 412
                width: 128
                text: d.text(KeyAssignmentText.MacroEditor)
                onClicked: dialog.openMacroEditor()
            }
            ChoiceRadios {
                id: runModes
                objectName: "runMode"
                y: 448
                columns: 1
                rowSpacing: 8
                choices: [[KeyAssignmentText.MacroOnce], [KeyAssignmentText.MacroUntilAnyButton],
                    [KeyAssignmentText.MacroWhileHeld]]
                initialSelect: 0
                onChosen: (index) => {
                    dialog.runMode = index;
                    if (dialog.keyCode0 === 0x04)
                        dialog.keyCode1 = index;
                }
            }

            // DPI Function
            SectionTitle { y: 540; text: d.text(KeyAssignmentText.DpiFunction) }
            ChoiceRadios {
                objectName: "dpiChoice"
                y: 568
                columns: 4
                choices: dialog.entries.dpiChoices
            }

            // Windows Function
            SectionTitle { y: 604; text: d.text(KeyAssignmentText.WindowsFunction) }
            ChoiceGrid {
                id: windowsGrid
                objectName: "windowsGrid"
                Accessible.name: d.text(KeyAssignmentText.WindowsFunction)
                x: 32
                y: 632
                z: 7
                choices: dialog.entries.windowsChoices
                cells: 9
            }

            // Shortcut Function
            SectionTitle { y: 676; text: d.text(KeyAssignmentText.ShortcutFunction) }
            ChoiceGrid {
                id: shortcutGrid
                objectName: "shortcutGrid"
                Accessible.name: d.text(KeyAssignmentText.ShortcutFunction)
                x: 32
                y: 704
                z: 6
                choices: dialog.entries.shortcutChoices
                cells: 12
            }

            // Gun Function
            SectionTitle {
                y: 748
                visible: dialog.isGun
                text: d.text(KeyAssignmentText.GunFunction)
            }
            ChoiceRadios {
                objectName: "gunChoice"
                y: 776
                columns: 3
                visible: dialog.isGun
                choices: dialog.entries.gunChoices
            }
        }
    }

    // Scroll bar of the content.
    ScrollBar {
        x: parent.width - width - 2
        y: flick.y
        height: flick.height
        view: flick
        alwaysShown: true
        handleName: "keyAssigmentScroll"
        onDragged: (isDrag) => {
            if (isDrag)
                dialog.keyAssigmentFocus();
        }
    }

    // ---- Building blocks --------------------------------------------------------------------

    component SectionTitle: Label {
        x: 16
        width: 360
        height: 20
        verticalAlignment: Text.AlignVCenter
        font: Theme.fontNormalBold
    }

    component FieldLabel: Label {
        x: 32
        width: 84
        height: 24
        verticalAlignment: Text.AlignVCenter
        color: Theme.colorGray2
    }

    // A box that starts a key capture; orange while it captures. Space or Enter starts it too.
    component CaptureBox: Rectangle {
        id: box
        // What a screen reader names it by: its label or section.
        property string section: ""
        property bool active: false
        property alias text: label.text
        // While clicked() runs: the key that clicked it, or 0 for the pointer.
        property int clickKey: 0
        signal clicked()

        function keyClick(key: int) {
            box.clickKey = key;
            box.clicked();
            box.clickKey = 0;
        }

        height: 24
        color: active ? Theme.colorOrange : Theme.colorBlack
        border.color: Theme.colorGray1

        activeFocusOnTab: true
        Keys.onSpacePressed: box.keyClick(Qt.Key_Space)
        Keys.onReturnPressed: box.keyClick(Qt.Key_Return)
        Keys.onEnterPressed: box.keyClick(Qt.Key_Enter)
        // Tab and Esc are captured keys while the box captures.
        Keys.onPressed: (event) => {
            event.accepted = box.active && (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab
                                            || event.key === Qt.Key_Escape);
        }
        Accessible.role: Accessible.Button
        // The field it fills first, then what it shows ("Key Value: Click Input").
        Accessible.name: box.section !== "" ? box.section + ": " + box.text : box.text
        Accessible.onPressAction: box.clicked()

        Label {
            id: label
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
        }
        MouseArea {
            anchors.fill: parent
            onClicked: box.clicked()
        }
        FocusRing {
            control: box
        }
    }

    // Radio buttons of one section; choosing one clears only the others of this section. A
    // choice with an entry ([language index, hexadecimal entry]) writes it.
    component ChoiceRadios: Grid {
        id: group
        property var choices: []
        property int initialSelect: -1
        signal chosen(int index)

        x: 32
        columnSpacing: 24
        rowSpacing: 8

        function select(index: int) {
            for (let i = 0; i < radios.count; ++i) {
                const radio = radios.itemAt(i);
                if (radio)
                    radio.isSelect = i === index;
            }
            const choice = choices[index];
            if (choice && choice.length > 1)
                dialog.chooseCode(choice[1], d.text(choice[0]));
            chosen(index);
        }

        Repeater {
            id: radios
            model: group.choices.map((choice, position) => ({ position: position,
                                                               lang: choice[0] }))
            delegate: RadioButton {
                required property var modelData
                objectName: group.objectName + modelData.position
                index: modelData.position
                height: 20
                maximumTextWidth: group.columns > 1 ? 120 : 340
                textValue: d.text(modelData.lang)
                isSelect: modelData.position === group.initialSelect
                isCurrent: {
                    const choice = group.choices[modelData.position];
                    if (!choice || choice.length < 2)
                        return false;
                    const entry = KeyTable.entryOf(choice[1]);
                    return Number(entry[0]) === dialog.keyCode0 && Number(entry[1]) === dialog.keyCode1
                        && Number(entry[2]) === dialog.keyCode2 && Number(entry[3]) === dialog.keyCode3;
                }
                onBtnClick: (index) => {
                    dialog.keyAssigmentFocus();
                    group.select(index);
                }
            }
        }
    }

    // A grid of fixed choices: cells beyond the choices are empty and choose nothing.
    component ChoiceGrid: DropDownGrid {
        id: grid
        property var choices: []
        property int cells: 9
        // The chosen cell; it stays shown in the head while the grid is open.
        property int shown: -1

        width: 112
        currentSelect: -1
        textValue: shown >= 0 && shown < choices.length ? d.text(choices[shown][0]) : ""
        mdItems: ListModel {}

        function fillTexts() {
            mdItems.clear();
            for (let i = 0; i < cells; ++i)
                mdItems.append({ textValue: i < choices.length ? d.text(choices[i][0]) : "" });
        }

        function settle() {
            if (!isDrop)
                currentSelect = shown;
        }

        // While the grid is open no cell counts as selected, so that a click on an empty cell,
        // which selects nothing, is not taken for the chosen cell.
        onIsDropChanged: {
            if (isDrop) {
                currentSelect = -1;
                dialog.closeOthers(grid);
            } else {
                // After the choice's btnClick. (qmllint 6.4 takes Qt.callLater for a property.)
                Qt.callLater(grid.settle); // qmllint disable type
            }
        }
        onBtnClick: {
            if (currentSelect < 0 || currentSelect >= choices.length)
                return;
            shown = currentSelect;
            dialog.chooseCode(choices[shown][1], d.text(choices[shown][0]));
        }
        Component.onCompleted: fillTexts()
        // The cells follow the language.
        Connections {
            target: dialog
            function onKeyAssigmentLangChanged() {
                grid.fillTexts();
            }
        }
    }
}
