import QtQuick
import "../common"

// One short line that says why something was refused, shown for about three seconds (`duration`
// milliseconds) and then gone. A new line replaces the one shown and starts the time again. The
// line is cut short with "…" at maximumWidth; a screen reader reads it out when it appears.
Rectangle {
    id: notice

    property alias text: label.text
    property int duration: 3000
    property real maximumWidth: 600
    readonly property alias timer: hideTimer

    function show(message: string) {
        // A line is short: nothing past the first few hundred characters could ever show.
        label.text = message.length > 300 ? message.slice(0, 300) : message;
        // Shown anew, so that a screen reader reads a line that replaces another too.
        visible = false;
        visible = message !== "";
        if (visible)
            hideTimer.restart();
        else
            hideTimer.stop();
    }

    function hide() {
        hideTimer.stop();
        visible = false;
    }

    width: Math.min(maximumWidth, label.implicitWidth + 32)
    height: 28
    radius: 4
    color: Theme.colorGray0
    border.color: Theme.colorOrange
    visible: false

    // A notification: Orca reads it as it shows, wherever the focus is (an alert only once the
    // focus is in it).
    Accessible.role: Accessible.Notification
    Accessible.name: text

    Label {
        id: label
        width: Math.min(implicitWidth, parent.width - 32)
        anchors.centerIn: parent
    }

    Timer {
        id: hideTimer
        interval: notice.duration
        onTriggered: notice.visible = false
    }
}
