import QtQuick
import Korvanta

// The desktop search page, centred and at most 1344 wide: title, field, chips, then the
// stories and a numbered grid of titles with its page bar, or the recent searches.
Rectangle {
    id: root
    objectName: "search-desktop-body"

    required property SearchViewState searchState

    color: Theme.background

    Item {
        id: page
        width: Math.min(root.width - 64, 1344)
        x: (root.width - width) / 2
        y: 20
        height: root.height - 20

        Column {
            id: top
            width: page.width
            spacing: 0

            KxText {
                objectName: "search-title"
                style: KxTextStyles.sized(KxTextStyles.pageHeading, 28)
                text: "Tìm kiếm"
            }
            Item { width: 1; height: 20 }
            SearchField {
                width: Math.min(parent.width, 640)
                minHeight: 48
                radius: 12
                searchState: root.searchState
            }
            Item { width: 1; height: 14 }
            SearchFilterChips {
                width: parent.width
                layout: FormFactor.Desktop
                searchState: root.searchState
            }
            Item { width: 1; height: 14 }
            SearchStoriesSection {
                visible: root.searchState.searchable && root.searchState.storyRows.length > 0
                width: parent.width
                bottomGap: 14
                searchState: root.searchState
            }
        }

        SearchRecentSection {
            visible: !root.searchState.searchable
            anchors.top: top.bottom
            width: Math.min(page.width, 640)
            searchState: root.searchState
        }

        Item {
            id: results
            visible: root.searchState.searchable
            clip: true
            anchors.top: top.bottom
            anchors.bottom: parent.bottom
            width: page.width

            SearchErrorView {
                visible: root.searchState.resultsView === "error"
                width: parent.width
                searchState: root.searchState
                onRetry: root.searchState.retryPage()
            }
            KxLoadingState {
                objectName: "search-loading"
                visible: root.searchState.resultsView === "loading"
                width: parent.width
                layout: FormFactor.Desktop
                variant: KxLoadingVariant.PosterGrid
                label: "Đang tải"
            }
            SearchNoResults {
                visible: root.searchState.resultsView === "empty"
                width: parent.width
                searchState: root.searchState
            }

            Flickable {
                id: list
                objectName: "search-results-list"
                visible: root.searchState.resultsView === "cards"
                anchors.fill: parent
                contentWidth: width
                contentHeight: content.height + 40
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                // Read afresh in the handlers: a binding on contentY may not have caught up yet.
        function remaining() { return Math.max(0, contentHeight - contentY - height) }
                onContentYChanged: root.searchState.scrolled(remaining())

                Connections {
                    target: root.searchState
                    function onScrollToTop() { if (list.visible) list.contentY = 0 }
                }

                Column {
                    id: content
                    width: list.width

                    KxText {
                        objectName: "search-count"
                        width: parent.width
                        style: KxTextStyles.itemMeta
                        text: root.searchState.countText
                        elide: Text.ElideRight
                        // Told each time it changes: what the search found.
                        KxAnnouncement { text: parent.text }
                    }
                    Item { width: 1; height: 14 }
                    KxMovieGrid {
                        objectName: "search-grid"
                        width: parent.width
                        height: contentHeight
                        minItemWidth: 150
                        gap: 16
                        rowSpacing: 20
                        extraHeight: KxPosterSize.textHeightFor(KxPosterSize.Desktop, true)
                        shrinkWrap: true
                        interactive: false
                        itemCount: root.searchState.cards.length
                        delegate: Component {
                            SearchResultPoster {
                                required property int index
                                card: root.searchState.cards[index] ?? ({})
                                size: KxPosterSize.Desktop
                                onTap: root.searchState.openTitle(card.alias)
                            }
                        }
                    }
                    Item { width: 1; height: 12; visible: root.searchState.failed }
                    SearchErrorView {
                        objectName: "search-page-error"
                        visible: root.searchState.failed
                        width: parent.width
                        height: 260
                        searchState: root.searchState
                        onRetry: root.searchState.retryPage()
                    }
                    Item { width: 1; height: 22; visible: root.searchState.pagerVisible }
                    SearchPager {
                        visible: root.searchState.pagerVisible
                        width: parent.width
                        buttons: root.searchState.pagerButtons
                        onPage: (target) => root.searchState.goToPage(target)
                    }
                }
            }
        }
    }
}
