import QtQuick
import Korvanta

// The selected category on TV: each section's heading, then its item tiles in a grid of
// 3 to 5 columns. A tile opens the item's dialog; while its item is busy, a gold spinner
// stands in for its pill and it does not open.
Column {
    id: root
    objectName: "tv-shop-catalogue"

    required property TvShopViewState tvState
    readonly property int columns: tvState.gridColumns(width)
    readonly property real tileWidth: (width - (columns - 1) * 18) / columns
    signal revealed(Item item)
    // The item whose tile opened a dialog: its tile, made anew when the answer reloads
    // the shop, takes the focus back.
    property string reopened: ""

    spacing: 18

    KxEmptyState {
        visible: root.tvState.sections.length === 0
        width: root.width
        layout: FormFactor.Tv
        title: "Chưa có vật phẩm nào"
    }
    Repeater {
        model: root.tvState.sections
        delegate: Column {
            required property var modelData
            width: root.width
            spacing: 14
            Text {
                visible: modelData.title !== ""
                text: modelData.title
                textFormat: Text.PlainText
                color: Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Flow {
                width: parent.width
                spacing: 18
                Repeater {
                    model: modelData.items
                    delegate: TvShopTile {
                        id: tile
                        required property var modelData
                        readonly property bool warning: modelData.action === "blocked" || modelData.action === "needStone" || modelData.action === "needTuvi"
                        readonly property bool filled: modelData.action === "login" || modelData.action === "buy"
                        objectName: "tv-shop-item-" + modelData.id
                        width: root.tileWidth
                        height: 276
                        opacity: modelData.action === "owned" ? 0.75 : 1
                        image: modelData.image
                        title: modelData.title
                        semanticsLabel: modelData.title + ", " + modelData.price + " linh thạch, " + modelData.label
                        Accessible.name: semanticsLabel
                        onActivate: {
                            root.reopened = modelData.id
                            root.tvState.openItem(modelData.id, tile)
                        }
                        Component.onCompleted: if (modelData.id === root.reopened) Qt.callLater(() => tile.forceActiveFocus())
                        onRevealed: item => root.revealed(item)
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: tile.modelData.price + " linh thạch"
                            textFormat: Text.PlainText
                            color: tile.modelData.enoughStone ? Theme.gold : Theme.coral
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                        Text {
                            width: parent.width
                            height: Math.max(implicitHeight, 20)
                            horizontalAlignment: Text.AlignHCenter
                            text: tile.modelData.realm
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: tile.modelData.enoughTuvi ? Theme.textLight : Theme.coral
                            font.family: Theme.fontFamily
                            font.pixelSize: 15
                        }
                        TvShopPill {
                            width: parent.width
                            label: tile.modelData.label
                            busy: tile.modelData.busy
                            fill: tile.filled ? Theme.gold : "transparent"
                            border: tile.filled ? Theme.gold : tile.warning ? Theme.coralDark : Theme.lineStrong
                            textColor: tile.filled ? Theme.inkOnGold : tile.warning ? Theme.coral : Theme.textFaint
                        }
                    }
                }
            }
        }
    }
}
