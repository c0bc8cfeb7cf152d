import QtQuick
import Korvanta

// One episode of the TV title page's grid: the 16:9 thumbnail (the focusable, with the
// ring around it only) with its frame-rate, offline and progress marks, and the title
// line under it. OK plays the episode.
Item {
    id: root

    property var cell: ({})
    property real thumbHeight: width * 9 / 16
    signal play()
    readonly property Item focusable: thumb

    KxTvFocusable {
        id: thumb
        objectName: "tv-ep-" + root.cell.episodeId
        width: root.width
        height: root.thumbHeight
        focusScale: 1
        ringRadius: 10
        semanticsLabel: root.cell.spoken
        onActivate: root.play()

        Rectangle {
            width: thumb.width
            height: thumb.height
            radius: 10
            color: Theme.surfaceHigh
            clip: true

            KxNetworkImage {
                anchors.fill: parent
                visible: root.cell.image !== ""
                url: root.cell.image
                drawnWidth: width
                radius: 10
            }
            Rectangle {
                objectName: "tv-ep-fps"
                visible: root.cell.fps !== ""
                x: 6; y: 6
                width: fpsText.implicitWidth + 12
                height: fpsText.implicitHeight + 4
                radius: 5
                color: "#b3000000"
                KxText {
                    id: fpsText
                    anchors.centerIn: parent
                    text: root.cell.fps
                    color: Theme.gold
                    font.pixelSize: 12
                    font.weight: 700
                }
            }
            Rectangle {
                objectName: "tv-ep-download"
                visible: root.cell.download !== ""
                anchors.right: parent.right
                anchors.rightMargin: 6
                y: 6
                width: downloadText.implicitWidth + 12
                height: downloadText.implicitHeight + 4
                radius: 5
                color: "#b3000000"
                EpisodeDownloadLabel {
                    id: downloadText
                    anchors.centerIn: parent
                    text: root.cell.download
                    color: root.cell.downloadColor
                }
            }
            Rectangle {
                objectName: "tv-ep-progress"
                visible: root.cell.progress > 0
                anchors.bottom: parent.bottom
                height: 4
                width: parent.width * Math.min(1, root.cell.progress)
                color: Theme.gold
            }
        }
    }
    KxText {
        objectName: "tv-ep-title"
        y: root.thumbHeight + 6
        width: root.width
        height: 21
        text: root.cell.title
        color: thumb.focused ? Theme.cream : Theme.textLight
        font.pixelSize: 15
        font.weight: thumb.focused ? 700 : 500
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.ignored: true
    }
}
