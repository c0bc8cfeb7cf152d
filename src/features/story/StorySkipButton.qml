import QtQuick
import Korvanta

// Back or forward 15 seconds: a circular arrow with a small "15" over it.
StoryTap {
    id: root

    property bool back: true
    property StoryAudioBarState bar: null

    objectName: back ? "story-audio-back15" : "story-audio-fwd15"
    width: 44
    height: 44
    radius: 22
    semanticLabel: back ? "Tua lùi 15 giây" : "Tua tới 15 giây"
    onTap: if (bar) bar.skip(root.back)

    KxIcon {
        anchors.centerIn: parent
        svg: root.back ? StoryReaderIcons.rewind : StoryReaderIcons.forward
        size: 28
        color: Theme.cream
    }
    KxText {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 1
        text: "15"
        style: StoryText.style(9, Theme.cream, 0, Font.Bold)
    }
}
