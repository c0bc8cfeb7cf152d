import QtQuick
import Korvanta

// The genre browser on TV: the category column on the left, five quick filters over a
// 5-column results grid on the right. The arrows move by the kit's directional search.
Rectangle {
    id: root
    objectName: "tv-genres-view"
    color: "#0A0F0C"

    // The route's query parameters: only the category is taken.
    property var routeQuery: ({})
    readonly property TvGenresViewState genresState: tvState

    TvGenresViewState {
        id: tvState
        view: root
    }
    Component.onCompleted: tvState.open(root.routeQuery)

    KxFocusGroup {
        id: column
        objectName: "tv-genres-categories"
        x: 40
        y: 40
        width: 280
        height: parent.height - 80

        // Rows scrolled up pass under the title.
        Rectangle {
            z: 1
            x: -8
            y: -40
            width: parent.width + 16
            height: 40 + columnTitle.height + 8
            color: root.color
        }
        Text {
            id: columnTitle
            z: 2
            text: "Thể loại"
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 26
            font.weight: 800
            color: Theme.cream
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item {
            y: columnTitle.height + 14
            width: parent.width
            height: parent.height - y

            Column {
                visible: tvState.categoriesView === "loading"
                x: 6
                y: 6
                spacing: 6
                Repeater {
                    model: 8
                    KxSkeleton {
                        width: column.width - 12
                        height: 48
                        radius: 12
                    }
                }
            }
            TvErrorPanel {
                visible: tvState.categoriesView === "error"
                anchors.fill: parent
                texts: tvState.categoriesError
                onRetry: tvState.retryCategories()
            }
            Loader {
                anchors.fill: parent
                active: tvState.categoriesView === "list"
                sourceComponent: TvGenreList {
                    genresState: tvState
                }
            }
        }
    }

    // Up and Down stay on this side: below the grid's last row lie only genres further
    // down the list, never the one a person meant.
    FocusScope {
        id: right
        readonly property int heldArrows: Qt.Vertical
        x: column.x + column.width + 32
        y: 40
        width: parent.width - x - 40
        height: parent.height - 80

        KxFocusGroup {
            id: chips
            objectName: "tv-genres-filters"
            x: 16
            width: parent.width - 16
            height: chipRow.height

            Row {
                id: chipRow
                spacing: 10
                Repeater {
                    model: tvState.filterLabels
                    KxFilterChip {
                        required property string modelData
                        required property int index
                        objectName: "tv-genre-filter-" + index
                        layout: FormFactor.Tv
                        label: modelData
                        selected: tvState.filter === index
                        onTap: tvState.chooseFilter(index)
                    }
                }
            }
        }

        Item {
            objectName: "tv-genres-results"
            y: chips.height + 12
            width: parent.width
            height: parent.height - y

            TvGridSkeleton {
                visible: tvState.resultsView === "loading"
                anchors.fill: parent
                columns: 5
            }
            TvErrorPanel {
                visible: tvState.resultsView === "error"
                anchors.fill: parent
                texts: tvState.errorTexts
                onRetry: tvState.retry()
            }
            KxEmptyState {
                objectName: "tv-genres-empty"
                visible: tvState.resultsView === "empty"
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                layout: FormFactor.Tv
                title: "Chưa có phim"
                message: "Thử chọn thể loại khác."
            }
            TvMovieGrid {
                visible: tvState.resultsView === "cards"
                anchors.fill: parent
                columns: 5
                items: tvState.cards
                loadingMore: tvState.loadingMore
                canLoadMore: tvState.canLoadMore
                onOpen: (alias) => tvState.openTitle(alias)
                onLoadMore: tvState.loadMore()
            }
        }
    }
}
