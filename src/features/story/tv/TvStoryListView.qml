import QtQuick
import Korvanta

// The TV story catalogue: header with the total, the author chips, then the cards in
// three columns; cards near the end bring the next page.
FocusScope {
    id: root
    objectName: "tv-story-list-view"

    required property StoryListState stories

    Component.onCompleted: stories.open()

    TvStoryHeader {
        id: header
        x: 38
        y: 36
        width: parent.width - 76
        title: "Truyện"
        subtitle: root.stories.countText
        backAutofocus: root.stories.tvBackFocus
        onBack: root.stories.back()
        KxTvButton {
            objectName: "tv-story-more-retry"
            visible: root.stories.endRow === "moreError"
            label: "Tải thêm lại"
            Accessible.name: "Tải thêm lại"
            onPressed: root.stories.retry()
        }
        KxTvButton {
            objectName: "story-open-library"
            icon: KxIcons.book
            label: "Truyện của tôi"
            Accessible.name: "Truyện của tôi"
            onPressed: root.stories.openLibrary()
        }
    }

    KxFocusGroup {
        id: authors
        objectName: "tv-story-authors"
        visible: root.stories.filterShown
        x: 38
        anchors.top: header.bottom
        anchors.topMargin: visible ? 14 : 0
        width: parent.width - 76
        height: visible ? 58 : 0
        ListView {
            anchors.fill: parent
            orientation: ListView.Horizontal
            leftMargin: 10
            rightMargin: 10
            spacing: 10
            // Chips beyond the page's margin are scrolled to, not drawn to the edge; the
            // margins leave the focus ring room.
            clip: true
            model: root.stories.authorRows
            delegate: TvStoryChip {
                required property var modelData
                required property int index
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                objectName: index === 0 ? "story-author-all" : "story-author-" + modelData.slug
                label: index === 0 ? modelData.name : modelData.name + " (" + modelData.count.replace(" truyện", "") + ")"
                selected: modelData.selected
                onSelect: root.stories.pickAuthor(modelData.slug)
                onFocusedChanged: if (focused) ListView.view.positionViewAtIndex(index, ListView.Contain)
            }
        }
    }

    Item {
        id: body
        x: 38
        anchors.top: authors.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width - 76

        Grid {
            objectName: "tv-story-skeleton"
            visible: root.stories.bodyView === "skeleton"
            x: 10
            y: 10
            columns: 3
            rowSpacing: 18
            columnSpacing: 20
            Repeater {
                model: 9
                KxSkeleton { width: (body.width - 60) / 3; height: 124; radius: 14 }
            }
        }
        StoryErrorView {
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 560)
            visible: root.stories.bodyView === "error"
            layout: FormFactor.Tv
            // "Quay lại" takes the first focus.
            retryAutofocus: false
            texts: root.stories.errorTexts
            onRetry: root.stories.retry()
        }
        KxEmptyState {
            objectName: "story-empty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 560)
            visible: root.stories.bodyView === "empty"
            layout: FormFactor.Tv
            title: "Không có truyện phù hợp"
            message: "Thử chọn tác giả khác."
        }
        GridView {
            id: grid
            objectName: "tv-story-grid"
            // No current item: it would hold the view's focus and keep the first card's
            // first focus from landing.
            currentIndex: -1
            anchors.fill: parent
            visible: root.stories.bodyView === "list"
            leftMargin: 10
            rightMargin: 10
            topMargin: 10
            bottomMargin: 40
            // Cards scrolled up go under the author chips, not over them.
            clip: true
            cellWidth: (width - 20) / 3
            cellHeight: 124 + 18
            readonly property var rows: root.stories.rows
            // A count, so a further page adds cards and those built (and the focus on
            // one of them) stay.
            model: TvCellCountModel { count: root.stories.bodyView === "list" ? grid.rows.length : 0 }
            delegate: Item {
                id: cell
                required property int index
                readonly property var modelData: grid.rows[index] || ({})
                width: grid.cellWidth
                height: grid.cellHeight
                TvStoryCard {
                    objectName: "tv-story-card-" + cell.modelData.slug
                    width: cell.index % 3 === 2 ? parent.width : parent.width - 20
                    height: 124
                    row: cell.modelData
                    autofocus: cell.index === 0
                    onSelect: root.stories.openStory(cell.modelData.slug)
                    onFocusedChanged: if (focused) grid.positionViewAtIndex(cell.index, GridView.Contain)
                }
                Component.onCompleted: root.stories.tvCardBuilt(index)
            }
        }
    }
}
