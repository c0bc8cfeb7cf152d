import QtQuick
import Korvanta

// A matching story: a book tile, the title and its meta line; one button to the screen
// reader, the gold ring while it has keyboard focus.
KxTvFocusable {
    id: root

    required property var story
    signal open()

    objectName: "search-story-" + story.slug
    implicitHeight: Math.max(56, textColumn.implicitHeight + 20)
    ringRadius: 12
    ringWidth: 3
    ringGap: 2
    semanticsLabel: story.label
    // The meta line drawn under the title.
    Accessible.description: story.meta
    onActivate: root.open()

    Rectangle {
        radius: 12
        color: Theme.surface

        Rectangle {
            id: bookTile
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            radius: 8
            color: Theme.goldContainer
            KxIcon {
                anchors.centerIn: parent
                svg: KxIcons.book
                size: 20
                color: Theme.gold
            }
        }
        Column {
            id: textColumn
            x: bookTile.x + bookTile.width + 12
            width: parent.width - x - 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            KxText {
                objectName: "search-story-title"
                width: parent.width
                style: KxTextStyles.sized(KxTextStyles.itemTitle, 14)
                font.weight: Font.Bold
                text: root.story.title
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            KxText {
                objectName: "search-story-meta"
                visible: root.story.meta !== ""
                width: parent.width
                style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
                text: root.story.meta
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }
}
