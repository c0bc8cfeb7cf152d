import QtQuick
import Korvanta

// The user's own items: wear or take off each; two columns on the desktop. Loading, an
// error with its retry, or the empty bag stand in for the rows.
Column {
    id: root
    objectName: "shop-inventory"

    required property ShopScreenState shopState
    property bool desktop: false
    readonly property string shown: shopState.inventoryView
    readonly property int look: desktop ? FormFactor.Desktop : FormFactor.Phone

    KxLoadingState {
        visible: root.shown === "loading"
        width: root.width
        layout: root.look
        variant: KxLoadingVariant.List
        count: 3
        label: "Đang tải"
    }
    RankingErrorBlock {
        objectName: "shop-inventory-error"
        visible: root.shown === "error"
        width: root.width
        layout: root.look
        title: "Không tải được túi đồ"
        message: root.shopState.inventoryErrorMessage
        onRetry: root.shopState.retryInventory()
    }
    KxEmptyState {
        visible: root.shown === "empty"
        width: root.width
        layout: root.look
        title: "Túi đồ trống"
        message: "Hãy luyện hóa pháp bảo ở Tụ Bảo Các."
    }
    Flow {
        visible: root.shown === "list"
        width: root.width
        spacing: root.desktop ? 12 : 10
        Repeater {
            model: root.shopState.inventoryRows
            delegate: Rectangle {
                id: row
                required property var modelData
                objectName: "shop-inventory-" + modelData.id
                width: root.desktop ? (root.width - 12) / 2 : root.width
                height: 76
                radius: 14
                color: Theme.surface
                Rectangle {
                    id: picture
                    objectName: "shop-inventory-zoom-" + row.modelData.id
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    width: 56
                    height: 56
                    radius: 10
                    color: Theme.surfaceHigh
                    Accessible.role: Accessible.Button
                    Accessible.name: "Xem lớn " + row.modelData.title
                    Accessible.onPressAction: row.zoom()
                    KxNetworkImage {
                        anchors.fill: parent
                        url: row.modelData.image
                        fit: KxBoxFit.Contain
                        drawnWidth: 56
                    }
                    TapHandler { onTapped: row.zoom() }
                }
                Column {
                    anchors.left: picture.right
                    anchors.leftMargin: 12
                    anchors.right: wear.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        width: parent.width
                        text: row.modelData.title
                        color: Theme.gold
                        font.bold: true
                        font.pixelSize: 15
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                    Text {
                        textFormat: Text.PlainText
                        width: parent.width
                        text: row.modelData.stateText
                        color: row.modelData.equipped ? Theme.onGreenContainer : Theme.textMuted
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                    }
                }
                ShopSmallButton {
                    id: wear
                    objectName: "shop-wear-" + row.modelData.id
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    label: row.modelData.equipped ? "Tháo" : "Mặc"
                    // Read with the item it puts on or takes off.
                    Accessible.description: row.modelData.title || ""
                    primary: !row.modelData.equipped
                    busy: row.modelData.busy
                    onActivated: root.shopState.toggleItem(row.modelData.id)
                }
                function zoom() {
                    zoomer.active = true
                    zoomer.item.showShopItemZoom(modelData.image, modelData.title, "", [], modelData.stateText)
                }
                Loader {
                    id: zoomer
                    active: false
                    sourceComponent: ShopItemZoom {}
                }
            }
        }
    }
}
