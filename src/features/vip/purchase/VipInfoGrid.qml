import QtQuick
import Korvanta

// Label and value rows on a dark card: the label grey on the left, the value on the
// right in its tone and weight. A row with a copy action has a value that is a button.
Rectangle {
    id: root
    objectName: "vip-info-grid"

    // VipInfoRowView values.
    property var rows: []
    property real padding: 16
    property real gap: 10

    // What a row shows for the moment its place is gone from a shorter list.
    readonly property var emptyRow: ({ label: "", value: "", key: "", copy: "", tone: "", weight: 400 })

    signal copy(string what)

    implicitHeight: column.implicitHeight + 2 * padding
    radius: 14
    color: Theme.surface

    Column {
        id: column
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        spacing: root.gap

        // Counted, not handed the list: a new list of as many rows (the countdown's
        // each second) updates the rows in place instead of building them again.
        Repeater {
            model: root.rows.length
            Item {
                id: rowItem
                required property int index
                readonly property var modelData: root.rows[index] ?? root.emptyRow
                objectName: "vip-info-row-" + modelData.label
                width: column.width
                height: Math.max(label.implicitHeight, value.implicitHeight)
                readonly property bool copies: modelData.copy !== ""
                readonly property string valueName: modelData.key !== "" ? modelData.key : "vip-info-value-" + modelData.label
                // What a reader hears for the row: the value carries its label.
                readonly property string spoken: modelData.label + ": " + modelData.value
                readonly property real valueRoom: width - label.implicitWidth - 16

                KxText {
                    id: label
                    text: rowItem.modelData.label
                    color: Theme.textMuted
                    style: KxTextStyles.body
                    Accessible.ignored: true
                }
                KxText {
                    id: value
                    objectName: rowItem.copies ? "" : rowItem.valueName
                    visible: !rowItem.copies
                    anchors.right: parent.right
                    width: Math.min(implicitWidth, rowItem.valueRoom)
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideMiddle
                    text: rowItem.modelData.value
                    style: KxTextStyles.body
                    font.weight: rowItem.modelData.weight
                    color: rowItem.modelData.tone === "gold" ? Theme.gold
                         : rowItem.modelData.tone === "coral" ? Theme.coral : Theme.cream
                    Accessible.role: Accessible.StaticText
                    Accessible.name: rowItem.spoken
                }
                // A value that copies is a button: a tap, Return or Space copies it.
                KxTvFocusable {
                    objectName: "vip-info-copy-" + rowItem.modelData.copy
                    visible: rowItem.copies
                    enabled: rowItem.copies
                    anchors.right: parent.right
                    width: Math.min(copyValue.implicitWidth, rowItem.valueRoom)
                    height: copyValue.implicitHeight
                    ringRadius: 4
                    ringWidth: 2
                    ringGap: 2
                    semanticsLabel: rowItem.spoken
                    Accessible.role: Accessible.Button
                    onActivate: root.copy(rowItem.modelData.copy)

                    KxText {
                        id: copyValue
                        objectName: rowItem.copies ? rowItem.valueName : ""
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideMiddle
                        text: rowItem.modelData.value
                        style: KxTextStyles.body
                        font.weight: rowItem.modelData.weight
                        color: rowItem.modelData.tone === "gold" ? Theme.gold
                             : rowItem.modelData.tone === "coral" ? Theme.coral : Theme.cream
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
