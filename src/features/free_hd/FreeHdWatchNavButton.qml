import QtQuick
import Korvanta

// "‹ Tập trước" (quiet, outlined) or "Tập sau ›" (gold). Without an episode to go to it
// is dimmed and takes no tap.
FreeHdTap {
    id: root

    property string label: ""
    property bool gold: false
    property bool available: false
    property bool desktop: false

    enabled: hasAction && available
    opacity: available ? 1 : 0.4
    radius: desktop ? 10 : 12
    semanticLabel: label
    implicitWidth: navText.implicitWidth + 32
    implicitHeight: desktop ? 40 : 46

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.gold ? "#E9C04F" : "transparent"
        border.width: root.gold ? 0 : 1
        border.color: "#2A3A2F"
        KxText {
            id: navText
            anchors.centerIn: parent
            text: root.label
            style: FreeHdText.style(14, root.gold ? "#1A1405" : "#F4F2ED", 0, Font.Bold)
        }
    }
}
