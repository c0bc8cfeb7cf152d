import QtQuick
import Korvanta

// A record's picture cropped to fill, or a plain dark purple block without one.
Rectangle {
    id: root
    property string url: ""

    radius: 10
    color: "#2A1F3D"
    clip: true

    KxNetworkImage {
        anchors.fill: parent
        visible: root.url !== ""
        url: root.url
        drawnWidth: 280
        radius: root.radius
    }
}
