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

    // A window with a control before and after a dialog of three buttons and a list, and a
    // second dialog that the dialog's third button opens over it.
    Component {
        id: screenComponent
        Item {
            id: screen
            anchors.fill: parent
            property alias before: before
            property alias after: after
            property alias dialog: dialog
            property alias inner: inner
            property var log: []

            TextButton {
                id: before
                objectName: "before"
                onClicked: dialog.visible = true
            }
            DialogFrame {
                id: dialog
                objectName: "dialog"
                x: 200
                y: 100
                width: 400
                height: 200
                visible: false
                closeImagePage: "mouseRate"
                closeObjectName: "dialogClose"
                onCloseRequested: {
                    screen.log.push("close");
                    visible = false;
                }
                TextButton {
                    objectName: "one"
                    y: 50
                }
                DropDownList {
                    objectName: "list"
                    x: 80
                    y: 50
                    mdItems: ListModel {
                        ListElement { textValue: "a" }
                        ListElement { textValue: "b" }
                        ListElement { textValue: "c" }
                    }
                }
                TextButton {
                    objectName: "three"
                    y: 100
                    onClicked: inner.visible = true
                }
            }
            DialogFrame {
                id: inner
                objectName: "inner"
                x: 300
                y: 150
                width: 200
                height: 100
                visible: false
                onCloseRequested: {
                    screen.log.push("inner close");
                    visible = false;
                }
                TextButton {
                    objectName: "innerOne"
                    y: 50
                }
                TextButton {
                    objectName: "innerTwo"
                    x: 80
                    y: 50
                }
            }
            TextButton {
                id: after
                objectName: "after"
                y: 600
            }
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

        function createScreen() {
            const screen = createTemporaryObject(screenComponent, root);
            verify(screen);
            return screen;
        }

        function focusIsIn(item) {
            for (let f = root.Window.activeFocusItem; f; f = f.parent) {
                if (f === item)
                    return true;
            }
            return false;
        }

        function focusName() {
            const item = root.Window.activeFocusItem;
            return item ? item.objectName : "";
        }

        // Opened from the keyboard, the dialog takes the focus on its first control below the
        // title bar; Tab and Shift+Tab then go round its controls only, the close icon included.
        function test_tabStaysInside_data() {
            return [
                { tag: "Tab", key: Qt.Key_Tab, modifiers: Qt.NoModifier,
                  visits: ["list", "three", "dialogClose", "one", "list", "three"] },
                { tag: "Shift+Tab", key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier,
                  visits: ["dialogClose", "three", "list", "one", "dialogClose"] },
            ];
        }

        function test_tabStaysInside(data) {
            const screen = createScreen();
            screen.before.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Space);
            verify(screen.dialog.visible);
            compare(focusName(), "one");
            compare(screen.dialog.opener, screen.before);
            const visited = [];
            for (let i = 0; i < data.visits.length; ++i) {
                keyClick(data.key, data.modifiers);
                visited.push(focusName());
            }
            compare(visited, data.visits);
        }

        // However the dialog closes, the focus goes back to the control that opened it.
        function test_focusReturnsToTheOpener_data() {
            return [
                { tag: "Esc", how: "escape", log: ["close"] },
                { tag: "close icon by keys", how: "icon", log: ["close"] },
                { tag: "close icon by the pointer", how: "click", log: ["close"] },
                { tag: "hidden by its page", how: "hide", log: [] },
            ];
        }

        function test_focusReturnsToTheOpener(data) {
            const screen = createScreen();
            screen.before.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Return);
            compare(focusName(), "one");
            if (data.how === "escape") {
                keyClick(Qt.Key_Escape);
            } else if (data.how === "icon") {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier);
                compare(focusName(), "dialogClose");
                keyClick(Qt.Key_Space);
            } else if (data.how === "click") {
                mouseClick(findChild(screen.dialog, "dialogClose"));
            } else {
                screen.dialog.visible = false;
            }
            verify(!screen.dialog.visible);
            compare(screen.log, data.log);
            compare(focusName(), "before");
            compare(screen.dialog.opener, null);
            // Back on the screen, Tab walks the screen again.
            keyClick(Qt.Key_Tab);
            compare(focusName(), "after");
        }

        // A dialog made on its first open is created shown: the control that had the focus then
        // is its opener all the same.
        function test_createdShown() {
            const screen = createScreen();
            screen.after.forceActiveFocus(Qt.TabFocusReason);
            const frame = createTemporaryObject(frameComponent, root, { visible: true });
            verify(frame);
            compare(frame.opener, screen.after);
            compare(focusName(), "frameClose");
            keyClick(Qt.Key_Tab);
            compare(focusName(), "frameClose");
            frame.visible = false;
            compare(focusName(), "after");
        }

        // Esc closes the open list first and only then the dialog; while the list is open Tab
        // walks its rows and leaves the focus with it.
        function test_escClosesTheListFirst() {
            const screen = createScreen();
            screen.before.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Space);
            keyClick(Qt.Key_Tab);
            compare(focusName(), "list");
            const list = findChild(screen.dialog, "list");
            keyClick(Qt.Key_Space);
            verify(list.isDrop);
            tryCompare(findChild(list, "slideAnimation"), "running", false);
            keyClick(Qt.Key_Tab);
            keyClick(Qt.Key_Tab);
            // The row walked to holds the focus, for a screen reader to read.
            verify(focusIsIn(list));
            keyClick(Qt.Key_Escape);
            verify(!list.isDrop);
            compare(screen.log, []);
            verify(screen.dialog.visible);
            tryCompare(findChild(list, "slideAnimation"), "running", false);
            keyClick(Qt.Key_Escape);
            compare(screen.log, ["close"]);
            verify(!screen.dialog.visible);
            compare(focusName(), "before");
        }

        // A dialog opened from a dialog keeps the focus to itself, gives it back to the button
        // that opened it, and the first dialog goes on keeping it.
        function test_dialogOverADialog() {
            const screen = createScreen();
            screen.before.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Space);
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier);
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier);
            compare(focusName(), "three");
            keyClick(Qt.Key_Return);
            verify(screen.inner.visible);
            compare(focusName(), "innerOne");
            const visited = [];
            for (let i = 0; i < 3; ++i) {
                keyClick(Qt.Key_Tab);
                visited.push(focusName());
            }
            compare(visited, ["innerTwo", "innerOne", "innerTwo"]);
            keyClick(Qt.Key_Escape);
            compare(screen.log, ["inner close"]);
            verify(screen.dialog.visible);
            compare(focusName(), "three");
            keyClick(Qt.Key_Tab);
            compare(focusName(), "dialogClose");
            keyClick(Qt.Key_Escape);
            compare(screen.log, ["inner close", "close"]);
            compare(focusName(), "before");
        }

        // A field that ends its edit drops the focus; the dialog keeps it, and Tab enters again.
        function test_droppedFocusStaysWithTheDialog() {
            const screen = createScreen();
            screen.before.forceActiveFocus(Qt.TabFocusReason);
            keyClick(Qt.Key_Space);
            const one = findChild(screen.dialog, "one");
            one.focus = false;
            tryVerify(() => screen.dialog.activeFocus);
            keyClick(Qt.Key_Tab);
            compare(focusName(), "dialogClose");
            keyClick(Qt.Key_Escape);
            compare(screen.log, ["close"]);
            compare(focusName(), "before");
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
