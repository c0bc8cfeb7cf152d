import QtQuick
import Korvanta

// The selected category on TV, one row at a time, for a list that builds only the rows
// near its view (ShopCatalogView.Rows cuts them): a section's heading, or up to `columns`
// of its item tiles, then the gap to what follows. A tile opens the item's dialog; while
// its item is busy, a gold spinner stands in for its pill and it does not open. A reused
// row keeps its tiles, which take the new row's items.
Item {
    id: root

    required property TvShopViewState tvState
    property var row: ({})
    property int columns: 1
    property real tileWidth: 0
    // The item whose tile opened a dialog: a tile made for it anew (the answer's reload)
    // takes the focus back.
    property string reopened: ""
    signal opened(string itemId)
    signal revealed(Item item)
    readonly property string kind: row && row.kind ? row.kind : ""
    readonly property var items: row && row.items ? row.items : []
    readonly property string next: row && row.next ? row.next : ""
    // What a spare tile of a short row shows, hidden.
    readonly property var blank: ({ id: "", title: "", image: "", price: "", realm: "", label: "", action: "",
                                    enoughStone: true, enoughTuvi: true, busy: false })

    height: (kind === "heading" ? heading.height : tiles.height)
            + (next === "line" ? (kind === "heading" ? 14 : 18) : next === "section" ? 18 : 0)

    Text {
        id: heading
        visible: root.kind === "heading"
        text: root.kind === "heading" ? root.row.title : ""
        textFormat: Text.PlainText
        color: Theme.cream
        font.family: Theme.fontFamily
        font.pixelSize: 22
        font.weight: Font.Bold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Row {
        id: tiles
        visible: root.kind === "cards"
        spacing: 18
        Repeater {
            model: root.columns
            delegate: TvShopTile {
                id: tile
                required property int index
                readonly property bool used: root.kind === "cards" && index < root.items.length
                readonly property var entry: used ? root.items[index] : root.blank
                readonly property string itemId: entry.id
                readonly property bool warning: entry.action === "blocked" || entry.action === "needStone" || entry.action === "needTuvi"
                readonly property bool filled: entry.action === "login" || entry.action === "buy"
                visible: used
                objectName: "tv-shop-item-" + entry.id
                width: root.tileWidth
                height: 276
                opacity: entry.action === "owned" ? 0.75 : 1
                image: entry.image
                title: entry.title
                semanticsLabel: entry.title + ", " + entry.price + " linh thạch, " + entry.label
                Accessible.name: semanticsLabel
                onActivate: {
                    root.opened(entry.id)
                    root.tvState.openItem(entry.id, tile)
                }
                Component.onCompleted: if (used && itemId === root.reopened) Qt.callLater(() => tile.forceActiveFocus())
                onRevealed: item => root.revealed(item)
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: tile.entry.price + " linh thạch"
                    textFormat: Text.PlainText
                    color: tile.entry.enoughStone ? Theme.gold : Theme.coral
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    height: Math.max(implicitHeight, 20)
                    horizontalAlignment: Text.AlignHCenter
                    text: tile.entry.realm
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: tile.entry.enoughTuvi ? Theme.textLight : Theme.coral
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
                TvShopPill {
                    width: parent.width
                    label: tile.entry.label
                    busy: tile.entry.busy
                    fill: tile.filled ? Theme.gold : "transparent"
                    border: tile.filled ? Theme.gold : tile.warning ? Theme.coralDark : Theme.lineStrong
                    textColor: tile.filled ? Theme.inkOnGold : tile.warning ? Theme.coral : Theme.textFaint
                }
            }
        }
    }
}
