import QtQuick
import Korvanta

// The TV library: the reading history and the favourites as two chips over a grid of
// marks, each with its remove button.
FocusScope {
    id: root
    objectName: "tv-story-library-view"

    required property StoryLibraryState library
    readonly property var rows: library.tab === 0 ? library.historyRows : library.favoriteRows

    Component.onCompleted: library.open()

    TvStoryHeader {
        id: header
        x: 38
        y: 36
        width: parent.width - 76
        title: "Truyện của tôi"
        onBack: root.library.back()
        KxTvButton {
            objectName: "story-library-clear"
            visible: root.library.clearShown
            label: "Xóa lịch sử"
            Accessible.name: "Xóa lịch sử"
            onPressed: root.library.clearHistory()
        }
    }

    KxFocusGroup {
        id: tabs
        x: 38
        anchors.top: header.bottom
        anchors.topMargin: 14
        width: parent.width - 76
        height: tabRow.height
        Row {
            id: tabRow
            x: 10
            spacing: 10
            TvStoryChip {
                id: historyChip
                objectName: "story-library-tab-history"
                label: root.library.historyTabLabel
                selected: root.library.tab === 0
                onSelect: root.library.tab = 0
            }
            TvStoryChip {
                id: favoritesChip
                objectName: "story-library-tab-favorites"
                label: root.library.favoritesTabLabel
                selected: root.library.tab === 1
                onSelect: root.library.tab = 1
            }
        }
    }
    // Once both lists are read, an empty tab's chip takes the focus (again when a removal
    // empties the tab).
    KxTvFocusWhen { target: historyChip; area: root; when: root.library.tvChipFocus === 0 }
    KxTvFocusWhen { target: favoritesChip; area: root; when: root.library.tvChipFocus === 1 }

    Item {
        id: body
        x: 38
        anchors.top: tabs.bottom
        anchors.topMargin: 6
        anchors.bottom: parent.bottom
        width: parent.width - 76

        KxEmptyState {
            objectName: "story-library-empty"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 560)
            visible: root.rows.length === 0
            layout: FormFactor.Tv
            icon: KxIcons.book
            title: root.library.tab === 0 ? "Chưa đọc truyện nào" : "Chưa có truyện yêu thích"
            message: root.library.tab === 0 ? "Truyện bạn mở đọc sẽ hiện ở đây để đọc tiếp."
                                            : "Bấm \"Yêu thích\" ở trang truyện để lưu lại đây."
        }
        Loader {
            anchors.fill: parent
            // A fresh grid per tab.
            sourceComponent: root.rows.length > 0 ? (root.library.tab === 0 ? historyGrid : favoritesGrid) : null
        }
    }

    Component { id: historyGrid; TvStoryMarkGrid { tab: 0; rows: root.library.historyRows; library: root.library } }
    Component { id: favoritesGrid; TvStoryMarkGrid { tab: 1; rows: root.library.favoriteRows; library: root.library } }
}
