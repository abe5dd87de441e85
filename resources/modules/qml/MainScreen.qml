pragma ComponentBehavior: Bound

import QtQuick
import Meridax.Pages
import "common"
import "basic"
import "state"
import "Vx"

// The main screen: lays out the window, hosts every page and opens the panels over the mask. Built
// by the root in the background while the start-up logo shows.
//
// Data flows one way: what the pages show is the session's (Session and its areas), which sets
// itself up at initUI, switches, saves and resets; the screen reads the texts, hands each page
// what it needs and handles the pages' signals. No page reaches another page.
Item {
    id: screenMain
    objectName: "screenMain"

    // The root item (main.qml), given by its loader: the model's flags, the main texts this
    // screen fills at initUI, the busy control, the notice lines and the captured keys.
    required property var scene

    readonly property bool isUnsaved: Session.keys.dirty || Session.dpi.dirty
                                      || Session.lighting.dirty

    // The panels and dialogs over the mask, each built the first time it opens and kept
    // afterwards by its host below, which fills the screen, so that the panel centres and drags
    // across the window as before; null until then. initUI, the profile switch and the factory
    // reset never need them: what they show is the session's.
    readonly property KeyAssigment keyAssigmentMain: keyAssigmentHost.item as KeyAssigment
    readonly property MacroEditor macroEditorMain: macroEditorHost.item as MacroEditor
    readonly property GunControl gunControlMain: gunControlHost.item as GunControl
    readonly property SystemSetting systemSettingMain: systemSettingHost.item as SystemSetting
    readonly property Profile profileMain: profileHost.item as Profile
    readonly property AutoProfilePanel autoProfileMain: autoProfileHost.item as AutoProfilePanel
    readonly property ResetDialog resetDialog: resetDialogHost.item as ResetDialog
    readonly property RestoreDialog restoreDialog: mainMenu.restoreDialog
    // The dialogs in the order they are drawn, the front one first.
    readonly property var dialogs: [resetDialog, restoreDialog, autoProfileMain, profileMain,
        keyAssigmentMain, systemSettingMain, gunControlMain, macroEditorMain]

    QtObject {
        id: d

        // Reads the language file: the main texts, the pages' texts, the key names and the names
        // of the picture buttons; then the native side's notification texts.
        function loadTexts(language) {
            const scene = screenMain.scene;
            scene.mainLang = sceneTexts.group("main", language, scene.mainLang);
            sceneTexts.loadPages(language);
            _KeyCodeString.keyCodeStr = sceneTexts.group("keyCode", language,
                                                    _KeyCodeString.keyCodeStr);
            sceneTexts.controls = sceneTexts.group("controls", language, sceneTexts.controls);
            const names = sceneTexts.controls;
            ControlNames.close = names[ControlText.Close];
            ControlNames.help = names[ControlText.Help];
            ControlNames.minimize = names[ControlText.Minimize];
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

        // The panel of a host, built now when it was not yet.
        function panel(host: PanelHost): Item {
            host.active = true;
            return host.item;
        }

        // Shows a panel centred over the mask, after closing what is open; the panel.
        function open(panel: Item): Item {
            screenMain.mainFocus();
            panel.x = Math.floor((screenMain.width - panel.width) / 2);
            panel.y = Math.floor((screenMain.height - panel.height) / 2);
            panel.visible = true;
            mask.visible = true;
            return panel;
        }

        // The key assignment dialog for a button, centred across the window, over the mask.
        function openKeys(index: int) {
            const dialog = panel(keyAssigmentHost);
            dialog.x = Math.floor((screenMain.width - dialog.width) / 2);
            dialog.show(index);
            mask.visible = true;
        }
    }

    // The screen's part of initUI. The first time, and after a restore: the session reads the
    // flags, the texts are read, and the session sets itself up from the current profile without
    // sending. Built again over a set-up session, only the texts: the areas keep what they show,
    // unsaved changes too. Set up already (the mouse connected again): the stage in use.
    function initPages() {
        if (scene.isPownOn && Session.ready)
            return Session.readStageInUse();
        if (!Session.ready)
            Session.readFlags();
        d.loadTexts(scene.language);
        upItem.profileBtn.closeMenu();
        if (screenMain.keyAssigmentMain)
            screenMain.keyAssigmentMain.init();
        if (!Session.ready)
            Session.setUp(sceneTexts.profile[ProfileText.Standard]);
        scene.isPownOn = true;
    }

    // After a change of language on an initialised screen: the texts, and the texts the pages
    // made from them (entry names, effect list, the standard profile's name). Nothing is sent, and
    // what the pages hold unsaved stays.
    function reloadTexts() {
        if (!scene.isPownOn)
            return;
        d.loadTexts(scene.language);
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

    function mainFocus() {
        reportRate.closeMenu();
        dpiSettingMain.dpiSegment.closeMenu();
        upItem.profileBtn.closeMenu();
        mainMenu.close();
        lightControlMain.lightModel.closeMenu();
    }

    // The profile at `position` of the list becomes the active one and all its settings go to
    // the mouse; false when it is the active one already, or no profile.
    function changeProfile(position: int): bool { return Session.changeProfile(position); }

    // The factory settings into the active profile, all of them sent to the mouse.
    function resetProfile() {
        if (screenMain.resetDialog)
            screenMain.resetDialog.visible = false;
        mask.visible = false;
        Session.resetProfile();
    }

    // Sends what waits for the Save button: key matrix, DPI stages, lighting, in that order.
    function saveAll() { Session.saveAll(); }

    Component.onCompleted: {
        // What the session's sequences and requests ask of the screen; each connection goes with
        // the screen.
        Session.busyChanged.connect(screenMain, (busy) => screenMain.scene.controlUIEnable(!busy));
        // A text field being typed in gives up the focus, which takes its text; other focus (a
        // list walked with the keys) stays where it is.
        Session.typedFieldCommitRequested.connect(screenMain, () => {
            if (screenMain.Window.activeFocusItem instanceof TextInput)
                screenMain.scene.forceActiveFocus();
        });
        Session.restoreReloadRequested.connect(screenMain, initPages);
        Session.languageReloadRequested.connect(screenMain, reloadTexts);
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
        onKeyClicked: (index) => d.openKeys(index)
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
                if (!(screenMain.keyAssigmentMain?.visible ?? false))
                    mouseMain.selectKey = -1;
            }
            onClickBtn: (index) => {
                mouseMain.selectKey = index;
                if (Session.keys.checkOneLeftKey(index))
                    return;
                d.openKeys(index);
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
                onClicked: d.open(d.panel(macroEditorHost))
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
                onClicked: d.open(d.panel(gunControlHost)).gunNumber_lv.currentIndex = gunSlots.selectGun1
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
            onClicked: d.open(d.panel(systemSettingHost))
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
            onClicked: d.open(d.panel(profileHost))
        }
        TextButton {
            objectName: "resetButton"
            text: screenMain.scene.mainLang[MainText.Reset]
            onClicked: d.open(d.panel(resetDialogHost))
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
                screenMain.scene.announcementLine.show(ControlNames.saved);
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
                const front = screenMain.dialogs.find((dialog) => dialog?.visible ?? false);
                (front ? front : mask).forceActiveFocus(Qt.MouseFocusReason);
                if ((screenMain.macroEditorMain?.visible ?? false))
                    screenMain.macroEditorMain.macroEditorFocus();
                if ((screenMain.keyAssigmentMain?.visible ?? false))
                    screenMain.keyAssigmentMain.keyAssigmentFocus();
                if ((screenMain.profileMain?.visible ?? false))
                    screenMain.profileMain.profileFocus();
                if ((screenMain.gunControlMain?.visible ?? false))
                    screenMain.gunControlMain.gunControlFocus();
                if (lightControlMain.visible)
                    lightControlMain.lightControlFocus();
                if ((screenMain.systemSettingMain?.visible ?? false))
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
                    if (!(dialog?.visible ?? false))
                        mask.visible = false;
                    if (dialog)
                        dialog.macroList.closeMenu();
                }
                onDeleteMacro: (macroName) => Session.macroDeleted(macroName)
                onModifyMacroName: (oldName, newName) => Session.macroRenamed(oldName, newName)
                onModifyMacroData: (macroName) => Session.macroChanged(macroName)
                onRefused: (text) => screenMain.scene.refusalLine.show(text)
                onAnnounced: (text) => screenMain.scene.announcementLine.show(text)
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
                    if (!(screenMain.macroEditorMain?.visible ?? false))
                        mask.visible = false;
                    mouseMain.selectKey = -1;
                }
                onEntryEdited: (index, entry) => keyMatrixMain.modKeys.set(index, entry)
                onMacroChosen: (slot, name) => macroLibrary.sendMacro(slot, name)
                onMacroEditorRequested: d.open(d.panel(macroEditorHost))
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
                onRefused: (text) => screenMain.scene.refusalLine.show(text)
                onClosed: {
                    mask.visible = false;
                    upItem.profileBtn.closeMenu();
                }
                onAutoProfilesRequested: (slot) => {
                    const panel = d.panel(autoProfileHost);
                    panel.x = Math.floor((screenMain.width - panel.width) / 2);
                    panel.y = Math.floor((screenMain.height - panel.height) / 2);
                    panel.open(slot);
                }
                Component.onCompleted: profileMain.selectPosition(profileList.selectedPosition)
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
            }
        }
    }

    // ---- Title bar's menu ---------------------------------------------------------------------

    MainMenu {
        id: mainMenu
        url: screenMain.scene.url
        texts: sceneTexts
        onDialogOpened: (dialog) => d.open(dialog)
        onDialogClosed: mask.visible = false
        onSaid: (line) => screenMain.scene.refusalLine.show(line)
    }
}
