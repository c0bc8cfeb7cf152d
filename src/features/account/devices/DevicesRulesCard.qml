import QtQuick
import Korvanta

// "Quy tắc thiết bị" under a gold shield, then one bulleted line per rule.
Rectangle {
    id: root
    objectName: "devices-rules"

    property var rules: []

    implicitHeight: column.implicitHeight + 28
    radius: 14
    color: Theme.surface

    Column {
        id: column
        x: 16
        y: 14
        width: root.width - 32
        spacing: 8

        Row {
            spacing: 8
            KxIcon {
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.shield
                size: 18
                color: Theme.gold
            }
            KxText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Quy tắc thiết bị"
                style: KxTextStyles.itemTitle
                font.pixelSize: 14
                font.weight: Font.Bold
            }
        }
        Repeater {
            model: root.rules
            Item {
                objectName: "devices-rule"
                required property string modelData
                width: column.width
                height: line.implicitHeight
                Rectangle {
                    x: 4
                    y: 7
                    width: 4
                    height: 4
                    radius: 2
                    color: Theme.textMuted
                }
                KxText {
                    id: line
                    x: 18
                    width: parent.width - x
                    text: parent.modelData
                    style: KxTextStyles.body
                    font.pixelSize: 13
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 1.5 * font.pixelSize
                    color: Theme.textLight
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
