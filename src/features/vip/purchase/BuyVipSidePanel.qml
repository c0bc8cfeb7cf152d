import QtQuick
import Korvanta

// The desktop page's side panel: the introduction with "Tạo mã QR", the order created
// here while it is for the selected plan, or its success once paid.
Rectangle {
    id: root
    objectName: "buy-vip-panel"

    property BuyVipState buy

    implicitHeight: Math.max(520, column.implicitHeight + 48)
    radius: 20
    color: Theme.surfaceLow
    border.color: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.45)
    border.width: 1

    Column {
        id: column
        x: 24
        y: 24
        width: root.width - 48
        spacing: 14

        // Introduction, or the order's own lines.
        Column {
            visible: !root.buy.inlinePaid
            width: parent.width
            spacing: 14

            KxText {
                objectName: "buy-vip-panel-title"
                text: "VIP " + root.buy.selectedTitle
                color: Theme.textMuted
                style: KxTextStyles.body
            }
            KxText {
                objectName: "buy-vip-panel-price"
                text: root.buy.inlineShown ? root.buy.inlinePrice : root.buy.selectedPrice
                color: Theme.gold
                style: KxTextStyles.sized(KxTextStyles.pageHeading, 30)
            }
            PaymentQrPlaceholder {
                objectName: "buy-vip-intro-qr"
                visible: !root.buy.inlineShown
                anchors.horizontalCenter: parent.horizontalCenter
                size: 260
                text: root.buy.introText
            }
            PaymentQrBox {
                objectName: "buy-vip-inline-qr"
                visible: root.buy.inlineShown && root.buy.inlineShowQr
                anchors.horizontalCenter: parent.horizontalCenter
                size: 260
                payload: root.buy.inlinePayload
            }
            PaymentQrPlaceholder {
                objectName: "buy-vip-inline-placeholder"
                visible: root.buy.inlineShown && !root.buy.inlineShowQr
                anchors.horizontalCenter: parent.horizontalCenter
                size: 260
                icon: KxIcons.alert
                text: root.buy.inlinePlaceholder
            }
            KxText {
                visible: !root.buy.inlineShown || root.buy.inlineShowQr
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "Mở app ngân hàng trên điện thoại, quét mã. Số tiền và nội dung đã điền sẵn."
                color: Theme.textSynopsis
                style: KxTextStyles.itemMeta
            }
            PaymentWaitingLine {
                visible: root.buy.inlineShown && root.buy.inlineShowQr
                width: parent.width
                text: root.buy.inlineStatus
            }
            KxText {
                objectName: "buy-vip-inline-purpose"
                visible: root.buy.inlineShown && root.buy.inlineShowQr && text !== ""
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.buy.inlinePurposeLine
                color: Theme.textMuted
                font.pixelSize: 12
            }
            KxTextButton {
                objectName: "buy-vip-inline-checkout"
                visible: root.buy.inlineShown && root.buy.inlineShowQr && root.buy.inlineCheckoutShown
                anchors.horizontalCenter: parent.horizontalCenter
                label: "Mở trang thanh toán PayOS"
                onPressed: root.buy.openCheckout()
            }
            KxPrimaryButton {
                objectName: root.buy.inlineShown ? "buy-vip-inline-recreate" : "buy-vip-create-qr"
                visible: !root.buy.inlineShown || !root.buy.inlineShowQr
                width: parent.width
                expand: true
                size: KxButtonSize.Large
                icon: root.buy.inlineShown ? "" : KxIcons.qr
                label: root.buy.inlineShown ? "Tạo lại mã" : "Tạo mã QR"
                enabled: !root.buy.blocked
                loading: root.buy.busy
                onPressed: root.buy.buyInline()
            }
            VipLinhthachButton {
                visible: !root.buy.inlineShown && buttonState.shown
                width: parent.width
                months: root.buy.selectedMonths
                onDone: root.buy.leaveAfterPaid()
            }
        }

        // The order paid in the panel.
        Column {
            objectName: "buy-vip-inline-paid"
            visible: root.buy.inlinePaid
            width: parent.width
            spacing: 14

            VipPaidBadge {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 88
            }
            KxText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Đã lên VIP"
                style: KxTextStyles.sized(KxTextStyles.pageHeading, 24)
                Accessible.role: Accessible.Heading
                Accessible.name: text
                // Told as soon as it shows: the payment has gone through.
                KxAnnouncement { text: parent.text }
            }
            KxText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.buy.paidThanks
                color: Theme.textSynopsis
                style: KxTextStyles.body
            }
            VipInfoGrid {
                width: parent.width
                rows: root.buy.paidRows
            }
            KxPrimaryButton {
                objectName: "buy-vip-inline-done"
                width: parent.width
                expand: true
                size: KxButtonSize.Large
                label: root.buy.doneLabel
                onPressed: root.buy.leaveAfterPaid()
            }
            KxTextButton {
                objectName: "buy-vip-inline-shop"
                visible: root.buy.shopShown
                anchors.horizontalCenter: parent.horizontalCenter
                label: "Dùng linh thạch ở Tụ Bảo Các"
                onPressed: root.buy.openShop()
            }
        }
    }
}
