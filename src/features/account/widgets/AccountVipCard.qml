import QtQuick
import Korvanta

// The phone VIP card: crown, "VIP" and the status; the detail; then the gold button,
// or the note where purchase is closed.
Rectangle {
    id: root
    objectName: "account-vip-card"

    property accountVipView card

    implicitWidth: 360
    implicitHeight: body.implicitHeight + 32
    radius: 16
    color: Theme.goldContainer
    border.width: 1
    border.color: "#5C4A1A"

    Column {
        id: body
        x: 16
        y: 16
        width: root.width - 32
        spacing: 10

        Item {
            width: parent.width
            height: 24
            KxIcon {
                id: crown
                anchors.verticalCenter: parent.verticalCenter
                svg: KxIcons.crown
                size: 22
                color: Theme.gold
            }
            KxText {
                anchors.verticalCenter: parent.verticalCenter
                x: crown.width + 8
                text: root.card.label
                style: KxTextStyles.itemTitle
                font.pixelSize: 16
                font.weight: Font.ExtraBold
                color: Theme.gold
            }
            KxText {
                objectName: "account-vip-status"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                text: root.card.headline
                style: KxTextStyles.itemMeta
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: Theme.cream
            }
        }
        KxText {
            objectName: "account-vip-detail"
            width: parent.width
            visible: text.length > 0
            text: root.card.detail
            wrapMode: Text.Wrap
            style: KxTextStyles.body
            font.pixelSize: 13
            color: Theme.textLight
        }
        AccountGoldButton {
            objectName: "account-vip-button"
            width: parent.width
            visible: root.card.buttonLabel.length > 0
            label: root.card.buttonLabel
            buttonHeight: 44
            buttonRadius: 12
            onPressed: AccountCards.open(root, "/mua-vip")
        }
        KxText {
            objectName: "account-vip-note"
            width: parent.width
            visible: root.card.note.length > 0
            text: root.card.note
            wrapMode: Text.Wrap
            style: KxTextStyles.body
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Theme.cream
        }
    }
}
