pragma ComponentBehavior: Bound

import QtQuick
import "../common"

// Drop-down grid: a head like the drop-down list's; its items open below it in three columns,
// each cell as wide as the head. Choosing a cell emits btnClick() the moment it is made, with
// currentSelect already set; the page reads it there, and the grid slides shut after. With the
// focus, Space, Enter or Alt+Down opens it as a click on the head does; open, the arrow keys walk
// the cells (Up and Down by a row), Home and End go to the first and last, Enter or Space chooses
// the cell walked to as a click on it does, Esc closes it.
Item {
    id: root

    property bool isDrop: false
    property var mdItems: ListModel {}
    property int currentSelect: 0
    property string textValue: d.itemText(currentSelect, d.revision)
    property color borderColor: Theme.colorGray1
    property color bgColor: Theme.colorGray0
    property real horizontalOffset: 0

    signal btnClick()
    signal valueChange(int index)

    function closeMenu() {
        d.slide(false);
    }

    width: 120
    height: 24

    activeFocusOnTab: true
    // A key handled here is taken: an Esc that closes the list must not close its dialog too,
    // and a Tab in an open list must not move the focus (the event comes in untaken).
    Keys.onPressed: (event) => {
        event.accepted = true;
        const open = root.isDrop;
        if (!open && (event.key === Qt.Key_Space || event.key === Qt.Key_Return
                      || event.key === Qt.Key_Enter
                      || (event.key === Qt.Key_Down && (event.modifiers & Qt.AltModifier)))) {
            d.headClicked();
        } else if (open && event.key === Qt.Key_Escape) {
            root.closeMenu();
        } else if (open && (event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                            || event.key === Qt.Key_Space)) {
            if (d.keyCell >= 0)
                d.choose(d.keyCell);
        } else if (open && event.key === Qt.Key_Left) {
            d.walk(d.keyCell - 1);
        } else if (open && event.key === Qt.Key_Right) {
            d.walk(d.keyCell + 1);
        } else if (open && event.key === Qt.Key_Up) {
            d.walk(d.keyCell - 3);
        } else if (open && event.key === Qt.Key_Down) {
            d.walk(d.keyCell < 0 ? 0 : d.keyCell + 3);
        } else if (open && (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)) {
            // While open the focus stays with the grid: Tab and Shift+Tab go round its cells.
            const step = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier) ? 1 : -1;
            if (d.itemCount > 0)
                d.walk((Math.max(d.keyCell, step > 0 ? -1 : 0) + step + d.itemCount) % d.itemCount);
        } else if (open && event.key === Qt.Key_Home) {
            d.walk(0);
        } else if (open && event.key === Qt.Key_End) {
            d.walk(d.itemCount - 1);
        } else {
            event.accepted = false;
        }
    }

    Accessible.role: Accessible.ComboBox
    Accessible.name: textValue
    // The choice, read after the name as the grid takes the focus.
    Accessible.description: textValue
    Accessible.onPressAction: d.headClicked()

    QtObject {
        id: d

        readonly property int itemCount: root.mdItems ? root.mdItems.count : 0
        readonly property int rowHeight: 24
        readonly property int gridHeight: rowHeight * Math.ceil(itemCount / 3)
        property real openness: 0
        property int revision: 0
        // the cell walked to with the keys while open
        property int keyCell: -1
        // The grid was opened with the focus on it: the cell walked to holds the focus, so that
        // a screen reader reads each cell as the keys reach it. A cell takes no keys: they come
        // up to the grid's own handler.
        property bool cellFocus: false

        function focusCell() {
            const item = cellFocus && root.isDrop && keyCell >= 0 ? cells.itemAt(keyCell) : null;
            if (item && !item.activeFocus)
                item.forceActiveFocus(Qt.OtherFocusReason);
        }

        function cellHasFocus(): bool {
            for (let item = root.Window.activeFocusItem; item; item = item.parent) {
                if (item === dropArea)
                    return true;
            }
            return false;
        }

        // Once the grid shows: a hidden cell cannot take the focus.
        onOpennessChanged: {
            if (openness > 0)
                focusCell();
        }

        function itemText(index, rev) {
            const items = root.mdItems;
            if (!items || index < 0 || index >= items.count)
                return "";
            const item = items.get(index);
            return item && item.textValue !== undefined ? String(item.textValue) : "";
        }

        function slide(open) {
            if (open) {
                keyCell = root.currentSelect;
                cellFocus = root.activeFocus;
            } else {
                // The focus goes back from the cells to the head.
                if (cellHasFocus())
                    root.forceActiveFocus(Qt.OtherFocusReason);
                cellFocus = false;
            }
            root.isDrop = open;
            slideAnimation.to = open ? 1 : 0;
            slideAnimation.restart();
        }

        // The second click of a double click leaves an opening grid open; a click while it
        // closes opens it again from where it stands.
        function headClicked() {
            if (!slideAnimation.running || !root.isDrop)
                d.slide(!root.isDrop);
        }

        function walk(cell) {
            if (itemCount > 0)
                keyCell = Math.max(0, Math.min(itemCount - 1, cell));
            focusCell();
        }

        // Taken while the grid is open or opening; cells still sliding shut choose nothing. The
        // handler of btnClick finds the grid already closed (isDrop false).
        function choose(index) {
            if (!root.isDrop)
                return;
            if (itemText(index, revision) !== "")
                root.currentSelect = index;
            slide(false);
            root.btnClick();
        }
    }

    Connections {
        target: root.mdItems
        ignoreUnknownSignals: true
        function onDataChanged() { d.revision++; }
        function onRowsInserted() { d.revision++; }
        function onRowsRemoved() { d.revision++; }
        function onModelReset() { d.revision++; }
    }

    NumberAnimation {
        id: slideAnimation
        objectName: "slideAnimation"
        target: d
        property: "openness"
        duration: Math.max(0, 180 - 10 * d.itemCount)
        easing.type: Easing.OutQuad
    }

    Rectangle {
        id: head
        objectName: "head"
        width: root.width
        height: 24
        color: root.bgColor
        border.color: root.borderColor
        border.width: 1

        // Centred in the head, never under the arrow: a long text is cut short.
        Label {
            width: Math.min(implicitWidth, parent.width - 36)
            anchors.verticalCenter: parent.verticalCenter
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.horizontalCenterOffset: root.horizontalOffset
            text: root.textValue
        }

        Image {
            objectName: "arrow"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            source: root.isDrop ? Theme.sourceDropBtnU : Theme.sourceDropBtn
        }

        MouseArea {
            anchors.fill: parent
            onClicked: d.headClicked()
        }
    }

    Item {
        id: dropArea
        objectName: "dropArea"
        y: head.height
        width: root.width * 3
        height: d.gridHeight
        clip: true
        visible: d.openness > 0

        Item {
            id: slider
            width: parent.width
            height: d.gridHeight
            y: -d.gridHeight * (1 - d.openness)

            Grid {
                columns: 3

                Repeater {
                    id: cells
                    model: root.mdItems

                    delegate: Rectangle {
                        id: cell
                        required property int index
                        required property var model

                        width: root.width
                        height: d.rowHeight
                        Accessible.role: Accessible.ListItem
                        Accessible.name: cell.model.textValue !== undefined
                                         ? String(cell.model.textValue) : ""
                        Accessible.selected: index === root.currentSelect
                        color: index === root.currentSelect || index === d.keyCell
                               || cellArea.containsMouse ? Theme.colorOrange : root.bgColor
                        border.color: root.borderColor
                        border.width: 1

                        Label {
                            width: Math.min(implicitWidth, parent.width - 8)
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.horizontalCenterOffset: root.horizontalOffset
                            text: cell.model.textValue !== undefined ? cell.model.textValue : ""
                        }

                        MouseArea {
                            id: cellArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: d.choose(cell.index)
                        }
                    }
                }
            }
        }
    }
    FocusRing {
        control: root
        anchors.fill: undefined
        x: -Theme.focusRingMargin
        y: -Theme.focusRingMargin
        width: root.width + 2 * Theme.focusRingMargin
        height: 24 + 2 * Theme.focusRingMargin
    }
}
