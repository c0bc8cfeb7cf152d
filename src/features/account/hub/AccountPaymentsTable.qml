import QtQuick
import Korvanta

// The payments pane's table: a header row, then one bordered row per order.
Rectangle {
    id: root
    objectName: "account-payments-table"

    property var rows: []
    readonly property var columns: ["plan", "amount", "date", "source", "status"]
    readonly property var headings: ["GÓI", "SỐ TIỀN", "NGÀY THANH TOÁN", "NƠI MUA", "TRẠNG THÁI"]
    // What each column needs (its heading, and its widest cell), then the columns'
    // widths: every heading and cell whole when they fit, the room left shared out.
    property var headingNeeds: [0, 0, 0, 0, 0]
    property var cellNeeds: [0, 0, 0, 0, 0]
    readonly property var widths: KxTableColumns.fit(
        headingNeeds.map((need, i) => Math.max(need, cellNeeds[i])), width)

    function noteNeeded(index, value) {
        if (headingNeeds[index] === value)
            return
        const next = headingNeeds.slice()
        next[index] = value
        headingNeeds = next
    }
    function noteCell(index, value) {
        if (cellNeeds[index] >= value)
            return
        const next = cellNeeds.slice()
        next[index] = value
        cellNeeds = next
    }

    implicitHeight: table.height
    radius: 14
    color: Theme.surface
    clip: true

    Column {
        id: table
        width: root.width
        Row {
            Repeater {
                model: root.headings
                KxText {
                    required property int index
                    required property string modelData
                    objectName: "account-payments-heading-" + index
                    width: root.widths[index]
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
                    onImplicitWidthChanged: root.noteNeeded(index, implicitWidth)
                    Component.onCompleted: root.noteNeeded(index, implicitWidth)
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
                            width: root.widths[index]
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
                            onImplicitWidthChanged: root.noteCell(index, implicitWidth)
                            Component.onCompleted: root.noteCell(index, implicitWidth)
                        }
                    }
                }
            }
        }
    }
}
