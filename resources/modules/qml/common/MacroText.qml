import QtQml

// The positions of the texts of the language group "macroEditor", by name.
QtObject {
    enum Entry {
        Title, MacroName, New, Delete, Action, StopRecord, Times, Ok, StartRecord, Delay,
        MenuDelete, Import, Export, InsertDelay, InsertKey, InsertLeftKey, InsertMiddleKey,
        InsertRightKey,
        // Why something was not done.
        NameTaken = 20, NameEmpty, NameUnusable, FullNotRecorded, FullNotInserted, NoKey,
        TooManyMacros
    }
}
