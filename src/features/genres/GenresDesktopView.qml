import QtQuick
import Korvanta

// The desktop genre page, centred and at most 1280 wide in one page scroll: back and
// title, the chips, then the filter bar with the compact count, the page error banner,
// the grid of one page and the page bar.
Rectangle {
    id: root
    objectName: "genres-desktop-view"

    required property GenresViewState genresState

    color: Theme.background

    Flickable {
        id: scroll
        objectName: "genres-page-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.height + 40
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Connections {
            target: root.genresState
            function onScrollToTop() { scroll.contentY = 0 }
        }

        Column {
            id: page
            width: Math.min(root.width - 64, 1280)
            x: (root.width - width) / 2
            y: 20
            spacing: 0

            Row {
                spacing: 12
                KxTvFocusable {
                    objectName: "genres-back"
                    width: 40
                    height: 40
                    ringRadius: 10
                    ringWidth: 2
                    semanticsLabel: "Về trang chủ"
                    onActivate: root.genresState.back()
                    KxIcon {
                        anchors.centerIn: parent
                        svg: KxIcons.back
                        size: 22
                        color: Theme.cream
                    }
                }
                KxText {
                    objectName: "genres-title"
                    anchors.verticalCenter: parent.verticalCenter
                    style: KxTextStyles.sized(KxTextStyles.pageHeading, 28)
                    font.weight: Font.ExtraBold
                    text: "Thể loại"
                }
            }
            Item { width: 1; height: 16 }
            GenresChips {
                width: page.width
                genresState: root.genresState
            }
            Item { width: 1; height: 16 }

            Item {
                id: content
                objectName: "genres-content"
                // The ranking stands beside the results from 864 wide, else under them.
                readonly property bool asideBeside: page.width >= 864
                width: page.width
                height: asideBeside ? Math.max(main.height, aside.height) : main.height + 24 + aside.height

                Column {
                    id: main
                    width: content.asideBeside ? content.width - 340 - 24 : content.width
                    Item {
                        id: filterBar
                        width: main.width
                        height: Math.max(selects.height, count.implicitHeight)
                        Flow {
                            id: selects
                            width: filterBar.width - count.width - 12
                            spacing: 12
                            Repeater {
                                model: root.genresState.selects
                                GenresSelect {
                                    required property var modelData
                                    select: modelData
                                    inline: true
                                    onChosen: (index) => root.genresState.choose(modelData.key, index)
                                }
                            }
                        }
                        KxText {
                            id: count
                            objectName: "count-text"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.genresState.compactCountText
                            color: Theme.textMuted
                            style: KxTextStyles.sized(KxTextStyles.itemMeta, 13)
                        }
                    }
                    Item { width: 1; height: 14 }
                    GenresPageErrorBanner {
                        visible: root.genresState.pageFailed
                        width: main.width
                        text: root.genresState.pageErrorText
                        onRetry: root.genresState.retryPage()
                    }
                    Item { width: 1; height: 14; visible: root.genresState.pageFailed }

                    KxEmptyState {
                        objectName: "genres-empty"
                        visible: root.genresState.resultsView === "empty"
                        width: main.width
                        height: 320
                        layout: FormFactor.Desktop
                        title: "Chưa có phim"
                        message: "Không có phim nào khớp bộ lọc này."
                    }
                    KxErrorState {
                        objectName: "genres-error"
                        visible: root.genresState.resultsView === "error"
                        width: main.width
                        height: 320
                        layout: FormFactor.Desktop
                        title: root.genresState.errorTitle
                        message: root.genresState.errorMessage
                        icon: root.genresState.errorNetwork ? KxIcons.wifiOff : ""
                        onRetry: root.genresState.retry()
                    }
                    KxMovieGrid {
                        objectName: "genres-grid"
                        visible: root.genresState.resultsView === "cards" || root.genresState.resultsView === "loading"
                        width: main.width
                        height: contentHeight
                        minItemWidth: 150
                        gap: 16
                        rowSpacing: 20
                        extraHeight: KxPosterSize.textHeightFor(KxPosterSize.Desktop, true)
                        shrinkWrap: true
                        interactive: false
                        loading: root.genresState.resultsView === "loading"
                        itemCount: loading ? 12 : root.genresState.cards.length
                        delegate: Component {
                            GenresPoster {
                                required property int index
                                card: root.genresState.cards[index] ?? ({})
                                size: KxPosterSize.Desktop
                                onTap: root.genresState.openTitle(card.alias)
                            }
                        }
                    }
                    Item { width: 1; height: 22 }
                    KxPagination {
                        objectName: "genres-pagination"
                        width: main.width
                        page: root.genresState.page
                        totalPages: root.genresState.totalPages
                        enabled: !root.genresState.loading
                        onPageRequested: (target) => root.genresState.goToPage(target)
                    }
                }
                GenresRankingAside {
                    id: aside
                    x: content.asideBeside ? main.width + 24 : 0
                    y: content.asideBeside ? 0 : main.height + 24
                    width: content.asideBeside ? 340 : content.width
                    height: implicitHeight
                }
            }
        }
    }
}
