import QtQuick
import Korvanta

// A story of the TV catalogue: the favourite heart, title, author, chapter count and the
// audio badge on a panel that lightens while focused.
KxTvFocusable {
    id: root

    signal select()

    required property var row

    actionSignal: "select"
    onActivate: select()
    ringRadius: 14
    ringWidth: 3
    ringGap: 2
    focusScale: 1
    semanticsLabel: "Truyện " + row.title
    // The author, chapter count, audio and favourite it shows.
    Accessible.description: row.details || ""

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: root.focused ? "#1E2A22" : "#141C17"
        Row {
            x: 18
            width: parent.width - 36
            height: parent.height
            spacing: 10
            KxIcon {
                visible: root.row.favorite
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.heart
                size: 20
                color: Theme.gold
                Accessible.role: Accessible.Graphic
                Accessible.name: "Truyện yêu thích"
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (root.row.favorite ? 30 : 0)
                spacing: 4
                KxText {
                    width: parent.width
                    text: root.row.title
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    style: StoryText.tv(18, Theme.cream, 1.25, Font.Bold)
                }
                KxText {
                    width: parent.width
                    visible: root.row.author !== ""
                    text: root.row.author
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    style: StoryText.tv(16, Theme.textMuted)
                }
                Row {
                    spacing: 10
                    KxText { text: root.row.count; style: StoryText.tv(16, Theme.textMuted); anchors.verticalCenter: parent.verticalCenter }
                    TvStoryAudioBadge { visible: root.row.hasAudio; anchors.verticalCenter: parent.verticalCenter }
                }
            }
        }
    }
}
