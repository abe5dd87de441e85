import QtQuick

// Builds its panel the first time it is made active and keeps it. It fills its parent (the
// screen), so that the panel centres and drags across the window as any other child of the
// screen. (No Loader: Qt 6.4's Loader cannot create a component bound to the screen's ids.)
Item {
    id: host
    required property Component panel
    property bool active: false
    property Item item: null
    anchors.fill: parent
    onActiveChanged: {
        if (active && !item)
            item = host.panel.createObject(host) as Item;
    }
}
