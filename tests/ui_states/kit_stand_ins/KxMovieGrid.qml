import QtQuick
import Korvanta

// Stand-in for the kit's poster grid in its loading mode, with the fields the loading
// state passes: columns from the width unless `columns` is above 0, every cell the
// column width by (width / aspect + extra height), laid out without scrolling.
Item {
    id: root
    objectName: "kx-movie-grid"

    property bool loading: false
    property int skeletonCount: 12
    property real minItemWidth: 150
    property int columns: 0
    property real gap: 16
    property real rowSpacing: 20
    property real aspect: 2 / 3
    property real extraHeight: 0
    property real leftPadding: 0
    property real rightPadding: 0
    property bool shrinkWrap: false
    property bool interactive: true

    readonly property real innerWidth: Math.max(0, width - leftPadding - rightPadding)
    readonly property int resolvedColumns: columns > 0 ? columns
        : Math.max(1, Math.floor((innerWidth + gap) / (gap + minItemWidth)))
    readonly property real itemWidth: Math.max(0, (innerWidth - (resolvedColumns - 1) * gap) / resolvedColumns)
    readonly property real itemHeight: itemWidth / aspect + Math.ceil(extraHeight)

    implicitHeight: grid.height

    Grid {
        id: grid
        x: root.leftPadding
        columns: root.resolvedColumns
        columnSpacing: root.gap
        rowSpacing: root.rowSpacing
        Repeater {
            model: root.loading ? root.skeletonCount : 0
            Item {
                width: root.itemWidth
                height: root.itemHeight
                KxPosterSkeleton { width: parent.width }
            }
        }
    }
}
