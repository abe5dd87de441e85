pragma ComponentBehavior: Bound

import QtQuick
import "../common"

// The macro editor's list of macros by name, renamed in place (double click or F2).
Rectangle {
    id: nameBox
    objectName: "macroListArea"
    x: 16
    y: 76
    width: 200
    height: 27 * 12
    color: Theme.colorBlack

    // The macro editor that shows the list.
    required property var editor
    // Row whose name is being edited, −1 for none.
    property int editName: -1

    function startNameEdit(index: int) {
        nameBox.editor.macroEditorFocus();
        // What is typed into the name must not be recorded.
        nameBox.editor.stopRecord();
        editName = index;
        nameEditor.text = nameBox.editor.macros.name(index);
        nameEditor.forceActiveFocus();
        nameEditor.selectAll();
    }

    // Ends a rename; the macros refuse a name they cannot take, saying why.
    function endNameEdit() {
        if (editName < 0)
            return;
        const position = editName;
        // Ended with the keys: the focus goes back to the macro renamed, not out of the list.
        if (nameEditor.activeFocus)
            Qt.callLater(() => nameList.forceActiveFocus(Qt.OtherFocusReason)); // qmllint disable type
        editName = -1;
        nameEditor.focus = false;
        nameBox.editor.macros.rename(position, nameEditor.text);
    }

    // The empty part of the list: a right click opens the macro menu for importing.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: (mouse) => {
            nameBox.editor.macroEditorFocus();
            if (mouse.button === Qt.RightButton)
                nameBox.editor.macroMenu.openAt(nameBox, mouse.x, mouse.y);
        }
    }

    ListView {
        id: nameList
        objectName: "macroList"
        width: parent.width - 10
        height: parent.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: nameBox.editor.macroNames

        activeFocusOnTab: true
        Keys.onUpPressed: nameBox.editor.macros.select(Math.max(0, nameBox.editor.currentMacro - 1))
        Keys.onDownPressed: nameBox.editor.macros.select(Math.min(count - 1, nameBox.editor.currentMacro + 1))
        Keys.onDeletePressed: {
            nameBox.editor.macroEditorFocus();
            nameBox.editor.macros.deleteCurrent();
        }
        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_F2 && nameBox.editor.currentMacro >= 0) {
                nameBox.startNameEdit(nameBox.editor.currentMacro);
                event.accepted = true;
            } else if (nameBox.editor.macroMenu.opensOn(event)) {
                // On the selected macro, or on the list for importing into an empty one.
                nameBox.editor.macroMenu.openFromKeys(nameList.itemAtIndex(nameBox.editor.currentMacro) ?? nameBox);
                event.accepted = true;
            }
        }
        Accessible.role: Accessible.List
        Accessible.name: nameBox.editor.macroEditorLang[MacroText.MacroName]
        // The macro walked to, read after the name as the list takes the focus.
        Accessible.description: nameBox.editor.currentMacro >= 0
                                && nameBox.editor.currentMacro < nameBox.editor.macroNames.count
            ? String(nameBox.editor.macroNames.get(nameBox.editor.currentMacro).textValue) : ""

        delegate: Rectangle {
            id: nameRow
            required property int index
            required property string textValue
            objectName: "macroRow" + index
            width: ListView.view.width
            height: 27
            color: index === nameBox.editor.currentMacro || nameArea.containsMouse
                   ? Theme.colorOrange : "transparent"
            Accessible.role: Accessible.ListItem
            Accessible.name: textValue
            Accessible.selected: index === nameBox.editor.currentMacro
            // As the actions: the macro walked to holds the list's focus.
            focus: index === nameBox.editor.currentMacro

            Label {
                x: 16
                width: parent.width - 24
                anchors.verticalCenter: parent.verticalCenter
                visible: nameBox.editName !== nameRow.index
                text: nameRow.textValue
            }
            MouseArea {
                id: nameArea
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onPressed: (mouse) => {
                    if (nameBox.editName !== nameRow.index)
                        nameBox.editor.macroEditorFocus();
                    nameBox.editor.macros.select(nameRow.index);
                    if (mouse.button === Qt.RightButton)
                        nameBox.editor.macroMenu.openAt(nameArea, mouse.x, mouse.y);
                }
                onDoubleClicked: (mouse) => {
                    if (mouse.button === Qt.LeftButton)
                        nameBox.startNameEdit(nameRow.index);
                }
            }
        }
    }

    ScrollBar {
        x: parent.width - width - 1
        height: parent.height
        view: nameList
        step: 27
    }

    TextInput {
        id: nameEditor
        objectName: "macroNameEditor"
        x: 16
        y: 27 * nameBox.editName - nameList.contentY
        width: nameList.width - 24
        height: 27
        visible: nameBox.editName >= 0
        maximumLength: 64
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        clip: true
        font: Theme.fontNormal
        color: Theme.fontColor
        selectionColor: Theme.colorGray1
        selectedTextColor: Theme.fontColor
        Keys.onReturnPressed: nameBox.endNameEdit()
        Keys.onEnterPressed: nameBox.endNameEdit()
        Accessible.role: Accessible.EditableText
        Accessible.name: nameBox.editor.macroEditorLang[MacroText.MacroName]
        // Focus going anywhere else ends the edit too.
        onActiveFocusChanged: {
            if (!activeFocus)
                nameBox.endNameEdit();
        }
    }
}
