import QtQuick
import Korvanta

// The seek row: the timeline with its drag, hover and preview, and the duration.
Row {
    id: root
    required property WinPlayerScreenState screen
    // While the bar slides, the seek bar still draws.
    property bool sliding: false
    width: parent.width
    spacing: 14
    Item {
        id: seekRow
        width: parent.width - 14 - durationLabel.width
        height: 22
        // The keyboard's and a screen reader's way along the timeline, 10 s a step; the
        // pointer has its own area over it.
        KxSlider {
            id: seekSlider
            objectName: "seek-slider"
            anchors.fill: parent
            padding: 0
            // Hidden once the bar has slid out, so that the playing position
            // no longer redraws it (and the window) several times a second.
            visible: root.screen.controlsShown || root.sliding
            from: 0
            to: root.screen.durationSec
            stepSize: 10
            current: root.screen.positionSec
            onPicked: value => root.screen.seekTo(value)
            Accessible.name: "Thanh tiến độ"
            Accessible.description: root.screen.shownTimeText
            background: KiemTimeline {
                objectName: "seek-bar"
                width: seekSlider.width
                height: seekSlider.height
                played: root.screen.playedFraction
                buffered: root.screen.bufferedFraction
                animate: root.screen.overlayKind === "none" && root.screen.playing && seekSlider.visible
                hiltLabel: root.screen.shownTimeText
            }
            handle: null
            WinFocusMark { radius: 11 }
        }
        MouseArea {
            id: seekArea
            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
            property bool dragging: false
            property real pressX: 0
            onPressed: mouse => { pressX = mouse.x; dragging = false }
            onPositionChanged: mouse => {
                if (pressed && (dragging || Math.abs(mouse.x - pressX) > 4)) {
                    dragging = true
                    root.screen.seekDrag(mouse.x, width)
                } else if (!pressed) {
                    root.screen.seekHover(mouse.x, width)
                }
            }
            onReleased: mouse => {
                if (dragging)
                    root.screen.seekDragEnd()
                else
                    root.screen.seekTap(mouse.x, width)
                dragging = false
            }
            onExited: root.screen.seekLeave()
        }
        SeekPreviewThumb {
            objectName: "seek-preview-thumb"
            visible: root.screen.seekPreview.visible === true
            enabled: false
            width: 192
            x: root.screen.seekPreview.left || 0
            y: -height - 24 + seekRow.height
            image: root.screen.seekPreview.image || ""
            tileX: root.screen.seekPreview.tileX || 0
            tileY: root.screen.seekPreview.tileY || 0
            tileWidth: root.screen.seekPreview.tileWidth || 160
            tileHeight: root.screen.seekPreview.tileHeight || 90
            label: root.screen.seekPreview.label || ""
        }
    }
    Text {
        id: durationLabel
        objectName: "duration-text"
        anchors.verticalCenter: parent.verticalCenter
        text: root.screen.durationText
        font.family: "BeVietnamPro"
        font.pixelSize: 13
        color: Theme.textMuted
        textFormat: Text.PlainText
    }
}
