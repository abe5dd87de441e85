import QtQuick
import "../common"

// A vertical scroll bar for a view (a list or any flickable) whose content is taller than the
// view: a handle that is as tall as the part shown (at least minimumHandle) and that moves the
// content when dragged. Place it where it should run; it is as tall as its place. It hides when
// everything fits, unless alwaysShown. With the focus, the arrow keys move by a row (step), Page
// Up and Page Down by a page, Home and End to the ends.
Item {
    id: bar

    property Flickable view: null
    property real minimumHandle: 24
    property color handleColor: Theme.colorGray2
    property color handleBorderColor: "transparent"
    property real handleRadius: 4
    property bool alwaysShown: false
    property real step: 24
    // The object name of the handle, for tests that grab it.
    property string handleName: "scrollHandle"
    readonly property real range: view ? Math.max(0, view.contentHeight - view.height) : 0
    readonly property alias handle: handle

    // The handle was pressed (true) and let go (false).
    signal dragged(bool isDrag)

    function scrollTo(contentY: real) {
        if (view)
            view.contentY = Math.max(0, Math.min(range, contentY));
    }

    function scrollBy(rows: real) {
        if (view)
            scrollTo(view.contentY + rows * step);
    }

    function scrollPage(pages: int) {
        if (view)
            scrollTo(view.contentY + pages * view.height);
    }

    width: 8
    visible: alwaysShown || range > 0

    // Not a stop of the Tab chain: the view it scrolls is. The keys work once it has the focus.
    activeFocusOnTab: false
    Keys.onUpPressed: bar.scrollBy(-1)
    Keys.onDownPressed: bar.scrollBy(1)
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_PageUp)
            bar.scrollPage(-1);
        else if (event.key === Qt.Key_PageDown)
            bar.scrollPage(1);
        else if (event.key === Qt.Key_Home)
            bar.scrollTo(0);
        else if (event.key === Qt.Key_End)
            bar.scrollTo(bar.range);
        else
            event.accepted = false;
    }

    Accessible.role: Accessible.ScrollBar
    Accessible.name: ""

    Rectangle {
        id: handle
        objectName: bar.handleName
        width: parent.width
        height: bar.view ? Math.min(bar.height, Math.max(bar.minimumHandle,
                                        bar.height * bar.view.height
                                        / Math.max(1, bar.view.contentHeight)))
                         : 0
        y: bar.range > 0 && bar.view ? (bar.height - height) * bar.view.contentY / bar.range : 0
        radius: bar.handleRadius
        color: bar.handleColor
        border.color: bar.handleBorderColor

        MouseArea {
            anchors.fill: parent
            preventStealing: true
            property real pressY: 0
            property real pressContentY: 0
            onPressed: (mouse) => {
                pressY = mapToItem(bar, mouse.x, mouse.y).y;
                pressContentY = bar.view ? bar.view.contentY : 0;
                bar.dragged(true);
            }
            onPositionChanged: (mouse) => {
                const free = bar.height - handle.height;
                const dy = mapToItem(bar, mouse.x, mouse.y).y - pressY;
                if (free > 0 && bar.range > 0)
                    bar.scrollTo(pressContentY + dy * bar.range / free);
            }
            onReleased: bar.dragged(false)
            onCanceled: bar.dragged(false)
        }
    }
    FocusRing {
        control: bar
    }
}
