import QtQuick
import Korvanta

// A chapter of the story page's list: its label (bold gold with "Đang đọc" while being
// read), a speaker when it has audio, a thin rule under it. Tapping opens it.
StoryTap {
    id: root

    // An entry of StoryDetailState.entries of kind "chapter".
    required property var entry

    objectName: "chapter-" + entry.n
    radius: 8
    semanticLabel: entry.spoken
    implicitHeight: Math.max(48, label.implicitHeight + 20)

    Row {
        x: 4
        width: parent.width - 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        KxText {
            id: label
            width: parent.width - (reading.visible ? reading.width + 8 : 0) - (speaker.visible ? 26 : 0)
            anchors.verticalCenter: parent.verticalCenter
            text: root.entry.label
            style: StoryText.style(14, root.entry.reading ? Theme.gold : Theme.cream, 0,
                                   root.entry.reading ? Font.Bold : Font.Normal)
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        KxText {
            id: reading
            visible: root.entry.reading
            anchors.verticalCenter: parent.verticalCenter
            text: "Đang đọc"
            style: StoryText.style(11, Theme.gold, 0, Font.DemiBold)
        }
        KxIcon {
            id: speaker
            objectName: "chapter-audio-icon"
            visible: root.entry.hasAudio
            svg: KxIcons.signal
            size: 18
            color: Theme.gold
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: "#1E2A22" }
}
