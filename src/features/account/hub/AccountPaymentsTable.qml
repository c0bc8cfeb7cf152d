import QtQuick
import Korvanta

// The payments pane's table: a header row, then one bordered row per order.
Rectangle {
    id: root
    objectName: "account-payments-table"

    property var rows: []
    readonly property var columns: ["plan", "amount", "date", "source", "status"]
    readonly property real cell: width / 5

    implicitHeight: table.height
    radius: 14
    color: Theme.surface
    clip: true

    Column {
        id: table
        width: root.width
        Row {
            Repeater {
                model: ["GÓI", "SỐ TIỀN", "NGÀY THANH TOÁN", "NƠI MUA", "TRẠNG THÁI"]
                KxText {
                    required property string modelData
                    width: root.cell
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 12
                    bottomPadding: 12
                    text: modelData
                    style: KxTextStyles.itemMeta
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: Theme.textMuted
                    elide: Text.ElideRight
                }
            }
        }
        Repeater {
            model: root.rows
            Column {
                id: order
                required property var modelData
                objectName: "account-payment-row"
                width: root.width
                Rectangle {
                    width: root.width
                    height: 1
                    color: Theme.divider
                }
                Row {
                    Repeater {
                        model: root.columns
                        KxText {
                            required property int index
                            required property string modelData
                            objectName: "account-payment-" + modelData
                            width: root.cell
                            leftPadding: 16
                            rightPadding: 16
                            topPadding: 12
                            bottomPadding: 12
                            text: order.modelData[modelData]
                            style: KxTextStyles.body
                            font.pixelSize: 14
                            font.weight: index === 0 || index === 4 ? Font.DemiBold : Font.Normal
                            color: index === 4 ? Theme.green : Theme.cream
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
