import QtQml

// The positions of the texts of the language group "language", by name.
QtObject {
    enum Entry {
        OwnName, Language
    }
}
