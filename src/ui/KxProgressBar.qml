import QtQuick
import Korvanta

// A thin bar filled from the left to `value` (clamped to 0..1; not a number counts as
// 0), announced as a whole percentage ("42%"). `bottomCornerRadius` is for a bar laid
// along the bottom edge of a rounded box: its ends then follow that box's corners.
KxProgressBarItem {
    id: root

    property color fillColor: Theme.gold
    property color trackColor: Theme.line
    property real radius: 0
    property real bottomCornerRadius: 0

    implicitHeight: 4

    // A strip of a box `boxWidth` wide whose bottom corners are rounded: drawn as the
    // bottom of a taller rounded box, cut to the strip.
    component Strip: Item {
        id: strip
        property color color
        property real cornerRadius: 0
        property real boxWidth: width
        clip: true
        Rectangle {
            y: -strip.cornerRadius
            width: strip.boxWidth
            height: strip.height + strip.cornerRadius
            radius: strip.cornerRadius
            color: strip.color
        }
    }

    Rectangle {
        objectName: "kx-progress-track"
        visible: root.bottomCornerRadius <= 0
        anchors.fill: parent
        radius: root.radius
        color: root.trackColor
    }
    Rectangle {
        objectName: "kx-progress-fill"
        visible: root.bottomCornerRadius <= 0
        anchors.verticalCenter: parent.verticalCenter
        width: root.width * root.fraction
        height: root.height
        radius: root.radius
        color: root.fillColor
    }

    Loader {
        anchors.fill: parent
        active: root.bottomCornerRadius > 0
        sourceComponent: Item {
            Strip {
                anchors.fill: parent
                color: root.trackColor
                cornerRadius: root.bottomCornerRadius
            }
            Strip {
                objectName: "kx-progress-fill-strip"
                width: root.width * root.fraction
                height: parent.height
                boxWidth: root.width
                color: root.fillColor
                cornerRadius: root.bottomCornerRadius
            }
        }
    }

    Accessible.role: Accessible.ProgressBar
    Accessible.name: root.spokenValue
    Accessible.description: root.spokenValue
}
