import QtQuick
import Korvanta

// The picture of the time under the pointer: only the cue's tile of the sprite is decoded
// and drawn, scaled to the preview's width, with the time on a chip below it.
Item {
    id: root
    property url image
    property int tileX: 0
    property int tileY: 0
    property int tileWidth: 160
    property int tileHeight: 90
    property string label: ""

    readonly property real boxHeight: tileHeight * width / Math.max(1, tileWidth)

    implicitWidth: 192
    implicitHeight: boxHeight + 6 + chip.height

    Rectangle {
        id: box
        objectName: "seek-preview"
        width: root.width
        height: root.boxHeight
        radius: 6
        color: "black"
        clip: true

        Image {
            objectName: "seek-preview-image"
            anchors.fill: parent
            source: root.image
            sourceClipRect: Qt.rect(root.tileX, root.tileY, root.tileWidth, root.tileHeight)
            fillMode: Image.Stretch
            asynchronous: true
            cache: true
        }
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.35)
        }
    }

    Rectangle {
        id: chip
        anchors.top: box.bottom
        anchors.topMargin: 6
        anchors.horizontalCenter: parent.horizontalCenter
        width: labelText.implicitWidth + 16
        height: labelText.implicitHeight + 6
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.7)
        Text {
            id: labelText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: root.label
            color: Theme.cream
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
}
