import QtQml

// The positions of the texts of the language group "autoProfile", by name.
QtObject {
    enum Entry {
        Title, SwitchedBalloon, Applications, Add, Remove, TypeId, OpenWindows, Fallback,
        KeepProfile
    }
}
