import QtQuick
import Korvanta

// One tab's marks on TV in two columns: the mark panel opens the story page, the close
// button beside it removes the mark.
GridView {
    id: grid

    required property int tab
    required property var rows
    required property StoryLibraryState library

    objectName: "tv-story-marks-" + tab
    // No current item: it would hold the view's focus and keep the first mark's first
    // focus from landing.
    currentIndex: -1
    leftMargin: 10
    rightMargin: 10
    topMargin: 10
    bottomMargin: 40
    clip: false
    cellWidth: (width - 20) / 2
    cellHeight: 112 + 16
    model: rows
    delegate: Item {
        id: cell
        required property var modelData
        required property int index
        width: grid.cellWidth
        height: grid.cellHeight
        KxTvFocusable {
            id: mark
            objectName: "story-mark-" + cell.modelData.slug
            width: (cell.index % 2 === 1 ? cell.width : cell.width - 20) - remove.width - 10
            height: 112
            autofocus: cell.index === 0
            ringRadius: 14
            ringWidth: 3
            ringGap: 2
            focusScale: 1
            semanticsLabel: cell.modelData.openLabel
            // The chapter reached (or the author), the chapter count and audio it shows.
            Accessible.description: cell.modelData.details || ""
            onActivate: grid.library.openStory(cell.modelData.slug)
            onFocusedChanged: if (focused) grid.positionViewAtIndex(cell.index, GridView.Contain)
            Rectangle {
                anchors.fill: parent
                radius: 14
                color: mark.focused ? "#1E2A22" : "#141C17"
                Column {
                    x: 18
                    width: parent.width - 36
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    KxText {
                        width: parent.width
                        text: cell.modelData.title
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        style: StoryText.tv(18, Theme.cream, 1.25, Font.Bold)
                    }
                    KxText {
                        width: parent.width
                        visible: cell.modelData.line !== ""
                        text: cell.modelData.line
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        style: StoryText.tv(16, cell.modelData.lineGold ? Theme.gold : Theme.textMuted)
                    }
                    Row {
                        spacing: 10
                        KxText {
                            visible: cell.modelData.count !== ""
                            text: cell.modelData.count
                            style: StoryText.tv(16, Theme.textMuted)
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        TvStoryAudioBadge { visible: cell.modelData.hasAudio; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }
        }
        KxTvButton {
            id: remove
            objectName: "story-mark-remove-" + cell.modelData.slug
            anchors.left: mark.right
            anchors.leftMargin: 10
            y: (112 - height) / 2
            icon: KxIcons.close
            semanticsLabel: cell.modelData.tvRemoveLabel
            Accessible.name: cell.modelData.tvRemoveLabel
            onPressed: grid.tab === 0 ? grid.library.removeHistory(cell.modelData.slug) : grid.library.removeFavorite(cell.modelData.slug)
        }
    }
}
