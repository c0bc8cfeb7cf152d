import QtQuick
import Korvanta

// "Poster" or "Banner" in gold on a dark gold ground; nothing for other images.
Rectangle {
    id: root

    property string text: ""
    property int fontSize: 11

    visible: text !== ""
    implicitWidth: visible ? label.implicitWidth + 12 : 0
    implicitHeight: label.implicitHeight + 4
    radius: 6
    color: "#3a2e10"
    border.color: "#8a6a24"
    border.width: 1

    KxText {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: Theme.gold
        font.pixelSize: root.fontSize
        font.weight: Font.DemiBold
    }
}
