import QtQml

// The positions of the texts of the language group "lightControl", by name.
QtObject {
    enum Entry {
        Title, Static, Breath, Neon, Off, Speed, Color, Brightness, Twinkling, Wave, Gliding,
        FingerMoving, VerticalFlipping, YoYo, Spotlight
    }
}
