import QtQuick
import Korvanta

// The stories matching the query above the title results: a header with their number
// and one row each; nothing at all when there are none.
Column {
    id: root
    objectName: "search-stories-section"

    required property SearchViewState searchState
    property real bottomGap: 0

    visible: searchState.storyRows.length > 0
    height: visible ? implicitHeight : 0
    spacing: 0

    KxText {
        objectName: "search-stories-header"
        style: KxTextStyles.sized(KxTextStyles.itemTitle, 16)
        font.weight: Font.Bold
        text: root.searchState.storiesHeader
    }
    Item { width: 1; height: 8 }
    Column {
        width: root.width
        spacing: 8
        Repeater {
            model: root.searchState.storyRows
            SearchStoryRow {
                required property var modelData
                width: root.width
                story: modelData
                onOpen: root.searchState.openStory(modelData.slug)
            }
        }
    }
    Item { width: 1; height: root.bottomGap }
}
