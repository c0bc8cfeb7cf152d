import QtQuick
import Korvanta

// The TV shop's heading row: "Tụ Bảo Các"; signed in, the realm block and the stones (a
// skeleton while they first load) and the donate button; signed out, the sign-in prompt.
Item {
    id: root

    required property ShopScreenState shopState
    readonly property string status: shopState.statusView
    readonly property var me: shopState.status

    height: Math.max(title.implicitHeight, middle.height, actions.height)

    Text {
        id: title
        anchors.verticalCenter: parent.verticalCenter
        text: "Tụ Bảo Các"
        textFormat: Text.PlainText
        color: Theme.cream
        font.family: Theme.fontFamily
        font.pixelSize: 34
        font.weight: Font.ExtraBold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Item {
        id: middle
        x: title.width + 40
        width: actions.x - x - 24
        height: Math.max(realm.height, stones.height, skeleton.visible ? 56 : 0, login.visible ? login.implicitHeight : 0)
        anchors.verticalCenter: parent.verticalCenter

        Column {
            id: realm
            objectName: "tv-shop-realm"
            visible: root.status === "cards"
            width: Math.min(440, parent.width - stones.width - 24)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            // Read as one line: the realm, then how far along it.
            Accessible.role: Accessible.StaticText
            Accessible.name: [root.me.realm || "", root.me.progress || ""].filter(part => part !== "").join(", ")
            Text {
                width: parent.width
                text: root.me.realm || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.onGreenContainer
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: Font.Bold
            }
            ShopRealmBar {
                width: parent.width
                fill: root.me.fill || 0
            }
            Text {
                width: parent.width
                text: root.me.progress || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textLight
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
        }
        Column {
            id: stones
            objectName: "tv-shop-stones-block"
            visible: root.status === "cards"
            Accessible.role: Accessible.StaticText
            Accessible.name: "Linh thạch " + (root.me.stones || "")
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Text {
                anchors.right: parent.right
                text: "Linh thạch"
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
            Text {
                textFormat: Text.PlainText
                objectName: "tv-shop-stones"
                anchors.right: parent.right
                text: root.me.stones || ""
                color: Theme.gold
                font.family: Theme.fontFamily
                font.pixelSize: 28
                font.weight: Font.Bold
            }
        }
        KxSkeleton {
            id: skeleton
            objectName: "tv-shop-skeleton"
            visible: root.status === "skeleton"
            anchors.verticalCenter: parent.verticalCenter
            width: 300
            height: 56
            radius: 12
        }
        Text {
            id: login
            visible: root.status === "login"
            width: parent.width
            anchors.verticalCenter: parent.verticalCenter
            text: "Đăng nhập để xem cảnh giới, linh thạch và mua vật phẩm."
            textFormat: Text.PlainText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.textLight
            font.family: Theme.fontFamily
            font.pixelSize: 18
        }
    }
    Row {
        id: actions
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        KxTvButton {
            objectName: "tv-shop-donate"
            visible: root.shopState.signedIn
            icon: KxIcons.heart
            label: "Nạp linh thạch x2"
            semanticsLabel: "Nạp linh thạch x2: đóng góp Quỹ xây dựng tông môn"
            onPressed: root.shopState.donate()
        }
        KxTvButton {
            objectName: "tv-shop-login"
            visible: !root.shopState.signedIn
            label: "Đăng nhập"
            onPressed: root.shopState.signIn()
        }
    }
}
