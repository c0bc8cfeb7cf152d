import QtQuick
import Korvanta

// The order being paid: what to scan, the QR code when the order has one, the stones it
// brings, the waiting line and "Đổi số tiền".
Column {
    id: root
    objectName: "donate-qr-panel"

    property DonateScreenState donate: null
    readonly property Item code: codeBox

    spacing: 14

    KxText {
        objectName: "donate-qr-title"
        width: parent.width
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        style: KxTextStyles.sized(KxTextStyles.body, 16).weighted(700)
        color: Theme.cream
        text: root.donate.qrTitle
    }
    DonateQrBox {
        id: codeBox
        objectName: "donate-qr"
        anchors.horizontalCenter: parent.horizontalCenter
        qrData: root.donate.qrCode
        semanticsLabel: root.donate.qrTitle
    }
    KxText {
        width: parent.width
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        style: KxTextStyles.sized(KxTextStyles.body, 14)
        color: Theme.textMuted
        text: "Mở app ngân hàng, quét mã. Số tiền và nội dung đã điền sẵn. " + root.donate.orderStonesLine
    }
    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 10
        KxSpinner {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.visible
            size: 18
            color: Theme.gold
            // Up while the transfer is awaited.
            longWait: true
        }
        KxText {
            objectName: "donate-waiting"
            anchors.verticalCenter: parent.verticalCenter
            style: KxTextStyles.sized(KxTextStyles.body, 14)
            color: Theme.textLight
            text: "Đang chờ thanh toán…"
        }
    }
    KxTextButton {
        objectName: "donate-change"
        anchors.horizontalCenter: parent.horizontalCenter
        label: "Đổi số tiền"
        height: 36
        padding: 10
        onPressed: root.donate.changeAmount()
    }
}
