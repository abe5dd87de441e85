import QtQuick
import "../common"

// Window background: picture, title bar over it, title logo at the top left. The picture is an
// opaque body between two thin strips that carry the rounded corners: the large part then decodes
// straight into the format the renderer draws, without a second full-size copy.
Item {
    width: 1024
    height: 640

    Item {
        objectName: "background"
        width: 1024
        height: 640

        Image {
            asynchronous: true
            objectName: "backgroundTop"
            source: Theme.sourceBackgroundTop
        }
        Image {
            asynchronous: true
            objectName: "backgroundBody"
            y: 8
            source: Theme.sourceBackground
        }
        Image {
            asynchronous: true
            objectName: "backgroundBottom"
            y: 632
            source: Theme.sourceBackgroundBottom
        }
    }
    Image {
        asynchronous: true
        objectName: "titleBar"
        source: Theme.sourceTitleBar
    }
    Image {
        asynchronous: true
        objectName: "titleLogo"
        x: 52
        y: 0
        source: Theme.sourceTitleLogo
    }
}
