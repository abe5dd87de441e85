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

    readonly property bool isUnsaved: Session.unsaved

    // The panels and dialogs over the mask (ScreenPanels.qml), each null until it first opens.
    readonly property KeyAssigment keyAssigmentMain: panels.keyAssigmentMain
    readonly property MacroEditor macroEditorMain: panels.macroEditorMain
    readonly property GunControl gunControlMain: panels.gunControlMain
    readonly property SystemSetting systemSettingMain: panels.systemSettingMain
    readonly property Profile profileMain: panels.profileMain
    readonly property AutoProfilePanel autoProfileMain: panels.autoProfileMain
    readonly property ResetDialog resetDialog: panels.resetDialog
    readonly property RestoreDialog restoreDialog: mainMenu.restoreDialog

    QtObject {
        id: d

        // Reads the language file: the main texts, the pages' texts, the key names and the names
        // of the picture buttons; then the native side's notification texts.
        function loadTexts(language) {
            const scene = screenMain.scene;
            const texts = Session.texts;
            scene.mainLang = texts.group("main", language, scene.mainLang);
            for (const name of sceneTexts.groups)
                sceneTexts[name] = texts.group(name, language, sceneTexts[name]);
            _KeyCodeString.keyCodeStr = texts.group("keyCode", language, _KeyCodeString.keyCodeStr);
            sceneTexts.controls = texts.group("controls", language, sceneTexts.controls);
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

        // The key assignment dialog for a button, centred across the window, over the mask.
        function openKeys(index: int) {
            const dialog = panels.build(panels.keyAssigmentHost) as KeyAssigment;
            dialog.x = Math.floor((screenMain.width - dialog.width) / 2);
            dialog.show(index);
            panels.mask.visible = true;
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
        // A page built over a set-up session shows the stage the session holds.
        dpiSettingMain.currentDPI = Session.dpi.stageInUse;
        scene.isPownOn = true;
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
        panels.mask.visible = false;
        Session.resetProfile();
    }

    // Sends what waits for the Save button: key matrix, DPI stages, lighting, in that order.
    function saveAll() { Session.saveAll(); }

    // What the session's sequences and requests ask of the screen.
    Connections {
        target: Session
        function onBusyChanged(busy) { screenMain.scene.controlUIEnable(!busy); }
        // A text field being typed in gives up the focus, which takes its text; other focus (a
        // list walked with the keys) stays where it is.
        function onTypedFieldCommitRequested() {
            if (screenMain.Window.activeFocusItem instanceof TextInput)
                screenMain.scene.forceActiveFocus();
        }
        function onRestoreReloadRequested() { screenMain.initPages(); }
        // After a change of language on an initialised screen: the texts, and the texts the
        // pages made from them (entry names, the standard profile's name; the effect list follows
        // its texts). Nothing is sent, and what the pages hold unsaved stays.
        function onLanguageReloadRequested() {
            const scene = screenMain.scene;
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
            screenMain.keyAssigmentMain?.init();
            Session.setStandardName(String(sceneTexts.profile[ProfileText.Standard]));
        }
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
        keyCount: Session.keyCount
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
            onFactoryMacroRestored: (slot, name) => Session.macros.sendMacro(slot, name)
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
                onClicked: panels.open(panels.macroEditorHost)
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
                // On the gun of the first slot, chosen before the page shows.
                onClicked: {
                    (panels.build(panels.gunControlHost) as GunControl).gunNumber_lv.currentIndex =
                            gunSlots.selectGun1;
                    panels.open(panels.gunControlHost);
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
            onClicked: panels.open(panels.systemSettingHost)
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
            onClicked: panels.open(panels.profileHost)
        }
        TextButton {
            objectName: "resetButton"
            text: screenMain.scene.mainLang[MainText.Reset]
            onClicked: panels.open(panels.resetDialogHost)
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

    ScreenPanels {
        id: panels
        scene: screenMain.scene
        onMainFocusRequested: screenMain.mainFocus()
        onResetRequested: screenMain.resetProfile()
        texts: sceneTexts
        keyEntries: keyEntries
        keyNames: _KeyCodeString
        keyMatrix: keyMatrixMain
        macroLibrary: macroLibrary
        mouse: mouseMain
        profileList: profileList
        titleBar: upItem
        lightControl: lightControlMain
        restoreDialog: mainMenu.restoreDialog
    }

    // ---- Title bar's menu ---------------------------------------------------------------------

    MainMenu {
        id: mainMenu
        url: screenMain.scene.url
        texts: sceneTexts
        onDialogOpened: (dialog) => panels.open(dialog)
        onDialogClosed: panels.mask.visible = false
        onSaid: (line) => screenMain.scene.refusalLine.show(line)
    }
}
