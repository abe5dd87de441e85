pragma ComponentBehavior: Bound

import QtQuick
import Meridax.Pages
import "common"
import "basic"
import "state"
import "Vx"

// The main screen: lays out the window, hosts every page, initialises them when the mouse
// connects and routes captured keys to the pages that record them. Built by the root in the
// background while the start-up logo shows.
//
// Data flows one way: the screen keeps what the pages show and what initUI, the profile switch and
// the factory reset work on (the texts, the profiles, the macros, the guns, the desktop pointer
// settings), hands each page what it needs and handles the pages' signals. No page reaches
// another page.
Item {
    id: screenMain
    objectName: "screenMain"

    // The root item (main.qml), given by its loader: the model's flags and the main texts this
    // screen fills at initUI, the busy control and the captured keys.
    required property var scene

    readonly property bool isUnsaved: keyMatrixMain.isSave || Session.dpi.dirty
                                      || Session.lighting.dirty

    // What the desktop's commands see of this screen besides the profiles, kept by the session.
    Binding { target: Session; property: "dpiStage"; value: dpiSettingMain.currentDPI + 1 }
    Binding { target: Session; property: "dpiStages"; value: dpiSettingMain.currentDpiCount }

    // The panels and dialogs over the mask, each built the first time it opens and kept
    // afterwards by its host below, which fills the screen, so that the panel centres and drags
    // across the window as before; null until then. initUI, the profile switch and the factory
    // reset never need them: what they show is kept by the state objects of this screen.
    property KeyAssigment keyAssigmentMain: null
    property MacroEditor macroEditorMain: null
    property GunControl gunControlMain: null
    property SystemSetting systemSettingMain: null
    property Profile profileMain: null
    property AutoProfilePanel autoProfileMain: null
    property ResetDialog resetDialog: null
    readonly property RestoreDialog restoreDialog: mainMenu.restoreDialog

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

        // Reads the language file: the main texts, the pages' texts, the key names and the names
        // of the picture buttons; then the native side's notification sceneTexts.
        function loadTexts(language) {
            const scene = screenMain.scene;
            scene.mainLang = sceneTexts.group("main", language, scene.mainLang);
            sceneTexts.loadPages(language);
            _KeyCodeString.keyCodeStr = sceneTexts.group("keyCode", language,
                                                    _KeyCodeString.keyCodeStr);
            sceneTexts.controls = sceneTexts.group("controls", language, sceneTexts.controls);
            ControlNames.close = sceneTexts.controls[ControlText.Close];
            ControlNames.help = sceneTexts.controls[ControlText.Help];
            ControlNames.minimize = sceneTexts.controls[ControlText.Minimize];
            const names = sceneTexts.controls;
            ControlNames.closeWindow = names[ControlText.CloseWindow];
            ControlNames.quit = names[ControlText.Quit];
            ControlNames.mainScreen = names[ControlText.MainScreen];
            ControlNames.saved = names[ControlText.Saved];
            ControlNames.pictureButton = names[ControlText.PictureButton];
            ControlNames.stage = names[ControlText.Stage];
            ControlNames.lightingReset = names[ControlText.LightingReset];
            ControlNames.dpiReset = names[ControlText.DpiReset];
            ControlNames.keyDown = names[ControlText.KeyDown];
            ControlNames.keyUp = names[ControlText.KeyUp];
            ControlNames.delay = names[ControlText.Delay];
            ControlNames.recording = names[ControlText.Recording];
            ControlNames.recordingStopped = names[ControlText.RecordingStopped];
            ControlNames.macroAdded = names[ControlText.MacroAdded];
            ControlNames.keysReset = names[ControlText.KeysReset];
            ControlNames.profile = names[ControlText.Profile];
            ControlNames.reset = scene.mainLang[MainText.Reset];
            ControlNames.ok = scene.mainLang[MainText.Ok];
            ControlNames.cancel = scene.mainLang[MainText.Cancel];
            // Kept by the native side for its DPI notifications.
            Native.bridge.loadNotificationTexts(language);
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

        // Opens the key assignment dialog for a button, centred across the window.
        function openKeyAssignment(index) {
            const dialog = d.keyAssigment();
            dialog.x = Math.floor((screenMain.width - dialog.width) / 2);
            dialog.show(index);
        }

        // Each panel, built now when it was not yet.
        function keyAssigment(): KeyAssigment {
            keyAssigmentHost.active = true;
            return screenMain.keyAssigmentMain;
        }
        function macroEditor(): MacroEditor {
            macroEditorHost.active = true;
            return screenMain.macroEditorMain;
        }
        function gunControl(): GunControl {
            gunControlHost.active = true;
            return screenMain.gunControlMain;
        }
        function systemSetting(): SystemSetting {
            systemSettingHost.active = true;
            return screenMain.systemSettingMain;
        }
        function profile(): Profile {
            profileHost.active = true;
            return screenMain.profileMain;
        }
        function autoProfile(): AutoProfilePanel {
            autoProfileHost.active = true;
            return screenMain.autoProfileMain;
        }
        function resetDialog(): ResetDialog {
            resetDialogHost.active = true;
            return screenMain.resetDialog;
        }

        // Whether a panel is built and on show.
        function shown(panel: Item): bool {
            return panel !== null && panel.visible;
        }

        // A text field being typed in gives up the focus, which takes its text; other focus
        // (a list walked with the keys) stays where it is.
        function commitTypedField() {
            const focused = screenMain.Window.activeFocusItem;
            if (focused && focused instanceof TextInput)
                screenMain.scene.commitEdits();
        }

        // The dialog drawn in front, or null when none is open.
        function frontDialog(): Item {
            for (const dialog of [screenMain.resetDialog, screenMain.restoreDialog,
                                  screenMain.autoProfileMain, screenMain.profileMain,
                                  screenMain.keyAssigmentMain, screenMain.systemSettingMain,
                                  screenMain.gunControlMain, screenMain.macroEditorMain]) {
                if (shown(dialog))
                    return dialog;
            }
            return null;
        }

        // Buttons of the working key matrix assigned to the macro of that name.
        function buttonsWithMacro(name) {
            const found = [];
            const keys = keyMatrixMain.modKeys;
            for (let i = 0; i < keys.count; ++i) {
                const key = keys.get(i);
                if (Number(key.keyCode0) !== 0x04)
                    continue;
                const stored = Native.bridge.getData(SettingKeys.macroKey(key.keyCode2), false);
                if (stored !== undefined && stored !== null && String(stored) === String(name))
                    found.push(i);
            }
            return found;
        }
    }

    // The pages' part of initUI: the first time, read the model, load the texts and initialise
    // every page from the current profile without sending; every time, refresh the DPI stage. A
    // screen built again over an initialised session reads only what the scene itself holds:
    // the areas keep what they show, unsaved changes too.
    function initPages() {
        const scene = screenMain.scene;
        const bridge = Native.bridge;
        let held = false;
        if (!scene.isPownOn) {
            held = Session.ready;
            scene.isColorful = d.toBool(bridge.getGlobalData(SettingKeys.isColorful),
                                        scene.isColorful);
            scene.icType = d.toText(bridge.getGlobalData(SettingKeys.icType), scene.icType);
            scene.isGun = d.toBool(bridge.getGlobalData(SettingKeys.isGun), scene.isGun);
            const keyCount = parseInt(bridge.getGlobalData(SettingKeys.keyCount), 10);
            if (!isNaN(keyCount))
                mouseMain.keyCount = Math.max(0, Math.min(8, keyCount));
            scene.language = d.toText(bridge.getGlobalData(SettingKeys.language), scene.language);
            scene.url = d.toText(bridge.getGlobalData(SettingKeys.url), scene.url);

            // Our profiles are realised by re-sending settings; the mouse stays on its profile 1.
            if (!held && scene.icType === "560") {
                const onBoard = Number(bridge.mouseReadCurrentProfile());
                if (onBoard !== 1)
                    Native.link.hid560_02H_SetCurrentProfile(1);
            }

            d.loadTexts(scene.language);

            reportRate.init(false);
            if (!held) {
                Session.init(sceneTexts.profile[ProfileText.Standard],
                             bridge.getGlobalData(SettingKeys.profileNo));
                bridge.setCurrentProfile(profileList.profileNo);
                macroLibrary.init();
                Session.guns.load(false);
            }
            upItem.profileBtn.closeMenu();

            if (screenMain.keyAssigmentMain)
                screenMain.keyAssigmentMain.init();

            if (!held) {
                keyMatrixMain.init(false, false);
                dpiSettingMain.init(false, false);
                lightControlMain.init(false, false);
                desktopPointer.init(false, false);
            }
            scene.isPownOn = true;
            Session.ready = true;
        }
        // Built again, the screen shows the stage the session holds without asking the mouse.
        dpiSettingMain.currentDPI = held ? Session.dpi.stageInUse
                                         : Number(bridge.mouseGetCurrentDPI()) - 1;
    }

    // After a change of language on an initialised screen: the texts, and the texts the pages
    // made from them (entry names, effect list, the standard profile's name). Nothing is sent, and
    // what the pages hold unsaved stays.
    function reloadTexts() {
        d.loadTexts(screenMain.scene.language);
        for (const keys of [keyMatrixMain.modKeys, keyMatrixMain.modKeys_tmp]) {
            for (let i = 0; i < keys.count; ++i) {
                const k = keys.get(i);
                keys.setProperty(i, "keyText", keyEntries.keyCodeToString(
                                     k.keyCode0, k.keyCode1, k.keyCode2, k.keyCode3));
            }
        }
        if (screenMain.keyAssigmentMain)
            screenMain.keyAssigmentMain.init();
        lightControlMain.nameEffects();
        Session.setStandardName(String(sceneTexts.profile[ProfileText.Standard]));
    }

    function setCurrentDPI(dpiValue) {
        const stage = Number(dpiValue);
        if (stage !== 0 && !isNaN(stage))
            dpiSettingMain.currentDPI = stage - 1;
    }

    function mainFocus() {
        reportRate.closeMenu();
        dpiSettingMain.dpiSegment.closeMenu();
        upItem.profileBtn.closeMenu();
        mainMenu.close();
        lightControlMain.lightModel.closeMenu();
    }

    // The profile at `position` of the list becomes the active one and all its settings go to
    // the mouse; false when it is the active one already, or no profile.
    function changeProfile(position: int): bool {
        return Session.changeProfile(position);
    }

    // Every setting of the current profile to the mouse, as a profile switch sends them.
    function sendCurrentProfile() {
        Session.sendCurrentProfile();
    }

    // The stage the mouse uses, 1 … 8.
    function setDpiStage(stage: int) {
        Native.bridge.mouseSetCurrentDPI(stage);
        dpiSettingMain.currentDPI = stage - 1;
    }

    // The factory settings into the active profile, all of them sent to the mouse.
    function resetProfile() {
        if (screenMain.resetDialog)
            screenMain.resetDialog.visible = false;
        mask.visible = false;
        Session.resetProfile();
    }

    // Sends what waits for the Save button: key matrix, DPI stages, lighting, in that order.
    function saveAll() {
        Session.saveAll();
    }

    Connections {
        target: screenMain.scene
        function onMsg_KB(isDown, usbCode) {
            // A panel never built records nothing.
            const editor = screenMain.macroEditorMain;
            if (editor && editor.currentMacro >= 0) {
                if (editor.isInputting)
                    editor.detectKeyboard(isDown, usbCode);
                if (editor.isInsertting)
                    editor.detectInput(isDown, usbCode);
            }
            const dialog = screenMain.keyAssigmentMain;
            if (!dialog)
                return;
            // While it shows, it follows every key: the key that pressed one of its boxes too.
            if (dialog.visible || dialog.isFireInput || dialog.isComboInput)
                dialog.detectKeyboard(isDown, usbCode,
                                      dialog.isFireInput ? 0 : dialog.isComboInput ? 1 : -1);
        }
        // A recording ends when the window goes to the tray: its clock would tick on unseen.
        function onWindowShownChanged() {
            const editor = screenMain.macroEditorMain;
            if (!screenMain.scene.windowShown && editor)
                editor.stopRecord();
        }
    }

    // ---- What the pages show, kept for as long as the screen -------------------------------

    // The names of the key codes, in the language of the sceneTexts.
    KeyCodeString {
        id: _KeyCodeString
    }
    SceneTexts {
        id: sceneTexts
    }
    KeyEntries {
        id: keyEntries
        texts: sceneTexts.keyAssigment
        keyNames: _KeyCodeString
    }
    ProfileList {
        id: profileList
    }
    Connections {
        target: Session
        // The desktop's commands, the tray and the automatic profiles choose the profile in that
        // slot as the title bar's list does: the list shows it and the switch runs. The session
        // has checked that it is listed and not the one in use.
        function onProfileSwitchRequested(slot) {
            upItem.profileBtn.currentSelect = Session.positionOf(slot);
            screenMain.changeProfile(Session.positionOf(slot));
        }
        function onDpiStageRequested(stage) { screenMain.setDpiStage(stage); }
        function onReportRateRequested(index) { reportRate.choose(index); }

        // What the session's sequences ask of the screen.
        function onBusyChanged(busy) { screenMain.scene.controlUIEnable(!busy); }
        function onTypedFieldCommitRequested() { d.commitTypedField(); }
    }
    MacroLibrary {
        id: macroLibrary
        keyNames: _KeyCodeString
    }
    GunSlots {
        id: gunSlots
    }
    DesktopPointer {
        id: desktopPointer
    }

    // ---- Window -----------------------------------------------------------------------------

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
        // The picture shows the mouse as it is: a right-to-left layout leaves it as it stands.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        onBtnClick: screenMain.mainFocus()
        onKeyClicked: (index) => {
            mask.visible = true;
            d.openKeyAssignment(index);
        }
    }

    // ---- Left panel -------------------------------------------------------------------------

    Column {
        id: leftPanel
        objectName: "leftPanel"
        // Anchored, so that a mirrored layout puts the two panels on the other sides.
        anchors.left: parent.left
        anchors.leftMargin: 24
        y: 88
        spacing: 8

        KeyMatrix {
            id: keyMatrixMain
            objectName: "keyMatrixMain"
            keyMatrixLang: sceneTexts.keyMatrix
            keyCount: mouseMain.keyCount
            selectKey: mouseMain.selectKey
            entries: keyEntries
            onEnterBtn: (index) => mouseMain.selectKey = index
            onLeaveBtn: (index) => {
                if (!d.shown(screenMain.keyAssigmentMain))
                    mouseMain.selectKey = -1;
            }
            onClickBtn: (index) => {
                mouseMain.selectKey = index;
                if (Session.keys.checkOneLeftKey(index))
                    return;
                d.openKeyAssignment(index);
                mask.visible = true;
                screenMain.mainFocus();
            }
            onFactoryMacroRestored: (slot, name) => macroLibrary.sendMacro(slot, name)
        }

        Rectangle {
            id: editorBox
            objectName: "editorBox"
            width: 232
            height: screenMain.scene.isGun ? 100 : 76
            color: Theme.colorBlack

            Label {
                x: 8
                y: 8
                width: parent.width - 16
                height: 24
                verticalAlignment: Text.AlignVCenter
                text: screenMain.scene.mainLang[MainText.Editor]
                font: Theme.fontNormalBold
            }

            PanelEntry {
                objectName: "macroEditorEntry"
                x: 8
                y: 40
                text: screenMain.scene.mainLang[MainText.MacroEditor]
                onClicked: d.openDialog(d.macroEditor())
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
                text: screenMain.scene.mainLang[MainText.GunEditor]
                onClicked: {
                    const gunPage = d.gunControl();
                    gunPage.gunNumber_lv.currentIndex = gunSlots.selectGun1;
                    d.openDialog(gunPage);
                }
            }
        }

        // Drawn above its neighbours so that its open list covers them.
        ReportRate {
            id: reportRate
            objectName: "reportRate"
            z: 1
            label: screenMain.scene.mainLang[MainText.ReportRate]
            onMainFocusRequested: screenMain.mainFocus()
        }

        PanelEntry {
            id: systemButton
            objectName: "systemSettingButton"
            width: 232
            baseColor: Theme.colorBlack
            font: Theme.fontNormalBold
            text: screenMain.scene.mainLang[MainText.SystemSetting]
            onClicked: d.openDialog(d.systemSetting())
        }
    }

    // ---- Right panel ------------------------------------------------------------------------

    Column {
        id: rightPanel
        objectName: "rightPanel"
        anchors.right: parent.right
        anchors.rightMargin: 24
        y: 56
        spacing: 8

        DpiSetting {
            id: dpiSettingMain
            objectName: "dpiSettingMain"
            dpiSettingLang: sceneTexts.dpiSetting
            onMainFocusRequested: screenMain.mainFocus()
        }
        LightControl {
            id: lightControlMain
            objectName: "lightControlMain"
            lightControlLang: sceneTexts.lightControl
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

        TextButton {
            objectName: "configButton"
            text: screenMain.scene.mainLang[MainText.Config]
            onClicked: d.openDialog(d.profile())
        }
        TextButton {
            objectName: "resetButton"
            text: screenMain.scene.mainLang[MainText.Reset]
            onClicked: d.openDialog(d.resetDialog())
        }
        TextButton {
            id: saveButton
            objectName: "saveButton"
            text: screenMain.scene.mainLang[MainText.Save]
            // Unsent changes stay visible, also under the pointer.
            alert: screenMain.isUnsaved
            onClicked: {
                screenMain.mainFocus();
                screenMain.saveAll();
                screenMain.scene.announce(ControlNames.saved);
            }
        }
    }

    // ---- Title bar --------------------------------------------------------------------------

    Menu_Up {
        id: upItem
        objectName: "upItem"
        x: 920
        y: 16
        profiles: profileList.profileDataModel0
        activePosition: profileList.activePosition
        onProfileChosen: (position) => screenMain.changeProfile(position)
        onBtnClicked: (btnIndex) => {
            if (btnIndex === 0)
                Native.controller.onMinimize();
            else if (btnIndex === 1)
                Native.controller.onClose();
            else if (btnIndex === 2)
                mainMenu.open();
        }
    }

    // Tab reads the screen as a page: the left column, the picture's labels, the right column,
    // the bottom buttons, the title bar.
    TabOrder {
        groups: [leftPanel, mouseMain, rightPanel, bottomBar, upItem]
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
                // As a press on a kit button: the focus moves, so that whatever field is being
                // edited commits before anything reads it. The dialog in front takes it, so
                // that its keys still work.
                const front = d.frontDialog();
                (front ? front : mask).forceActiveFocus(Qt.MouseFocusReason);
                if (d.shown(screenMain.macroEditorMain))
                    screenMain.macroEditorMain.macroEditorFocus();
                if (d.shown(screenMain.keyAssigmentMain))
                    screenMain.keyAssigmentMain.keyAssigmentFocus();
                if (d.shown(screenMain.profileMain))
                    screenMain.profileMain.profileFocus();
                if (d.shown(screenMain.gunControlMain))
                    screenMain.gunControlMain.gunControlFocus();
                if (lightControlMain.visible)
                    lightControlMain.lightControlFocus();
                if (d.shown(screenMain.systemSettingMain))
                    screenMain.systemSettingMain.systemSettingFocus();
            }
            onPositionChanged: (mouse) => {
                if (!pressed)
                    return;
                Native.controller.onXChanged(Math.round(mouse.x - pressX));
                Native.controller.onYChanged(Math.round(mouse.y - pressY));
            }
        }
    }

    PanelHost {
        id: macroEditorHost
        objectName: "macroEditorMainHost"
        // Above the key assignment dialog, from which it can be opened.
        z: 1
        panel: Component {
            MacroEditor {
                id: macroEditorMain
                objectName: "macroEditorMain"
                visible: false
                library: macroLibrary
                keyNames: _KeyCodeString
                macroEditorLang: sceneTexts.macroEditor
                onClosed: {
                    const dialog = screenMain.keyAssigmentMain;
                    if (!d.shown(dialog))
                        mask.visible = false;
                    if (dialog)
                        dialog.macroList.closeMenu();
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
                        Native.bridge.setData(SettingKeys.macroKey(keys.get(i).keyCode2), newMacroName);
                        keys.setProperty(i, "keyText", String(newMacroName));
                    }
                    Native.bridge.modifyMacroNameUpdateProfile(oldMacroName, newMacroName);
                }
                onModifyMacroData: (macroName) => {
                    for (const i of d.buttonsWithMacro(macroName))
                        macroLibrary.sendMacro(i, macroName);
                }
                onRefused: (text) => screenMain.scene.showRefusal(text)
                onAnnounced: (text) => screenMain.scene.announce(text)
                Component.onCompleted: screenMain.macroEditorMain = macroEditorMain
            }
        }
    }

    PanelHost {
        id: gunControlHost
        objectName: "gunControlMainHost"
        panel: Component {
            GunControl {
                id: gunControlMain
                objectName: "gunControlMain"
                visible: false
                gunControlLang: sceneTexts.gunControl
                onClosed: mask.visible = false
                Component.onCompleted: screenMain.gunControlMain = gunControlMain
            }
        }
    }

    PanelHost {
        id: systemSettingHost
        objectName: "systemSettingMainHost"
        panel: Component {
            SystemSetting {
                id: systemSettingMain
                objectName: "systemSettingMain"
                visible: false
                pointer: desktopPointer
                systemSettingLang: sceneTexts.systemSetting
                onClosed: mask.visible = false
                onMainFocusRequested: screenMain.mainFocus()
                Component.onCompleted: screenMain.systemSettingMain = systemSettingMain
            }
        }
    }

    PanelHost {
        id: keyAssigmentHost
        objectName: "keyAssigmentMainHost"
        panel: Component {
            KeyAssigment {
                id: keyAssigmentMain
                objectName: "keyAssigmentMain"
                visible: false
                keyAssigmentLang: sceneTexts.keyAssigment
                entries: keyEntries
                keyNames: _KeyCodeString
                keys: keyMatrixMain.modKeys
                factoryKeys: keyMatrixMain.modKeys_tmp
                macroNames: macroLibrary.nameList
                isGun: screenMain.scene.isGun
                onClosed: {
                    if (!d.shown(screenMain.macroEditorMain))
                        mask.visible = false;
                    mouseMain.selectKey = -1;
                }
                onEntryEdited: (index, entry) => keyMatrixMain.modKeys.set(index, entry)
                onMacroChosen: (slot, name) => macroLibrary.sendMacro(slot, name)
                onMacroEditorRequested: d.openDialog(d.macroEditor())
                Component.onCompleted: screenMain.keyAssigmentMain = keyAssigmentMain
            }
        }
    }

    PanelHost {
        id: profileHost
        objectName: "profileMainHost"
        panel: Component {
            Profile {
                id: profileMain
                objectName: "profileMain"
                visible: false
                profiles: profileList
                profileLang: sceneTexts.profile
                autoProfilesText: sceneTexts.autoProfile[AutoProfileText.Title]
                onRefused: (text) => screenMain.scene.showRefusal(text)
                onClosed: {
                    mask.visible = false;
                    upItem.profileBtn.closeMenu();
                }
                onAutoProfilesRequested: (slot) => {
                    const panel = d.autoProfile();
                    d.centre(panel);
                    panel.open(slot);
                }
                Component.onCompleted: {
                    profileMain.selectPosition(profileList.selectedPosition);
                    screenMain.profileMain = profileMain;
                }
            }
        }
    }

    PanelHost {
        id: autoProfileHost
        objectName: "autoProfileMainHost"
        panel: Component {
            AutoProfilePanel {
                id: autoProfileMain
                objectName: "autoProfileMain"
                visible: false
                autoProfileLang: sceneTexts.autoProfile
                Component.onCompleted: screenMain.autoProfileMain = autoProfileMain
            }
        }
    }

    PanelHost {
        id: resetDialogHost
        objectName: "resetDialogHost"
        panel: Component {
            ResetDialog {
                id: resetDialog
                objectName: "resetDialog"
                visible: false
                mainLang: screenMain.scene.mainLang
                onCanceled: {
                    resetDialog.visible = false;
                    mask.visible = false;
                }
                onAccepted: screenMain.resetProfile()
                Component.onCompleted: screenMain.resetDialog = resetDialog
            }
        }
    }

    // ---- Title bar's menu ---------------------------------------------------------------------

    MainMenu {
        id: mainMenu
        url: screenMain.scene.url
        texts: sceneTexts
        onDialogOpened: (dialog) => d.openDialog(dialog)
        onDialogClosed: mask.visible = false
        onSaid: (line) => screenMain.scene.showRefusal(line)
    }
}
