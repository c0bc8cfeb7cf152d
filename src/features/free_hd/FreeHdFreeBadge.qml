import QtQuick
import Korvanta

// "Miễn phí" in light green on a dark green box with a green border.
Rectangle {
    id: root
    objectName: "freehd-free-badge"

    // Its natural height when not set.
    property real boxHeight: NaN
    property real sideInset: 10
    property real verticalInset: 0

    implicitWidth: label.implicitWidth + 2 * sideInset
    implicitHeight: isNaN(boxHeight) ? label.implicitHeight + 2 * verticalInset : boxHeight
    color: "#11261A"
    border.color: "#2E6B35"
    border.width: 1
    radius: 13

    KxText {
        id: label
        anchors.centerIn: parent
        text: "Miễn phí"
        style: FreeHdText.style(12, "#A9E59A", 0, Font.Bold)
    }
}
