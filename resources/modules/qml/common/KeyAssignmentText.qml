import QtQml

// The positions of the texts of the language group "keyAssigment", by name.
QtObject {
    enum Entry {
        Key, MouseFunction, LeftKey, MiddleKey, RightKey, ForwardKey, BackKey, DoubleFire,
        FireFunction, KeyValue, ClickInput, Rate, Times, Endness, GroupFunction, MediaFunction,
        MacroFunction, MacroEditor, MacroOnce, MacroUntilAnyButton, MacroWhileHeld, DpiFunction,
        DpiUp, DpiDown, DpiLoop, WindowsFunction, ShortcutFunction, Player, Next, Previous, Stop,
        Mute, PlayPause, VolumeUp, VolumeDown, MyPc, Index, Search, Max, Min, Desktop, Run, New,
        Cut, Copy, Paste, Save, Print, Find, Redo, Undo, SelectAll, GunFunction, OneGun, TwoGun,
        ThreeGun, SniperKey
    }
}
