import QtQuick
import Korvanta

// The TV poster grid with endless loading: cards of `items` (maps of "alias", "title",
// "image", "subtitle" and "badge"), `columns` wide, and while `loadingMore` one line of
// placeholders. Building a cell of the last two lines asks for more (after the build).
Item {
    id: root
    objectName: "tv-movie-grid"

    property var items: []
    property int columns: 5
    property bool loadingMore: false
    property bool canLoadMore: false
    readonly property alias view: grid
    signal open(string alias)
    signal loadMore()

    readonly property real posterWidth: TvMovieGridRules.posterWidth(width, columns)

    function askMore() {
        if (root.canLoadMore)
            root.loadMore()
    }

    GridView {
        id: grid
        objectName: "tv-movie-grid-view"
        x: 16
        width: root.width - 32 + 18 + 0.5
        height: root.height
        topMargin: 16
        bottomMargin: 16
        clip: false
        cellWidth: root.posterWidth + 18
        cellHeight: TvMovieGridRules.cellHeight(root.width, root.columns) + 22
        cacheBuffer: cellHeight * 2
        model: TvCellCountModel {
            count: root.items.length + (root.loadingMore ? root.columns : 0)
        }
        delegate: Item {
            id: cell
            required property int index
            readonly property bool placeholder: index >= root.items.length
            readonly property var card: placeholder ? ({}) : (root.items[index] || ({}))
            width: root.posterWidth
            height: grid.cellHeight - 22

            Component.onCompleted: {
                if (TvMovieGridRules.wantsMore(index, root.items.length, root.columns, root.canLoadMore))
                    Qt.callLater(root.askMore)
            }

            KxPosterCard {
                objectName: "tv-grid-card-" + (cell.card.alias || "")
                visible: !cell.placeholder
                width: cell.width
                size: KxPosterSize.Tv
                title: cell.card.title || ""
                image: cell.card.image || ""
                subtitle: cell.card.subtitle || ""
                badge: cell.card.badge || ""
                badgeTone: KxBadgeTone.Scrim
                onTap: root.open(cell.card.alias)
                onFocusedChanged: if (focused) grid.positionViewAtIndex(cell.index, GridView.Contain)
            }
            KxSkeleton {
                objectName: "tv-grid-placeholder"
                visible: cell.placeholder
                width: cell.width
                height: cell.width * 3 / 2
                radius: 14
            }
        }
    }
}
