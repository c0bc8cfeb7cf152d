import QtQuick
import Korvanta

// The phone search page: title, field, filter chips, then either the stories and the
// title results in one scrolling column, or the recent searches.
Rectangle {
    id: root
    objectName: "search-phone-body"

    required property SearchViewState searchState

    color: Theme.background

    // Puts the keyboard focus in the search field.
    function focusField() { field.input.forceActiveFocus() }

    Column {
        id: top
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        KxText {
            objectName: "search-title"
            style: KxTextStyles.pageHeading
            text: "Tìm kiếm"
        }
        SearchField {
            id: field
            width: parent.width
            searchState: root.searchState
        }
        SearchFilterChips {
            width: parent.width
            searchState: root.searchState
        }
    }

    Flickable {
        id: list
        objectName: "search-results-list"
        anchors.top: top.bottom
        anchors.topMargin: 12
        anchors.bottom: parent.bottom
        width: root.width
        contentWidth: width
        contentHeight: content.height + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Read afresh in the handlers: a binding on contentY may not have caught up yet.
        function remaining() { return Math.max(0, contentHeight - contentY - height) }
        // Heights are read once the layout has settled: midway the column can be as short
        // as the rows laid out so far, which is no reason to ask for the next page.
        function heightsSettled() { root.searchState.heightsChanged(remaining()) }
        onContentYChanged: root.searchState.scrolled(remaining())
        onContentHeightChanged: Qt.callLater(heightsSettled)
        onHeightChanged: Qt.callLater(heightsSettled)
        onMovementStarted: Qt.inputMethod.hide()

        Column {
            id: content
            x: 16
            width: list.width - 32
            spacing: 12

            SearchRecentSection {
                visible: !root.searchState.searchable
                width: parent.width
                searchState: root.searchState
            }

            SearchStoriesSection {
                visible: root.searchState.searchable && root.searchState.storyRows.length > 0
                width: parent.width
                searchState: root.searchState
            }

            SearchErrorView {
                visible: root.searchState.resultsView === "error"
                width: parent.width
                searchState: root.searchState
                onRetry: root.searchState.retry()
            }
            KxLoadingState {
                objectName: "search-loading"
                visible: root.searchState.resultsView === "loading"
                width: parent.width
                variant: KxLoadingVariant.PosterGrid
                label: "Đang tải"
            }
            SearchNoResults {
                visible: root.searchState.resultsView === "empty"
                width: parent.width
                searchState: root.searchState
            }

            Column {
                objectName: "search-phone-results"
                visible: root.searchState.resultsView === "cards"
                width: parent.width
                spacing: 10

                KxText {
                    objectName: "search-count"
                    width: parent.width
                    style: KxTextStyles.itemMeta
                    text: root.searchState.countText
                    elide: Text.ElideRight
                    // Told each time it changes: what the search found.
                    KxAnnouncement { text: parent.text }
                }
                KxMovieGrid {
                    id: grid
                    objectName: "search-grid"
                    width: parent.width
                    height: contentHeight
                    columns: 3
                    gap: 10
                    rowSpacing: 14
                    extraHeight: KxPosterSize.textHeightFor(KxPosterSize.Phone, true)
                    shrinkWrap: true
                    interactive: false
                    itemCount: root.searchState.cards.length
                    delegate: Component {
                        SearchResultPoster {
                            required property int index
                            card: root.searchState.cards[index] ?? ({})
                            size: KxPosterSize.Phone
                            onTap: root.searchState.openTitle(card.alias)
                        }
                    }
                }
                KxSpinner {
                    objectName: "search-more-spinner"
                    visible: root.searchState.loadingMore
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 22
                    semanticsLabel: "Đang tải"
                }
                KxTextButton {
                    objectName: "search-more-retry"
                    visible: root.searchState.failed
                    anchors.horizontalCenter: parent.horizontalCenter
                    label: "Không tải thêm được. Thử lại"
                    onPressed: root.searchState.retry()
                }
            }
        }
    }
}
