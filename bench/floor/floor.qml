import QtQuick

Rectangle {
    color: "black"
    Text {
        anchors.centerIn: parent
        text: "floor"
        color: "white"
    }
}
