import QtQuick
import Korvanta

// The most-watched titles: loading, error, empty, then on phone one row per title and
// on desktop ranks 1–3 as cards above the others in two columns.
Column {
    id: root
    objectName: "ranking-movies"

    required property RankingScreenState rankingState
    property bool desktop: false

    readonly property string shown: rankingState.moviesView
    readonly property int look: desktop ? FormFactor.Desktop : FormFactor.Phone

    KxLoadingState {
        objectName: "ranking-movies-loading"
        visible: root.shown === "loading"
        width: root.width
        layout: root.look
        variant: KxLoadingVariant.List
        count: 6
        label: "Đang tải"
    }
    RankingErrorBlock {
        visible: root.shown === "error"
        width: root.width
        layout: root.look
        title: root.rankingState.moviesErrorTitle
        message: root.rankingState.moviesErrorMessage
        network: root.rankingState.moviesErrorNetwork
        onRetry: root.rankingState.retryMovies()
    }
    Item {
        visible: root.shown === "empty"
        width: root.width
        height: empty.implicitHeight + 64
        KxEmptyState {
            id: empty
            objectName: "ranking-movies-empty"
            y: 32
            width: parent.width
            layout: FormFactor.Phone
            title: "Chưa có dữ liệu xếp hạng"
        }
    }

    // Phone: every title in served order.
    Column {
        visible: root.shown === "list" && !root.desktop
        x: 16
        width: root.width - 32
        spacing: 10
        Repeater {
            model: root.desktop ? [] : root.rankingState.movieRows
            delegate: RankingMovieRow {
                required property var modelData
                width: parent.width
                row: modelData
                onOpen: root.rankingState.openTitle(modelData.alias)
            }
        }
    }

    // Desktop: the podium, then the rest in two columns. The podium's cards share one row,
    // each at most 340 wide, narrower when the page is; only below 240 each do they wrap.
    Flow {
        id: podium
        objectName: "ranking-top-cards"
        visible: root.shown === "list" && root.desktop && root.rankingState.topCards.length > 0
        width: root.width
        spacing: 16
        readonly property int cardCount: Math.max(1, root.rankingState.topCards.length)
        readonly property real cardWidth: Math.max(240, Math.min(340, Math.floor((width - spacing * (cardCount - 1)) / cardCount)))
        Repeater {
            model: root.desktop ? root.rankingState.topCards : []
            delegate: RankingTopCard {
                required property var modelData
                width: podium.cardWidth
                row: modelData
                onOpen: root.rankingState.openTitle(modelData.alias)
            }
        }
    }
    Item {
        visible: root.shown === "list" && root.desktop && root.rankingState.otherRows.length > 0
        width: 1
        height: 24
    }
    Grid {
        objectName: "ranking-columns"
        visible: root.shown === "list" && root.desktop && root.rankingState.otherRows.length > 0
        width: root.width
        columns: 2
        columnSpacing: 16
        rowSpacing: 10
        Repeater {
            model: root.desktop ? root.rankingState.otherRows : []
            delegate: RankingMovieRow {
                required property var modelData
                width: (root.width - 16) / 2
                row: modelData
                onOpen: root.rankingState.openTitle(modelData.alias)
            }
        }
    }
}
