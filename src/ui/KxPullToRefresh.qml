import QtQuick
import QtQuick.Shapes
import Korvanta

// Pull-to-refresh over `flickable` (see pull_to_refresh.h): lay it over the flickable.
// The indicator is a gold arc on a dark disc that follows the pull and turns while
// refreshing. The flickable should allow pulling past its top (its default bounds do).
KxPullToRefreshItem {
    id: root
    objectName: "kx-pull-to-refresh"

    property Flickable flickable: null

    Connections {
        target: root.flickable
        function onContentYChanged() {
            root.track(root.flickable.contentY - root.flickable.originY)
        }
        function onDraggingChanged() {
            if (!root.flickable.dragging)
                root.release()
        }
    }

    Rectangle {
        id: disc
        objectName: "kx-pull-indicator"
        width: 40
        height: 40
        radius: 20
        x: (root.width - width) / 2
        y: root.refreshing ? 16 : Math.min(root.pull, root.threshold) * 0.6 - height
        visible: root.refreshing || root.pull > 0
        color: Theme.surfaceHigh
        opacity: root.refreshing ? 1 : root.progress

        Shape {
            id: arc
            anchors.fill: parent
            anchors.margins: 10
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
                running: root.refreshing && disc.visible
            }
            ShapePath {
                strokeColor: Theme.gold
                strokeWidth: 2.5
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: arc.width / 2
                    centerY: arc.height / 2
                    radiusX: arc.width / 2
                    radiusY: arc.height / 2
                    startAngle: -90
                    sweepAngle: root.refreshing ? 270 : 300 * root.progress
                }
            }
        }
    }
}
