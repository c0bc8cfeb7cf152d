import QtQuick
import Korvanta

// One story of the home row: 148 by 176, a book mark, the title, the author and the
// chapter count with the audio badge; opens the story.
StoryTap {
    id: root

    required property var story
    property HomeViewState home: null

    objectName: "home-story-" + story.slug
    width: 148
    height: 176
    radius: 12
    semanticLabel: "Truyện " + story.title
    onTap: if (home) home.push(story.path)

    Rectangle {
        width: root.width
        height: root.height
        radius: 12
        color: Theme.surface
        border.color: Theme.line

        Column {
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 6

            KxIcon {
                svg: KxIcons.book
                size: 20
                color: Theme.gold
            }
            KxText {
                width: parent.width
                text: root.story.title
                style: KxTextStyles.itemTitle
                color: Theme.cream
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            KxText {
                width: parent.width
                visible: root.story.author !== ""
                text: root.story.author
                style: KxTextStyles.itemMeta
                color: Theme.textMuted
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Flow {
                width: parent.width
                spacing: 6
                KxText {
                    text: root.story.chapters
                    style: KxTextStyles.itemMeta
                    color: Theme.textMuted
                }
                StoryAudioBadge {
                    visible: root.story.audio
                }
            }
        }
    }
}
