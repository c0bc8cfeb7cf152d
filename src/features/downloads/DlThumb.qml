import QtQuick
import Korvanta

// A download record's picture, 96 × 54 with rounded corners: its meta "thumb", else its
// meta "poster", covering the box over a dark backdrop (the backdrop alone without
// either). `item` is the record (an OfflineItem); with `showPlay` a dark veil and a
// play icon lie over it.
Rectangle {
    id: root
    objectName: "dl-thumb"

    property var item
    property bool showPlay: false
    readonly property string url: DlThumbs.urlOf(root.item)

    implicitWidth: 96
    implicitHeight: 54
    radius: 8
    color: Theme.surfaceHigh
    clip: true

    KxNetworkImage {
        objectName: "dl-thumb-image"
        anchors.fill: parent
        visible: root.url !== ""
        url: root.url
        fit: KxBoxFit.Cover
        drawnWidth: root.width
        radius: root.radius
    }

    Rectangle {
        objectName: "dl-thumb-veil"
        anchors.fill: parent
        visible: root.showPlay
        radius: root.radius
        color: Qt.rgba(0, 0, 0, 0.45)

        KxIcon {
            anchors.centerIn: parent
            svg: KxIcons.play
            size: 22
            color: Theme.cream
        }
    }

    Accessible.ignored: true
}
