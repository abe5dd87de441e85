import QtQml
import Meridax.Pages
import "../Vx"

// What a button can be assigned: the key assignment dialog's fixed choices, and the text of any
// entry as the key function panel and the dialog's title show it. Kept by the screen, so that the
// panel names its entries whether or not the dialog was ever built: the button assignment
// (Session.keys) names them with the texts given here.
QtObject {
    id: entries

    // The texts of the language group "keyAssigment" and the key names.
    required property var texts
    required property KeyCodeString keyNames

    // Fixed choices: [language index, entry as 8 hexadecimal digits].
    readonly property var mouseChoices: KeyTable.choices(KeyTable.Mouse)
    readonly property var mediaChoices: KeyTable.choices(KeyTable.Media)
    readonly property var dpiChoices: KeyTable.choices(KeyTable.Dpi)
    readonly property var windowsChoices: KeyTable.choices(KeyTable.Windows)
    readonly property var shortcutChoices: KeyTable.choices(KeyTable.Shortcut)
    readonly property var gunChoices: KeyTable.choices(KeyTable.Gun)

    property Binding textsOfKeys: Binding {
        target: Session.keys
        restoreMode: Binding.RestoreNone
        property: "texts"
        value: entries.texts
    }
    property Binding namesOfKeys: Binding {
        target: Session.keys
        restoreMode: Binding.RestoreNone
        property: "keyNames"
        value: entries.keyNames.keyCodeStr
    }

    // The text of an entry, as the panel and the title show it.
    function keyCodeToString(c0: int, c1: int, c2: int, c3: int): string {
        return Session.keys.keyCodeToString(c0, c1, c2, c3);
    }
}
