import QtQuick
import Korvanta

// "Miễn phí" in light green on a dark green pill with a green border.
Rectangle {
    id: root
    objectName: "tv-freehd-free-badge"

    property real badgeHeight: 32
    property real fontSize: 15

    implicitWidth: label.implicitWidth + 2 * 0.44 * badgeHeight
    implicitHeight: badgeHeight
    radius: badgeHeight / 2
    color: "#11261A"
    border.color: "#2E6B35"
    border.width: 1

    KxText {
        id: label
        anchors.centerIn: parent
        text: "Miễn phí"
        style: FreeHdText.tv(Font.Bold, "#A9E59A", root.fontSize)
    }
}
