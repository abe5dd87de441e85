import QtQml

// The positions of the texts of the language group "dpiSetting", by name.
QtObject {
    enum Entry {
        Title
    }
}
