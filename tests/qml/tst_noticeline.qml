import QtQuick
import QtTest
import "qrc:/modules/qml/Vx"

// The line that says why something was refused: shown for a while, then gone by itself; a new
// line replaces the one shown; a long one is cut short.
Harness {
    id: root

    Component {
        id: noticeComponent
        NoticeLine {
            x: 100
            y: 500
            duration: 200
        }
    }

    TestCase {
        name: "NoticeLine"
        when: windowShown

        function init() {
            failOnWarning(/.+/);
        }

        function createNotice() {
            const notice = createTemporaryObject(noticeComponent, root);
            verify(notice);
            return notice;
        }

        function test_showsForAWhile() {
            const notice = createNotice();
            verify(!notice.visible);
            notice.show("The name is taken");
            verify(notice.visible);
            compare(notice.text, "The name is taken");
            // A notification, which a screen reader speaks without the focus moving to it.
            compare(notice.Accessible.role, Accessible.Notification);
            compare(notice.Accessible.name, "The name is taken");
            tryCompare(notice, "visible", false, 10000);
        }

        function test_aNewLineReplacesTheShownOne() {
            const notice = createNotice();
            notice.show("first");
            notice.show("second");
            compare(notice.text, "second");
            verify(notice.visible);
            // its time starts again: it goes once, after the second
            let hidden = 0;
            notice.visibleChanged.connect(() => { if (!notice.visible) ++hidden; });
            tryCompare(notice, "visible", false, 10000);
            wait(300);
            compare(hidden, 1);
        }

        function test_nothingToSay() {
            const notice = createNotice();
            notice.show("shown");
            notice.show("");
            verify(!notice.visible);
            verify(!notice.timer.running);
        }

        function test_longLineIsCut_data() {
            return [
                { tag: "a sentence too long", length: 400 },
                { tag: "megabytes", length: 10 * 1024 * 1024 },
            ];
        }

        function test_longLineIsCut(data) {
            const notice = createNotice();
            notice.show("W".repeat(data.length));
            compare(notice.width, notice.maximumWidth);
            let label = null;
            for (let i = 0; i < notice.children.length; ++i) {
                if (notice.children[i].truncated !== undefined)
                    label = notice.children[i];
            }
            verify(label.truncated);
            verify(label.x >= 0 && label.x + label.width <= notice.width);
        }
    }
}
