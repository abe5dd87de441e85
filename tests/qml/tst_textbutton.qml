import QtQuick
import QtTest
import "qrc:/modules/qml/common"
import "qrc:/modules/qml/Vx"

// The text button in its variants: the colours it shows, the ways it is pressed, where its text
// sits and how a long one is cut, what a screen reader hears, and the focus ring.
Harness {
    id: root

    Component {
        id: buttonComponent
        TextButton {
            x: 100
            y: 100
            text: "Save"
        }
    }

    TestCase {
        name: "TextButton"
        when: windowShown

        function init() {
            failOnWarning(/.+/);
        }

        function createButton(properties) {
            const button = createTemporaryObject(buttonComponent, root, properties || {});
            verify(button);
            const log = [];
            button.clicked.connect(() => log.push("clicked"));
            return { button: button, log: log };
        }

        function textOf(button) {
            for (let i = 0; i < button.children.length; ++i) {
                const child = button.children[i];
                if (child.truncated !== undefined)
                    return child;
            }
            return null;
        }

        function test_colours_data() {
            return [
                { tag: "blue", props: {}, hover: false, colour: Theme.colorBlue },
                { tag: "blue, hovered", props: {}, hover: true, colour: Theme.colorOrange },
                { tag: "highlighted", props: { highlighted: true }, hover: false,
                  colour: Theme.colorOrange },
                { tag: "alert", props: { alert: true }, hover: false, colour: Theme.colorAlert },
                // what is pending stays visible under the pointer
                { tag: "alert, hovered", props: { alert: true }, hover: true,
                  colour: Theme.colorAlert },
                { tag: "grey with a border", props: { baseColor: Theme.colorGray0,
                                                      borderColor: Theme.colorGray1 },
                  hover: false, colour: Theme.colorGray0 },
                { tag: "grey with a border, hovered", props: { baseColor: Theme.colorGray0,
                                                               borderColor: Theme.colorGray1 },
                  hover: true, colour: Theme.colorOrange },
            ];
        }

        function test_colours(data) {
            const t = createButton(data.props);
            mouseMove(root, data.hover ? 130 : 10, data.hover ? 112 : 10);
            verify(Qt.colorEqual(t.button.color, data.colour), String(t.button.color));
        }

        function test_pressed_data() {
            return [
                { tag: "click", key: -1 },
                { tag: "Space", key: Qt.Key_Space },
                { tag: "Return", key: Qt.Key_Return },
                { tag: "Enter", key: Qt.Key_Enter },
            ];
        }

        function test_pressed(data) {
            const t = createButton();
            if (data.key < 0) {
                mouseClick(t.button);
            } else {
                // Keys reach it once Tab has given it the focus.
                keyClick(data.key);
                compare(t.log, []);
                keyClick(Qt.Key_Tab);
                verify(t.button.activeFocus);
                keyClick(data.key);
            }
            compare(t.log, ["clicked"]);
        }

        function test_text_data() {
            return [
                { tag: "centred", props: { text: "Reset" }, centred: true, cut: false },
                { tag: "at the left", props: { text: "Macro Editor", width: 216,
                                               horizontalAlignment: Text.AlignLeft },
                  centred: false, cut: false },
                { tag: "too long, centred", props: { text: "W".repeat(200) }, centred: true,
                  cut: true },
                { tag: "too long, at the left", props: { text: "W".repeat(200), width: 216,
                                                         horizontalAlignment: Text.AlignLeft },
                  centred: false, cut: true },
            ];
        }

        function test_text(data) {
            const t = createButton(data.props);
            const label = textOf(t.button);
            verify(label);
            compare(label.truncated, data.cut);
            // A centred text may take the whole button (the narrow panel buttons need it in the
            // longer languages); one at the left keeps 8 pixels from both edges.
            const margin = data.centred ? 0 : 8;
            verify(label.x >= margin && label.x + label.width <= t.button.width - margin + 0.5);
            if (data.centred)
                verify(Math.abs(label.x + label.width / 2 - t.button.width / 2) <= 1);
            else
                compare(label.x, 8);
        }

        function test_markupIsShownAsWritten() {
            const t = createButton({ text: "<b>A</b>", width: 200 });
            compare(textOf(t.button).lineCount, 1);
            verify(textOf(t.button).contentWidth > textOf(createButton({ text: "A" }).button)
                                                     .contentWidth * 3);
        }

        // While the button runs a capture, Tab and Esc are captured keys: the focus stays and
        // nothing above the button hears Esc; Space still presses it (to stop the capture).
        function test_captureKeepsTabAndEsc_data() {
            return [
                { tag: "capturing", capturing: true, stays: true, escapes: 0 },
                { tag: "idle", capturing: false, stays: false, escapes: 1 },
            ];
        }

        function test_captureKeepsTabAndEsc(data) {
            const t = createButton({ capturing: data.capturing });
            const other = createButton({ y: 200 });
            let escapes = 0;
            root.Keys.escapePressed.connect(() => ++escapes);
            t.button.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Escape);
            compare(escapes, data.escapes);
            keyClick(Qt.Key_Tab);
            compare(t.button.activeFocus, data.stays);
            if (data.stays) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier);
                verify(t.button.activeFocus);
                keyClick(Qt.Key_Space);
                compare(t.log, ["clicked"]);
            }
            verify(other.button);
        }

        function test_screenReader() {
            const t = createButton({ text: "Config" });
            compare(t.button.Accessible.role, Accessible.Button);
            compare(t.button.Accessible.name, "Config");
        }

        function test_focusRingOnlyFromTheKeyboard() {
            const t = createButton();
            const shown = () => {
                for (let i = 0; i < t.button.children.length; ++i) {
                    const c = t.button.children[i];
                    if (c.control === t.button)
                        return c.visible;
                }
                return undefined;
            };
            compare(shown(), false);
            // A press takes the focus (an edit elsewhere commits), without the ring.
            mouseClick(t.button);
            verify(t.button.activeFocus);
            compare(shown(), false);
            t.button.focus = false;
            keyClick(Qt.Key_Tab);
            verify(t.button.activeFocus);
            compare(shown(), true);
            t.button.focus = false;
            compare(shown(), false);
        }
    }
}
