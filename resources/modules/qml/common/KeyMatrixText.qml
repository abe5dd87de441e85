import QtQml

// The positions of the texts of the language group "keyMatrix", by name.
QtObject {
    enum Entry {
        Key, Title
    }
}
