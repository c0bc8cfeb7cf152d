import QtQuick
import Korvanta

// The favourites on TV: the title with the count and order, then a 6-column grid of
// poster cards (titles with new episodes first when the service says which), or the
// loading, error or empty state.
Rectangle {
    id: root
    objectName: "tv-favorites-view"
    color: "#0A0F0C"

    required property FavoritesScreenState favorites
    readonly property real cellWidth: (body.width - 20 - 100) / 6

    Row {
        id: header
        x: 46 + 10
        y: 44
        spacing: 16
        Text {
            objectName: "tv-favorites-title"
            text: "Yêu thích"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 34
            font.weight: 800
            color: Theme.cream
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "tv-favorites-subtitle"
            anchors.baseline: parent.children[0].baseline
            visible: text !== ""
            text: root.favorites.tvSubtitle
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 18
            color: Theme.textMuted
        }
    }

    Item {
        id: body
        x: 46
        y: header.y + header.height + 12
        width: parent.width - 92
        height: parent.height - y

        Grid {
            objectName: "tv-favorites-skeleton"
            visible: root.favorites.bodyView === "loading"
            x: 10
            y: 10
            columns: 6
            columnSpacing: 20
            rowSpacing: 24
            Repeater {
                model: 12
                KxSkeleton {
                    width: root.cellWidth
                    height: root.cellWidth * 3 / 2
                    radius: 12
                }
            }
        }

        KxErrorState {
            objectName: "tv-favorites-error"
            visible: root.favorites.bodyView === "error"
            anchors.centerIn: parent
            width: Math.min(parent.width, 640)
            layout: FormFactor.Tv
            title: root.favorites.errorTexts.title
            message: root.favorites.errorTexts.message
            icon: root.favorites.errorTexts.offline ? KxIcons.wifiOff : ""
            onRetry: root.favorites.retry()
        }

        KxEmptyState {
            objectName: "tv-favorites-empty"
            visible: root.favorites.bodyView === "empty"
            anchors.centerIn: parent
            width: Math.min(parent.width, 640)
            layout: FormFactor.Tv
            icon: KxIcons.heart
            title: "Chưa có phim yêu thích"
            message: "Bấm biểu tượng tim ở trang phim để lưu lại xem sau."
            actionLabel: "Khám phá phim"
            onAction: root.favorites.explore()
        }

        GridView {
            id: grid
            objectName: "tv-favorites-grid"
            visible: root.favorites.bodyView === "list"
            x: 10
            width: body.width - 20 + 20 + 0.5
            height: body.height
            topMargin: 10
            bottomMargin: 44
            clip: false
            cellWidth: root.cellWidth + 20
            cellHeight: root.cellWidth * 3 / 2 + 55 + 24
            cacheBuffer: cellHeight * 2
            readonly property var cells: root.favorites.cells
            model: TvCellCountModel { count: root.favorites.bodyView === "list" ? grid.cells.length : 0 }
            delegate: KxPosterCard {
                id: card
                required property int index
                readonly property var cell: index < grid.cells.length ? grid.cells[index] : null
                objectName: cell ? "tv-fav-" + cell.movieId : ""
                width: root.cellWidth
                size: KxPosterSize.Tv
                title: cell ? cell.title : ""
                image: cell ? cell.poster : ""
                badge: cell ? cell.newLabel : ""
                badgeTone: KxBadgeTone.Gold
                autofocus: index === 0
                onTap: root.favorites.openTitle(cell.movieId)
                onFocusedChanged: if (focused) grid.positionViewAtIndex(index, GridView.Contain)
            }
        }
    }
}
