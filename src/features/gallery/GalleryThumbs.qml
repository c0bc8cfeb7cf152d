import QtQuick
import Korvanta

// The strip of thumbnails: h high, width by kind, the current one with a gold border.
// Centred when narrower than the screen; the current one scrolls to the middle.
Item {
    id: root

    required property MovieGalleryState gallery
    property real thumbHeight: 52
    property real gap: 6

    function widthOf(kind) {
        return kind === "poster" ? thumbHeight * 2 / 3 : kind === "banner" ? thumbHeight * 16 / 9 : thumbHeight * 1.5
    }

    implicitHeight: thumbHeight

    ListView {
        id: strip
        objectName: "gallery-thumbs"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(contentWidth, root.width)
        height: root.thumbHeight
        orientation: ListView.Horizontal
        spacing: root.gap
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.gallery.items

        NumberAnimation {
            id: scroll
            target: strip
            property: "contentX"
            duration: 180
            easing.type: Easing.OutCubic
        }

        function reveal() {
            const item = itemAtIndex(root.gallery.index)
            if (!item)
                return
            const maxX = Math.max(originX, originX + contentWidth - width)
            scroll.stop()
            scroll.from = contentX
            scroll.to = Math.max(originX, Math.min(maxX, item.x + item.width / 2 - width / 2))
            scroll.start()
        }
        Connections {
            target: root.gallery
            function onIndexChanged() { Qt.callLater(strip.reveal) }
        }

        delegate: KxTvFocusable {
            id: thumb
            required property int index
            required property var modelData
            readonly property bool current: index === root.gallery.index
            objectName: "gallery-thumb-" + index
            width: root.widthOf(modelData.kind)
            height: root.thumbHeight
            actionSignal: "pressed"
            autofocus: false
            showRing: false
            semanticsLabel: modelData.thumbLabel
            signal pressed()
            onActivate: pressed()
            onPressed: root.gallery.goTo(index)

            Rectangle {
                width: thumb.width
                height: thumb.height
                radius: 8
                color: "#1c1f1d"
                KxNetworkImage {
                    anchors.fill: parent
                    url: thumb.modelData.url
                    fit: KxBoxFit.Cover
                    drawnWidth: thumb.width * 2
                    radius: 8
                }
                KxText {
                    x: 6
                    y: parent.height - height - 3
                    text: thumb.index + 1
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    color: Theme.cream
                    Accessible.ignored: true
                    Rectangle { z: -1; anchors.fill: parent; anchors.margins: -2; radius: 3; color: Qt.rgba(0, 0, 0, 0.55) }
                }
                Rectangle {
                    objectName: "gallery-thumb-border"
                    anchors.fill: parent
                    visible: thumb.current
                    radius: 8
                    color: "transparent"
                    border.color: Theme.gold
                    border.width: 3
                }
            }
        }
    }
}
