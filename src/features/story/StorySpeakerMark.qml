import QtQuick
import QtQuick.Shapes
import Korvanta

// The gold speaker of the "Có audio" badges, drawn on a 13 grid and scaled to `size`.
Item {
    id: root
    property real size: 13
    width: size
    height: size

    Shape {
        scale: root.size / 13
        transformOrigin: Item.TopLeft
        // The speaker: a cone and one sound wave.
        width: 13
        height: 13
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
}
