import QtQuick
import Korvanta

// A story of the catalogue: the favourite heart, title, author, chapter count with the
// audio badge, and a chevron. Tapping opens the story.
StoryTap {
    id: root

    // A row of StoryListState.rows.
    required property var row

    radius: 14
    semanticLabel: row.openLabel
    // The author, chapter count, audio and favourite it shows.
    Accessible.description: row.details
    implicitHeight: Math.max(84, content.implicitHeight + 24)

    Rectangle {
        objectName: "story-card-" + root.row.slug
        anchors.fill: parent
        radius: 14
        color: root.hovered ? "#1E2A22" : "#141C17"
        border.color: "#2A3A2F"
        border.width: 1

        Row {
            id: content
            x: 14
            width: parent.width - 28
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            KxIcon {
                visible: root.row.favorite
                svg: KxIcons.heart
                size: 18
                color: Theme.gold
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "Truyện yêu thích"
            }
            Column {
                width: content.width - (root.row.favorite ? 30 : 0) - 28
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
                    text: root.row.author
                    style: StoryText.style(13, Theme.textMuted)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    KxText { text: root.row.count; style: StoryText.style(12, Theme.textMuted) }
                    StoryAudioBadge { visible: root.row.hasAudio }
                }
            }
            KxIcon {
                svg: KxIcons.chevronRight
                size: 16
                color: Theme.textMuted
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
