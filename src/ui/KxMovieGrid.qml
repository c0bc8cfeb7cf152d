import QtQuick
import Korvanta

// A scrollable grid of cards: as many columns of at least `minItemWidth` as fit (or
// `columns` when above 0), `gap` between columns and `rowSpacing` between rows, every
// cell exactly one height: the image at `aspect` over the column width plus
// `extraHeight` scaled by the user's text size and rounded up. `delegate` builds cell
// `index` (its root declares `required property int index`) sized to the cell; while
// `loading`, `skeletonCount` poster placeholders stand in. With `shrinkWrap` the grid is
// as tall as its content. Dragging it hides the on-screen keyboard; the focused card is
// kept in view. Without `cardsShown` the grid keeps its height but builds no cards (a
// section far from view).
Item {
    id: root
    objectName: "kx-movie-grid"

    property int itemCount: 0
    property Component delegate: null
    property real minItemWidth: 150
    property int columns: 0
    property real gap: 16
    property real rowSpacing: 16
    property real aspect: 2 / 3
    property real extraHeight: 0
    property real leftPadding: 0
    property real rightPadding: 0
    property real topPadding: 0
    property real bottomPadding: 0
    property bool shrinkWrap: false
    property bool interactive: true
    property bool loading: false
    property int skeletonCount: 12
    property bool cardsShown: true

    readonly property real innerWidth: Math.max(0, width - leftPadding - rightPadding)
    readonly property var metrics: KxGridLayout.compute(columns, aspect, gap, minItemWidth,
        KxGridLayout.scaledExtraHeight(extraHeight, KxTextStyles.textScale), innerWidth)
    readonly property int count: loading ? skeletonCount : itemCount
    readonly property int rowCount: Math.ceil(count / metrics.columns)
    readonly property real contentHeight: topPadding + bottomPadding
        + (rowCount > 0 ? rowCount * metrics.itemHeight + (rowCount - 1) * rowSpacing : 0)
    // The scroll view itself, for screens that follow or move its position.
    readonly property alias view: grid

    implicitHeight: shrinkWrap ? contentHeight : 0

    GridView {
        id: grid
        objectName: "kx-movie-grid-view"
        x: root.leftPadding
        // One gap more than the columns take, so that exactly `columns` cells fit a row.
        width: root.innerWidth + root.gap
        height: root.height
        topMargin: root.topPadding
        bottomMargin: root.bottomPadding - root.rowSpacing
        interactive: root.interactive
        // Arrow keys move focus between cards (the focus layer), not a current item.
        keyNavigationEnabled: false
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        cellWidth: root.metrics.itemWidth + root.gap
        cellHeight: root.metrics.itemHeight + root.rowSpacing
        // A row beyond each edge is built with the rows in view, in the same frame: a
        // cache buffer would build it after that frame (incubated asynchronously), and
        // every scroll step would draw a second frame for cells no one sees.
        cacheBuffer: 0
        displayMarginBeginning: cellHeight
        displayMarginEnd: cellHeight
        model: root.cardsShown ? root.count : 0
        delegate: KxViewCell {
            width: root.metrics.itemWidth
            height: root.metrics.itemHeight
            component: root.loading ? placeholder : root.delegate
            passIndex: !root.loading
            fill: true
            view: grid
            pool: cardPool
        }
        // GridView in Qt 6.4 makes a new cell for each cell that scrolls in, whatever
        // reuseItems says; the cards, costly to build, are recycled through the pool.
        reuseItems: false
        onMovementStarted: Qt.inputMethod.hide()
    }

    KxCardPool {
        id: cardPool
        objectName: "kx-card-pool"
    }

    Component {
        id: placeholder
        Item {
            KxPosterSkeleton { width: parent.width }
        }
    }
}
