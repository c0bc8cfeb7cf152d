import QtQuick
import Korvanta

// The gauge of the speed test: a track, the speed's fill, a marker at the need, and the
// 0 / need / 50+ scale under it.
Column {
    id: root
    objectName: "speed-gauge"

    property real speedFraction: 0
    property real needFraction: 0
    property color fillColor: Theme.gold
    property string needCaption: ""
    property string spokenLabel: ""

    spacing: 6
    Accessible.role: Accessible.ProgressBar
    Accessible.name: spokenLabel

    Item {
        width: root.width
        height: 16
        Rectangle {
            id: track
            objectName: "speed-gauge-track"
            y: 4
            width: parent.width
            height: 8
            radius: 4
            color: Theme.line
        }
        Rectangle {
            objectName: "speed-gauge-fill"
            y: 4
            width: root.speedFraction * parent.width
            height: 8
            radius: 4
            color: root.fillColor
        }
        Rectangle {
            objectName: "speed-gauge-marker"
            x: root.needFraction * parent.width
            width: 2
            height: 16
            color: Theme.cream
        }
    }
    Item {
        width: root.width
        height: scaleStart.implicitHeight
        KxText { id: scaleStart; text: "0"; style: KxTextStyles.itemMeta }
        KxText {
            x: Math.max(0, Math.min(root.needFraction * root.width - 36, root.width - implicitWidth))
            text: root.needCaption
            style: KxTextStyles.itemMeta
        }
        KxText { anchors.right: parent.right; text: "50+"; style: KxTextStyles.itemMeta }
    }
}
