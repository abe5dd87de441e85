pragma Singleton
import QtQml

// What a screen reader calls the buttons that show a picture instead of a text, in the language
// of the texts: the screen sets them when it loads the language, the English ones stand until
// then.
QtObject {
    property string close: "Close"
    property string help: "Help"
    property string minimize: "Minimize"
    property string reset: "Reset"
    property string ok: "OK"
    property string cancel: "Cancel"
}
