import QtQuick
import Korvanta

// The realm bar: 6 high, filled from the left to `fill` (0..1).
Rectangle {
    id: root
    property real fill: 0

    height: 6
    radius: 3
    color: Theme.line
    Rectangle {
        width: parent.width * root.fill
        height: parent.height
        radius: 3
        color: Theme.green
    }
}
