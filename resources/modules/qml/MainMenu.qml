pragma ComponentBehavior: Bound

import QtQuick
import "common"
import "state"
import "Vx"

// The menu of the title bar: the help address, the version, the language, and the backup of
// everything the user made; the list of languages and the restore's dialog it opens. It fills the
// screen, so that the menus and the dialog stand where the screen puts them.
Item {
    id: menus
    anchors.fill: parent

    // The help address.
    required property string url
    required property SceneTexts texts
    // The restore's dialog, once built; null before.
    property RestoreDialog restoreDialog: null

    // The restore's dialog opens over the mask, and the mask goes when it closes.
    signal dialogOpened(Item dialog)
    signal dialogClosed()
    // One line for the outcome of a backup or a restore.
    signal said(string line)

    function open() {
        helpMenu.open();
    }

    function close() {
        helpMenu.close();
        languageMenu.close();
    }

    // Opened with the focus, so that the keys walk it at once.
    PopupMenu {
        id: helpMenu
        objectName: "helpMenu"
        entryName: "helpEntry"
        x: menus.width - 300
        y: 30
        // Room for the longer languages' backup entries.
        width: 240
        entryBorderColor: Theme.colorGray1
        Accessible.name: ControlNames.help
        texts: [menus.url, "verison:1.0",
            menus.texts.language[LanguageText.Language],
            menus.texts.backup[BackupText.BackUp], menus.texts.backup[BackupText.Restore]]
        onChosen: (index) => {
            if (index === 0)
                Qt.openUrlExternally(menus.url);
            else if (index === 2)
                menuActions.openLanguages();
            else if (index === 3)
                menuActions.backUp();
            else if (index === 4)
                menuActions.chooseRestore();
        }

        function open() {
            current = -1;
            visible = true;
            forceActiveFocus();
        }
    }

    // Every shipped language by its own name, the one in use marked; a choice applies at once.
    PopupMenu {
        id: languageMenu
        objectName: "languageMenu"
        entryName: "languageEntry"
        x: helpMenu.x + helpMenu.width - width
        y: helpMenu.y
        // Thirty languages do not fit one column under the title bar.
        columns: texts.length > 20 ? 2 : 1
        width: helpMenu.width * columns
        entryBorderColor: Theme.colorGray1
        texts: menuActions.languages.map(l => String(l.name))
        Accessible.name: menus.texts.language[LanguageText.Language]
        onChosen: (index) => {
            const chosen = menuActions.languages[index];
            if (chosen && chosen.code !== Native.bridge.language())
                Native.bridge.switchLanguage(chosen.code);
        }
    }

    PanelHost {
        id: restoreDialogHost
        objectName: "restoreDialogHost"
        panel: Component {
            RestoreDialog {
                id: restoreDialog
                objectName: "restoreDialog"
                visible: false
                backupLang: menus.texts.backup
                onCanceled: menuActions.closeRestore()
                onAccepted: {
                    const file = restoreDialog.file;
                    menuActions.closeRestore();
                    menuActions.say(Native.bridge.restoreBackup(file), BackupText.Restored, "kept");
                }
                Component.onCompleted: menus.restoreDialog = restoreDialog
            }
        }
    }

    QtObject {
        id: menuActions

        // The bridge's languages(): [{ code, name }], read each time the list opens and kept
        // when it is the same, so that the list's entries are not built anew.
        property var languages: []

        function openLanguages() {
            const shipped = Native.bridge.languages();
            if (JSON.stringify(shipped) !== JSON.stringify(languages))
                languages = shipped;
            const inUse = Native.bridge.language();
            languageMenu.marked = languages.findIndex(l => l.code === inUse);
            languageMenu.current = Math.max(0, languageMenu.marked);
            languageMenu.visible = true;
            languageMenu.forceActiveFocus();
        }

        // One line for the outcome of a backup or a restore: the text at `doneText` with the
        // outcome's `field` when done, the reason when refused, nothing when the dialog was
        // cancelled.
        function say(outcome: var, doneText: int, field: string) {
            if (outcome.cancelled)
                return;
            let line = outcome.done
                ? String(menus.texts.backup[doneText]).replace("%1", String(outcome[field]))
                : String(outcome.reason || "");
            const leftOut = outcome.leftOut || [];
            if (outcome.done && leftOut.length > 0)
                line += " · " + String(menus.texts.backup[BackupText.LeftOut])
                                    .replace("%1", leftOut.join(", "));
            menus.said(line);
        }

        function backUp() {
            say(Native.bridge.backupEverything(), BackupText.BackedUp, "file");
        }

        function chooseRestore() {
            const preview = Native.bridge.chooseRestore();
            if (!preview.done) {
                say(preview, BackupText.Restored, "kept");
                return;
            }
            restoreDialogHost.active = true;
            const dialog = menus.restoreDialog;
            dialog.file = String(preview.file);
            dialog.changes = preview.changes;
            menus.dialogOpened(dialog);
            dialog.show();
        }

        function closeRestore() {
            if (menus.restoreDialog)
                menus.restoreDialog.visible = false;
            menus.dialogClosed();
        }
    }
}
