import QtQuick
import Korvanta

// The title's pictures in a horizontal list built as it scrolls: posters at 2:3, banners
// at 16:9, others at 3:2, each badged by kind and numbered; activating one emits `open`
// with its index.
ListView {
    id: root

    property var images: []
    property real itemHeight: 96
    property real posterWidth: 64
    property real bannerWidth: 171
    property real otherWidth: 144
    property real itemRadius: 10
    signal open(int index)

    objectName: "detail-gallery-strip"
    orientation: ListView.Horizontal
    implicitHeight: itemHeight + 4
    height: implicitHeight
    clip: true
    model: images

    delegate: DetailTappable {
        id: item
        required property int index
        required property var modelData
        readonly property real itemWidth: modelData.kind === "poster" ? root.posterWidth
                                          : modelData.kind === "banner" ? root.bannerWidth : root.otherWidth
        objectName: "detail-gallery-item-" + index
        width: itemWidth
        height: root.itemHeight
        radius: root.itemRadius
        semanticLabel: modelData.label
        onActivated: root.open(index)

        Item {
            KxNetworkImage {
                anchors.fill: parent
                url: item.modelData.url
                drawnWidth: item.itemWidth
                radius: root.itemRadius
            }
            Rectangle {
                x: 6
                y: 6
                visible: item.modelData.badge !== ""
                width: badge.implicitWidth + 10
                height: badge.implicitHeight + 4
                radius: 5
                color: Qt.rgba(0, 0, 0, 0.7)
                Text {
                    id: badge
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: item.modelData.badge
                    color: Theme.gold
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    font.weight: 700
                }
            }
            Text {
                textFormat: Text.PlainText
                x: 8
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 6
                text: item.modelData.ordinal
                color: Theme.textLight
                opacity: 0.8
                style: Text.Raised
                styleColor: Qt.rgba(0, 0, 0, 0.6)
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: 600
            }
        }
    }
    spacing: 10
}
