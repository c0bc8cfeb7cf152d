import QtQuick
import Korvanta

// The phone genre page: top bar, then chips, selects, the count line and an endless
// 3-column grid that asks for the next page 400 before its end.
Item {
    id: root
    objectName: "genres-phone-view"

    required property GenresViewState genresState

    KxTopBar {
        id: topBar
        width: parent.width
        title: "Thể loại"
        onBack: root.genresState.back()
    }

    // The grid is the page's scroll view: chips, selects and the count line ride above the
    // cells as its header, so cells are built only as they scroll into view.
    Item {
        id: page
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true

        readonly property real gap: 12
        readonly property real innerWidth: Math.max(0, width - 32)
        readonly property var metrics: KxGridLayout.compute(3, 2 / 3, gap, 150,
            KxGridLayout.scaledExtraHeight(KxPosterSize.textHeightFor(KxPosterSize.Phone, true),
                                           KxTextStyles.textScale), innerWidth)
        readonly property bool gridShown: root.genresState.resultsView === "cards"
                                          || root.genresState.resultsView === "loading"
        readonly property bool skeletons: root.genresState.resultsView === "loading"

        GridView {
            id: scroll
            objectName: "genres-phone-scroll"
            KxReadingOrder { view: scroll }
            x: 16
            // One gap more than the columns take, so that exactly three cells fit a row.
            width: page.innerWidth + page.gap
            height: page.height
            bottomMargin: 24
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            cellWidth: page.metrics.itemWidth + page.gap
            cellHeight: page.metrics.itemHeight + 16
            model: !page.gridShown ? 0 : page.skeletons ? 12 : root.genresState.cards.length
            reuseItems: true
            onMovementStarted: Qt.inputMethod.hide()

            // The offset from the header's top and the farthest it can go.
            function check() {
                root.genresState.scrolled(contentY - originY,
                                          Math.max(0, contentHeight + topMargin + bottomMargin - height))
            }
            onContentYChanged: {
                offsetSeen = contentY - originY
                check()
            }
            onContentHeightChanged: check()
            onHeightChanged: check()

            // A header that grows (chips arriving) moves the origin, not the view: a page
            // still at its top stays at its top.
            property real offsetSeen: 0
            onOriginYChanged: {
                if (offsetSeen < 1)
                    positionViewAtBeginning()
            }

            header: Column {
                id: content
                width: page.innerWidth
                topPadding: 12
                bottomPadding: 12
                spacing: 12

                GenresChips {
                    width: content.width
                    genresState: root.genresState
                }
                Row {
                    id: selectRow
                    width: content.width
                    spacing: 8
                    Repeater {
                        id: selectRepeater
                        model: root.genresState.selects
                        GenresSelect {
                            required property var modelData
                            width: (selectRow.width - 8 * (selectRepeater.count - 1)) / Math.max(1, selectRepeater.count)
                            select: modelData
                            onChosen: (index) => root.genresState.choose(modelData.key, index)
                        }
                    }
                }
                KxText {
                    objectName: "count-text"
                    width: content.width
                    text: root.genresState.countText
                    color: Theme.textMuted
                    style: KxTextStyles.sized(KxTextStyles.itemMeta, 13)
                }
            }

            delegate: KxViewCell {
                objectName: "genres-grid-cell"
                width: page.metrics.itemWidth
                height: page.metrics.itemHeight
                component: page.skeletons ? placeholder : poster
                passIndex: !page.skeletons
                fill: true
                view: scroll
            }

            footer: Column {
                id: footer
                width: page.innerWidth
                spacing: 12

                KxEmptyState {
                    objectName: "genres-empty"
                    visible: root.genresState.resultsView === "empty"
                    width: footer.width
                    height: Math.max(280, scroll.height - (scroll.headerItem ? scroll.headerItem.height : 0))
                    layout: FormFactor.Phone
                    title: "Chưa có phim"
                    message: "Không có phim nào khớp bộ lọc này."
                }
                KxErrorState {
                    objectName: "genres-error"
                    visible: root.genresState.resultsView === "error"
                    width: footer.width
                    height: Math.max(280, scroll.height - (scroll.headerItem ? scroll.headerItem.height : 0))
                    layout: FormFactor.Phone
                    title: root.genresState.errorTitle
                    message: root.genresState.errorMessage
                    icon: root.genresState.errorNetwork ? KxIcons.wifiOff : ""
                    onRetry: root.genresState.retry()
                }
                KxSpinner {
                    objectName: "genres-more-spinner"
                    visible: root.genresState.loadingMore
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 24
                    height: 24
                }
                KxErrorState {
                    objectName: "genres-more-error"
                    visible: root.genresState.pageFailed
                    width: footer.width
                    height: 260
                    layout: FormFactor.Phone
                    title: root.genresState.errorTitle
                    message: root.genresState.errorMessage
                    icon: root.genresState.errorNetwork ? KxIcons.wifiOff : ""
                    onRetry: root.genresState.retry()
                }
            }
        }

        Component {
            id: poster
            GenresPoster {
                required property int index
                card: root.genresState.cards[index] ?? ({})
                size: KxPosterSize.Phone
                onTap: root.genresState.openTitle(card.alias)
            }
        }
        Component {
            id: placeholder
            Item {
                KxPosterSkeleton { width: parent.width }
            }
        }
    }
}
