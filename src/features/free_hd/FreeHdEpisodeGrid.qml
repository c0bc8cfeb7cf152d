import QtQuick
import Korvanta

// Cells in rows of `columns`, 8 apart both ways, at the parent's full width. Each cell
// takes `cellWidth`, so a short last row keeps the width of the rows above.
Grid {
    id: root
    objectName: "freehd-episode-grid"

    readonly property real cellWidth: FreeHdMetrics.cellWidth(width, columns, 8)

    width: parent ? parent.width : implicitWidth
    rowSpacing: 8
    columnSpacing: 8
}
