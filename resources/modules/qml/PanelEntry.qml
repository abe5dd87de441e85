import QtQuick
import "Vx"

// An entry of the main screen's left panel: black, orange while hovered, its text at the left.
TextButton {
    width: 216
    baseColor: "transparent"
    horizontalAlignment: Text.AlignLeft
}
