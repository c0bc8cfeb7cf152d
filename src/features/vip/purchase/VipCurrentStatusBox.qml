import QtQuick
import Korvanta

// The current membership: the crown, the headline and the detail, gold when highlighted.
Rectangle {
    id: root
    objectName: "vip-current-status"

    property string headline: ""
    property string detail: ""
    property bool highlight: false

    implicitHeight: row.implicitHeight + 28
    radius: 14
    color: highlight ? Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.10) : Theme.surface
    border.color: highlight ? Theme.gold : Theme.line
    border.width: 1

    Row {
        id: row
        x: 14
        y: 14
        width: root.width - 28
        spacing: 12

        KxIcon {
            svg: KxIcons.crown
            size: 24
            color: root.highlight ? Theme.gold : Theme.textMuted
        }
        Column {
            width: row.width - 36
            spacing: 4
            KxText {
                objectName: "vip-current-headline"
                width: parent.width
                wrapMode: Text.Wrap
                text: root.headline
                style: KxTextStyles.itemTitle
                color: root.highlight ? Theme.gold : Theme.cream
            }
            KxText {
                objectName: "vip-current-detail"
                width: parent.width
                visible: text !== ""
                wrapMode: Text.Wrap
                text: root.detail
                style: KxTextStyles.itemMeta
                color: root.highlight ? Theme.goldLight : Theme.textMuted
            }
        }
    }
}
