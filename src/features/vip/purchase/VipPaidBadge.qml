import QtQuick
import Korvanta

// The app's mark in a gold ring with a green check badge over its lower right corner;
// every measure follows `size` (drawn for 120).
Item {
    id: root
    objectName: "vip-paid-badge"

    property real size: 120
    readonly property real unit: size / 120

    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        radius: 28 * root.unit
        color: "transparent"
        border.color: Theme.gold
        border.width: 3 * root.unit

        KxLogoMark {
            anchors.centerIn: parent
            size: root.size - 12 * root.unit
            radius: 24 * root.unit
        }
    }
    Rectangle {
        x: root.size - width * 0.75
        y: root.size - height * 0.75
        width: 44 * root.unit
        height: width
        radius: width / 2
        color: Theme.green
        border.color: Theme.background
        border.width: 4 * root.unit

        KxIcon {
            anchors.centerIn: parent
            svg: VipIcons.badgeCheck
            size: 24 * root.unit
            color: "#FFFFFF"
        }
    }
}
