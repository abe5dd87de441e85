import QtQml

// The positions of the texts of the language group "systemSetting", by name.
QtObject {
    enum Entry {
        Title, MouseSpeed, DoubleClickSpeed, Slow, Fast, ScrollSpeed, NumberOfRows, ScrollOneScreen,
        NotAvailable, NextLogin
    }
}
