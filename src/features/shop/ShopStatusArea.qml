import QtQuick
import Korvanta

// The user's realm and stones, a skeleton while they first load, or the sign-in card.
Item {
    id: root
    objectName: "shop-status"

    required property ShopScreenState shopState
    property bool desktop: false
    readonly property string shown: shopState.statusView
    readonly property var status: shopState.status

    height: shown === "cards" ? (desktop ? desktopCards.height : phoneCard.height) : shown === "skeleton" ? 120 : shown === "login" ? login.height : 0

    KxSkeleton {
        visible: root.shown === "skeleton"
        width: root.width
        height: 120
        radius: 16
    }
    Rectangle {
        id: phoneCard
        objectName: "shop-status-phone"
        visible: root.shown === "cards" && !root.desktop
        width: root.width
        height: cardColumn.height + 32
        radius: 16
        color: Theme.surface
        Column {
            id: cardColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 10
            Item {
                width: parent.width
                height: Math.max(left.height, right.height)
                Column {
                    id: left
                    Text { text: "Cảnh giới"; color: Theme.textMuted; font.pixelSize: 13; Accessible.role: Accessible.StaticText; Accessible.name: text }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        objectName: "shop-realm"
                        text: root.status.realm || ""
                        color: Theme.onGreenContainer
                        font.pixelSize: 18
                        font.bold: true
                        textFormat: Text.PlainText
                    }
                }
                Column {
                    id: right
                    anchors.right: parent.right
                    Text { anchors.right: parent.right; text: "Linh thạch"; color: Theme.textMuted; font.pixelSize: 13; Accessible.role: Accessible.StaticText; Accessible.name: text }
                    Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        textFormat: Text.PlainText
                        objectName: "shop-stones"
                        anchors.right: parent.right
                        text: root.status.stones || ""
                        color: Theme.gold
                        font.pixelSize: 18
                        font.bold: true
                    }
                }
            }
            ShopRealmBar {
                width: parent.width
                fill: root.status.fill || 0
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: root.status.progress || ""
                color: Theme.textLight
                font.pixelSize: 13
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: "Xem tập +1 · bình luận +10 · thích phim +100 tu vi · mỗi tháng VIP +22 linh thạch"
                color: Theme.textFaint
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
    }
    Flow {
        id: desktopCards
        objectName: "shop-status-desktop"
        visible: root.shown === "cards" && root.desktop
        readonly property int columns: root.shopState.statusColumns(root.width)
        readonly property real cardWidth: (root.width - (columns - 1) * 14) / columns
        width: root.width
        spacing: 14

        Rectangle {
            width: desktopCards.cardWidth
            height: Math.max(realmCard.height, stonesCard.height, waysCard.height) + 36
            radius: 16
            color: Theme.surface
            Column {
                id: realmCard
                x: 18
                y: 18
                width: parent.width - 36
                spacing: 8
                Text { text: "Cảnh giới"; color: Theme.textMuted; font.pixelSize: 13; Accessible.role: Accessible.StaticText; Accessible.name: text }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    objectName: "shop-realm"
                    width: parent.width
                    text: root.status.realm || ""
                    color: Theme.onGreenContainer
                    font.pixelSize: 24
                    font.bold: true
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                ShopRealmBar {
                    width: parent.width
                    fill: root.status.fill || 0
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: root.status.progress || ""
                    color: Theme.textLight
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
        Rectangle {
            width: desktopCards.cardWidth
            height: Math.max(realmCard.height, stonesCard.height, waysCard.height) + 36
            radius: 16
            color: Theme.surface
            Column {
                id: stonesCard
                x: 18
                y: 18
                width: parent.width - 36
                spacing: 8
                Text { text: "Linh thạch"; color: Theme.textMuted; font.pixelSize: 13; Accessible.role: Accessible.StaticText; Accessible.name: text }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    objectName: "shop-stones"
                    text: root.status.stones || ""
                    color: Theme.gold
                    font.pixelSize: 24
                    font.bold: true
                }
                Text {
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    width: parent.width
                    text: "Mỗi tháng VIP được 22 linh thạch"
                    color: Theme.textLight
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }
        }
        Rectangle {
            width: desktopCards.cardWidth
            height: Math.max(realmCard.height, stonesCard.height, waysCard.height) + 36
            radius: 16
            color: Theme.surface
            Column {
                id: waysCard
                x: 18
                y: 18
                width: parent.width - 36
                spacing: 6
                Text { text: "Cách tăng tu vi"; color: Theme.textMuted; font.pixelSize: 13; Accessible.role: Accessible.StaticText; Accessible.name: text }
                Repeater {
                    model: ["Xem một tập: +1", "Bình luận: +10", "Thích phim: +100"]
                    delegate: Text {
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        textFormat: Text.PlainText
                        required property string modelData
                        text: modelData
                        color: Theme.textLight
                        font.pixelSize: 13
                    }
                }
            }
        }
    }
    Rectangle {
        id: login
        objectName: "shop-login-card"
        visible: root.shown === "login"
        width: root.width
        height: Math.max(loginText.implicitHeight, 36) + 32
        radius: 16
        color: Theme.surface
        Text {
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            id: loginText
            x: 16
            width: parent.width - 32 - loginButton.width - 12
            anchors.verticalCenter: parent.verticalCenter
            text: "Đăng nhập để xem cảnh giới, linh thạch và mua vật phẩm."
            color: Theme.textLight
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        ShopSmallButton {
            id: loginButton
            objectName: "shop-login"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            label: "Đăng nhập"
            primary: true
            onActivated: root.shopState.signIn()
        }
    }
}
