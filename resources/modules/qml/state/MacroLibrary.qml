import QtQml
import Meridax.Pages
import "../Vx"

// The macros by name, kept by the screen: the key assignment dialog lists them whether or not the
// macro editor was ever built. They are Session.macros, which also sends them; this gives it the
// key names of the current language.
QtObject {
    id: library

    // The key names the macros are recorded, stored and encoded with.
    required property KeyCodeString keyNames

    readonly property var names: Session.macros.names
    // The names as they were last read or written.
    readonly property var nameList: Session.macros.nameList

    readonly property Binding keyNamesToMacros: Binding {
        target: Session.macros
        property: "keyNames"
        value: library.keyNames.keyCodeStr
    }
}
