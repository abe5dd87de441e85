import QtQuick

// The window the controls are tested in, as large as the scene's root item. The controls take
// the palette, fonts and images from the scene's own Theme, as they do in the program.
Item {
    width: 1024
    height: 640
}
