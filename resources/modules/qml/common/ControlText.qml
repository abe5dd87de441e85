import QtQml

// The positions of the texts of the language group "controls", by name.
QtObject {
    enum Entry {
        Close, Help, Minimize
    }
}
