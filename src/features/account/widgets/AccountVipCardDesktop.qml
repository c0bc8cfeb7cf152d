import QtQuick
import Korvanta

// The desktop aside's VIP card: the desktop headline, the detail, then the QR purchase
// button or the note.
Rectangle {
    id: root
    objectName: "account-vip-card-desktop"

    property accountVipView card

    implicitWidth: 320
    implicitHeight: body.implicitHeight + 28
    radius: 14
    color: Theme.goldContainer
    border.width: 1
    border.color: "#5C4A1A"

    Column {
        id: body
        x: 14
        y: 14
        width: root.width - 28
        spacing: 8

        KxText {
            objectName: "account-vip-headline"
            width: parent.width
            text: root.card.desktopHeadline
            wrapMode: Text.Wrap
            style: KxTextStyles.itemTitle
            font.pixelSize: 15
            font.weight: Font.ExtraBold
            color: Theme.gold
        }
        KxText {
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
            visible: root.card.desktopButtonLabel.length > 0
            label: root.card.desktopButtonLabel
            buttonHeight: 40
            buttonRadius: 10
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
