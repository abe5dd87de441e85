import QtQml

// The positions of the texts of the language group "main", by name.
QtObject {
    enum Entry {
        Editor, MacroEditor, GunEditor, ReportRate, Config, Reset, ResetFactory, Cancel, Ok,
        SystemSetting, Save
    }
}
