import QtQml

// The positions of the texts of the language group "backup", by name.
QtObject {
    enum Entry {
        BackUp, Restore, RestoreTitle, Added, Replaced, LeftAlone, RestoreButton, Cancel, BackedUp,
        Restored, LeftOut
    }
}
