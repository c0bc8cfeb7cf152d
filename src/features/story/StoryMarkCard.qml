import QtQuick
import Korvanta

// One entry of the story library: title, the chapter reached or the author, the chapter
// count and the audio badge, and a close button that removes it. Tapping opens the story.
StoryTap {
    id: root

    // A row of StoryLibraryState.historyRows or favoriteRows.
    required property var row
    signal remove()

    objectName: "story-mark-" + row.slug
    radius: 14
    semanticLabel: row.openLabel
    // The chapter reached (or the author), the chapter count and audio it shows.
    Accessible.description: row.details
    implicitHeight: Math.max(76, column.implicitHeight + 24)

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: root.hovered ? "#1E2A22" : "#141C17"
        border.color: "#2A3A2F"
        border.width: 1
    }
    Column {
        id: column
        x: 16
        width: parent.width - 16 - removeButton.width - 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        KxText {
            width: parent.width
            text: root.row.title
            style: StoryText.style(16, Theme.cream, 1.3, Font.Bold)
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        KxText {
            width: parent.width
            visible: text !== ""
            text: root.row.line
            style: StoryText.style(13, root.row.lineGold ? Theme.gold : Theme.textMuted)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Flow {
            width: parent.width
            spacing: 8
            visible: root.row.count !== "" || root.row.hasAudio
            KxText {
                visible: text !== ""
                text: root.row.count
                style: StoryText.style(12, Theme.textMuted)
            }
            StoryAudioBadge { visible: root.row.hasAudio }
        }
    }
    KxIconButton {
        id: removeButton
        objectName: "story-mark-remove-" + root.row.slug
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        icon: KxIcons.close
        label: root.row.removeLabel
        Accessible.name: root.row.removeLabel
        // Which story it takes away.
        Accessible.description: root.row.title
        onPressed: root.remove()
    }
}
