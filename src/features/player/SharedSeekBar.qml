import QtQuick
import Korvanta

// The inline player's seek bar: tap, drag and hover, with the time or thumbnail preview.
Item {
    id: seekBar
    required property SharedPlayerFrameState frameState
    x: 12
    width: parent.width - 24
    height: 40
    // The keyboard's and a screen reader's way along the timeline, 10 s a step; the
    // pointer has its own area over it.
    KxSlider {
        id: slider
        objectName: "shared-inline-slider"
        y: 10
        width: parent.width
        height: 20
        padding: 0
        from: 0
        to: seekBar.frameState.durationSec
        stepSize: 10
        current: seekBar.frameState.positionSec
        onPicked: value => seekBar.frameState.seekTo(value)
        Accessible.name: "Thanh tiến độ"
        Accessible.description: seekBar.frameState.timeText
        background: KiemTimeline {
            objectName: "shared-inline-timeline"
            width: slider.width
            height: slider.height
            played: seekBar.frameState.playedFraction
            buffered: seekBar.frameState.bufferedFraction
            // The bar is only drawn clear while its controls are hidden: a sword no one
            // sees must not repaint (each repaint would cost the window a frame between
            // the video's own).
            visible: seekBar.frameState.controlsVisible
            animate: seekBar.frameState.playing && visible
        }
        handle: null
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: 10
            color: "transparent"
            border.color: Theme.gold
            border.width: 3
            visible: slider.activeFocus
        }
    }
    MouseArea {
        objectName: "shared-inline-seekbar"
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        property bool dragging: false
        property real pressX: 0
        onPressed: mouse => { pressX = mouse.x; dragging = false }
        onPositionChanged: mouse => {
            if (pressed && !dragging && Math.abs(mouse.x - pressX) > 4) {
                dragging = true
                seekBar.frameState.seekDragStart(mouse.x, width)
            } else if (pressed && dragging) {
                seekBar.frameState.seekDragUpdate(mouse.x, width)
            } else if (!pressed) {
                seekBar.frameState.seekHover(mouse.x, width)
            }
        }
        onReleased: mouse => {
            if (dragging)
                seekBar.frameState.seekDragEnd()
            else
                seekBar.frameState.seekTap(mouse.x, width)
            dragging = false
        }
        onCanceled: { if (dragging) seekBar.frameState.seekDragCancel(); dragging = false }
        onExited: seekBar.frameState.seekLeave()
    }
    // The preview: a time label, or the thumbnail when the track has one.
    Rectangle {
        visible: seekBar.frameState.seekPreview.visible === true && seekBar.frameState.seekPreview.thumb !== true
        enabled: false
        x: seekBar.frameState.seekPreview.left || 0
        y: parent.height - 32 - height
        width: 56
        height: 24
        radius: 5
        color: "#e6111111"
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: seekBar.frameState.seekPreview.label || ""
            font.family: "BeVietnamPro"
            font.pixelSize: 12
            color: Theme.cream
        }
    }
    SeekPreviewThumb {
        visible: seekBar.frameState.seekPreview.visible === true && seekBar.frameState.seekPreview.thumb === true
        enabled: false
        width: 144
        x: seekBar.frameState.seekPreview.left || 0
        y: parent.height - 32 - height
        image: seekBar.frameState.seekPreview.image || ""
        tileX: seekBar.frameState.seekPreview.tileX || 0
        tileY: seekBar.frameState.seekPreview.tileY || 0
        tileWidth: seekBar.frameState.seekPreview.tileWidth || 160
        tileHeight: seekBar.frameState.seekPreview.tileHeight || 90
        label: seekBar.frameState.seekPreview.label || ""
    }
}
