pragma ComponentBehavior: Bound

import QtQuick
import Meridax.Pages
import "../common"
import "../state"

// The key assignment dialog: edits the assignment of one button. Fixed choices (mouse buttons,
// media, DPI, Windows functions, shortcuts, guns), a captured fire key with its rate and count, a
// captured key combination and a macro with its run mode. The edit (KeyEntryEditor) keeps the
// controls' state between uses. Closing the dialog with a changed entry announces the entry
// (entryEdited; the Save button sends the matrix); a chosen macro goes to the mouse at once
// (macroChosen).
DialogFrame {
    id: dialog

    required property var keyAssigmentLang
    // The fixed choices and the texts of entries, the key names, the shown entries and their
    // factory copy (Session.keys), the macro names.
    required property KeyEntries entries
    required property KeyCodeString keyNames
    required property var keys
    required property var factoryKeys
    required property var macroNames
    // The gun choices are shown for a mouse with the gun feature.
    required property bool isGun

    // The button being edited and its entry.
    property alias keyIndex: entryEdit.keyIndex
    property alias keyCode0: entryEdit.keyCode0
    property alias keyCode1: entryEdit.keyCode1
    property alias keyCode2: entryEdit.keyCode2
    property alias keyCode3: entryEdit.keyCode3
    property alias keyString: entryEdit.keyString
    // The last fixed choice as 8 hexadecimal digits, two per byte.
    property alias keyCode: entryEdit.keyCode

    property alias isFireInput: entryEdit.isFireInput
    property alias isComboInput: entryEdit.isComboInput
    // Fire key shown in its box; "" shows "Click Input".
    property alias fireText: entryEdit.fireText
    // Rate as shown: "<default>ms" until the slider moves, then "<n>MS".
    property alias rateText: entryEdit.rateText
    // The combination being captured: non-modifier keys taken (−1 idle), mask, keys, names.
    property alias comboCount: entryEdit.comboCount
    property alias comboMask: entryEdit.comboMask
    property alias comboKey1: entryEdit.comboKey1
    property alias comboKey2: entryEdit.comboKey2
    property alias comboText: entryEdit.comboText
    property alias runMode: entryEdit.runMode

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
    title: dialog.keyAssigmentLang[KeyAssignmentText.Key] + (keyIndex + 1) + " : " + keyString
    titleObjectName: "keyAssigmentTitle"
    closeImagePage: "mouse"
    closeObjectName: "keyAssigmentClose"
    titleTools: [
        IconButton {
            objectName: "keyAssigmentRestore"
            page: "mouse"
            image: "back"
            name: ControlNames.reset
            // The button's factory entry, into the dialog and the panel. No macro is sent.
            onClicked: entryEdit.restoreFactory()
        }
    ]

    // A changed entry goes into the panel (an edit under way, Times, is part of it); a macro has
    // gone to the mouse at once.
    onCloseRequested: {
        keyAssigmentFocus();
        visible = false;
        closed();
        entryEdit.commit();
        keyAssigmentFocus();
    }
    onBackgroundPressed: dialog.keyAssigmentFocus()
    onMacroNamesChanged: macroListBox.addData(macroNames, false)
    Component.onCompleted: macroListBox.addData(macroNames, true)

    KeyEntryEditor {
        id: entryEdit
        entries: dialog.keys
        factoryEntries: dialog.factoryKeys
        keyNames: dialog.keyNames.keyCodeStr
        onEdited: (index, entry) => dialog.entryEdited(index, entry)
        onMacroChosen: (slot, name) => {
            dialog.macroChosen(slot, name);
            Session.keys.storeMacroName(slot, name);
        }
    }

    // ---- Functions --------------------------------------------------------------------------

    // Opens the dialog for button `index` with that button's entry.
    function show(index: int) {
        entryEdit.show(index);
        visible = true;
    }

    function init() {
        macroListBox.closeMenu();
    }

    // The text of an entry, as the panel and the title show it.
    function keyCodeToString(c0: int, c1: int, c2: int, c3: int): string {
        return Session.keys.keyCodeToString(c0, c1, c2, c3);
    }

    // A captured key: index 0 feeds the fire key, index 1 the combination; any other index only
    // follows the keys that pressed a box (every key event comes here while the dialog shows).
    function detectKeyboard(isDown: bool, usbCode: int, index: int) {
        entryEdit.detectKeyboard(isDown, usbCode, index);
    }

    // Closes every open drop-down but keep (all of them without one), and ends editing of the
    // times input.
    function keyAssigmentFocus(keep: var) {
        for (const control of [rateSlider, mediaGrid, windowsGrid, shortcutGrid, macroListBox]) {
            if (control !== keep && control.isDrop)
                control.closeMenu();
        }
        timesInput.closeFocus();
    }

    function startComboInput(byKey: int) {
        keyAssigmentFocus();
        entryEdit.startComboInput(byKey);
    }

    function cancelCombo() {
        entryEdit.cancelCombo();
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
            SectionTitle { y: 12; text: dialog.keyAssigmentLang[KeyAssignmentText.MouseFunction] }
            ChoiceRadios {
                objectName: "mouseChoice"
                y: 40
                columns: 3
                choices: dialog.entries.mouseChoices
            }

            // Fire Function
            SectionTitle { y: 100; text: dialog.keyAssigmentLang[KeyAssignmentText.FireFunction] }
            FieldLabel { y: 128; text: dialog.keyAssigmentLang[KeyAssignmentText.KeyValue] }
            CaptureBox {
                id: fireBox
                objectName: "fireInput"
                section: dialog.keyAssigmentLang[KeyAssignmentText.KeyValue]
                x: 120
                y: 128
                width: 160
                active: dialog.isFireInput
                text: dialog.isFireInput || dialog.fireText === ""
                      ? dialog.keyAssigmentLang[KeyAssignmentText.ClickInput] : dialog.fireText
                onClicked: {
                    const code = PressKeys.codeOf(fireBox.clickKey);
                    if (!entryEdit.capturesPress(code)) {
                        dialog.keyAssigmentFocus();
                        entryEdit.startFireInput(code);
                    }
                }
            }
            FieldLabel { y: 164; text: dialog.keyAssigmentLang[KeyAssignmentText.Rate] }
            DropDownSlider {
                id: rateSlider
                objectName: "rateSlider"
                Accessible.name: dialog.keyAssigmentLang[KeyAssignmentText.Rate]
                x: 120
                y: 164
                z: 10
                width: 110
                textValue: dialog.rateText
                onBtnClick: dialog.keyAssigmentFocus(rateSlider)
                onValueChange: (index) => entryEdit.setRatePosition(index)
                // The knob starts at the rate shown.
                Component.onCompleted: sliderControl.setValue(SettingTable.keyRate.defaultValue - 1)
            }
            FieldLabel { y: 200; text: dialog.keyAssigmentLang[KeyAssignmentText.Times] }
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
                    label: dialog.keyAssigmentLang[KeyAssignmentText.Times]
                    anchors.centerIn: parent
                    maxValue: SettingTable.keyTimes.to
                    minValue: SettingTable.keyTimes.from
                    // Endness is ticked exactly while Times is 0, however Times changed.
                    onTextValueChanged: {
                        entryEdit.setTimesText(textValue);
                        endness.isSelect = entryEdit.times === 0;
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
                textValue: dialog.keyAssigmentLang[KeyAssignmentText.Endness]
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
            SectionTitle { y: 240; text: dialog.keyAssigmentLang[KeyAssignmentText.GroupFunction] }
            CaptureBox {
                id: comboBox
                objectName: "comboInput"
                section: dialog.keyAssigmentLang[KeyAssignmentText.GroupFunction]
                x: 32
                y: 268
                width: 320
                active: dialog.isComboInput
                text: dialog.isComboInput || dialog.comboText !== "" ? dialog.comboText
                                                                     : dialog.keyAssigmentLang[KeyAssignmentText.ClickInput]
                onClicked: {
                    const code = PressKeys.codeOf(comboBox.clickKey);
                    if (!dialog.isComboInput)
                        dialog.startComboInput(code);
                    else if (code === PressKeys.enter || code === PressKeys.keypadEnter)
                        // Enter confirms as the ✓ does: Tab cannot reach the ✓ while keys are
                        // captured.
                        entryEdit.confirmCombo(code);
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
                        onClicked: entryEdit.confirmCombo(-1)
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
            SectionTitle { y: 312; text: dialog.keyAssigmentLang[KeyAssignmentText.MediaFunction] }
            ChoiceGrid {
                id: mediaGrid
                objectName: "mediaGrid"
                Accessible.name: dialog.keyAssigmentLang[KeyAssignmentText.MediaFunction]
                x: 32
                y: 340
                z: 9
                choices: dialog.entries.mediaChoices
                cells: 9
            }

            // Macro Function
            SectionTitle { y: 384; text: dialog.keyAssigmentLang[KeyAssignmentText.MacroFunction] }
            MacroChoiceList {
                id: macroListBox
                objectName: "macroList"
                Accessible.name: dialog.keyAssigmentLang[KeyAssignmentText.MacroFunction]
                x: 32
                y: 412
                z: 8
                width: 200
                onBtnClick: dialog.keyAssigmentFocus(macroListBox)
                onValueChange: (index) => entryEdit.chooseMacro(macroListBox.nameAt(index))
            }
            TextButton {
                objectName: "openMacroEditor"
                x: 248
                y: 412
                width: 128
                text: dialog.keyAssigmentLang[KeyAssignmentText.MacroEditor]
                onClicked: {
                    dialog.keyAssigmentFocus();
                    dialog.macroEditorRequested();
                }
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
                onChosen: (index) => entryEdit.setRunMode(index)
            }

            // DPI Function
            SectionTitle { y: 540; text: dialog.keyAssigmentLang[KeyAssignmentText.DpiFunction] }
            ChoiceRadios {
                objectName: "dpiChoice"
                y: 568
                columns: 4
                choices: dialog.entries.dpiChoices
            }

            // Windows Function
            SectionTitle { y: 604; text: dialog.keyAssigmentLang[KeyAssignmentText.WindowsFunction] }
            ChoiceGrid {
                id: windowsGrid
                objectName: "windowsGrid"
                Accessible.name: dialog.keyAssigmentLang[KeyAssignmentText.WindowsFunction]
                x: 32
                y: 632
                z: 7
                choices: dialog.entries.windowsChoices
                cells: 9
            }

            // Shortcut Function
            SectionTitle { y: 676; text: dialog.keyAssigmentLang[KeyAssignmentText.ShortcutFunction] }
            ChoiceGrid {
                id: shortcutGrid
                objectName: "shortcutGrid"
                Accessible.name: dialog.keyAssigmentLang[KeyAssignmentText.ShortcutFunction]
                x: 32
                y: 704
                z: 6
                choices: dialog.entries.shortcutChoices
                cells: 12
            }

            // Gun Function
            SectionTitle { y: 748; visible: dialog.isGun; text: dialog.keyAssigmentLang[KeyAssignmentText.GunFunction] }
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
        onDragged: (isDrag) => isDrag && dialog.keyAssigmentFocus()
    }

    // ---- Building blocks --------------------------------------------------------------------

    component SectionTitle: Label {
        x: 16
        width: 360
        height: 20
        verticalAlignment: Text.AlignVCenter
        font: Theme.fontNormalBold
    }

    component ChoiceRadios: KeyChoiceRadios {
        texts: dialog.keyAssigmentLang
        editor: entryEdit
        onPressed: dialog.keyAssigmentFocus()
    }

    component ChoiceGrid: KeyChoiceGrid {
        id: grid
        texts: dialog.keyAssigmentLang
        editor: entryEdit
        onOpened: dialog.keyAssigmentFocus(grid)
    }

    component FieldLabel: Label {
        x: 32
        width: 84
        height: 24
        verticalAlignment: Text.AlignVCenter
        color: Theme.colorGray2
    }
}
