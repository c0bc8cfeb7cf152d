import QtQuick
import Korvanta

// What the player's network icon means: one row per level, green to red.
Rectangle {
    id: root
    objectName: "speed-legend"

    // The meaning of each level, green first.
    property var meanings: []
    property real cellWidth: 92
    property real iconSize: 14

    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: Theme.surface
    border.color: Theme.line

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 10
        KxText { text: "BIỂU TƯỢNG MẠNG KHI XEM"; style: KxTextStyles.navLabel; font.letterSpacing: 1 }
        Repeater {
            model: 3
            Row {
                required property int index
                width: column.width
                NetLevelLook { id: look; level: index }
                Row {
                    width: root.cellWidth
                    spacing: 6
                    NetBarsIcon { level: index; size: root.iconSize; anchors.verticalCenter: parent.verticalCenter }
                    KxText { text: look.label; color: look.accent; font.weight: 700; font.pixelSize: root.cellWidth > 100 ? 14 : 12 }
                }
                KxText {
                    width: column.width - root.cellWidth
                    wrapMode: Text.WordWrap
                    text: root.meanings[index] || ""
                    style: KxTextStyles.itemMeta
                }
            }
        }
    }
}
