import QtQuick
import Korvanta

// "Có audio": a gold speaker mark and the text on a dark gold fill with a darker gold
// border, radius 6.
Rectangle {
    id: root
    objectName: "story-audio-badge"

    implicitWidth: row.implicitWidth + 12
    implicitHeight: row.implicitHeight + 6
    radius: 6
    color: "#2A2611"
    border.color: "#6B5A1E"
    border.width: 1

    Row {
        id: row
        x: 6
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - 12)
        spacing: 4

        StorySpeakerMark {
            size: 13
            anchors.verticalCenter: parent.verticalCenter
        }
        KxText {
            width: Math.max(0, row.width - x)
            text: "Có audio"
            style: KxTextStyles.sized(KxTextStyles.itemMeta, 11)
            color: Theme.gold
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
