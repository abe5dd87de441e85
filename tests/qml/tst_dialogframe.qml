import QtQuick
import QtTest
import "qrc:/modules/qml/common"
import "qrc:/modules/qml/Vx"

// The frame of a dialog: its title bar, the close icon and Esc, and dragging that never takes
// it beyond the window.
Harness {
    id: root

    Component {
        id: frameComponent
        DialogFrame {
            x: 300
            y: 100
            width: 416
            height: 312
            title: "System Setting"
            smoothDrag: false
            closeImagePage: "mouseRate"
            closeObjectName: "frameClose"
        }
    }

    Component {
        id: toolComponent
        IconButton {
            objectName: "tool"
            page: "mouseRate"
            image: "back"
        }
    }

    TestCase {
        name: "DialogFrame"
        when: windowShown

        function init() {
            failOnWarning(/.+/);
        }

        function createFrame(properties) {
            const frame = createTemporaryObject(frameComponent, root, properties || {});
            verify(frame);
            const log = [];
            frame.closeRequested.connect(() => log.push("close"));
            frame.backgroundPressed.connect(() => log.push("pressed"));
            return { frame: frame, log: log };
        }

        // From a press on the frame at (200, 100), the pointer moves by (dx, dy).
        function test_dragStaysInTheWindow_data() {
            return [
                { tag: "a little", dx: -40, dy: 30, x: 260, y: 130 },
                { tag: "beyond the left and top", dx: -900, dy: -900, x: 0, y: 0 },
                { tag: "beyond the right and bottom", dx: 900, dy: 900, x: 1024 - 416,
                  y: 640 - 312 },
            ];
        }

        function test_dragStaysInTheWindow(data) {
            const t = createFrame();
            const press = Qt.point(300 + 200, 100 + 100);
            mousePress(root, press.x, press.y);
            for (let i = 1; i <= 10; ++i)
                mouseMove(root, press.x + data.dx * i / 10, press.y + data.dy * i / 10, -1,
                          Qt.LeftButton);
            mouseRelease(root, press.x + data.dx, press.y + data.dy);
            compare(t.frame.x, data.x);
            compare(t.frame.y, data.y);
            compare(t.log, ["pressed"]);
        }

        function test_close_data() {
            return [
                { tag: "close icon", how: "icon" },
                { tag: "Esc", how: "escape" },
            ];
        }

        function test_close(data) {
            const t = createFrame();
            const icon = findChild(t.frame, "frameClose");
            verify(icon);
            compare(icon.status, Image.Ready);
            compare(icon.x + icon.width, t.frame.width - 16);
            if (data.how === "icon") {
                mouseClick(icon);
            } else {
                t.frame.forceActiveFocus();
                keyClick(Qt.Key_Escape);
            }
            compare(t.log, ["close"]);
        }

        function test_withoutCloseIcon() {
            const t = createFrame({ closeImagePage: "", titleHeight: 30 });
            verify(!findChild(t.frame, "frameClose").visible);
            // Esc still asks to close: the dialog decides what that means.
            t.frame.forceActiveFocus();
            keyClick(Qt.Key_Escape);
            compare(t.log, ["close"]);
        }

        function test_titleStopsBeforeTheTools() {
            const t = createFrame({ title: "W".repeat(300) });
            const tool = createTemporaryObject(toolComponent, t.frame);
            t.frame.titleTools = [tool];
            let label = null;
            const bar = t.frame.children[1];
            for (let i = 0; i < bar.children.length; ++i) {
                if (bar.children[i].truncated !== undefined)
                    label = bar.children[i];
            }
            verify(label);
            verify(label.truncated);
            const close = findChild(t.frame, "frameClose");
            // the tools are laid out at the next polish
            tryVerify(() => tool.mapToItem(t.frame, tool.width, 0).x
                            === close.mapToItem(t.frame, 0, 0).x - 16);
            const toolLeft = tool.mapToItem(t.frame, 0, 0).x;
            verify(label.mapToItem(t.frame, label.width, 0).x <= toolLeft - 8);
            compare(t.frame.Accessible.role, Accessible.Dialog);
        }
    }
}
