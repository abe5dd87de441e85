import QtQuick
import QtTest
import "qrc:/modules/qml/common"
import "qrc:/modules/qml/Vx"

// The picture button: its image and hover image, the margin the pointer may miss it by, its keys
// and its name for a screen reader.
Harness {
    id: root

    Component {
        id: iconComponent
        IconButton {
            x: 200
            y: 200
            page: "mouse"
            image: "close"
            name: "Close"
        }
    }

    TestCase {
        name: "IconButton"
        when: windowShown

        function init() {
            failOnWarning(/.+/);
        }

        function createIcon(properties) {
            const icon = createTemporaryObject(iconComponent, root, properties || {});
            verify(icon);
            const log = [];
            icon.clicked.connect(() => log.push("clicked"));
            return { icon: icon, log: log };
        }

        function test_images_data() {
            return [
                { tag: "dialog close", page: "mouse", image: "close" },
                { tag: "profile close", page: "profile", image: "close" },
                { tag: "DPI reset", page: "dpiSetting", image: "back" },
                { tag: "title-bar help", page: "index", image: "ask" },
            ];
        }

        function test_images(data) {
            const t = createIcon({ page: data.page, image: data.image });
            compare(t.icon.status, Image.Ready);
            compare(String(t.icon.source), Theme.skinImage(data.page, data.image));
            mouseMove(t.icon, 8, 8);
            compare(String(t.icon.source), Theme.skinImage(data.page, data.image + "H"));
            compare(t.icon.status, Image.Ready);
            mouseMove(root, 10, 10);
            compare(String(t.icon.source), Theme.skinImage(data.page, data.image));
        }

        // The pointer may miss the 16 × 16 picture by hitMargin pixels.
        function test_hitMargin_data() {
            return [
                { tag: "4 left, margin 4", margin: 4, dx: -4, hit: true },
                { tag: "6 left, margin 4", margin: 4, dx: -6, hit: false },
                { tag: "3 right, margin 4", margin: 4, dx: 16 + 3, hit: true },
                { tag: "1 left, margin 0", margin: 0, dx: -1, hit: false },
                { tag: "inside, margin 0", margin: 0, dx: 8, hit: true },
            ];
        }

        function test_hitMargin(data) {
            const t = createIcon({ hitMargin: data.margin });
            mouseClick(t.icon, data.dx, 8);
            compare(t.log.length, data.hit ? 1 : 0);
        }

        function test_keys_data() {
            return [
                { tag: "Space", key: Qt.Key_Space, clicked: 1 },
                { tag: "Return", key: Qt.Key_Return, clicked: 1 },
                { tag: "Enter", key: Qt.Key_Enter, clicked: 1 },
                { tag: "A", key: Qt.Key_A, clicked: 0 },
            ];
        }

        function test_keys(data) {
            const t = createIcon();
            keyClick(Qt.Key_Tab);
            verify(t.icon.activeFocus);
            keyClick(data.key);
            compare(t.log.length, data.clicked);
        }

        function test_screenReader() {
            const t = createIcon({ name: "Reset" });
            compare(t.icon.Accessible.role, Accessible.Button);
            compare(t.icon.Accessible.name, "Reset");
        }
    }
}
