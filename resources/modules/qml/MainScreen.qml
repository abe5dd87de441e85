pragma ComponentBehavior: Bound

import QtQuick
import "common"
import "basic"
import "Vx"

// The main screen: lays out the window, hosts every page, initialises them when the mouse
// connects and routes captured keys to the pages that record them. Built by the root in the
// background while the start-up logo shows. The pages reach one another only through what this
// screen hands them and through their signals, which it handles here.
Item {
    id: screenMain
    objectName: "screenMain"

    // The root item (main.qml), given by its loader: the model's flags and the main texts this
    // screen fills at initUI, the busy control and the captured keys.
    required property var scene

    readonly property bool isUnsaved: keyMatrixMain.isSave || dpiSettingMain.isSave
                                      || lightControlMain.isSave

    // What the desktop's commands see of this screen (main.qml's mouseState).
    readonly property var mouseState: ({
        ready: screenMain.scene.isPownOn,
        profile: profileMain.profileNo,
        profiles: d.listedProfiles(),
        dpiStage: dpiSettingMain.currentDPI + 1,
        dpiStages: dpiSettingMain.currentDpiCount,
        rateIndex: rateList.currentSelect
    })

    QtObject {
        id: d
        // Stored texts are strings; booleans are "true" / "false".
        function toBool(value, fallback) {
            if (value === undefined || value === null)
                return fallback;
            if (typeof value === "boolean")
                return value;
            const text = String(value).toLowerCase();
            if (text === "true" || text === "1")
                return true;
            if (text === "false" || text === "0")
                return false;
            return fallback;
        }

        function toText(value, fallback) {
            return value === undefined || value === null ? fallback : String(value);
        }

        // The language file's texts where it has them, the built-in text where it has none: a
        // missing group or a short list never blanks a label.
        function mergeLang(loaded, builtIn) {
            const result = [];
            const texts = loaded || [];
            const n = Math.max(texts.length, builtIn.length);
            for (let i = 0; i < n; ++i)
                result.push(i < texts.length ? String(texts[i]) : builtIn[i]);
            return result;
        }

        function loadLang(group, builtIn) {
            const texts = Native.bridge.getLangStrings(group, screenMain.scene.language);
            return mergeLang(texts, builtIn);
        }

        function centre(item) {
            item.x = Math.floor((screenMain.width - item.width) / 2);
            item.y = Math.floor((screenMain.height - item.height) / 2);
        }

        function openDialog(item) {
            screenMain.mainFocus();
            centre(item);
            item.visible = true;
            mask.visible = true;
        }

        // Re-sends every setting of the current profile, in the order the mouse expects them.
        function sendCurrentProfile() {
            keyMatrixMain.init(true, false);
            reportRate.init(true);
            dpiSettingMain.init(true, false);
            lightControlMain.init(true, false);
            systemSettingMain.init(true, false);
            if (screenMain.scene.isGun) {
                Native.bridge.mouseSwitchKeyMatrix(1);
                Native.bridge.mouseResetKeyMatrix();
            }
        }

        function listedProfiles() {
            const list = profileMain.profileDataModel0;
            const out = [];
            for (let i = 0; i < list.count; ++i)
                out.push({ slot: list.get(i).profileNo, name: String(list.get(i).textValue) });
            return out;
        }

        // Buttons of the working key matrix assigned to the macro of that name.
        function buttonsWithMacro(name) {
            const found = [];
            const keys = keyMatrixMain.modKeys;
            for (let i = 0; i < keys.count; ++i) {
                const key = keys.get(i);
                if (Number(key.keyCode0) !== 0x04)
                    continue;
                const stored = Native.bridge.getData("mouseMacroKey/" + key.keyCode2, false);
                if (stored !== undefined && stored !== null && String(stored) === String(name))
                    found.push(i);
            }
            return found;
        }
    }

    // The pages' part of initUI: the first time, read the model, load the texts and initialise
    // every page from the current profile without sending; every time, refresh the DPI stage.
    function initPages() {
        const scene = screenMain.scene;
        const bridge = Native.bridge;
        if (!scene.isPownOn) {
            scene.isColorful = d.toBool(bridge.getGlobalData("mouse/isColorful"), scene.isColorful);
            scene.icType = d.toText(bridge.getGlobalData("mouse/icType"), scene.icType);
            scene.isGun = d.toBool(bridge.getGlobalData("mouse/isGun"), scene.isGun);
            const keyCount = parseInt(bridge.getGlobalData("mouse/keyCount"), 10);
            if (!isNaN(keyCount))
                mouseMain.keyCount = Math.max(0, Math.min(8, keyCount));
            scene.language = d.toText(bridge.getGlobalData("common/language"), scene.language);
            scene.url = d.toText(bridge.getGlobalData("common/url"), scene.url);
            helpModel.setProperty(0, "textValue", scene.url);

            // Our profiles are realised by re-sending settings; the mouse stays on its profile 1.
            if (scene.icType === "560") {
                const onBoard = Number(bridge.mouseReadCurrentProfile());
                if (onBoard !== 1)
                    Native.link.hid560_02H_SetCurrentProfile(1);
            }

            scene.mainLang = d.loadLang("main", scene.mainLang);
            keyMatrixMain.keyMatrixLang = d.loadLang("keyMatrix", keyMatrixMain.keyMatrixLang);
            keyAssigmentMain.keyAssigmentLang = d.loadLang("keyAssigment",
                                                           keyAssigmentMain.keyAssigmentLang);
            dpiSettingMain.dpiSettingLang = d.loadLang("dpiSetting", dpiSettingMain.dpiSettingLang);
            lightControlMain.lightControlLang = d.loadLang("lightControl",
                                                           lightControlMain.lightControlLang);
            macroEditorMain.macroEditorLang = d.loadLang("macroEditor",
                                                         macroEditorMain.macroEditorLang);
            systemSettingMain.systemSettingLang = d.loadLang("systemSetting",
                                                             systemSettingMain.systemSettingLang);
            gunControlMain.gunControlLang = d.loadLang("gunControl", gunControlMain.gunControlLang);
            profileMain.profileLang = d.loadLang("profile", profileMain.profileLang);
            _KeyCodeString.keyCodeStr = d.loadLang("keyCode", _KeyCodeString.keyCodeStr);
            // Kept by the native side for its DPI notifications.
            bridge.loadNotificationTexts(scene.language);

            reportRate.init(false);
            profileMain.init();

            // A stored number that names no entry falls back to the first entry, so that no
            // edit lands in a profile file the list does not show.
            const stored = parseInt(bridge.getGlobalData("mouse/profileNo"), 10);
            let position = isNaN(stored) ? -1 : profileMain.positionOf(stored);
            if (position < 0)
                position = 0;
            const number = profileMain.numberAt(position);
            profileMain.profileNo = number >= 0 ? number : 0;
            profileMain.selectPosition(position);
            upItem.profileBtn.currentSelect = position;
            upItem.profileBtn.closeMenu();
            bridge.setCurrentProfile(profileMain.profileNo);

            macroEditorMain.init();
            gunControlMain.init();
            keyAssigmentMain.init();

            keyMatrixMain.init(false, false);
            dpiSettingMain.init(false, false);
            lightControlMain.init(false, false);
            systemSettingMain.init(false, false);
            scene.isPownOn = true;
        }
        dpiSettingMain.currentDPI = Number(bridge.mouseGetCurrentDPI()) - 1;
    }

    function setCurrentDPI(dpiValue) {
        const stage = Number(dpiValue);
        if (stage !== 0 && !isNaN(stage))
            dpiSettingMain.currentDPI = stage - 1;
    }

    // Choosing the profile in that slot on the title bar's list, from outside (main.qml): the list
    // shows it and the profile page's switch runs. True when it switched.
    function switchProfile(number) {
        const position = profileMain.positionOf(number);
        if (position < 0 || number === profileMain.profileNo)
            return false;
        upItem.profileBtn.currentSelect = position;
        profileMain.changeProfile(position);
        return profileMain.profileNo === number;
    }

    // Every setting of the current profile to the mouse, as a profile switch sends them.
    function sendCurrentProfile() {
        d.sendCurrentProfile();
    }

    // The stage the mouse uses, 1 … 8.
    function setDpiStage(stage) {
        Native.bridge.mouseSetCurrentDPI(stage);
        dpiSettingMain.currentDPI = stage - 1;
    }

    // Choosing entry index of the report-rate list.
    function setReportRate(index) {
        rateList.currentSelect = index;
        rateList.valueChange(index);
    }

    function mainFocus() {
        reportRate.closeMenu();
        dpiSettingMain.dpiSegment.closeMenu();
        upItem.profileBtn.closeMenu();
        helpMenu.visible = false;
        lightControlMain.lightModel.closeMenu();
    }

    Connections {
        target: screenMain.scene
        function onMsg_KB(isDown, usbCode) {
            if (macroEditorMain.currentMacro >= 0) {
                if (macroEditorMain.isInputting)
                    macroEditorMain.detectKeyboard(isDown, usbCode);
                if (macroEditorMain.isInsertting)
                    macroEditorMain.detectInput(isDown, usbCode);
            }
            if (keyAssigmentMain.isFireInput)
                keyAssigmentMain.detectKeyboard(isDown, usbCode, 0);
            else if (keyAssigmentMain.isComboInput)
                keyAssigmentMain.detectKeyboard(isDown, usbCode, 1);
        }
    }

    // The names of the key codes, in the language of the texts.
    KeyCodeString {
        id: _KeyCodeString
    }

    Environment {
        id: environment
        objectName: "environment"
    }

    // Pressing the empty window area closes what is open; dragging moves the window.
    MouseArea {
        id: dragArea
        objectName: "dragArea"
        anchors.fill: parent
        property real pressX: 0
        property real pressY: 0
        onPressed: (mouse) => {
            pressX = mouse.x;
            pressY = mouse.y;
            screenMain.mainFocus();
            // An R, G or B entry of the lighting page ends here too.
            lightControlMain.lightControlFocus();
        }
        onPositionChanged: (mouse) => {
            Native.controller.onXChanged(Math.round(mouse.x - pressX));
            Native.controller.onYChanged(Math.round(mouse.y - pressY));
        }
    }

    Mouse {
        id: mouseMain
        objectName: "mouseMain"
        onBtnClick: screenMain.mainFocus()
        onKeyClicked: (index) => {
            mask.visible = true;
            keyAssigmentMain.show(index);
        }
    }

    // ---- Left panel -------------------------------------------------------------------------

    Column {
        id: leftPanel
        objectName: "leftPanel"
        x: 24
        y: 88
        spacing: 8

        KeyMatrix {
            id: keyMatrixMain
            objectName: "keyMatrixMain"
            keyCount: mouseMain.keyCount
            selectKey: mouseMain.selectKey
            keyAssigment: keyAssigmentMain
            macroEditor: macroEditorMain
            gunControl: gunControlMain
            onEnterBtn: (index) => mouseMain.selectKey = index
            onLeaveBtn: (index) => {
                if (!keyAssigmentMain.visible)
                    mouseMain.selectKey = -1;
            }
            onClickBtn: (index) => {
                mouseMain.selectKey = index;
                if (keyMatrixMain.modKeys.checkOneLeftKey())
                    return;
                keyAssigmentMain.show(index);
                mask.visible = true;
                screenMain.mainFocus();
            }
        }

        Rectangle {
            id: editorBox
            objectName: "editorBox"
            width: 232
            height: screenMain.scene.isGun ? 100 : 76
            color: Theme.colorBlack

            Text {
                x: 8
                y: 8
                height: 24
                verticalAlignment: Text.AlignVCenter
                text: screenMain.scene.mainLang[0]
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormalSize
                font.bold: true
                color: Theme.fontColor
            }

            PanelEntry {
                objectName: "macroEditorEntry"
                x: 8
                y: 40
                text: screenMain.scene.mainLang[1]
                onClicked: d.openDialog(macroEditorMain)
            }
            Rectangle {
                x: 8
                y: 68
                width: 216
                height: 1
                color: Theme.colorGray1
                visible: screenMain.scene.isGun
            }
            PanelEntry {
                objectName: "gunEditorEntry"
                x: 8
                y: 72
                visible: screenMain.scene.isGun
                text: screenMain.scene.mainLang[2]
                onClicked: {
                    gunControlMain.gunNumber_lv.currentIndex = gunControlMain.selectGun1;
                    d.openDialog(gunControlMain);
                }
            }
        }

        // Drawn above its neighbours so that its open list covers them.
        Rectangle {
            id: reportRate
            objectName: "reportRate"
            width: 232
            height: 42
            z: 1
            color: Theme.colorBlack

            // Rate byte = 1000 / rate in hertz; any other index sends 1.
            readonly property var rateBytes: [8, 4, 2, 1]

            function rateByte(index) {
                return index >= 0 && index < 3 ? rateBytes[index] : 1;
            }

            function closeMenu() {
                rateList.closeMenu();
            }

            function init(isSendData) {
                let index = parseInt(Native.bridge.getData("mouse/reportRate", false), 10);
                // Show what is sent for a value outside the table.
                if (isNaN(index) || index < 0 || index > 3)
                    index = 3;
                rateList.currentSelect = index;
                if (isSendData)
                    Native.bridge.mouseSetReportRate(rateByte(index));
            }

            Text {
                x: 8
                anchors.verticalCenter: parent.verticalCenter
                text: screenMain.scene.mainLang[3]
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormalSize
                color: Theme.fontColor
            }

            DropDownList {
                id: rateList
                objectName: "reportRateList"
                x: parent.width - width - 8
                anchors.verticalCenter: parent.verticalCenter
                width: 120
                currentSelect: 3
                mdItems: ListModel {
                    ListElement { textValue: "125Hz" }
                    ListElement { textValue: "250Hz" }
                    ListElement { textValue: "500Hz" }
                    ListElement { textValue: "1000Hz" }
                }
                onBtnClick: screenMain.mainFocus()
                onValueChange: (index) => {
                    Native.bridge.setData("mouse/reportRate", index);
                    Native.bridge.mouseSetReportRate(reportRate.rateByte(index));
                }
            }
        }

        PanelEntry {
            id: systemButton
            objectName: "systemSettingButton"
            width: 232
            bold: true
            normalColor: Theme.colorBlack
            text: screenMain.scene.mainLang[9]
            onClicked: d.openDialog(systemSettingMain)
        }
    }

    // ---- Right panel ------------------------------------------------------------------------

    Column {
        id: rightPanel
        objectName: "rightPanel"
        x: 768
        y: 56
        spacing: 8

        DpiSetting {
            id: dpiSettingMain
            objectName: "dpiSettingMain"
            onMainFocusRequested: screenMain.mainFocus()
        }
        LightControl {
            id: lightControlMain
            objectName: "lightControlMain"
            isColorful: screenMain.scene.isColorful
            isPownOn: screenMain.scene.isPownOn
            dpiCount: dpiSettingMain.dpiCount
            onMainFocusRequested: screenMain.mainFocus()
        }
    }

    // ---- Bottom bar -------------------------------------------------------------------------

    Row {
        id: bottomBar
        objectName: "bottomBar"
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        spacing: 16

        BarButton {
            objectName: "configButton"
            text: screenMain.scene.mainLang[4]
            onClicked: {
                screenMain.mainFocus();
                d.centre(profileMain);
                profileMain.visible = true;
                mask.visible = true;
            }
        }
        BarButton {
            objectName: "resetButton"
            text: screenMain.scene.mainLang[5]
            onClicked: {
                screenMain.mainFocus();
                d.centre(resetDialog);
                resetDialog.visible = true;
                mask.visible = true;
            }
        }
        BarButton {
            id: saveButton
            objectName: "saveButton"
            text: screenMain.scene.mainLang[10]
            // Unsent changes stay visible, also under the pointer.
            color: screenMain.isUnsaved ? "#ff3030" : hovered ? Theme.colorOrange : Theme.colorBlue
            onClicked: {
                screenMain.mainFocus();
                const any = screenMain.isUnsaved;
                if (any)
                    screenMain.scene.controlUIEnable(false);
                if (keyMatrixMain.isSave) {
                    keyMatrixMain.isSave = false;
                    keyMatrixMain.modKeys.saveData();
                }
                if (dpiSettingMain.isSave) {
                    dpiSettingMain.isSave = false;
                    dpiSettingMain.saveData(true);
                }
                if (lightControlMain.isSave) {
                    lightControlMain.isSave = false;
                    lightControlMain.saveData(true, 0);
                }
                screenMain.scene.controlUIEnable(true);
            }
        }
    }

    // ---- Title bar --------------------------------------------------------------------------

    Menu_Up {
        id: upItem
        objectName: "upItem"
        x: 920
        y: 16
        profilePage: profileMain
        onBtnClicked: (btnIndex) => {
            if (btnIndex === 0)
                Native.controller.onMinimize();
            else if (btnIndex === 1)
                Native.controller.onClose();
            else if (btnIndex === 2)
                helpMenu.visible = true;
        }
    }

    // ---- Dialogs over the mask --------------------------------------------------------------

    Rectangle {
        id: mask
        objectName: "mask"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0x90 / 255)
        visible: false

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            property real pressX: 0
            property real pressY: 0
            onPressed: (mouse) => {
                pressX = mouse.x;
                pressY = mouse.y;
                if (macroEditorMain.visible)
                    macroEditorMain.macroEditorFocus();
                if (keyAssigmentMain.visible)
                    keyAssigmentMain.keyAssigmentFocus();
                if (profileMain.visible)
                    profileMain.profileFocus();
                if (gunControlMain.visible)
                    gunControlMain.gunControlFocus();
                if (lightControlMain.visible)
                    lightControlMain.lightControlFocus();
                if (systemSettingMain.visible)
                    systemSettingMain.systemSettingFocus();
            }
            onPositionChanged: (mouse) => {
                if (!pressed)
                    return;
                Native.controller.onXChanged(Math.round(mouse.x - pressX));
                Native.controller.onYChanged(Math.round(mouse.y - pressY));
            }
        }
    }

    MacroEditor {
        id: macroEditorMain
        objectName: "macroEditorMain"
        visible: false
        keyNames: _KeyCodeString
        onNameListChanged: (list, isInit) => keyAssigmentMain.macroList.addData(list, isInit)
        onClosed: {
            if (!keyAssigmentMain.visible)
                mask.visible = false;
            keyAssigmentMain.macroList.closeMenu();
        }
        onDeleteMacro: (macroName) => {
            const keys = keyMatrixMain.modKeys;
            const saved = keyMatrixMain.modKeys_tmp;
            for (const i of d.buttonsWithMacro(macroName)) {
                const factory = saved.get(i);
                keys.set(i, {
                    keyCode0: factory.keyCode0, keyCode1: factory.keyCode1,
                    keyCode2: factory.keyCode2, keyCode3: factory.keyCode3,
                    keyText: factory.keyText
                });
                keys.saveData();
            }
            Native.bridge.deleteMacroUpdateProfile(macroName);
        }
        onModifyMacroName: (oldMacroName, newMacroName) => {
            const keys = keyMatrixMain.modKeys;
            for (const i of d.buttonsWithMacro(oldMacroName)) {
                Native.bridge.setData("mouseMacroKey/" + keys.get(i).keyCode2, newMacroName);
                keys.setProperty(i, "keyText", String(newMacroName));
            }
            Native.bridge.modifyMacroNameUpdateProfile(oldMacroName, newMacroName);
        }
        onModifyMacroData: (macroName) => {
            for (const i of d.buttonsWithMacro(macroName))
                macroEditorMain.sendMacro(i, macroName);
        }
    }

    GunControl {
        id: gunControlMain
        objectName: "gunControlMain"
        visible: false
        onClosed: mask.visible = false
    }

    SystemSetting {
        id: systemSettingMain
        objectName: "systemSettingMain"
        visible: false
        onClosed: mask.visible = false
        onMainFocusRequested: screenMain.mainFocus()
    }

    KeyAssigment {
        id: keyAssigmentMain
        objectName: "keyAssigmentMain"
        visible: false
        keyNames: _KeyCodeString
        keys: keyMatrixMain.modKeys
        factoryKeys: keyMatrixMain.modKeys_tmp
        isGun: screenMain.scene.isGun
        onClosed: {
            if (!macroEditorMain.visible)
                mask.visible = false;
            mouseMain.selectKey = -1;
        }
        onMatrixEdited: keyMatrixMain.isSave = true
        onMacroChosen: (slot, name) => macroEditorMain.sendMacro(slot, name)
        onMacroEditorRequested: d.openDialog(macroEditorMain)

        function show(index) {
            const key = keyMatrixMain.modKeys.get(index);
            keyAssigmentMain.keyIndex = index;
            keyAssigmentMain.keyString = key.keyText;
            keyAssigmentMain.keyCode0 = key.keyCode0;
            keyAssigmentMain.keyCode1 = key.keyCode1;
            keyAssigmentMain.keyCode2 = key.keyCode2;
            keyAssigmentMain.keyCode3 = key.keyCode3;
            keyAssigmentMain.x = Math.floor((screenMain.width - keyAssigmentMain.width) / 2);
            keyAssigmentMain.visible = true;
        }
    }

    Profile {
        id: profileMain
        objectName: "profileMain"
        visible: false
        profileList: upItem.profileBtn
        onClosed: mask.visible = false

        onChangeProfile: (tmpProfileNo) => {
            // Positions shift when an entry before the last is deleted; the slot is the entry's
            // number, so each entry keeps its own file.
            const number = profileMain.numberAt(tmpProfileNo);
            if (number < 0 || number === profileMain.profileNo)
                return;
            screenMain.scene.controlUIEnable(false);
            profileMain.profileNo = number;
            Native.bridge.setGlobalData("mouse/profileNo", number);
            Native.bridge.setCurrentProfile(number);
            d.sendCurrentProfile();
            screenMain.scene.controlUIEnable(true);
        }
    }

    Rectangle {
        id: resetDialog
        objectName: "resetDialog"
        width: 427
        height: 102
        color: Theme.colorGray0
        visible: false

        MouseArea {
            anchors.fill: parent
            drag.target: resetDialog
            drag.minimumX: 0
            drag.minimumY: 0
            drag.maximumX: screenMain.width - resetDialog.width
            drag.maximumY: screenMain.height - resetDialog.height
        }

        Rectangle {
            width: parent.width
            height: 30
            color: Theme.colorBlack
            Text {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                text: screenMain.scene.mainLang[5]
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontNormalSize
                font.bold: true
                color: Theme.fontColor
            }
        }

        Text {
            x: 16
            y: 30 + 12
            text: screenMain.scene.mainLang[6]
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormalSize
            color: Theme.fontColor
        }

        Row {
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            spacing: 16

            BarButton {
                objectName: "resetCancel"
                width: 88
                height: 25
                text: screenMain.scene.mainLang[7]
                onClicked: {
                    resetDialog.visible = false;
                    mask.visible = false;
                }
            }
            BarButton {
                objectName: "resetOk"
                width: 88
                height: 25
                text: screenMain.scene.mainLang[8]
                onClicked: {
                    screenMain.scene.controlUIEnable(false);
                    resetDialog.visible = false;
                    mask.visible = false;
                    keyMatrixMain.isSave = false;
                    dpiSettingMain.isSave = false;
                    lightControlMain.isSave = false;
                    Native.bridge.resetProfile(profileMain.profileNo);
                    d.sendCurrentProfile();
                    screenMain.setDpiStage(2);
                    gunControlMain.resetData();
                    screenMain.scene.controlUIEnable(true);
                }
            }
        }
    }

    // ---- Help menu --------------------------------------------------------------------------

    Rectangle {
        id: helpMenu
        objectName: "helpMenu"
        x: screenMain.width - 300
        y: 30
        width: 200
        height: 24 * helpModel.count
        color: Theme.colorGray0
        border.color: Theme.colorGray1
        visible: false

        ListModel {
            id: helpModel
            ListElement { textValue: "" }
            ListElement { textValue: "verison:1.0" }
        }

        Column {
            Repeater {
                model: helpModel
                delegate: Rectangle {
                    id: helpRow
                    required property int index
                    required property string textValue
                    objectName: "helpEntry" + index
                    width: helpMenu.width
                    height: 24
                    color: helpArea.containsMouse ? Theme.colorOrange : "transparent"
                    border.color: Theme.colorGray1

                    Text {
                        x: 8
                        width: parent.width - 16
                        anchors.verticalCenter: parent.verticalCenter
                        elide: Text.ElideRight
                        text: helpRow.textValue
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontNormalSize
                        color: Theme.fontColor
                    }
                    MouseArea {
                        id: helpArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            if (helpRow.index === 0)
                                Qt.openUrlExternally(screenMain.scene.url);
                            helpMenu.visible = false;
                        }
                    }
                }
            }
        }
    }

    // ---- Small building blocks of this screen -----------------------------------------------

    // An entry of the left panel: black, orange while hovered.
    component PanelEntry: Rectangle {
        id: entry
        property alias text: label.text
        property bool bold: false
        property color normalColor: "transparent"
        signal clicked()

        width: 216
        height: 24
        color: area.containsMouse ? Theme.colorOrange : normalColor

        Text {
            id: label
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormalSize
            font.bold: entry.bold
            color: Theme.fontColor
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: entry.clicked()
        }
    }

    // A blue button of the main screen, orange while hovered.
    component BarButton: Rectangle {
        id: button
        property alias text: label.text
        readonly property bool hovered: area.containsMouse
        signal clicked()

        width: 64
        height: 24
        color: hovered ? Theme.colorOrange : Theme.colorBlue

        Text {
            id: label
            anchors.centerIn: parent
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontNormalSize
            color: Theme.fontColor
        }
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: button.clicked()
        }
    }
}
