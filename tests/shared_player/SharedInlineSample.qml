import QtQuick
import Korvanta

// A title page's inline player, close to the window's right edge.
Rectangle {
    color: "#0d1411"
    SharedPlayerFrame {
        objectName: "sample-frame"
        x: parent.width - width - 8
        y: 56
        width: 640
        height: 360
    }
}
