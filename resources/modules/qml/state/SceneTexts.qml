import QtQml

// The texts of the pages, by language group, with the built-in English ones until the language
// file is read. The screen keeps them, not the pages, so that a page built later shows them too.
QtObject {
    id: texts

    property var keyMatrix: ["Key ", "Key Function", "", "", ""]
    property var keyAssigment: ["Key ", "Mouse Function", "Left Key", "Middle Key", "Right Key",
        "Forward Key", "Back Key", "Double Fire", "Fire Function", "Key Value", "Click Input", "Rate",
        "Times", "Endness", "Group Function", "Media Function", "Macro Function", "Macro Editor",
        "Macro runs one-time after pressing the button",
        "Macro runs endless loop until any button is pressed",
        "Macro runs endless loop until button is released", "DPI Function", "DPI+", "DPI-",
        "DPI LOOP", "Windows Function", "Shortcut Function", "Player", "Next", "Privous", "Stop",
        "Mute", "Play/Pause", "Volumn+", "Volumn-", "My PC", "Index", "Search", "Max", "Min",
        "Desktop", "Run", "New", "Cut", "Copy", "Paste", "Save", "Print", "Find", "Redo", "Undo",
        "Select All", "Gun Function", "One Gun", "Two Gun", "Three Gun", "Sniper Key", "", "", ""]
    property var dpiSetting: ["DPI"]
    property var lightControl: ["Light", "Static", "Breath", "Neon", "OFF", "Speed", "Color",
        "Brightness", "Twinkling", "Wave", "Gliding", "Finger Moving", "Vertical Flipping", "YO-YO",
        "Spotlight"]
    property var macroEditor: ["Macro Editor", "Macro Name", "New", "Delete", "Action",
        "Stop Record", "Times", "OK", "Start Record", "Delay", "Delete", "Import", "Export",
        "Insert Delay", "Insert Key", "Insert Left Key", "Insert Middle Key", "Insert Right Key",
        "", "", "Not renamed: a macro of that name exists already.",
        "Not renamed: the name is empty.", "Not renamed: that name cannot be a file name.",
        "Not recorded: the macro is full.", "Not inserted: the macro is full.",
        "Not inserted: no key was pressed.", "Not added: there are 100 macros already."]
    property var systemSetting: ["System Setting", "Mouse Speed", "Double Click Speed", "Slow",
        "Fast", "Scroll Speed", "Number of Rows", "Scroll one Screen",
        "Not available on this desktop", "Applies at next login", "", "", "", "", ""]
    property var gunControl: ["Gun editor", "Gun", "Select gun", "Cursor Adjust", "X Axis",
        "Y axis", "Fire adjust", "Rate", "Times", "Endness"]
    property var profile: ["config", "New", "Import", "Delete", "Export", "Standard",
        "Not renamed: another profile has that name.", "Not renamed: the name is empty.",
        "Not renamed: that name cannot be a file name.", "", "", "", "", "", "", "", "", "", "", ""]
    // The main screen's menu: its language entry and the backup of everything.
    property var language: ["English", "Language"]
    property var backup: ["Back up everything…", "Restore…", "Restore this backup?", "Added",
        "Replaced", "Left alone", "Restore", "Cancel", "Everything you made is backed up in %1",
        "Restored. The state before is kept in %1", "Left out of the backup: %1"]
    property var autoProfile: ["Automatic profiles", "Switched to profile %1", "Applications", "Add",
        "Remove", "Type an application id", "Open windows", "When no rule matches",
        "Keep the profile in use", "", "", ""]
    // The names of the picture buttons.
    property var controls: ["Close", "Help", "Minimize", "Close window", "Quit", "Mouse settings",
        "Saved", "Button %1 on the picture", "DPI stage %1", "Lighting Reset", "DPI Reset", "%1 down", "%1 up",
        "Delay %1 ms", "Recording", "Recording stopped", "Macro %1 added", "Key Function Reset",
        "Profile"]

    // The groups above, in the order the language file is read; each property is its group's name.
    readonly property var groups: ["keyMatrix", "keyAssigment", "dpiSetting", "lightControl",
        "macroEditor", "systemSetting", "gunControl", "profile", "language", "backup",
        "autoProfile"]
}
