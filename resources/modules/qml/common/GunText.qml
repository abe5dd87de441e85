import QtQml

// The positions of the texts of the language group "gunControl", by name.
QtObject {
    enum Entry {
        Title, Gun, SelectGun, CursorAdjust, XAxis, YAxis, FireAdjust, Rate, Times, Endness
    }
}
