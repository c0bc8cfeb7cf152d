import QtQuick
import Korvanta

// The TV poster grid while its first page loads: two lines of 2:3 blocks.
Item {
    id: root
    objectName: "tv-grid-skeleton"

    property int columns: 5
    readonly property real cellWidth: TvMovieGridRules.posterWidth(width, columns)

    Grid {
        x: 16
        y: 16
        columns: root.columns
        columnSpacing: 18
        rowSpacing: 22
        Repeater {
            model: 2 * root.columns
            KxSkeleton {
                width: root.cellWidth
                height: root.cellWidth * 3 / 2
                radius: 14
            }
        }
    }
}
