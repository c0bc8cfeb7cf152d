import QtQuick
import Korvanta

// A leaderboard user's gear on TV: "Pháp bảo của …", one tile per item (the first takes
// the focus), each opening the item's picture and title, then "Đóng", which takes the
// focus when there is no gear.
TvShopDialogFrame {
    id: root
    objectName: "tv-shop-gear-popup"

    property string title: ""
    // Maps of "id", "title", "image".
    property var gear: []
    // What opens a tile's own dialog (openGearItem).
    property var opener: null

    semanticsLabel: title

    Column {
        objectName: "tv-shop-gear-dialog"
        width: parent.width
        spacing: 20

        Text {
            objectName: "tv-shop-gear-title"
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.cream
            font.family: Theme.fontFamily
            font.pixelSize: 30
            font.weight: Font.ExtraBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Flow {
            width: parent.width
            spacing: 16
            Repeater {
                model: root.gear
                delegate: KxTvFocusable {
                    id: tile
                    required property var modelData
                    required property int index
                    objectName: "tv-shop-gear-" + modelData.id
                    width: 150
                    height: tileColumn.implicitHeight + 20
                    focusScale: 1.05
                    ringRadius: 14
                    autofocus: index === 0
                    semanticsLabel: modelData.title
                    Accessible.name: modelData.title
                    onActivate: if (root.opener) root.opener.openGearItem(modelData.image, modelData.title, tile)
                    Rectangle {
                        anchors.fill: parent
                        radius: 14
                        color: tile.focused ? Theme.line : Theme.surfaceHigh
                    }
                    Column {
                        id: tileColumn
                        x: 10
                        y: 10
                        width: parent.width - 20
                        spacing: 8
                        KxNetworkImage {
                            width: parent.width
                            height: 100
                            url: tile.modelData.image
                            fit: KxBoxFit.Contain
                            drawnWidth: 200
                        }
                        Text {
                            width: parent.width
                            text: tile.modelData.title
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: Theme.gold
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                            font.weight: Font.Bold
                        }
                    }
                }
            }
        }
        KxTvButton {
            objectName: "tv-shop-gear-close"
            label: "Đóng"
            autofocus: root.gear.length === 0
            onPressed: root.answer(true)
        }
    }
}
