import QtQuick
import "../common"

// A text of the scene in the theme's font and colour. It shows its text as written, never as
// markup, and cuts it short with "…" at the edge of its box: texts come from language files and
// from names the user typed, which may hold anything.
Text {
    font: Theme.fontNormal
    color: Theme.fontColor
    // Stated, so that a mirrored layout (a language written right to left) aligns it right,
    // whatever script the text itself is in.
    horizontalAlignment: Text.AlignLeft
    textFormat: Text.PlainText
    elide: Text.ElideRight
    maximumLineCount: 1

    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
