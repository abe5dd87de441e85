import QtQuick
import QtTest
import "qrc:/modules/qml/Vx"

// The scroll bar of a list: shown only when the list does not fit, a handle as tall as the part
// shown, dragging it and its keys move the list, never beyond its ends.
Harness {
    id: root

    Component {
        id: listComponent
        Item {
            id: box
            property alias view: list
            property alias bar: scrollBar
            x: 100
            y: 100
            width: 200
            height: 240

            ListView {
                id: list
                width: parent.width - 10
                height: parent.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: 0
                delegate: Rectangle {
                    required property int index
                    width: ListView.view.width
                    height: 24
                }
            }
            ScrollBar {
                id: scrollBar
                x: parent.width - width
                height: parent.height
                view: list
            }
        }
    }

    TestCase {
        name: "ScrollBar"
        when: windowShown

        function init() {
            failOnWarning(/.+/);
        }

        function createList(rows, properties) {
            const box = createTemporaryObject(listComponent, root);
            verify(box);
            box.view.model = rows;
            for (const p in properties || {})
                box.bar[p] = properties[p];
            const log = [];
            box.bar.dragged.connect(d => log.push("dragged " + d));
            return { box: box, view: box.view, bar: box.bar, handle: box.bar.handle, log: log };
        }

        function test_geometry_data() {
            return [
                { tag: "fits", rows: 10, shown: false, handle: 0 },
                { tag: "twice the view", rows: 20, shown: true, handle: 120 },
                { tag: "ten times the view: the handle keeps its least height", rows: 100,
                  shown: true, handle: 24 },
                { tag: "fits, always shown", rows: 5, always: true, shown: true, handle: 240 },
            ];
        }

        function test_geometry(data) {
            const t = createList(data.rows, { alwaysShown: !!data.always });
            compare(t.bar.visible, data.shown);
            if (data.shown)
                compare(t.handle.height, data.handle);
        }

        function test_dragMovesTheList() {
            const t = createList(40);
            const range = 40 * 24 - 240;
            compare(t.bar.range, range);
            const x = t.bar.x + 4;
            mousePress(t.box, x, 10);
            mouseMove(t.box, x, 10 + 50, -1, Qt.LeftButton);
            // the handle moves over the free track as the content moves over its range
            fuzzyCompare(t.view.contentY, 50 * range / (240 - t.handle.height), 0.5);
            mouseMove(t.box, x, 10 + 1000, -1, Qt.LeftButton);
            compare(t.view.contentY, range);
            compare(t.handle.y + t.handle.height, 240);
            mouseMove(t.box, x, 10 - 1000, -1, Qt.LeftButton);
            compare(t.view.contentY, 0);
            mouseRelease(t.box, x, 10 - 1000);
            compare(t.log, ["dragged true", "dragged false"]);
        }

        function test_keys_data() {
            return [
                { tag: "Down", keys: [Qt.Key_Down], contentY: 24 },
                { tag: "Down, Up", keys: [Qt.Key_Down, Qt.Key_Up], contentY: 0 },
                { tag: "Up at the top", keys: [Qt.Key_Up], contentY: 0 },
                { tag: "Page Down", keys: [Qt.Key_PageDown], contentY: 240 },
                { tag: "End", keys: [Qt.Key_End], contentY: 40 * 24 - 240 },
                { tag: "End, Page Down", keys: [Qt.Key_End, Qt.Key_PageDown],
                  contentY: 40 * 24 - 240 },
                { tag: "End, Home", keys: [Qt.Key_End, Qt.Key_Home], contentY: 0 },
            ];
        }

        function test_keys(data) {
            const t = createList(40);
            t.bar.forceActiveFocus();
            for (const key of data.keys)
                keyClick(key);
            compare(t.view.contentY, data.contentY);
        }
    }
}
