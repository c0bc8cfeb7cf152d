import QtQuick
import Korvanta

// The TV reader's audio bar: with audio, an error line with its retry and the timeline
// (left and right seek by the step); then previous chapter, back 15 s, play or pause,
// forward 15 s and next chapter. Without audio only the chapter buttons.
Column {
    id: root
    objectName: "tv-reader-bar"

    property alias controller: bar.controller
    property bool hasAudio: false
    property bool hasPrev: false
    property bool hasNext: false
    readonly property TvReaderBarState barState: bar

    signal prev()
    signal next()

    spacing: 10

    TvReaderBarState { id: bar }

    Row {
        visible: root.hasAudio && bar.error !== ""
        width: parent.width
        spacing: 12
        KxIcon { svg: KxIcons.alert; size: 22; color: "#FF8A65"; anchors.verticalCenter: parent.verticalCenter }
        KxText {
            objectName: "story-audio-error"
            width: parent.width - 22 - retry.width - 24
            anchors.verticalCenter: parent.verticalCenter
            text: bar.error
            style: TvReaderControls.text(16, "#FF8A65")
            wrapMode: Text.Wrap
        }
        TvReaderButton {
            id: retry
            objectName: "story-audio-retry"
            anchors.verticalCenter: parent.verticalCenter
            boxHeight: 44
            icon: KxIcons.refresh
            label: "Thử lại"
            semanticLabel: "Thử lại phát audio"
            onTap: bar.retry()
        }
    }

    KxTvFocusable {
        id: timeline
        objectName: "tv-reader-timeline"
        visible: root.hasAudio
        width: parent.width
        height: 44
        ringRadius: 12
        focusScale: 1
        semanticsLabel: bar.timelineSpoken
        onActivate: if (!bar.loading) bar.togglePlay()
        // The arrows seek here while the length is known; otherwise they move focus.
        Keys.onPressed: (event) => { event.accepted = bar.timelineKey(event.key) }

        Row {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            spacing: 14
            KiemTimeline {
                id: sword
                width: parent.width - total.width - 14
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                played: bar.played
                buffered: 0
                animate: bar.playing
                hiltLabel: bar.positionLabel
                TapHandler {
                    enabled: bar.seekable
                    onTapped: point => bar.tapAt(point.position.x, sword.width)
                }
            }
            KxText {
                id: total
                anchors.verticalCenter: parent.verticalCenter
                text: bar.totalLabel
                style: TvReaderControls.text(16, "#A4AEA7")
            }
        }
    }

    Item {
        width: parent.width
        height: buttons.height * buttons.scale

        Row {
            id: buttons
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 14
            // Narrow screens get the row scaled down rather than cut.
            scale: Math.min(1, root.width / Math.max(1, implicitWidth))
            transformOrigin: Item.Top

            TvReaderButton {
                objectName: "tv-reader-prev"
                icon: KxIcons.back
                label: "Chương trước"
                active: root.hasPrev
                onTap: root.prev()
            }
            TvReaderButton {
                objectName: "tv-reader-back15"
                visible: root.hasAudio
                icon: StoryReaderIcons.rewind
                label: "15 giây"
                semanticLabel: "Tua lùi 15 giây"
                onTap: bar.skip(true)
            }
            TvReaderButton {
                objectName: "tv-reader-play"
                visible: root.hasAudio
                primary: true
                busy: bar.loading
                icon: bar.playing ? StoryReaderIcons.pause : KxIcons.play
                label: bar.playSpoken
                onTap: if (!bar.loading) bar.togglePlay()
            }
            TvReaderButton {
                objectName: "tv-reader-fwd15"
                visible: root.hasAudio
                icon: StoryReaderIcons.forward
                label: "15 giây"
                semanticLabel: "Tua tới 15 giây"
                onTap: bar.skip(false)
            }
            TvReaderButton {
                objectName: "tv-reader-next"
                icon: KxIcons.chevronRight
                label: "Chương sau"
                active: root.hasNext
                onTap: root.next()
            }
        }
    }
}
