pragma ComponentBehavior: Bound

import QtQuick
import "../common"

// Drop-down list: a 24-pixel head showing the chosen item, and a list that slides open below it
// (at most 10 rows, a scroll bar beyond that). With the focus, Space, Enter or Alt+Down opens it
// as a click on the head does; open, the arrow keys, Home and End walk the rows, Enter or Space
// chooses the row walked to as a click on it does, Esc closes it. A choice is announced
// (valueChange) the moment it is made, with currentSelect already set; the list slides shut
// after.
Item {
    id: root

    property bool isDrop: false
    property int count: !mdItems ? 0 : Array.isArray(mdItems) ? mdItems.length : mdItems.count
    // A model with the role textValue, or an array of the texts.
    property var mdItems: ListModel {}
    property int currentSelect: 2
    property string textValue: d.itemText(currentSelect, d.revision)
    property color borderColor: Theme.colorGray1
    property color bgColor: Theme.colorGray0
    property real horizontalOffset: 0

    signal btnClick()
    signal valueChange(int index)
    signal dragSignal(bool isDrag)

    function closeMenu() {
        if (isDrop && !slideAnimation.running)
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
            if (d.keyRow >= 0)
                d.choose(d.keyRow);
        } else if (open && event.key === Qt.Key_Up) {
            d.walk(d.keyRow - 1);
        } else if (open && event.key === Qt.Key_Down) {
            d.walk(d.keyRow + 1);
        } else if (open && (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)) {
            // While open the focus stays with the list: Tab and Shift+Tab go round its rows.
            const step = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier) ? 1 : -1;
            if (root.count > 0)
                d.walk((Math.max(d.keyRow, step > 0 ? -1 : 0) + step + root.count) % root.count);
        } else if (open && event.key === Qt.Key_Home) {
            d.walk(0);
        } else if (open && event.key === Qt.Key_End) {
            d.walk(root.count - 1);
        } else {
            event.accepted = false;
        }
    }

    Accessible.role: Accessible.ComboBox
    Accessible.name: textValue
    // The choice, read after the name as the list takes the focus.
    Accessible.description: textValue
    Accessible.onPressAction: d.headClicked()

    QtObject {
        id: d

        readonly property int rowHeight: 24
        readonly property int maxRows: 10
        readonly property int listHeight: rowHeight * Math.min(Math.max(root.count, 0), maxRows)
        readonly property bool scrolls: root.count > maxRows
        // 0 closed … 1 open; the list's position follows it
        property real openness: 0
        // bumped on every model change so that the head text follows edits of the items
        property int revision: 0
        // the row walked to with the keys while open
        property int keyRow: -1
        // The list was opened with the focus on it: the row walked to holds the focus, so that a
        // screen reader reads each row as the keys reach it. A row takes no keys: they come up
        // to the list's own handler.
        property bool rowFocus: false

        function focusRow() {
            const item = d.rowFocus && root.isDrop && keyRow >= 0 ? list.itemAtIndex(keyRow) : null;
            if (item && !item.activeFocus)
                item.forceActiveFocus(Qt.OtherFocusReason);
        }

        // Once the list shows: a hidden row cannot take the focus.
        onOpennessChanged: {
            if (openness > 0)
                focusRow();
        }

        function itemText(index, rev) {
            const items = root.mdItems;
            if (!items || index < 0 || index >= root.count)
                return "";
            const item = Array.isArray(items) ? { textValue: items[index] } : items.get(index);
            return item && item.textValue !== undefined ? String(item.textValue) : "";
        }

        function slide(open) {
            if (open) {
                keyRow = root.currentSelect;
                rowFocus = root.activeFocus;
            } else {
                // The focus goes back from the rows to the head.
                if (list.activeFocus)
                    root.forceActiveFocus(Qt.OtherFocusReason);
                rowFocus = false;
            }
            root.isDrop = open;
            slideAnimation.to = open ? 1 : 0;
            slideAnimation.restart();
        }

        // What a click on the head does. The second click of a double click leaves an opening
        // list open; a click while it closes opens it again from where it stands. A handler of
        // btnClick may close it (the main screen closes every drop-down): it then stays closed.
        function headClicked() {
            const wasOpen = root.isDrop;
            const opening = wasOpen && slideAnimation.running;
            root.btnClick();
            if (!opening && root.isDrop === wasOpen)
                d.slide(!wasOpen);
        }

        function walk(row) {
            if (root.count <= 0)
                return;
            keyRow = Math.max(0, Math.min(root.count - 1, row));
            list.positionViewAtIndex(keyRow, ListView.Contain);
            focusRow();
        }

        // Taken while the list is open or opening; rows still sliding shut choose nothing. The
        // handler of the announcement finds the list already closed (isDrop false).
        function choose(index) {
            if (!root.isDrop)
                return;
            root.currentSelect = index;
            slide(false);
            root.valueChange(index);
        }
    }

    Connections {
        // An array changes only as a whole, which the texts follow by their binding.
        target: Array.isArray(root.mdItems) ? null : root.mdItems
        ignoreUnknownSignals: true
        function onDataChanged() { d.revision++; }
        function onRowsInserted() { d.revision++; }
        function onRowsRemoved() { d.revision++; }
        function onRowsMoved() { d.revision++; }
        function onModelReset() { d.revision++; }
    }

    NumberAnimation {
        id: slideAnimation
        objectName: "slideAnimation"
        target: d
        property: "openness"
        // 20 or more items would give no time at all, never a negative one
        duration: Math.max(0, 180 - 10 * root.count)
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

        // The press takes the focus: an edit under way commits before the list opens.
        MouseArea {
            anchors.fill: parent
            onPressed: {
                listRing.pointerPressed();
                root.forceActiveFocus(Qt.MouseFocusReason);
            }
            onClicked: d.headClicked()
        }
    }

    // The list hangs below the head and is clipped there, so it slides out from under it.
    Item {
        id: dropArea
        objectName: "dropArea"
        y: head.height
        width: root.width
        height: d.listHeight
        clip: true
        visible: d.openness > 0

        Item {
            id: slider
            width: parent.width
            height: d.listHeight
            y: -d.listHeight * (1 - d.openness)

            ListView {
                id: list
                objectName: "list"
                anchors.fill: parent
                model: root.mdItems
                boundsBehavior: Flickable.StopAtBounds
                interactive: d.scrolls
                // The arrows are the drop-down's, also while a row holds the focus.
                keyNavigationEnabled: false

                delegate: Rectangle {
                    id: row
                    required property int index
                    required property var model

                    width: list.width
                    height: d.rowHeight
                    Accessible.role: Accessible.ListItem
                    readonly property var rowText: row.model.textValue ?? row.model.modelData
                    Accessible.name: rowText !== undefined ? String(rowText) : ""
                    Accessible.selected: index === root.currentSelect
                    color: index === root.currentSelect || index === d.keyRow
                           || rowArea.containsMouse ? Theme.colorOrange : root.bgColor

                    Label {
                        width: Math.min(implicitWidth, parent.width - 2)
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.horizontalCenterOffset: root.horizontalOffset
                        text: row.rowText !== undefined ? row.rowText : ""
                    }

                    // The rightmost 15 pixels belong to the scroll bar.
                    MouseArea {
                        id: rowArea
                        width: parent.width - 15
                        height: parent.height
                        hoverEnabled: true
                        onClicked: d.choose(row.index)
                    }
                }
            }

            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.color: root.borderColor
                border.width: 1
            }

            ScrollBar {
                x: parent.width - width
                width: 12
                height: parent.height
                view: list
                minimumHandle: 12
                handleColor: "#ffffff"
                handleBorderColor: Theme.colorGray3
                handleRadius: 0
                handleName: "scrollBar"
                onDragged: (isDrag) => root.dragSignal(isDrag)
            }
        }
    }
    FocusRing {
        id: listRing
        control: root
        anchors.fill: undefined
        x: -Theme.focusRingMargin
        y: -Theme.focusRingMargin
        width: root.width + 2 * Theme.focusRingMargin
        height: 24 + 2 * Theme.focusRingMargin
    }
}
