import QtQuick
import QtTest
import "qrc:/modules/qml/Vx"

Harness {
    id: root

    Component {
        id: modelComponent
        ListModel {}
    }

    Component {
        id: listComponent
        DropDownList {
            x: 100
            y: 40
            width: 120
        }
    }

    TestCase {
        name: "DropDownList"
        when: windowShown

        function init() {
            failOnWarning(/.+/);
        }

        function createList(itemCount, properties) {
            const model = createTemporaryObject(modelComponent, root);
            for (let i = 0; i < itemCount; ++i)
                model.append({ textValue: "item " + i });
            const props = properties || {};
            props.mdItems = model;
            const list = createTemporaryObject(listComponent, root, props);
            verify(list);
            const log = [];
            // What a handler of the choice finds on the screen.
            const seen = [];
            const animation = findChild(list, "slideAnimation");
            const dropArea = findChild(list, "dropArea");
            list.btnClick.connect(() => log.push("btnClick"));
            list.valueChange.connect(i => {
                log.push("valueChange " + i);
                seen.push({ currentSelect: list.currentSelect, isDrop: list.isDrop,
                            sliding: animation.running && animation.to === 0,
                            shown: dropArea.visible });
            });
            list.dragSignal.connect(d => log.push("dragSignal " + d));
            return {
                list: list, model: model, log: log, seen: seen,
                animation: animation,
                dropArea: dropArea,
                view: findChild(list, "list"),
                scrollBar: findChild(list, "scrollBar"),
            };
        }

        // Slides that outlast any step of a test, so that a step lands inside one for certain.
        function slowDown(t) {
            t.animation.duration = 600000;
        }

        // A step of a table: a click on a row or on the head, or a key.
        function play(t, steps) {
            for (const step of steps) {
                if (step.row !== undefined)
                    clickRow(t, step.row);
                else if (step.head)
                    mouseClick(t.list, 20, 12);
                else
                    keyClick(step.key);
            }
        }

        function open(t) {
            mouseClick(t.list, 20, 12);
            verify(t.list.isDrop);
            tryCompare(t.animation, "running", false);
        }

        function clickRow(t, row, x) {
            mouseClick(t.list, x === undefined ? 40 : x, 24 + 24 * row + 12);
        }

        function test_geometry_data() {
            return [
                { tag: "1 item", count: 1, rows: 1, scrollBar: false, duration: 170 },
                { tag: "4 items", count: 4, rows: 4, scrollBar: false, duration: 140 },
                { tag: "10 items", count: 10, rows: 10, scrollBar: false, duration: 80 },
                { tag: "11 items", count: 11, rows: 10, scrollBar: true, duration: 70 },
                { tag: "12 items", count: 12, rows: 10, scrollBar: true, duration: 60 },
                { tag: "18 items", count: 18, rows: 10, scrollBar: true, duration: 0 },
                { tag: "25 items never get a negative time", count: 25, rows: 10, scrollBar: true,
                  duration: 0 },
            ];
        }

        function test_geometry(data) {
            const t = createList(data.count);
            compare(t.list.count, data.count);
            compare(t.animation.duration, data.duration);
            verify(!t.dropArea.visible);
            open(t);
            verify(t.dropArea.visible);
            compare(t.dropArea.y, 24);
            compare(t.dropArea.height, 24 * data.rows);
            compare(t.scrollBar.visible, data.scrollBar);
            if (data.scrollBar)
                compare(t.scrollBar.width, 12);
        }

        function test_headClickTogglesUnlessAnimating() {
            const t = createList(4);
            mouseClick(t.list, 20, 12);
            verify(t.list.isDrop);
            verify(t.animation.running);
            // ignored while opening, though still announced
            mouseClick(t.list, 20, 12);
            verify(t.list.isDrop);
            compare(t.log, ["btnClick", "btnClick"]);
            tryCompare(t.animation, "running", false);
            mouseClick(t.list, 20, 12);
            verify(!t.list.isDrop);
            tryCompare(t.animation, "running", false);
            verify(!t.dropArea.visible);
            compare(t.log, ["btnClick", "btnClick", "btnClick"]);
        }

        // The choice is announced within the click or key that makes it, once, with the head
        // already showing it and the list sliding shut after; the end of the slide adds nothing.
        // The main screen closes every drop-down when a head is clicked, this one too: an open
        // list closes and stays closed, a closed one opens, one sliding shut opens again.
        function test_headClickWithAHandlerThatCloses_data() {
            return [
                { tag: "closed", open: false, isDrop: true },
                { tag: "open", open: true, isDrop: false },
                { tag: "sliding shut", open: true, closing: true, isDrop: true },
            ];
        }

        function test_headClickWithAHandlerThatCloses(data) {
            const t = createList(4);
            t.list.btnClick.connect(() => t.list.closeMenu());
            if (data.open)
                open(t);
            slowDown(t);
            if (data.closing)
                t.list.closeMenu();
            mouseClick(t.list, 20, 12);
            compare(t.list.isDrop, data.isDrop);
            compare(t.animation.to, data.isDrop ? 1 : 0);
            t.animation.complete();
            compare(t.dropArea.visible, data.isDrop);
            compare(t.list.isDrop, data.isDrop);
            compare(t.log.indexOf("valueChange"), -1);
        }

        function test_choiceAnnouncedAsMade_data() {
            return [
                { tag: "click, 4 items", count: 4, row: 3 },
                { tag: "click, 12 items", count: 12, row: 9 },
                { tag: "click, 25 items, closing at once", count: 25, row: 0, slides: false },
                { tag: "Enter, 4 items", count: 4, row: 2, keys: [Qt.Key_Down, Qt.Key_Down,
                                                                   Qt.Key_Return] },
                { tag: "Space, 12 items", count: 12, row: 11, keys: [Qt.Key_End, Qt.Key_Space] },
                { tag: "keypad Enter, 25 items, closing at once", count: 25, row: 1,
                  keys: [Qt.Key_Down, Qt.Key_Enter], slides: false },
            ];
        }

        function test_choiceAnnouncedAsMade(data) {
            const t = createList(data.count, { currentSelect: 0 });
            open(t);
            if (data.keys) {
                t.list.forceActiveFocus();
                play(t, data.keys.map(key => ({ key: key })));
            } else {
                clickRow(t, data.row);
            }
            compare(t.log, ["btnClick", "valueChange " + data.row]);
            compare(t.seen.length, 1);
            compare(t.seen[0].currentSelect, data.row);
            verify(!t.seen[0].isDrop);
            compare(t.seen[0].sliding, data.slides !== false);
            compare(t.seen[0].shown, data.slides !== false);
            compare(t.list.textValue, "item " + data.row);
            tryCompare(t.animation, "running", false);
            verify(!t.dropArea.visible);
            compare(t.log, ["btnClick", "valueChange " + data.row]);
        }

        // Choices around a slide: one made while the list still opens counts; rows sliding shut
        // choose nothing; the head opens a closing list again, and a choice there is announced
        // once more, the first neither lost nor repeated. Esc chooses nothing.
        function test_choiceDuringSlides_data() {
            return [
                { tag: "Enter while opening", open: false,
                  steps: [{ key: Qt.Key_Space }, { key: Qt.Key_Down }, { key: Qt.Key_Return }],
                  log: ["btnClick", "valueChange 2"], select: 2, isDrop: false },
                { tag: "a row sliding shut is no choice", open: true,
                  steps: [{ row: 3 }, { row: 0 }, { row: 2 }],
                  log: ["btnClick", "valueChange 3"], select: 3, isDrop: false },
                { tag: "Enter while closing opens again, choosing nothing", open: true,
                  steps: [{ key: Qt.Key_Down }, { key: Qt.Key_Return }, { key: Qt.Key_Return }],
                  log: ["btnClick", "valueChange 2", "btnClick"], select: 2, isDrop: true },
                { tag: "a click on the head while closing, then a row", open: true,
                  steps: [{ row: 3 }, { head: true }, { row: 0 }],
                  log: ["btnClick", "valueChange 3", "btnClick", "valueChange 0"], select: 0,
                  isDrop: false },
                { tag: "keys while closing, then a choice by keys", open: true,
                  steps: [{ key: Qt.Key_Home }, { key: Qt.Key_Space }, { key: Qt.Key_Space },
                          { key: Qt.Key_End }, { key: Qt.Key_Enter }],
                  log: ["btnClick", "valueChange 0", "btnClick", "valueChange 3"], select: 3,
                  isDrop: false },
                { tag: "the same row twice", open: true,
                  steps: [{ row: 2 }, { head: true }, { row: 2 }],
                  log: ["btnClick", "valueChange 2", "btnClick", "valueChange 2"], select: 2,
                  isDrop: false },
                { tag: "Esc in the reopened list", open: true,
                  steps: [{ row: 3 }, { head: true }, { key: Qt.Key_Escape }],
                  log: ["btnClick", "valueChange 3", "btnClick"], select: 3, isDrop: true },
            ];
        }

        function test_choiceDuringSlides(data) {
            const t = createList(4, { currentSelect: 1 });
            if (data.open)
                open(t);
            slowDown(t);
            t.list.forceActiveFocus();
            play(t, data.steps);
            compare(t.log, data.log);
            compare(t.list.currentSelect, data.select);
            compare(t.list.isDrop, data.isDrop);
            for (const seen of t.seen) {
                verify(!seen.isDrop);
                verify(seen.sliding);
            }
            t.animation.complete();
            compare(t.log, data.log);
        }

        function test_scrollBarStripIsNotAChoice() {
            const t = createList(4, { currentSelect: 0 });
            open(t);
            clickRow(t, 2, t.list.width - 7);
            compare(t.list.currentSelect, 0);
            verify(t.list.isDrop);
            clickRow(t, 2, t.list.width - 16);
            compare(t.list.currentSelect, 2);
        }

        function test_programmaticSelectionIsSilent() {
            const t = createList(4);
            compare(t.list.textValue, "item 2");
            t.list.currentSelect = 1;
            compare(t.list.textValue, "item 1");
            t.list.currentSelect = 7;
            compare(t.list.textValue, "");
            t.list.currentSelect = -1;
            compare(t.list.textValue, "");
            wait(50);
            compare(t.log, []);
        }

        function test_headFollowsModelEdits() {
            const t = createList(2, { currentSelect: 2 });
            compare(t.list.textValue, "");
            t.model.append({ textValue: "third" });
            compare(t.list.textValue, "third");
            t.model.setProperty(2, "textValue", "renamed");
            compare(t.list.textValue, "renamed");
            t.model.remove(0);
            compare(t.list.textValue, "");
        }

        // A plain list of texts in place of a model: the head, the rows and a choice read it, and
        // a new list (another language) shows at once.
        function test_listOfTexts() {
            const list = createTemporaryObject(listComponent, root,
                                               { mdItems: ["Gun1", "Gun2", "Gun3"], currentSelect: 0 });
            verify(list);
            const chosen = [];
            list.valueChange.connect(i => chosen.push(i));
            compare(list.count, 3);
            compare(list.textValue, "Gun1");
            mouseClick(list, 20, 12);
            tryCompare(findChild(list, "slideAnimation"), "running", false);
            const view = findChild(list, "list");
            compare(view.itemAtIndex(1).Accessible.name, "Gun2");
            mouseClick(list, 40, 24 + 24 * 1 + 12);
            compare(chosen, [1]);
            compare(list.textValue, "Gun2");
            list.mdItems = ["Waffe1", "Waffe2", "Waffe3"];
            compare(list.textValue, "Waffe2");
            list.mdItems = [];
            compare(list.count, 0);
            compare(list.textValue, "");
        }

        function test_closeMenu_data() {
            return [
                { tag: "closed", prepare: "closed", isDrop: false, closes: false },
                { tag: "opening", prepare: "opening", isDrop: true, closes: false },
                { tag: "open", prepare: "open", isDrop: false, closes: true },
                { tag: "closing", prepare: "closing", isDrop: false, closes: false },
            ];
        }

        function test_closeMenu(data) {
            const t = createList(4);
            if (data.prepare !== "closed")
                mouseClick(t.list, 20, 12);
            if (data.prepare === "open" || data.prepare === "closing")
                tryCompare(t.animation, "running", false);
            if (data.prepare === "closing")
                mouseClick(t.list, 20, 12);
            const before = t.animation.to;
            t.list.closeMenu();
            compare(t.list.isDrop, data.isDrop);
            if (data.closes) {
                verify(t.animation.running);
                compare(t.animation.to, 0);
            } else {
                compare(t.animation.to, before);
            }
            tryCompare(t.animation, "running", false);
            compare(t.dropArea.visible, data.prepare === "opening");
            compare(t.log.indexOf("valueChange"), -1);
        }

        function test_scrollBarDrag() {
            const t = createList(12);
            open(t);
            compare(t.view.contentY, 0);
            const barX = t.list.width - 6;
            const barY = 24 + t.scrollBar.height / 2;
            mousePress(t.list, barX, barY);
            mouseMove(t.list, barX, barY + 20, -1, Qt.LeftButton);
            verify(t.view.contentY > 0);
            mouseMove(t.list, barX, barY + 400, -1, Qt.LeftButton);
            compare(t.view.contentY, 12 * 24 - 240);
            mouseRelease(t.list, barX, barY + 400);
            compare(t.log, ["btnClick", "dragSignal true", "dragSignal false"]);
            verify(t.list.isDrop);
            // the last row is now the tenth shown
            clickRow(t, 9);
            compare(t.list.currentSelect, 11);
        }

        // With the focus: Space, Enter or Alt+Down opens the list as a click on the head does;
        // the arrows, Home and End walk the rows; Enter or Space chooses as a click on the row
        // does; Esc closes without a choice.
        function test_keys_data() {
            return [
                { tag: "Space opens", open: Qt.Key_Space, keys: [], isDrop: true, select: 1,
                  log: ["btnClick"] },
                { tag: "Alt+Down opens", open: Qt.Key_Down, alt: true, keys: [], isDrop: true,
                  select: 1, log: ["btnClick"] },
                { tag: "Down Down Enter", open: Qt.Key_Return, keys: [Qt.Key_Down, Qt.Key_Down,
                                                                      Qt.Key_Return],
                  isDrop: false, select: 3, log: ["btnClick", "valueChange 3"] },
                { tag: "Up Space", open: Qt.Key_Enter, keys: [Qt.Key_Up, Qt.Key_Space],
                  isDrop: false, select: 0, log: ["btnClick", "valueChange 0"] },
                { tag: "End Enter", open: Qt.Key_Space, keys: [Qt.Key_End, Qt.Key_Return],
                  isDrop: false, select: 11, log: ["btnClick", "valueChange 11"] },
                { tag: "Home Enter", open: Qt.Key_Space, keys: [Qt.Key_Home, Qt.Key_Return],
                  isDrop: false, select: 0, log: ["btnClick", "valueChange 0"] },
                { tag: "Down Esc: no choice", open: Qt.Key_Space, keys: [Qt.Key_Down,
                                                                        Qt.Key_Escape],
                  isDrop: false, select: 1, log: ["btnClick"] },
            ];
        }

        function test_keys(data) {
            const t = createList(12, { currentSelect: 1 });
            keyClick(Qt.Key_Tab);
            verify(t.list.activeFocus);
            keyClick(data.open, data.alt ? Qt.AltModifier : Qt.NoModifier);
            verify(t.list.isDrop);
            tryCompare(t.animation, "running", false);
            for (const key of data.keys)
                keyClick(key);
            tryCompare(t.animation, "running", false);
            compare(t.list.isDrop, data.isDrop);
            compare(t.list.currentSelect, data.select);
            compare(t.log, data.log);
        }

        function test_screenReader() {
            const t = createList(4, { currentSelect: 2 });
            compare(t.list.Accessible.role, Accessible.ComboBox);
            compare(t.list.Accessible.name, "item 2");
        }

        // The head shows a long text cut short, centred, never under the arrow.
        function test_longText() {
            const t = createList(0);
            t.model.append({ textValue: "W".repeat(500) });
            t.list.currentSelect = 0;
            const head = findChild(t.list, "head");
            let label = null;
            for (let i = 0; i < head.children.length; ++i) {
                if (head.children[i].truncated !== undefined)
                    label = head.children[i];
            }
            verify(label.truncated);
            verify(label.x >= 0);
            verify(label.x + label.width <= findChild(head, "arrow").x);
        }
    }
}
