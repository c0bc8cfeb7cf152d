import QtQuick
import Korvanta

// One order: the plan and the amount, the status chip (green when it succeeded) and the
// stones, then its dates, where it was bought and its code.
Rectangle {
    id: root
    objectName: "payment-order-card"

    property var card: ({})
    property real titleSize: 16
    property real rowSize: 13
    property bool elideChip: false

    implicitHeight: column.implicitHeight + 28
    radius: 14
    color: "#141C17"

    component InfoRow: Item {
        id: row
        property string caption: ""
        property string value: ""
        property color valueColor: Theme.textLight
        property real textSize: 13
        width: parent.width
        height: captionText.implicitHeight
        KxText {
            id: captionText
            style: KxTextStyles.sized(KxTextStyles.body, row.textSize)
            color: Theme.textMuted
            text: parent.caption
        }
        KxText {
            anchors.right: parent.right
            width: Math.min(implicitWidth, parent.width - captionText.implicitWidth - 16)
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            style: KxTextStyles.sized(KxTextStyles.body, row.textSize)
            color: parent.valueColor
            text: parent.value
        }
    }

    Column {
        id: column
        x: 14
        y: 14
        width: parent.width - 28
        spacing: 8

        Item {
            width: parent.width
            height: plan.implicitHeight
            KxText {
                id: plan
                width: Math.min(implicitWidth, parent.width - amount.width - 12)
                elide: Text.ElideRight
                style: KxTextStyles.sized(KxTextStyles.body, root.titleSize).weighted(700)
                color: Theme.cream
                text: root.card.plan || ""
            }
            KxText {
                id: amount
                anchors.right: parent.right
                width: Math.min(implicitWidth, parent.width / 2)
                elide: Text.ElideRight
                style: KxTextStyles.sized(KxTextStyles.body, root.titleSize).weighted(700)
                color: Theme.cream
                text: root.card.amount || ""
            }
        }
        Item {
            width: parent.width
            height: chip.height
            Rectangle {
                id: chip
                objectName: "payment-order-status"
                width: Math.min(chipText.implicitWidth + 20, parent.width - stones.implicitWidth - 12)
                height: chipText.implicitHeight + 8
                radius: height / 2
                color: root.card.success ? "#11261A" : "#2A1512"
                KxText {
                    id: chipText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 20)
                    elide: root.elideChip ? Text.ElideRight : Text.ElideNone
                    style: KxTextStyles.sized(KxTextStyles.body, root.rowSize - 1).weighted(700)
                    color: root.card.success ? "#A9E59A" : "#F2B5A3"
                    text: root.card.status || ""
                }
            }
            KxText {
                id: stones
                objectName: "payment-order-stones"
                visible: text !== ""
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                style: KxTextStyles.sized(KxTextStyles.body, root.rowSize).weighted(700)
                color: Theme.gold
                text: root.card.stones || ""
            }
        }
        InfoRow { textSize: root.rowSize; caption: root.card.dateCaption || ""; value: root.card.date || "" }
        InfoRow {
            objectName: "payment-order-until"
            textSize: root.rowSize
            visible: (root.card.until || "") !== ""
            caption: "Ngày hết hạn"
            value: root.card.until || ""
        }
        InfoRow {
            objectName: "payment-order-source"
            textSize: root.rowSize
            visible: (root.card.source || "") !== ""
            caption: "Mua qua"
            value: root.card.source || ""
        }
        InfoRow { textSize: root.rowSize; caption: "Mã đơn"; value: root.card.orderId || ""; valueColor: "#C8D0CA" }
    }
}
