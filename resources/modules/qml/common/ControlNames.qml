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
    property string closeWindow: "Close window"
    property string quit: "Quit"
    // The title bar's close button ends the program (the root says so).
    property bool closeQuits: false
    property string mainScreen: "Mouse settings"
    property string saved: "Saved"
    property string pictureButton: "Button %1 on the picture"
    property string stage: "DPI stage %1"
    property string lightingReset: "Lighting Reset"
    property string dpiReset: "DPI Reset"
    property string keysReset: "Key Function Reset"
    property string profile: "Profile"
    property string keyDown: "%1 down"
    property string keyUp: "%1 up"
    property string delay: "Delay %1 ms"
    property string recording: "Recording"
    property string recordingStopped: "Recording stopped"
    property string macroAdded: "Macro %1 added"
}
