import QtQml

// The positions of the texts of the language group "profile", by name.
QtObject {
    enum Entry {
        Title, New, Import, Delete, Export, Standard, NameTaken, NameEmpty, NameNotAFileName
    }
}
