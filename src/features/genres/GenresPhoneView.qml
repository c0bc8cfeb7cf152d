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

    Flickable {
        id: scroll
        objectName: "genres-phone-scroll"
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: content.height + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        function check() { root.genresState.scrolled(contentY, Math.max(0, contentHeight - height)) }
        onContentYChanged: check()
        onContentHeightChanged: check()
        onHeightChanged: check()

        Column {
            id: content
            x: 16
            y: 12
            width: scroll.width - 32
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
            KxEmptyState {
                objectName: "genres-empty"
                visible: root.genresState.resultsView === "empty"
                width: content.width
                height: Math.max(280, scroll.height - y)
                layout: FormFactor.Phone
                title: "Chưa có phim"
                message: "Không có phim nào khớp bộ lọc này."
            }
            KxErrorState {
                objectName: "genres-error"
                visible: root.genresState.resultsView === "error"
                width: content.width
                height: Math.max(280, scroll.height - y)
                layout: FormFactor.Phone
                title: root.genresState.errorTitle
                message: root.genresState.errorMessage
                icon: root.genresState.errorNetwork ? KxIcons.wifiOff : ""
                onRetry: root.genresState.retry()
            }
            KxMovieGrid {
                objectName: "genres-grid"
                visible: root.genresState.resultsView === "cards" || root.genresState.resultsView === "loading"
                width: content.width
                height: contentHeight
                columns: 3
                gap: 12
                rowSpacing: 16
                extraHeight: KxPosterSize.textHeightFor(KxPosterSize.Phone, true)
                shrinkWrap: true
                interactive: false
                loading: root.genresState.resultsView === "loading"
                itemCount: loading ? 12 : root.genresState.cards.length
                delegate: Component {
                    GenresPoster {
                        required property int index
                        card: root.genresState.cards[index] ?? ({})
                        size: KxPosterSize.Phone
                        onTap: root.genresState.openTitle(card.alias)
                    }
                }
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
                width: content.width
                height: 260
                layout: FormFactor.Phone
                title: root.genresState.errorTitle
                message: root.genresState.errorMessage
                icon: root.genresState.errorNetwork ? KxIcons.wifiOff : ""
                onRetry: root.genresState.retry()
            }
        }
    }
}
