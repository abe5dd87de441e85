pragma ComponentBehavior: Bound

import QtQuick
import Meridax.Pages
import "../common"

// The macro editor's list of the actions of the macro edited, a delay edited in place (double click
// or Enter).
Rectangle {
    id: actionBox
    objectName: "actionListArea"
    x: 232
    y: 76
    width: 392
    height: 27 * 12
    color: Theme.colorBlack

    // The macro editor that shows the list.
    required property var editor
    // Row whose delay is being edited, −1 for none.
    property int editDelay: -1
    property alias view: actionList

    function startDelayEdit(index: int) {
        actionBox.editor.macroEditorFocus();
        actionBox.editor.stopRecord();
        editDelay = index;
        actionBox.editor.macros.selectedAction = index;
        delayEditor.text = String(actionBox.editor.actions.get(index).info);
        delayEditor.forceActiveFocus();
        delayEditor.selectAll();
    }

    function endDelayEdit() {
        if (editDelay < 0)
            return;
        const position = editDelay;
        editDelay = -1;
        delayEditor.focus = false;
        actionBox.editor.macros.setDelayText(position, delayEditor.text);
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onPressed: (mouse) => {
            actionBox.editor.macroEditorFocus();
            if (mouse.button === Qt.RightButton && actionBox.editor.currentMacro >= 0) {
                actionBox.editor.macros.selectedAction = -1;
                actionBox.editor.actionMenu.openAt(actionBox, mouse.x, mouse.y);
            }
        }
    }

    ListView {
        id: actionList
        objectName: "actionList"
        width: parent.width - 10
        height: parent.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: actionBox.editor.actions
        // What is recorded is followed to the end, once the list has taken the new rows.
        onCountChanged: {
            if (actionBox.editor.isInputting)
                Qt.callLater(actionList.positionViewAtEnd); // qmllint disable type
        }

        activeFocusOnTab: true
        Keys.onUpPressed: actionBox.editor.macros.selectedAction = Math.max(0, actionBox.editor.currentAction - 1)
        Keys.onDownPressed: actionBox.editor.macros.selectedAction = Math.min(count - 1, actionBox.editor.currentAction + 1)
        Keys.onDeletePressed: actionBox.editor.macros.removeAction()
        // On the selected action, or with none selected as on the empty area (inserting at
        // the end).
        Keys.onPressed: (event) => {
            if (actionBox.editor.currentMacro < 0 || !actionBox.editor.actionMenu.opensOn(event))
                return;
            actionBox.editor.actionMenu.openFromKeys(actionList.itemAtIndex(actionBox.editor.currentAction) ?? actionBox);
            event.accepted = true;
        }
        // Enter edits a delay as a double click does.
        Keys.onReturnPressed: {
            if (actionBox.editor.currentAction >= 0 && actionBox.editor.actions.get(actionBox.editor.currentAction).type === 0)
                actionBox.startDelayEdit(actionBox.editor.currentAction);
        }
        Keys.onEnterPressed: {
            if (actionBox.editor.currentAction >= 0 && actionBox.editor.actions.get(actionBox.editor.currentAction).type === 0)
                actionBox.startDelayEdit(actionBox.editor.currentAction);
        }
        Accessible.role: Accessible.List
        Accessible.name: actionBox.editor.macroEditorLang[MacroText.Action]
        // The action walked to, read after the name as the list takes the focus.
        Accessible.description: actionBox.editor.currentAction >= 0
                                && actionBox.editor.currentAction < actionBox.editor.actions.count
            ? actionBox.editor.macros.spoken(actionBox.editor.actions.get(actionBox.editor.currentAction).type,
                                  actionBox.editor.actions.get(actionBox.editor.currentAction).info)
            : ""

        delegate: Rectangle {
            id: actionRow
            required property int index
            required property int type
            required property string info
            objectName: "actionRow" + index
            width: ListView.view.width
            height: 27
            color: index === actionBox.editor.currentAction || actionArea.containsMouse
                   ? Theme.colorOrange : "transparent"
            Accessible.role: Accessible.ListItem
            Accessible.name: actionBox.editor.macros.spoken(actionRow.type, actionRow.info)
            Accessible.selected: index === actionBox.editor.currentAction
            // The action walked to holds the list's focus, so that a screen reader reads it as
            // the keys reach it; the keys still go to the list.
            focus: index === actionBox.editor.currentAction

            Label {
                x: 16
                width: 40
                anchors.verticalCenter: parent.verticalCenter
                text: actionRow.index
                color: Theme.colorGray2
            }
            Image {
                x: 64
                anchors.verticalCenter: parent.verticalCenter
                source: Theme.skinImage("macros", ["delay", "keyDown", "keyUp", "mouseDown",
                                                   "mouseUp"][actionRow.type] || "delay")
            }
            Label {
                id: actionText
                objectName: "actionText" + actionRow.index
                x: 96
                width: parent.width - x - 8
                anchors.verticalCenter: parent.verticalCenter
                visible: actionBox.editDelay !== actionRow.index
                text: actionRow.type === 0 ? actionRow.info + " ms" : actionRow.info
            }
            MouseArea {
                id: actionArea
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onPressed: (mouse) => {
                    if (actionBox.editDelay !== actionRow.index)
                        actionBox.editor.macroEditorFocus();
                    actionBox.editor.macros.selectedAction = actionRow.index;
                    if (mouse.button === Qt.RightButton)
                        actionBox.editor.actionMenu.openAt(actionArea, mouse.x, mouse.y);
                }
                onDoubleClicked: (mouse) => {
                    if (mouse.button === Qt.LeftButton && actionRow.type === 0)
                        actionBox.startDelayEdit(actionRow.index);
                }
            }
        }
    }

    ScrollBar {
        x: parent.width - width - 1
        height: parent.height
        view: actionList
        step: 27
    }

    TextInput {
        id: delayEditor
        objectName: "delayEditor"
        x: 96
        y: 27 * actionBox.editDelay - actionList.contentY
        width: 120
        height: 27
        visible: actionBox.editDelay >= 0
        maximumLength: SettingTable.macroDigits
        validator: IntValidator {
            bottom: SettingTable.macroDelay.from
            top: SettingTable.macroDelay.to
        }
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        font: Theme.fontNormal
        color: Theme.fontColor
        selectionColor: Theme.colorGray1
        selectedTextColor: Theme.fontColor
        Keys.onReturnPressed: actionBox.endDelayEdit()
        Keys.onEnterPressed: actionBox.endDelayEdit()
        Accessible.role: Accessible.EditableText
        Accessible.name: actionBox.editor.macroEditorLang[MacroText.Delay]
        onActiveFocusChanged: {
            if (!activeFocus)
                actionBox.endDelayEdit();
        }
    }
}
