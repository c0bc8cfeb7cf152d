import QtQuick
import Korvanta

// The inline player's seek bar: tap, drag and hover, with the time or thumbnail preview.
Item {
    id: seekBar
    required property SharedPlayerFrameState frameState
    x: 12
    width: parent.width - 24
    height: 40
    KiemTimeline {
        objectName: "shared-inline-timeline"
        y: 10
        width: parent.width
        height: 20
        played: seekBar.frameState.playedFraction
        buffered: seekBar.frameState.bufferedFraction
        animate: seekBar.frameState.playing && visible
        Accessible.role: Accessible.Slider
        Accessible.name: "Thanh tiến độ"
        Accessible.description: seekBar.frameState.timeText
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
