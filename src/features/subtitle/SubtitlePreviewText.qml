import QtQuick
import Korvanta

// The sample line at the bottom of the area: bold, in the style's font (the app's font
// when the machine lacks it), size and colour, with an outline drawn as 16 offset copies
// in the outline colour, or on a black box. Over a subtitle that cannot be restyled, a
// small note says the episode's own subtitles may differ.
Item {
    id: root

    property int layout: FormFactor.layout
    property SubtitlePreviewState previewState: null

    enabled: false
    Accessible.ignored: true

    Column {
        id: column
        visible: root.previewState !== null && root.previewState.textShown
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.horizontalCenterOffset: root.previewState ? root.previewState.dx : 0
        anchors.bottom: parent.bottom
        anchors.bottomMargin: root.previewState ? root.previewState.columnBottom : 0
        width: Math.max(0, parent.width - 48)
        spacing: 6

        KxText {
            objectName: "subtitle-preview-original-note"
            visible: root.previewState !== null && root.previewState.showOriginalNote
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.previewState ? root.previewState.originalNote : ""
            style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
            color: Theme.textLight
            Accessible.ignored: true
        }

        Rectangle {
            id: box
            objectName: "subtitle-preview-box"
            readonly property real padding: root.previewState ? root.previewState.boxPadding : 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, line.implicitWidth + 2 * padding)
            height: line.height + 2 * padding
            color: root.previewState && root.previewState.hasBox
                   ? Qt.rgba(0, 0, 0, root.previewState.boxOpacity) : "transparent"

            // The outline: copies of the line in the outline colour, under it.
            Repeater {
                objectName: "subtitle-preview-shadows"
                model: root.previewState ? root.previewState.shadowOffsets : []
                Text {
                    required property var modelData
                    x: line.x + modelData.x
                    y: line.y + modelData.y
                    width: line.width
                    text: line.text
                    font: line.font
                    color: root.previewState.outlineColor
                    horizontalAlignment: line.horizontalAlignment
                    wrapMode: line.wrapMode
                    textFormat: Text.PlainText
                    Accessible.ignored: true
                }
            }

            Text {
                id: line
                objectName: "subtitle-preview"
                x: box.padding
                y: box.padding
                width: box.width - 2 * box.padding
                text: root.previewState ? root.previewState.sampleText : ""
                font.family: root.previewState ? root.previewState.fontFamily : Theme.fontFamily
                font.pixelSize: Math.max(1, root.previewState ? root.previewState.fontSize : 1)
                font.bold: true
                color: root.previewState ? root.previewState.textColor : "white"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
                Accessible.ignored: true
            }
        }
    }
}
