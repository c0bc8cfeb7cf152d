import QtQuick
import Korvanta

// The cultivation progress: a 6-high track with a green fill from the left.
Rectangle {
    id: root
    objectName: "account-realm-bar"

    property real fraction: 0

    implicitWidth: 200
    implicitHeight: 6
    radius: 3
    color: Theme.line

    Rectangle {
        objectName: "account-realm-fill"
        width: root.width * Math.max(0, Math.min(1, root.fraction))
        height: root.height
        radius: 3
        color: Theme.green
    }
}
