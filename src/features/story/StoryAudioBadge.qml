import QtQuick
import QtQuick.Shapes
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

        Shape {
            // The speaker: a cone and one sound wave.
            width: 13
            height: 13
            anchors.verticalCenter: parent.verticalCenter
            ShapePath {
                strokeWidth: 0
                fillColor: Theme.gold
                startX: 1; startY: 4.5
                PathLine { x: 4; y: 4.5 }
                PathLine { x: 7.5; y: 1.5 }
                PathLine { x: 7.5; y: 11.5 }
                PathLine { x: 4; y: 8.5 }
                PathLine { x: 1; y: 8.5 }
                PathLine { x: 1; y: 4.5 }
            }
            ShapePath {
                strokeColor: Theme.gold
                strokeWidth: 1.3
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc { centerX: 7.5; centerY: 6.5; radiusX: 4; radiusY: 4; startAngle: -50; sweepAngle: 100 }
            }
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
