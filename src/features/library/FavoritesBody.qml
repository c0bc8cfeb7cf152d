import QtQuick
import Korvanta

// The favourites below the header: skeleton grid, error, empty state or the poster grid
// in a pull-to-refresh that scrolls even when the grid is short.
Item {
    id: root
    objectName: "favorites-body"

    required property FavoritesScreenState favoritesState
    property bool desktop: false
    property real sidePadding: 16

    readonly property string view: favoritesState.bodyView
    readonly property int posterSize: desktop ? KxPosterSize.Desktop : KxPosterSize.Phone
    // Two title lines and the heart row, then the meta line.
    readonly property real cellExtra: 6 + Math.max(desktop ? 28 : 44, KxPosterSize.metrics(posterSize).titleFontSize * 2.6) + 18

    LibraryErrorView {
        visible: root.view === "error"
        anchors.fill: parent
        layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
        texts: root.favoritesState.errorTexts
        onRetry: root.favoritesState.retry()
    }
    KxEmptyState {
        objectName: "favorites-empty"
        visible: root.view === "empty"
        anchors.fill: parent
        layout: root.desktop ? FormFactor.Desktop : FormFactor.Phone
        title: "Chưa có phim yêu thích"
        message: "Bấm biểu tượng tim ở trang phim để lưu lại xem sau."
        icon: KxIcons.heart
        actionLabel: "Khám phá phim"
        onAction: root.favoritesState.explore()
    }

    Flickable {
        id: scroll
        objectName: "favorites-scroll"
        visible: root.view === "list" || root.view === "loading"
        anchors.fill: parent
        contentWidth: width
        // One more than the height: the pull works on a short list too.
        contentHeight: Math.max(height + 1, grid.height + 32)
        interactive: root.view === "list"
        clip: true

        KxMovieGrid {
            id: grid
            objectName: "favorites-grid"
            x: root.sidePadding
            y: 12
            width: scroll.width - 2 * root.sidePadding
            height: contentHeight
            columns: root.desktop ? 0 : 3
            minItemWidth: 150
            gap: root.desktop ? 16 : 12
            rowSpacing: 16
            extraHeight: root.cellExtra
            shrinkWrap: true
            interactive: false
            loading: root.view === "loading"
            itemCount: root.favoritesState.cells.length
            delegate: Component {
                FavoriteCell {
                    required property int index
                    cell: root.favoritesState.cells[index]
                    size: root.posterSize
                    onOpen: root.favoritesState.openTitle(cell.movieId)
                    onRemove: root.favoritesState.remove(cell.movieId)
                }
            }
        }
    }
    KxPullToRefresh {
        anchors.fill: scroll
        flickable: scroll
        busy: root.favoritesState.refreshing
        onRefresh: root.favoritesState.refresh()
    }
}
