import QtQuick
import Korvanta

// The user's own items on TV: loading, the error with its retry, the empty bag, else a
// grid of tiles that say whether each is worn. A tile opens its dialog ("Tháo" or
// "Mặc"), unless an item is busy.
Column {
    id: root
    objectName: "tv-shop-inventory"

    required property TvShopViewState tvState
    required property ShopScreenState shopState
    readonly property string shown: shopState.inventoryView
    readonly property int columns: tvState.gridColumns(width)
    readonly property real tileWidth: (width - (columns - 1) * 18) / columns
    signal revealed(Item item)
    // The item whose tile opened a dialog: its tile, made anew when the answer reloads
    // the shop, takes the focus back.
    property string reopened: ""

    KxLoadingState {
        visible: root.shown === "loading"
        width: root.width
        layout: FormFactor.Tv
        variant: KxLoadingVariant.List
        count: 3
        label: "Đang tải"
    }
    Loader {
        active: root.shown === "error"
        visible: active
        width: root.width
        height: 360
        sourceComponent: TvInitialFocus {
            KxErrorState {
                objectName: "tv-shop-inventory-error"
                anchors.centerIn: parent
                width: Math.min(parent.width, 640)
                layout: FormFactor.Tv
                title: "Không tải được túi đồ"
                message: root.shopState.inventoryErrorMessage
                onRetry: root.shopState.retryInventory()
            }
        }
    }
    KxEmptyState {
        visible: root.shown === "empty"
        width: root.width
        layout: FormFactor.Tv
        title: "Túi đồ trống"
        message: "Hãy luyện hóa pháp bảo ở Tụ Bảo Các."
    }
    Flow {
        visible: root.shown === "list"
        width: root.width
        spacing: 18
        Repeater {
            model: root.shown === "list" ? root.shopState.inventoryRows : []
            delegate: TvShopTile {
                id: tile
                required property var modelData
                objectName: "tv-shop-inv-" + modelData.id
                width: root.tileWidth
                height: 232
                image: modelData.image
                title: modelData.title
                semanticsLabel: modelData.title + ", " + (modelData.equipped ? "đang mặc" : "đang ẩn")
                Accessible.name: semanticsLabel
                onActivate: {
                    root.reopened = modelData.id
                    root.tvState.openInventory(modelData.id, tile)
                }
                Component.onCompleted: if (modelData.id === root.reopened) Qt.callLater(() => tile.forceActiveFocus())
                onRevealed: item => root.revealed(item)
                TvShopPill {
                    width: parent.width
                    label: tile.modelData.equipped ? "Đang mặc" : "Đang ẩn"
                    busy: tile.modelData.busy
                    border: tile.modelData.equipped ? Theme.onGreenContainer : Theme.lineStrong
                    textColor: tile.modelData.equipped ? Theme.onGreenContainer : Theme.textMuted
                }
            }
        }
    }
}
