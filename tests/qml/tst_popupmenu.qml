import QtQuick
import QtTest
import "qrc:/modules/qml/common"
import "qrc:/modules/qml/Vx"

// The popup menu: opened where the pointer is but inside its parent, its entries by name, a
// choice by the pointer or the keys, closing without a choice.
Harness {
    id: root

    Component {
        id: menuComponent
        PopupMenu {
            objectName: "menu"
            width: 100
            texts: ["Delete", "Import", "Export"]
        }
    }

    TestCase {
        name: "PopupMenu"
        when: windowShown

        function init() {
            failOnWarning(/.+/);
        }

        function createMenu(properties) {
            const menu = createTemporaryObject(menuComponent, root, properties || {});
            verify(menu);
            const log = [];
            menu.chosen.connect(i => log.push(i));
            return { menu: menu, log: log };
        }

        function test_placeInsideTheParent_data() {
            return [
                { tag: "where the pointer is", px: 300, py: 200, x: 300, y: 200 },
                { tag: "near the right edge", px: 1000, py: 200, x: 1024 - 100, y: 200 },
                { tag: "near the bottom", px: 300, py: 630, x: 300, y: 640 - 72 },
            ];
        }

        function test_placeInsideTheParent(data) {
            const t = createMenu();
            verify(!t.menu.visible);
            t.menu.openAt(root, data.px, data.py);
            verify(t.menu.visible);
            compare(t.menu.x, data.x);
            compare(t.menu.y, data.y);
            compare(t.menu.height, 72);
        }

        function test_entries() {
            const t = createMenu({ entryName: "helpEntry", entryBorderColor: Theme.colorGray1 });
            const entry = findChild(t.menu, "helpEntry2");
            verify(entry);
            compare(entry.textValue, "Export");
            compare(entry.height, 24);
            verify(Qt.colorEqual(entry.border.color, Theme.colorGray1));
            // by default the entries are named after the menu
            verify(findChild(createMenu().menu, "menu0"));
        }

        function test_choose_data() {
            return [
                { tag: "click on Import", click: 1, keys: [], chosen: [1] },
                { tag: "Down, Down, Enter", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Return],
                  chosen: [1] },
                { tag: "Up from none: the last", keys: [Qt.Key_Up, Qt.Key_Space], chosen: [2] },
                { tag: "Enter before walking chooses nothing", keys: [Qt.Key_Return],
                  chosen: [], open: true },
                { tag: "Esc", keys: [Qt.Key_Down, Qt.Key_Escape], chosen: [] },
            ];
        }

        function test_choose(data) {
            const t = createMenu();
            t.menu.openAt(root, 200, 200);
            if (data.click !== undefined) {
                mouseClick(findChild(t.menu, "menu" + data.click));
            } else {
                t.menu.forceActiveFocus();
                for (const key of data.keys)
                    keyClick(key);
            }
            compare(t.log, data.chosen);
            compare(t.menu.visible, !!data.open);
        }

        // A choice is announced within the click or key that makes it, once, the menu already
        // hidden with its focus given back, so that the handler may move the focus or open a
        // menu (this one too) and keep it open. What follows the choice chooses nothing more.
        function test_chosenOnce_data() {
            return [
                { tag: "a click", steps: [{ click: 1 }], chosen: [1] },
                { tag: "a double click", steps: [{ doubleClick: 1 }], chosen: [1] },
                { tag: "a second click where the entry stood", steps: [{ click: 2 }, { click: 2 }],
                  chosen: [2] },
                { tag: "Enter twice", steps: [{ key: Qt.Key_Down }, { key: Qt.Key_Return },
                                              { key: Qt.Key_Return }], chosen: [0] },
                { tag: "Space, then a click", steps: [{ key: Qt.Key_Up }, { key: Qt.Key_Space },
                                                      { click: 0 }], chosen: [2] },
                { tag: "the handler opens the menu again", reopen: true,
                  steps: [{ click: 1 }], chosen: [1], visible: true },
                { tag: "the reopened menu takes a second choice", reopen: true,
                  steps: [{ click: 1 }, { click: 0 }], chosen: [1, 0], visible: true },
            ];
        }

        function test_chosenOnce(data) {
            const t = createMenu();
            const seen = [];
            t.menu.chosen.connect(() => {
                seen.push({ visible: t.menu.visible, activeFocus: t.menu.activeFocus });
                if (data.reopen)
                    t.menu.openAt(root, 200, 200);
            });
            t.menu.openAt(root, 200, 200);
            t.menu.forceActiveFocus();
            for (const step of data.steps) {
                const entry = step.click ?? step.doubleClick;
                if (entry === undefined)
                    keyClick(step.key);
                else if (step.doubleClick !== undefined)
                    mouseDoubleClickSequence(findChild(t.menu, "menu" + entry));
                else
                    mouseClick(findChild(t.menu, "menu" + entry));
            }
            compare(t.log, data.chosen);
            for (const state of seen) {
                verify(!state.visible);
                verify(!state.activeFocus);
            }
            compare(t.menu.visible, !!data.visible);
        }

        function test_screenReader() {
            const t = createMenu();
            compare(t.menu.Accessible.role, Accessible.PopupMenu);
            const entry = findChild(t.menu, "menu0");
            compare(entry.Accessible.role, Accessible.MenuItem);
            compare(entry.Accessible.name, "Delete");
            verify(!entry.Accessible.checkable);
        }

        // The choice in use carries the mark, for the eye and for a screen reader; one mark only.
        function test_marked() {
            const t = createMenu({ marked: 1 });
            t.menu.openAt(root, 200, 200);
            for (let i = 0; i < 3; ++i) {
                const entry = findChild(t.menu, "menu" + i);
                compare(findChild(t.menu, "menuMark" + i).visible, i === 1, "mark " + i);
                verify(entry.Accessible.checkable);
                compare(entry.Accessible.checked, i === 1, "checked " + i);
            }
            t.menu.marked = 2;
            verify(!findChild(t.menu, "menuMark1").visible);
            verify(findChild(t.menu, "menuMark2").visible);
        }
    }
}
