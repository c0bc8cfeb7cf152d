import QtQuick
import Korvanta

// The TV title page while it loads: blocks in the shape of the information column and
// of the episode grid.
Item {
    id: root
    objectName: "tv-freehd-detail-skeleton"

    Column {
        id: info
        x: 48
        y: 40
        width: 440
        spacing: 18
        KxSkeleton { width: parent.width; height: 190; radius: 16 }
        KxSkeleton { width: 300; height: 34; radius: 8 }
        KxSkeleton { width: 360; height: 18; radius: 6 }
        KxSkeleton { width: 300; height: 56; radius: 14 }
    }
    Grid {
        id: episodes
        x: info.x + info.width + 48
        y: 40 + 50
        readonly property real cellWidth: (root.width - x - 48 - 5 * 14) / 6
        columns: 6
        spacing: 14
        Repeater {
            model: 18
            KxSkeleton { width: episodes.cellWidth; height: episodes.cellWidth / 1.4; radius: 12 }
        }
    }
}
