import QtQml

// The positions of the texts of the language group "controls", by name.
QtObject {
    enum Entry {
        Close, Help, Minimize, CloseWindow, Quit, MainScreen, Saved, PictureButton, Stage,
        LightingReset, DpiReset, KeyDown, KeyUp, Delay, Recording, RecordingStopped, MacroAdded, KeysReset, Profile
    }
}
