import QtQuick
import Meridax.Pages

// A grid of fixed choices of the key assignment dialog: cells beyond the choices are empty and
// choose nothing. The chosen cell's entry goes into the edit.
DropDownGrid {
    id: grid
    property var choices: []
    property int cells: 9
    // The dialog's language texts and its edit.
    required property var texts
    required property KeyEntryEditor editor
    // The chosen cell; it stays shown in the head while the grid is open.
    property int shown: -1
    // The grid opened: the dialog closes its other drop-downs.
    signal opened()

    width: 112
    currentSelect: -1
    textValue: shown >= 0 && shown < choices.length ? String(texts[choices[shown][0]] ?? "") : ""
    mdItems: ListModel {}

    // The cells follow the language.
    function fillTexts() {
        mdItems.clear();
        for (let i = 0; i < cells; ++i)
            mdItems.append({ textValue: i < choices.length ? String(texts[choices[i][0]] ?? "") : "" });
    }

    function settle() {
        if (!isDrop)
            currentSelect = shown;
    }

    // While the grid is open no cell counts as selected, so that a click on an empty cell,
    // which selects nothing, is not taken for the chosen cell.
    onIsDropChanged: {
        if (isDrop) {
            currentSelect = -1;
            grid.opened();
        } else {
            // After the choice's btnClick. (qmllint 6.4 takes Qt.callLater for a property.)
            Qt.callLater(grid.settle); // qmllint disable type
        }
    }
    onBtnClick: {
        if (currentSelect < 0 || currentSelect >= choices.length)
            return;
        shown = currentSelect;
        editor.chooseCode(choices[shown][1], String(texts[choices[shown][0]] ?? ""));
    }
    onTextsChanged: fillTexts()
    Component.onCompleted: fillTexts()
}
