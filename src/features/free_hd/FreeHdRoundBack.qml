import QtQuick
import Korvanta

// The phone back button: a circle 44 across; over a picture it wears a dark scrim.
FreeHdTap {
    id: root
    objectName: "freehd-back"

    property bool scrim: false

    width: 44
    height: 44
    radius: 22
    semanticLabel: "Quay lại"

    Rectangle {
        anchors.fill: parent
        radius: 22
        color: root.scrim ? "#B30A0F0C" : "transparent"
        KxIcon {
            anchors.centerIn: parent
            svg: KxIcons.back
            size: 22
            color: "#F4F2ED"
        }
    }
}
