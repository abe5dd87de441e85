import QtQuick
import QtTest
import "qrc:/modules/qml/Vx"

Harness {
    id: root

    Component {
        id: sliderComponent
        DropDownSlider {
            x: 40
            y: 40
            width: 120
            textValue: "10ms"
        }
    }

    TestCase {
        name: "DropDownSlider"
        when: windowShown

        function init() {
            failOnWarning(/.+/);
        }

        function createControl(properties) {
            const control = createTemporaryObject(sliderComponent, root, properties || {});
            verify(control);
            const log = [];
            control.btnClick.connect(() => log.push("btnClick"));
            control.valueChange.connect(v => log.push("valueChange " + v));
            control.dragSignal.connect(d => log.push("dragSignal " + d));
            return {
                control: control, log: log,
                animation: findChild(control, "slideAnimation"),
                dropArea: findChild(control, "dropArea"),
            };
        }

        function test_headOpensAndCloses() {
            const t = createControl();
            compare(t.animation.duration, 180);
            mouseClick(t.control, 20, 12);
            verify(t.control.isDrop);
            mouseClick(t.control, 20, 12);
            verify(t.control.isDrop);
            tryCompare(t.animation, "running", false);
            compare(t.dropArea.height, 24);
            mouseClick(t.control, 20, 12);
            verify(!t.control.isDrop);
            tryCompare(t.animation, "running", false);
            verify(!t.dropArea.visible);
            compare(t.log, ["btnClick", "btnClick", "btnClick"]);
        }

        function test_sliderPlacement_data() {
            return [
                { tag: "gun period control", width: 120, sliderWidth: 104 },
                { tag: "fire rate control", width: 110, sliderWidth: 94 },
            ];
        }

        function test_sliderPlacement(data) {
            const t = createControl({ width: data.width });
            compare(t.control.sliderControl.width, data.sliderWidth);
            compare(t.control.sliderControl.x, 8);
        }

        // setValue goes through the slider's ratio placement and is forwarded as valueChange.
        function test_setValue_data() {
            return [
                { tag: "period 10", ratio: 5 / 86, position: 9 },
                { tag: "period 90", ratio: 85 / 86, position: 89 },
                { tag: "period 4", ratio: -1 / 86, position: 3 },
            ];
        }

        function test_setValue(data) {
            const t = createControl();
            t.control.setValue(data.ratio);
            compare(t.control.sliderControl.position, data.position);
            compare(t.log, ["valueChange " + data.position]);
        }

        function test_dragForwarded() {
            const t = createControl();
            mouseClick(t.control, 20, 12);
            tryCompare(t.animation, "running", false);
            const slider = t.control.sliderControl;
            const x = slider.position + 6;
            mousePress(slider, x, 3);
            mouseMove(slider, x + 20, 3, -1, Qt.LeftButton);
            mouseRelease(slider, x + 20, 3);
            compare(t.log, ["btnClick", "dragSignal true", "valueChange 23", "dragSignal false"]);
        }

        function test_closeMenu() {
            const t = createControl();
            t.control.closeMenu();
            verify(!t.control.isDrop);
            verify(!t.animation.running);
            mouseClick(t.control, 20, 12);
            tryCompare(t.animation, "running", false);
            t.control.closeMenu();
            verify(!t.control.isDrop);
            tryCompare(t.animation, "running", false);
            verify(!t.dropArea.visible);
        }

        // The slider's values are announced as the keys move it, also while the panel still
        // slides open; closing it announces nothing more; the head or a key opens a panel sliding
        // shut again. The main screen closes every drop-down when a head is clicked (closes):
        // an open panel then stays closed.
        function test_valuesAroundSlides_data() {
            return [
                { tag: "steps while opening", open: false,
                  steps: [{ key: Qt.Key_Space }, { key: Qt.Key_Right }, { key: Qt.Key_Right }],
                  log: ["btnClick", "valueChange 10", "valueChange 11"], position: 11,
                  isDrop: true },
                { tag: "Enter closes, announcing nothing more", open: true,
                  steps: [{ key: Qt.Key_Right }, { key: Qt.Key_Return }],
                  log: ["valueChange 10"], position: 10, isDrop: false },
                { tag: "arrows on a panel sliding shut move nothing", open: true,
                  steps: [{ key: Qt.Key_Escape }, { key: Qt.Key_Right }],
                  log: [], position: 9, isDrop: false },
                { tag: "Space while closing opens again", open: true,
                  steps: [{ key: Qt.Key_Escape }, { key: Qt.Key_Space }, { key: Qt.Key_Left }],
                  log: ["btnClick", "valueChange 8"], position: 8, isDrop: true },
                { tag: "the head while closing opens again", open: true,
                  steps: [{ key: Qt.Key_Escape }, { head: true }],
                  log: ["btnClick"], position: 9, isDrop: true },
                { tag: "the head of an open panel, closed by the handler", open: true,
                  closes: true, steps: [{ head: true }], log: ["btnClick"], position: 9,
                  isDrop: false },
                { tag: "the head of a closed panel, with the same handler", open: false,
                  closes: true, steps: [{ head: true }], log: ["btnClick"], position: 9,
                  isDrop: true },
            ];
        }

        function test_valuesAroundSlides(data) {
            const t = createControl();
            t.control.setValue(5 / 86);
            if (data.open) {
                mouseClick(t.control, 20, 12);
                tryCompare(t.animation, "running", false);
            }
            if (data.closes)
                t.control.btnClick.connect(() => t.control.closeMenu());
            t.log.length = 0;
            t.animation.duration = 600000;
            t.control.forceActiveFocus();
            for (const step of data.steps) {
                if (step.head)
                    mouseClick(t.control, 20, 12);
                else
                    keyClick(step.key);
            }
            compare(t.log, data.log);
            compare(t.control.sliderControl.position, data.position);
            compare(t.control.isDrop, data.isDrop);
            t.animation.complete();
            compare(t.dropArea.visible, data.isDrop);
            compare(t.log, data.log);
        }

        // With the focus: Space opens the panel as a click on the head does; the arrow keys then
        // move the slider as they do on the slider itself; Esc closes.
        function test_keys() {
            const t = createControl();
            t.control.setValue(5 / 86);
            t.log.length = 0;
            keyClick(Qt.Key_Tab);
            verify(t.control.activeFocus);
            keyClick(Qt.Key_Right);
            compare(t.log, []);
            keyClick(Qt.Key_Space);
            verify(t.control.isDrop);
            tryCompare(t.animation, "running", false);
            keyClick(Qt.Key_Right);
            compare(t.control.sliderControl.position, 10);
            keyClick(Qt.Key_Left);
            keyClick(Qt.Key_Left);
            compare(t.control.sliderControl.position, 8);
            compare(t.log, ["btnClick", "valueChange 10", "valueChange 9", "valueChange 8"]);
            keyClick(Qt.Key_Escape);
            verify(!t.control.isDrop);
        }
    }
}
