pragma ComponentBehavior: Bound

import QtQuick
import "../common"

// A menu of 24-pixel entries, one per text, orange under the pointer; hidden until opened. A
// choice hides it and announces the entry's position. Entries are named `entryName` followed by
// their position. With the focus, Up and Down walk the entries, Enter or Space chooses, Esc
// closes. The Menu key or Shift+F10 on a list opens it from the keyboard (opensOn, openFromKeys). The entry at `marked` (the choice in use) carries a dot at its right. Tab and Shift+Tab
// stay in an open menu that has the focus; once it hides, the focus goes back to the control that
// had it when the menu opened.
Rectangle {
    id: menu

    property var texts: []
    property string entryName: objectName
    property color entryBorderColor: "transparent"
    // The entry walked to with the keys, −1 for none.
    property int current: -1
    // The entry of the choice in use, −1 for none.
    property int marked: -1
    // Columns side by side, filled top to bottom, for a list too long for the window; Left and
    // Right then move between them.
    property int columns: 1
    readonly property int rows: Math.ceil(texts.length / Math.max(1, columns))

    // Marks an open menu for the focus traps of the dialogs under it.
    readonly property bool focusRegion: true

    signal chosen(int index)

    // Shows the menu at (px, py) of `from`, kept inside its parent.
    function openAt(from: Item, px: real, py: real) {
        const p = from.mapToItem(menu.parent, px, py);
        x = Math.min(p.x, menu.parent.width - width);
        y = Math.min(p.y, menu.parent.height - height);
        current = -1;
        visible = true;
    }

    // Whether a key event asks for the context menu: the Menu key or Shift+F10.
    function opensOn(event: KeyEvent): bool {
        return event.key === Qt.Key_Menu
               || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier));
    }

    // Opened from the keyboard over `from` (the current row of a list), with the focus and its
    // first entry walked to.
    function openFromKeys(from: Item) {
        openAt(from, 16, from.height / 2);
        current = 0;
        forceActiveFocus(Qt.PopupFocusReason);
    }

    function chooseCurrent() {
        if (current >= 0 && current < texts.length)
            choose(current);
    }

    // Hidden, it gives the focus back.
    function close() {
        if (activeFocus)
            focus = false;
        visible = false;
    }

    function choose(index: int) {
        close();
        chosen(index);
    }

    height: 24 * rows
    color: Theme.colorGray0
    border.color: Theme.colorGray1
    visible: false

    activeFocusOnTab: true
    Keys.onUpPressed: menu.current = menu.current <= 0 ? menu.texts.length - 1 : menu.current - 1
    Keys.onDownPressed: menu.current = (menu.current + 1) % Math.max(1, menu.texts.length)
    Keys.onLeftPressed: (event) => {
        event.accepted = menu.columns > 1;
        if (event.accepted)
            menu.current = Math.max(0, menu.current - menu.rows);
    }
    Keys.onRightPressed: (event) => {
        event.accepted = menu.columns > 1;
        if (event.accepted)
            menu.current = Math.min(menu.texts.length - 1, menu.current + menu.rows);
    }
    Keys.onReturnPressed: menu.chooseCurrent()
    Keys.onEnterPressed: menu.chooseCurrent()
    Keys.onSpacePressed: menu.chooseCurrent()
    Keys.onEscapePressed: menu.close()

    FocusTrap {
        region: menu
        takeFocus: false
    }

    Accessible.role: Accessible.PopupMenu
    Accessible.name: ""

    Grid {
        columns: menu.columns
        rows: menu.rows
        flow: Grid.TopToBottom
        Repeater {
            model: menu.texts
            delegate: Rectangle {
                id: entry
                required property int index
                required property string modelData
                readonly property string textValue: modelData
                objectName: menu.entryName + index
                width: menu.width / menu.columns
                height: 24
                color: entryArea.containsMouse || menu.current === index ? Theme.colorOrange
                                                                        : "transparent"
                border.color: menu.entryBorderColor

                Accessible.role: Accessible.MenuItem
                Accessible.name: textValue
                Accessible.checkable: menu.marked >= 0
                Accessible.checked: menu.marked === index
                Accessible.onPressAction: menu.choose(entry.index)

                Label {
                    x: 8
                    width: parent.width - (menu.marked >= 0 ? 32 : 16)
                    anchors.verticalCenter: parent.verticalCenter
                    text: entry.textValue
                }
                Rectangle {
                    objectName: menu.entryName + "Mark" + entry.index
                    x: parent.width - 18
                    width: 8
                    height: 8
                    radius: 4
                    anchors.verticalCenter: parent.verticalCenter
                    color: Theme.fontColor
                    visible: menu.marked === entry.index
                }
                MouseArea {
                    id: entryArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: menu.choose(entry.index)
                }
            }
        }
    }
    FocusRing {
        control: menu
    }
}
