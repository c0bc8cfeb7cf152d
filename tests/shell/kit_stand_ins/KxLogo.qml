import QtQuick
import Korvanta

// Stand-in for the kit's wordmark while it is not in the module.
Row {
    property real fontSize: 24
    spacing: 0.35 * fontSize
    Rectangle { width: 1.5 * parent.fontSize; height: width; radius: 0.3 * parent.fontSize; color: Theme.goldContainer }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "KORVANTA"
        color: Theme.cream
        font.family: Theme.fontFamily
        font.weight: 800
        font.pixelSize: parent.fontSize
    }
}
