pragma ComponentBehavior: Bound

import QtQuick
import Meridax.Pages
import "basic"
import "common"
import "state"
import "Vx"

// The panels and dialogs of the main screen over its mask, each built the first time it opens and
// kept afterwards by its host, which fills the screen, so that the panel centres and drags across
// the window as before. Pressing the mask moves the focus into the dialog in front, so that a field
// being edited commits; dragging it moves the window.
Item {
    id: panels
    anchors.fill: parent

    // The screen (MainScreen.qml) takes the focus back, or resets the profile, when a panel asks.
    signal mainFocusRequested()
    signal resetRequested()

    // The root item, and what the panels show of the screen.
    required property var scene
    required property SceneTexts texts
    required property KeyEntries keyEntries
    required property KeyCodeString keyNames
    required property KeyMatrix keyMatrix
    required property MacroLibrary macroLibrary
    required property Mouse mouse
    required property ProfileList profileList
    required property Menu_Up titleBar
    // The lighting page takes the focus from its own entries on a press of the mask.
    required property Item lightControl

    readonly property alias mask: mask
    // Each panel, null until it is first opened.
    readonly property KeyAssigment keyAssigmentMain: keyAssigmentHost.item as KeyAssigment
    readonly property MacroEditor macroEditorMain: macroEditorHost.item as MacroEditor
    readonly property GunControl gunControlMain: gunControlHost.item as GunControl
    readonly property SystemSetting systemSettingMain: systemSettingHost.item as SystemSetting
    readonly property Profile profileMain: profileHost.item as Profile
    readonly property AutoProfilePanel autoProfileMain: autoProfileHost.item as AutoProfilePanel
    readonly property ResetDialog resetDialog: resetDialogHost.item as ResetDialog
    readonly property alias keyAssigmentHost: keyAssigmentHost
    readonly property alias macroEditorHost: macroEditorHost
    readonly property alias gunControlHost: gunControlHost
    readonly property alias systemSettingHost: systemSettingHost
    readonly property alias profileHost: profileHost
    readonly property alias resetDialogHost: resetDialogHost
    // The dialogs, the front one first: a press of the mask gives it the focus.
    required property Item restoreDialog
    readonly property var dialogs: [resetDialog, restoreDialog, autoProfileMain, profileMain,
        keyAssigmentMain, systemSettingMain, gunControlMain, macroEditorMain]

    // The panel of a host, built now when it was not yet.
    function build(host: PanelHost): Item {
        host.active = true;
        return host.item;
    }

    function centre(panel: Item) {
        panel.x = Math.floor((width - panel.width) / 2);
        panel.y = Math.floor((height - panel.height) / 2);
    }

    // Shows a panel (or a host's, built now) centred over the mask, after closing what is open on
    // the screen; the panel.
    function open(panel: Item): Item {
        panels.mainFocusRequested();
        const shown = panel instanceof PanelHost ? build(panel) : panel;
        centre(shown);
        shown.visible = true;
        mask.visible = true;
        return shown;
    }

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
                const front = panels.dialogs.find((dialog) => dialog?.visible ?? false);
                (front ?? mask).forceActiveFocus(Qt.MouseFocusReason);
                // Each page shown drops the focus of its own fields.
                for (const [page, drop] of [[panels.macroEditorMain, "macroEditorFocus"],
                                            [panels.keyAssigmentMain, "keyAssigmentFocus"],
                                            [panels.profileMain, "profileFocus"],
                                            [panels.gunControlMain, "gunControlFocus"],
                                            [panels.lightControl, "lightControlFocus"],
                                            [panels.systemSettingMain, "systemSettingFocus"]]) {
                    if (page?.visible ?? false)
                        page[drop]();
                }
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
                library: panels.macroLibrary
                keyNames: panels.keyNames
                macroEditorLang: panels.texts.macroEditor
                onClosed: {
                    const dialog = panels.keyAssigmentMain;
                    if (!(dialog?.visible ?? false))
                        mask.visible = false;
                    if (dialog)
                        dialog.macroList.closeMenu();
                }
                onDeleteMacro: (macroName) => Session.macroDeleted(macroName)
                onModifyMacroName: (oldName, newName) => Session.macroRenamed(oldName, newName)
                onModifyMacroData: (macroName) => Session.macroChanged(macroName)
                onRefused: (text) => panels.scene.refusalLine.show(text)
                onAnnounced: (text) => panels.scene.announcementLine.show(text)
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
                gunControlLang: panels.texts.gunControl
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
                systemSettingLang: panels.texts.systemSetting
                onClosed: mask.visible = false
                onMainFocusRequested: panels.mainFocusRequested()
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
                keyAssigmentLang: panels.texts.keyAssigment
                entries: panels.keyEntries
                keyNames: panels.keyNames
                keys: panels.keyMatrix.modKeys
                factoryKeys: panels.keyMatrix.modKeys_tmp
                macroNames: panels.macroLibrary.nameList
                isGun: panels.scene.isGun
                onClosed: {
                    if (!(panels.macroEditorMain?.visible ?? false))
                        mask.visible = false;
                    panels.mouse.selectKey = -1;
                }
                onEntryEdited: (index, entry) => panels.keyMatrix.modKeys.set(index, entry)
                onMacroChosen: (slot, name) => Session.macros.sendMacro(slot, name)
                onMacroEditorRequested: panels.open(macroEditorHost)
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
                profiles: panels.profileList
                profileLang: panels.texts.profile
                autoProfilesText: panels.texts.autoProfile[AutoProfileText.Title]
                onRefused: (text) => panels.scene.refusalLine.show(text)
                onClosed: {
                    mask.visible = false;
                    panels.titleBar.profileBtn.closeMenu();
                }
                onAutoProfilesRequested: (slot) => {
                    const panel = panels.build(autoProfileHost);
                    panels.centre(panel);
                    panel.open(slot);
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
                autoProfileLang: panels.texts.autoProfile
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
                mainLang: panels.scene.mainLang
                onCanceled: {
                    resetDialog.visible = false;
                    mask.visible = false;
                }
                onAccepted: panels.resetRequested()
            }
        }
    }

}
