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
        id: gridComponent
        DropDownGrid {
            x: 40
            y: 40
            width: 100
        }
    }

    TestCase {
        name: "DropDownGrid"
        when: windowShown

        function init() {
            failOnWarning(/.+/);
        }

        // the media grid: eight choices and an empty ninth cell
        function createGrid(texts) {
            const model = createTemporaryObject(modelComponent, root);
            for (const text of texts)
                model.append({ textValue: text });
            const grid = createTemporaryObject(gridComponent, root, { mdItems: model });
            verify(grid);
            const log = [];
            // What a handler of the choice finds on the screen.
            const seen = [];
            const animation = findChild(grid, "slideAnimation");
            const dropArea = findChild(grid, "dropArea");
            grid.btnClick.connect(() => {
                log.push("btnClick");
                seen.push({ currentSelect: grid.currentSelect, isDrop: grid.isDrop,
                            sliding: animation.running && animation.to === 0,
                            shown: dropArea.visible });
            });
            grid.valueChange.connect(i => log.push("valueChange " + i));
            return {
                grid: grid, log: log, seen: seen,
                animation: animation,
                dropArea: dropArea,
            };
        }

        // Slides that outlast any step of a test, so that a step lands inside one for certain.
        function slowDown(t) {
            t.animation.duration = 600000;
        }

        // A step of a table: a click on a cell or on the head, or a key.
        function play(t, steps) {
            for (const step of steps) {
                if (step.cell !== undefined)
                    clickCell(t, step.cell);
                else if (step.head)
                    mouseClick(t.grid, 20, 12);
                else
                    keyClick(step.key);
            }
        }

        function mediaTexts() {
            return ["Player", "Next", "Privous", "Stop", "Mute", "Play/Pause", "Volumn+",
                    "Volumn-", ""];
        }

        function open(t) {
            mouseClick(t.grid, 20, 12);
            verify(t.grid.isDrop);
            tryCompare(t.animation, "running", false);
        }

        function clickCell(t, index) {
            mouseClick(t.grid, 100 * (index % 3) + 50, 24 + 24 * Math.floor(index / 3) + 12);
        }

        function test_geometry_data() {
            return [
                { tag: "9 items", count: 9, height: 72, duration: 90 },
                { tag: "12 items", count: 12, height: 96, duration: 60 },
                { tag: "7 items, last row partly filled", count: 7, height: 72, duration: 110 },
            ];
        }

        function test_geometry(data) {
            const texts = [];
            for (let i = 0; i < data.count; ++i)
                texts.push("t" + i);
            const t = createGrid(texts);
            compare(t.animation.duration, data.duration);
            open(t);
            compare(t.dropArea.width, 300);
            compare(t.dropArea.height, data.height);
            compare(t.log, []);
        }

        function test_cellClick_data() {
            return [
                { tag: "a choice", cell: 4, selected: 4 },
                { tag: "the last choice", cell: 7, selected: 7 },
                { tag: "the empty cell", cell: 8, selected: 1 },
            ];
        }

        function test_cellClick(data) {
            const t = createGrid(mediaTexts());
            t.grid.currentSelect = 1;
            open(t);
            clickCell(t, data.cell);
            compare(t.grid.currentSelect, data.selected);
            verify(!t.grid.isDrop);
            compare(t.log, ["btnClick"]);
            // announced within the click, the choice already taken and the grid sliding shut
            compare(t.seen[0].currentSelect, data.selected);
            verify(!t.seen[0].isDrop);
            verify(t.seen[0].sliding);
            verify(t.seen[0].shown);
            tryCompare(t.animation, "running", false);
            verify(!t.dropArea.visible);
            compare(t.log, ["btnClick"]);
        }

        // Choices around a slide: one made while the grid still opens counts; cells sliding
        // shut choose nothing; the head opens a closing grid again, and a choice there is
        // announced once more, the first neither lost nor repeated. Esc chooses nothing.
        function test_choiceDuringSlides_data() {
            return [
                { tag: "Enter while opening", open: false,
                  steps: [{ key: Qt.Key_Space }, { key: Qt.Key_Right }, { key: Qt.Key_Return }],
                  log: ["btnClick"], select: 2, isDrop: false },
                { tag: "a cell sliding shut is no choice", open: true,
                  steps: [{ cell: 4 }, { cell: 0 }, { cell: 7 }],
                  log: ["btnClick"], select: 4, isDrop: false },
                { tag: "a click on the head while closing, then a cell", open: true,
                  steps: [{ cell: 4 }, { head: true }, { cell: 0 }],
                  log: ["btnClick", "btnClick"], select: 0, isDrop: false },
                { tag: "keys while closing, then a choice by keys", open: true,
                  steps: [{ key: Qt.Key_Home }, { key: Qt.Key_Space }, { key: Qt.Key_Space },
                          { key: Qt.Key_Down }, { key: Qt.Key_Enter }],
                  log: ["btnClick", "btnClick"], select: 3, isDrop: false },
                { tag: "Enter while closing opens again, choosing nothing", open: true,
                  steps: [{ cell: 5 }, { key: Qt.Key_Return }],
                  log: ["btnClick"], select: 5, isDrop: true },
                { tag: "Esc in the reopened grid", open: true,
                  steps: [{ cell: 4 }, { head: true }, { key: Qt.Key_Escape }],
                  log: ["btnClick"], select: 4, isDrop: false },
            ];
        }

        function test_choiceDuringSlides(data) {
            const t = createGrid(mediaTexts());
            t.grid.currentSelect = 1;
            if (data.open)
                open(t);
            slowDown(t);
            t.grid.forceActiveFocus();
            play(t, data.steps);
            compare(t.log, data.log);
            compare(t.grid.currentSelect, data.select);
            compare(t.grid.isDrop, data.isDrop);
            for (const seen of t.seen) {
                verify(!seen.isDrop);
                verify(seen.sliding);
            }
            t.animation.complete();
            compare(t.log, data.log);
        }

        function test_headClickIsSilent() {
            const t = createGrid(mediaTexts());
            mouseClick(t.grid, 20, 12);
            verify(t.grid.isDrop);
            mouseClick(t.grid, 20, 12);
            verify(t.grid.isDrop);
            tryCompare(t.animation, "running", false);
            mouseClick(t.grid, 20, 12);
            verify(!t.grid.isDrop);
            tryCompare(t.animation, "running", false);
            compare(t.log, []);
        }

        function test_closeMenuAlwaysCloses_data() {
            return [
                { tag: "open", settle: true },
                { tag: "opening", settle: false },
            ];
        }

        function test_closeMenuAlwaysCloses(data) {
            const t = createGrid(mediaTexts());
            mouseClick(t.grid, 20, 12);
            if (data.settle)
                tryCompare(t.animation, "running", false);
            t.grid.closeMenu();
            verify(!t.grid.isDrop);
            tryCompare(t.animation, "running", false);
            verify(!t.dropArea.visible);
            compare(t.log, []);
        }

        function test_headShowsSelection() {
            const t = createGrid(mediaTexts());
            compare(t.grid.textValue, "Player");
            t.grid.currentSelect = 5;
            compare(t.grid.textValue, "Play/Pause");
        }

        // With the focus: Space or Enter opens the grid as a click on the head does (announcing
        // nothing); the arrows walk the cells, Up and Down by a row; Enter or Space chooses as a
        // click on the cell does; Esc closes without a choice.
        function test_keys_data() {
            return [
                { tag: "Right Right Enter", keys: [Qt.Key_Right, Qt.Key_Right, Qt.Key_Return],
                  select: 3, log: ["btnClick"] },
                { tag: "Down Space", keys: [Qt.Key_Down, Qt.Key_Space], select: 4,
                  log: ["btnClick"] },
                { tag: "End: the empty cell chooses nothing", keys: [Qt.Key_End, Qt.Key_Return],
                  select: 1, log: ["btnClick"] },
                { tag: "Home Enter", keys: [Qt.Key_Home, Qt.Key_Return], select: 0,
                  log: ["btnClick"] },
                { tag: "Left Esc", keys: [Qt.Key_Left, Qt.Key_Escape], select: 1, log: [] },
            ];
        }

        function test_keys(data) {
            const t = createGrid(mediaTexts());
            t.grid.currentSelect = 1;
            keyClick(Qt.Key_Tab);
            verify(t.grid.activeFocus);
            keyClick(Qt.Key_Space);
            verify(t.grid.isDrop);
            compare(t.log, []);
            tryCompare(t.animation, "running", false);
            for (const key of data.keys)
                keyClick(key);
            verify(!t.grid.isDrop);
            compare(t.grid.currentSelect, data.select);
            compare(t.log, data.log);
        }
    }
}
