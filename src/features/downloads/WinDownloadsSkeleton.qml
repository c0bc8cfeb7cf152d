import QtQuick
import Korvanta

// What the desktop downloads screen shows while the records load: the stats row, one
// wide block and four card placeholders.
Column {
    id: root
    objectName: "win-downloads-skeleton"
    spacing: 24

    property WinDownloadsViewState downloads

    readonly property int statsColumns: downloads ? downloads.gridColumns(width, 220, 3, true) : 1
    readonly property int cardColumns: downloads ? downloads.gridColumns(width, 260, 4, false) : 1

    Grid {
        columns: root.statsColumns
        columnSpacing: 14
        rowSpacing: 14
        Repeater {
            model: 3
            KxSkeleton {
                width: (root.width - (root.statsColumns - 1) * 14) / root.statsColumns
                height: 92
                radius: 14
            }
        }
    }
    KxSkeleton {
        width: root.width
        height: 92
        radius: 14
    }
    Grid {
        columns: root.cardColumns
        columnSpacing: 14
        rowSpacing: 14
        Repeater {
            model: 4
            KxSkeleton {
                width: (root.width - (root.cardColumns - 1) * 14) / root.cardColumns
                height: width / 1.25
                radius: 14
            }
        }
    }
}
