pragma ComponentBehavior: Bound

import QtQuick
import Meridax.Pages

// Radio buttons of one section of the key assignment dialog; choosing one clears only the others
// of this section. A choice with an entry ([language index, hexadecimal entry]) writes it into the
// edit, and is marked current while the edit holds that entry.
Grid {
    id: group
    property var choices: []
    property int initialSelect: -1
    // The dialog's language texts and its edit.
    required property var texts
    required property KeyEntryEditor editor
    // A radio was pressed, before its choice is taken.
    signal pressed()
    signal chosen(int index)

    x: 32
    columnSpacing: 24
    rowSpacing: 8

    function select(index: int) {
        for (let i = 0; i < radios.count; ++i) {
            const radio = radios.itemAt(i);
            if (radio)
                radio.isSelect = i === index;
        }
        const choice = choices[index];
        if (choice && choice.length > 1)
            editor.chooseCode(choice[1], String(texts[choice[0]] ?? ""));
        chosen(index);
    }

    Repeater {
        id: radios
        model: group.choices.map((choice, position) => ({ position: position, lang: choice[0],
                                                           entry: choice[1] ?? "" }))
        delegate: RadioButton {
            required property var modelData
            objectName: group.objectName + modelData.position
            index: modelData.position
            height: 20
            maximumTextWidth: group.columns > 1 ? 120 : 340
            textValue: String(group.texts[modelData.lang] ?? "")
            isSelect: modelData.position === group.initialSelect
            isCurrent: modelData.entry !== "" && modelData.entry === group.editor.entryHex
            onBtnClick: (index) => {
                group.pressed();
                group.select(index);
            }
        }
    }
}
