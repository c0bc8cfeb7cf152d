import QtQuick
import Korvanta

// The gold summary over the orders: the VIP expiry at the left and, when the history
// gives one, the stones received with VIP at the right.
Rectangle {
    id: root
    objectName: "payment-history-summary"

    property PaymentHistoryState history: null
    property real captionSize: 13
    property real valueSize: 18

    implicitHeight: Math.max(leftColumn.implicitHeight, rightColumn.implicitHeight) + 32
    radius: 16
    color: "#1D1B0D"
    border.width: 1
    border.color: "#6B5A1E"

    Column {
        id: leftColumn
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        KxText {
            style: KxTextStyles.sized(KxTextStyles.body, root.captionSize)
            color: Theme.textMuted
            text: "VIP hết hạn"
        }
        KxText {
            objectName: "payment-history-expiry"
            style: KxTextStyles.sized(KxTextStyles.body, root.valueSize).weighted(800)
            color: Theme.cream
            text: root.history ? root.history.vipExpiry : ""
        }
    }
    Column {
        id: rightColumn
        objectName: "payment-history-total"
        visible: root.history !== null && root.history.hasTotal
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        KxText {
            anchors.right: parent.right
            style: KxTextStyles.sized(KxTextStyles.body, root.captionSize)
            color: Theme.textMuted
            text: "Linh thạch đã nhận"
        }
        KxText {
            anchors.right: parent.right
            style: KxTextStyles.sized(KxTextStyles.body, root.valueSize).weighted(800)
            color: Theme.gold
            text: root.history ? root.history.totalText : ""
        }
    }
}
