pragma ComponentBehavior: Bound

import QtQuick
import "../common"

// The key assignment dialog: edits the assignment of one button. Fixed choices (mouse buttons,
// media, DPI, Windows functions, shortcuts, guns), a captured fire key with its rate and count, a
// captured key combination and a macro with its run mode. The controls keep their state between
// uses; closing the dialog puts a changed entry into the key function panel (the Save button
// sends it) and sends a chosen macro at once.
Rectangle {
    id: dialog

    property var keyAssigmentLang: ["Key ", "Mouse Function", "Left Key", "Middle Key", "Right Key",
        "Forward Key", "Back Key", "Double Fire", "Fire Function", "Key Value", "Click Input", "Rate",
        "Times", "Endness", "Group Function", "Media Function", "Macro Function", "Macro Editor",
        "Macro runs one-time after pressing the button",
        "Macro runs endless loop until any button is pressed",
        "Macro runs endless loop until button is released", "DPI Function", "DPI+", "DPI-",
        "DPI LOOP", "Windows Function", "Shortcut Function", "Player", "Next", "Privous", "Stop",
        "Mute", "Play/Pause", "Volumn+", "Volumn-", "My PC", "Index", "Search", "Max", "Min",
        "Desktop", "Run", "New", "Cut", "Copy", "Paste", "Save", "Print", "Find", "Redo", "Undo",
        "Select All", "Gun Function", "One Gun", "Two Gun", "Three Gun", "Sniper Key", "", "", ""]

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
    // Rate as shown: "10ms" until the slider moves, then "<n>MS".
    property string rateText: "10ms"
    // The combination being captured: non-modifier keys taken (−1 idle), mask, keys, names.
    property int comboCount: -1
    property int comboMask: 0
    property int comboKey1: 0
    property int comboKey2: 0
    property string comboText: ""
    property int runMode: 0

    property alias macroList: macroListBox
    property alias contentView: flick

    // The key names, the working key matrix the dialog edits and its factory copy.
    required property KeyCodeString keyNames
    required property ListModel keys
    required property ListModel factoryKeys
    // The gun choices are shown for a mouse with the gun feature.
    property bool isGun: true

    // The dialog was closed; a changed entry is in keys by now.
    signal closed()
    // An entry of keys changed and waits for the main screen's Save.
    signal matrixEdited()
    // A macro was assigned to slot: it goes to the mouse at once.
    signal macroChosen(int slot, string name)
    // The Macro Editor button.
    signal macroEditorRequested()

    width: 416
    height: 404
    y: parent ? Math.round((parent.height - height) / 2) : 0
    color: Theme.colorGray0
    border.color: Theme.colorGray1

    // Fixed choices: [language index, entry as 8 hexadecimal digits].
    readonly property var mouseChoices: [[2, "0000F000"], [3, "0000F200"], [4, "0000F100"],
        [5, "0000F400"], [6, "0000F300"], [7, "00F01E02"]]
    readonly property var mediaChoices: [[27, "03008301"], [28, "0300B500"], [29, "0300B600"],
        [30, "0300B700"], [31, "0300E200"], [32, "0300CD00"], [33, "0300E900"], [34, "0300EA00"]]
    readonly property var dpiChoices: [[22, "05000100"], [23, "05000200"], [24, "05000300"],
        [56, "05000400"]]
    readonly property var windowsChoices: [[35, "06009401"], [36, "06002302"], [37, "06002102"],
        [38, "06042C1B"], [39, "06042C11"], [40, "0600E307"], [41, "0600E315"]]
    readonly property var shortcutChoices: [[42, "0700E011"], [43, "0700E01B"], [44, "0700E006"],
        [45, "0700E019"], [46, "0700E016"], [47, "0700E013"], [48, "0700E009"], [49, "0700E01C"],
        [50, "0700E01D"], [51, "0700E004"]]
    readonly property var gunChoices: [[53, "08000100"], [54, "08000200"], [55, "08000300"]]

    // ---- Functions --------------------------------------------------------------------------

    function init() {
        macroListBox.closeMenu();
        mediaGrid.fillTexts();
        windowsGrid.fillTexts();
        shortcutGrid.fillTexts();
    }

    // The text of an entry, as the panel and the title show it.
    function keyCodeToString(c0: int, c1: int, c2: int, c3: int): string {
        const code0 = Number(c0), code1 = Number(c1), code2 = Number(c2), code3 = Number(c3);
        switch (code0) {
        case 0x00: {
            const mouse = { 0xF0: 2, 0xF2: 3, 0xF1: 4, 0xF4: 5, 0xF3: 6 }[code2];
            return d.text(mouse !== undefined ? mouse : 7);
        }
        case 0x01:
            return dialog.keyNames.keycodeTostr(code1);
        case 0x02: {
            const names = [];
            for (let bit = 0; bit < 8; ++bit) {
                if (code1 & (1 << bit))
                    names.push(dialog.keyNames.keycodeTostr(0xE0 + bit));
            }
            if (code2 !== 0)
                names.push(dialog.keyNames.keycodeTostr(code2));
            if (code3 !== 0)
                names.push(dialog.keyNames.keycodeTostr(code3));
            return names.join("+");
        }
        case 0x03:
            return d.pairText(mediaChoices, code2, code3);
        case 0x04: {
            const name = Native.bridge.getData("mouseMacroKey/" + code2, false);
            return name === undefined || name === null ? "" : String(name);
        }
        case 0x05:
            return code2 >= 1 && code2 <= 4 ? d.text(dpiChoices[code2 - 1][0]) : "";
        case 0x06:
            return d.pairText(windowsChoices, code2, code3);
        case 0x07:
            return d.pairText(shortcutChoices, code2, code3);
        case 0x08:
            return code2 >= 1 && code2 <= 3 ? d.text(gunChoices[code2 - 1][0]) : "";
        default:
            return "";
        }
    }

    // A captured key: index 0 feeds the fire key, index 1 the combination.
    function detectKeyboard(isDown: bool, usbCode: int, index: int) {
        const name = dialog.keyNames.keycodeTostr(usbCode);
        // A code the name table does not know would assign no key.
        if (name === "")
            return;
        if (index === 0) {
            if (!isFireInput)
                return;
            isFireInput = false;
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
        setEntry(parseInt(hex.substr(0, 2), 16), parseInt(hex.substr(2, 2), 16),
                 parseInt(hex.substr(4, 2), 16), parseInt(hex.substr(6, 2), 16), text);
    }

    function startFireInput() {
        keyAssigmentFocus();
        // One capture at a time.
        if (isComboInput)
            cancelCombo();
        fireText = "";
        isFireInput = true;
    }

    function startComboInput() {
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

    function confirmCombo() {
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
        visible = false;
        closed();
        if (keyIndex >= 0 && keyIndex < dialog.keys.count) {
            const key = dialog.keys.get(keyIndex);
            const bytesDiffer = key.keyCode0 !== keyCode0 || key.keyCode1 !== keyCode1
                              || key.keyCode2 !== keyCode2 || key.keyCode3 !== keyCode3;
            // Another macro with the same run mode has the same bytes: the name tells them apart.
            const otherMacro = keyCode0 === 0x04 && key.keyText !== keyString;
            if (bytesDiffer || otherMacro) {
                dialog.keys.set(keyIndex, {
                    keyCode0: keyCode0, keyCode1: keyCode1, keyCode2: keyCode2,
                    keyCode3: keyCode3, keyText: keyString
                });
                matrixEdited();
                if (keyCode0 === 0x04) {
                    macroChosen(keyCode2, keyString);
                    Native.bridge.setData("mouseMacroKey/" + keyCode2, keyString);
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
        if (factory.keyText === keyString)
            return;
        setEntry(factory.keyCode0, factory.keyCode1, factory.keyCode2, factory.keyCode3,
                 factory.keyText);
        dialog.keys.set(keyIndex, {
            keyCode0: factory.keyCode0, keyCode1: factory.keyCode1, keyCode2: factory.keyCode2,
            keyCode3: factory.keyCode3, keyText: factory.keyText
        });
        matrixEdited();
    }

    QtObject {
        id: d

        function text(index: int): string {
            const t = dialog.keyAssigmentLang[index];
            return t === undefined || t === null ? "" : String(t);
        }

        // The choice whose third and fourth bytes are code2, code3.
        function pairText(choices: var, code2: int, code3: int): string {
            for (const choice of choices) {
                if (parseInt(choice[1].substr(4, 2), 16) === code2
                        && parseInt(choice[1].substr(6, 2), 16) === code3)
                    return text(choice[0]);
            }
            return "";
        }

        function rate(): int {
            return parseInt(dialog.rateText.slice(0, -2), 10) || 0;
        }

        function times(): int {
            return parseInt(timesInput.textValue, 10) || 0;
        }
    }

    // ---- Layout -----------------------------------------------------------------------------

    // Dragging the title bar moves the dialog, never beyond the window.
    MouseArea {
        anchors.fill: parent
        drag.target: dialog
        drag.minimumX: 0
        drag.minimumY: 0
        drag.maximumX: dialog.parent.width - dialog.width
        drag.maximumY: dialog.parent.height - dialog.height
        onPressed: dialog.keyAssigmentFocus()
    }

    Rectangle {
        id: titleBar
        width: parent.width
        height: 40
        color: Theme.colorBlack

        Text {
            objectName: "keyAssigmentTitle"
            x: 16
            width: restoreIcon.x - x - 8
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            text: d.text(0) + (dialog.keyIndex + 1) + " : " + dialog.keyString
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontMiddleSize
            font.bold: true
            color: Theme.fontColor
        }
        Image {
            id: restoreIcon
            objectName: "keyAssigmentRestore"
            x: closeIcon.x - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            source: restoreArea.containsMouse ? Theme.skinImage("mouse", "backH")
                                              : Theme.skinImage("mouse", "back")
            MouseArea {
                id: restoreArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                onClicked: dialog.restoreFactory()
            }
        }
        Image {
            id: closeIcon
            objectName: "keyAssigmentClose"
            x: parent.width - 16 - width
            anchors.verticalCenter: parent.verticalCenter
            source: closeArea.containsMouse ? Theme.skinImage("mouse", "closeH")
                                            : Theme.skinImage("mouse", "close")
            MouseArea {
                id: closeArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                onClicked: dialog.closeDialog()
            }
        }
    }

    Flickable {
        id: flick
        objectName: "keyAssigmentView"
        x: 0
        y: titleBar.height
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
            SectionTitle { y: 12; text: d.text(1) }
            ChoiceRadios {
                objectName: "mouseChoice"
                y: 40
                columns: 3
                choices: dialog.mouseChoices
            }

            // Fire Function
            SectionTitle { y: 100; text: d.text(8) }
            FieldLabel { y: 128; text: d.text(9) }
            CaptureBox {
                objectName: "fireInput"
                x: 120
                y: 128
                width: 160
                active: dialog.isFireInput
                text: dialog.isFireInput || dialog.fireText === "" ? d.text(10) : dialog.fireText
                onClicked: dialog.startFireInput()
            }
            FieldLabel { y: 164; text: d.text(11) }
            DropDownSlider {
                id: rateSlider
                objectName: "rateSlider"
                x: 120
                y: 164
                z: 10
                width: 110
                textValue: dialog.rateText
                onBtnClick: dialog.closeOthers(rateSlider)
                onValueChange: (index) => {
                    const n = Math.max(4, Math.min(80, Math.round(index) + 1));
                    dialog.rateText = n + "MS";
                    if (dialog.keyCode0 === 0x01)
                        dialog.keyCode2 = d.rate();
                }
                // The knob starts at the rate shown, 10 ms.
                Component.onCompleted: sliderControl.setValue(9)
            }
            FieldLabel { y: 200; text: d.text(12) }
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
                    anchors.centerIn: parent
                    maxValue: 255
                    minValue: 0
                    onEndInputSignal: {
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
                textValue: d.text(13)
                isSelect: true
                onBtnClick: {
                    // Sees the state before the click: only setting it counts.
                    if (endness.isSelect)
                        return;
                    timesInput.textValue = "0";
                    if (dialog.keyCode0 === 0x01)
                        dialog.keyCode3 = 0;
                }
            }

            // Group Function
            SectionTitle { y: 240; text: d.text(14) }
            CaptureBox {
                id: comboBox
                objectName: "comboInput"
                x: 32
                y: 268
                width: 320
                active: dialog.isComboInput
                text: dialog.isComboInput ? dialog.comboText
                                          : (dialog.comboText === "" ? d.text(10)
                                                                     : dialog.comboText)
                onClicked: {
                    if (!dialog.isComboInput)
                        dialog.startComboInput();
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
                        onClicked: dialog.confirmCombo()
                    }
                    IconButton {
                        objectName: "comboCancel"
                        page: "mouse"
                        image: "cancel"
                        onClicked: dialog.cancelCombo()
                    }
                }
            }

            // Media Function
            SectionTitle { y: 312; text: d.text(15) }
            ChoiceGrid {
                id: mediaGrid
                objectName: "mediaGrid"
                x: 32
                y: 340
                z: 9
                choices: dialog.mediaChoices
                cells: 9
            }

            // Macro Function
            SectionTitle { y: 384; text: d.text(16) }
            DropDownList {
                id: macroListBox
                objectName: "macroList"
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
            PageButton {
                objectName: "openMacroEditor"
                x: 248
                y: 412
                width: 128
                text: d.text(17)
                onClicked: dialog.openMacroEditor()
            }
            ChoiceRadios {
                id: runModes
                objectName: "runMode"
                y: 448
                columns: 1
                rowSpacing: 8
                choices: [[18], [19], [20]]
                initialSelect: 0
                onChosen: (index) => {
                    dialog.runMode = index;
                    if (dialog.keyCode0 === 0x04)
                        dialog.keyCode1 = index;
                }
            }

            // DPI Function
            SectionTitle { y: 540; text: d.text(21) }
            ChoiceRadios {
                objectName: "dpiChoice"
                y: 568
                columns: 4
                choices: dialog.dpiChoices
            }

            // Windows Function
            SectionTitle { y: 604; text: d.text(25) }
            ChoiceGrid {
                id: windowsGrid
                objectName: "windowsGrid"
                x: 32
                y: 632
                z: 7
                choices: dialog.windowsChoices
                cells: 9
            }

            // Shortcut Function
            SectionTitle { y: 676; text: d.text(26) }
            ChoiceGrid {
                id: shortcutGrid
                objectName: "shortcutGrid"
                x: 32
                y: 704
                z: 6
                choices: dialog.shortcutChoices
                cells: 12
            }

            // Gun Function
            SectionTitle { y: 748; text: d.text(52); visible: dialog.isGun }
            ChoiceRadios {
                objectName: "gunChoice"
                y: 776
                columns: 3
                visible: dialog.isGun
                choices: dialog.gunChoices
            }
        }
    }

    // Scroll bar of the content.
    Rectangle {
        id: scrollTrack
        x: parent.width - width - 2
        y: flick.y
        width: 8
        height: flick.height
        color: "transparent"
        readonly property real range: Math.max(1, flick.contentHeight - flick.height)

        Rectangle {
            id: scrollHandle
            objectName: "keyAssigmentScroll"
            width: parent.width
            height: Math.max(24, parent.height * flick.height / flick.contentHeight)
            y: (parent.height - height) * flick.contentY / scrollTrack.range
            radius: 4
            color: Theme.colorGray2

            MouseArea {
                anchors.fill: parent
                preventStealing: true
                property real pressY: 0
                property real pressContentY: 0
                onPressed: (mouse) => {
                    dialog.keyAssigmentFocus();
                    pressY = mapToItem(scrollTrack, mouse.x, mouse.y).y;
                    pressContentY = flick.contentY;
                }
                onPositionChanged: (mouse) => {
                    const dy = mapToItem(scrollTrack, mouse.x, mouse.y).y - pressY;
                    const free = scrollTrack.height - scrollHandle.height;
                    const target = pressContentY + (free > 0 ? dy * scrollTrack.range / free : 0);
                    flick.contentY = Math.max(0, Math.min(scrollTrack.range, target));
                }
            }
        }
    }

    // Closes every open drop-down but keep, and ends editing of the times input.
    function closeOthers(keep: var) {
        for (const control of [rateSlider, mediaGrid, windowsGrid, shortcutGrid, macroListBox]) {
            if (control !== keep && control.isDrop)
                control.closeMenu();
        }
        timesInput.closeFocus();
    }

    // ---- Building blocks --------------------------------------------------------------------

    component SectionTitle: Text {
        x: 16
        height: 20
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormalSize
        font.bold: true
        color: Theme.fontColor
    }

    component FieldLabel: Text {
        x: 32
        height: 24
        verticalAlignment: Text.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontNormalSize
        color: Theme.colorGray2
    }

    // A box that starts a key capture; orange while it captures.
    component CaptureBox: Rectangle {
        id: box
        property bool active: false
        property alias text: label.text
        signal clicked()

        height: 24
        color: active ? Theme.colorOrange : Theme.colorBlack
        border.color: Theme.colorGray1

        Text {
            id: label
            x: 8
            width: parent.width - 16
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormalSize
            color: Theme.fontColor
        }
        MouseArea {
            anchors.fill: parent
            onClicked: box.clicked()
        }
    }

    // A 16 × 16 icon of a page's images, lit while hovered.
    component IconButton: Image {
        id: icon
        property string page: ""
        property string image: ""
        signal clicked()

        source: Theme.skinImage(page, iconArea.containsMouse ? image + "H" : image)
        MouseArea {
            id: iconArea
            anchors.fill: parent
            anchors.margins: -2
            hoverEnabled: true
            onClicked: icon.clicked()
        }
    }

    component PageButton: Rectangle {
        id: button
        property alias text: label.text
        signal clicked()

        height: 24
        color: buttonArea.containsMouse ? Theme.colorOrange : Theme.colorBlue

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
                textValue: d.text(modelData.lang)
                isSelect: modelData.position === group.initialSelect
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
    }
}
