import QtQuick
import Korvanta

// One item on sale: its picture (tap: the zoom), title, description, price and
// requirement lines, and the action button, which shows a spinner while busy.
Rectangle {
    id: root
    objectName: "shop-item-" + card.id

    property var card: ({})
    property bool desktop: false
    readonly property bool warning: card.action === "blocked" || card.action === "needStone" || card.action === "needTuvi"
    readonly property bool filled: card.action === "login" || card.action === "buy"
    signal activated()

    height: column.height + 24
    radius: 14
    color: Theme.surface
    opacity: card.action === "owned" ? 0.7 : 1

    Column {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 8
        Rectangle {
            objectName: "shop-item-zoom-" + root.card.id
            width: parent.width
            height: root.desktop ? 140 : 92
            radius: 10
            color: Theme.surfaceHigh
            Accessible.role: Accessible.Button
            Accessible.name: "Xem lớn " + root.card.title
            Accessible.onPressAction: root.zoom()
            KxNetworkImage {
                anchors.fill: parent
                anchors.margins: 6
                url: root.card.image
                fit: KxBoxFit.Contain
                drawnWidth: root.desktop ? 220 : 160
            }
            TapHandler { onTapped: root.zoom() }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.card.title
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: Theme.gold
            font.bold: true
            font.pixelSize: 15
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textFormat: Text.PlainText
            TapHandler { onTapped: root.zoom() }
        }
        Text {
            width: parent.width
            height: Math.max(implicitHeight, 16)
            horizontalAlignment: Text.AlignHCenter
            text: root.card.description
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: Theme.textMuted
            font.pixelSize: 12
            // The whole of it is in the zoom.
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        ShopCardLine {
            width: parent.width
            label: "Linh thạch"
            value: root.card.price
            valueColor: root.card.enoughStone ? Theme.gold : Theme.coral
            bold: true
        }
        ShopCardLine {
            visible: root.card.hasRequirement === true
            width: parent.width
            label: root.desktop ? "Yêu cầu tu vi" : "Yêu cầu"
            value: root.card.realm
            valueColor: root.card.enoughTuvi ? Theme.textLight : Theme.coral
        }
        KxTvFocusable {
            id: action
            objectName: "shop-item-action-" + root.card.id
            width: parent.width
            ringRadius: 10
            semanticsLabel: root.card.label + " " + root.card.title
            // What is owned already cannot be bought again.
            enabled: root.card.action !== "owned"
            onActivate: if (!root.card.busy) root.activated()
            Rectangle {
                implicitWidth: action.width
                implicitHeight: root.desktop ? 38 : 36
                radius: 10
                color: root.filled ? Theme.gold : "transparent"
                border.width: 1
                border.color: root.filled ? Theme.gold : root.warning ? Theme.coralDark : Theme.lineStrong
                Text {
                    textFormat: Text.PlainText
                    visible: !root.card.busy
                    anchors.centerIn: parent
                    text: root.card.label
                    color: root.filled ? Theme.inkOnGold : root.warning ? Theme.coral : Theme.textFaint
                    font.pixelSize: 14
                    font.bold: true
                }
                KxSpinner {
                    visible: root.card.busy
                    anchors.centerIn: parent
                    size: 18
                    color: Theme.inkOnGold
                }
            }
        }
    }

    function zoom() {
        zoomer.active = true
        zoomer.item.showShopItemZoom(card.image, card.title, card.description, card.details)
    }
    Loader {
        id: zoomer
        active: false
        sourceComponent: ShopItemZoom {}
    }
}
