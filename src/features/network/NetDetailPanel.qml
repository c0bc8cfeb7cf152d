import QtQuick
import Korvanta

// The figures behind the network badge, with the advice and its action buttons.
// `panelState` is prepared by the player.
Rectangle {
    id: root

    property NetDetailPanelState panelState: null

    width: 360
    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: "#141C17"
    border.color: "#2A3A2F"
    border.width: 1

    NetLevelLook {
        id: look
        level: root.panelState ? root.panelState.level : 0
    }

    component Tile: Rectangle {
        property string caption: ""
        property string value: ""
        property color valueColor: "#F4F2ED"
        width: (column.width - 8) / 2
        height: 64
        radius: 10
        color: "#1E2A22"
        Column {
            anchors.fill: parent
            anchors.margins: 10
            spacing: 4
            KxText {
                text: caption
                style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
                color: "#A4AEA7"
            }
            KxText {
                objectName: "net-tile-value"
                text: value
                style: KxTextStyles.sized(KxTextStyles.itemTitle.weighted(700), 20)
                color: valueColor
            }
        }
    }

    Column {
        id: column
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        Item {
            width: parent.width
            height: Math.max(headline.implicitHeight, kind.implicitHeight)
            KxText {
                id: headline
                objectName: "net-panel-headline"
                width: parent.width - kind.width - 8
                text: root.panelState ? root.panelState.headline : ""
                style: KxTextStyles.sized(KxTextStyles.itemTitle.weighted(700), 15)
                color: look.textColor
                wrapMode: Text.WordWrap
            }
            KxText {
                id: kind
                objectName: "net-panel-kind"
                anchors.right: parent.right
                text: root.panelState ? root.panelState.kindName : ""
                style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
                color: "#A4AEA7"
            }
        }

        Grid {
            columns: 2
            spacing: 8
            Tile {
                objectName: "net-tile-speed"
                caption: "Tốc độ hiện tại"
                value: root.panelState ? root.panelState.throughputText : ""
                valueColor: look.accent
            }
            Tile {
                objectName: "net-tile-need"
                caption: "Phim cần"
                value: root.panelState ? root.panelState.needText : ""
            }
            Tile {
                objectName: "net-tile-buffer"
                caption: "Bộ đệm còn"
                value: root.panelState ? root.panelState.bufferText : ""
                valueColor: look.accent
            }
            Tile {
                objectName: "net-tile-stalls"
                caption: "Đã giật"
                value: root.panelState ? root.panelState.stallsText : ""
            }
        }

        KxText {
            objectName: "net-panel-server"
            width: parent.width
            text: root.panelState ? root.panelState.serverLine : ""
            style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
            color: "#7F8A82"
            wrapMode: Text.WordWrap
        }

        KxText {
            objectName: "net-panel-tip"
            width: parent.width
            text: root.panelState ? root.panelState.tip : ""
            style: KxTextStyles.sized(KxTextStyles.body, 13)
            color: "#C8D0CA"
            wrapMode: Text.WordWrap
        }

        Flow {
            objectName: "net-panel-hints"
            width: parent.width
            spacing: 8
            visible: hints.count > 0
            Repeater {
                id: hints
                model: root.panelState ? root.panelState.hintTexts : []
                KxSecondaryButton {
                    objectName: "net-hint-" + index
                    label: modelData
                    size: KxButtonSize.Small
                    onPressed: root.panelState.pressHint(index)
                }
            }
        }
    }

    Accessible.role: Accessible.Grouping
    Accessible.name: "Chi tiết mạng"
}
