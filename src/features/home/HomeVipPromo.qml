import QtQuick
import Korvanta

// The VIP promotion: crown, title and subtitle. While payments are open one tile that
// opens "/mua-vip" (phone: with a chevron; desktop: with the "Mua VIP" button);
// otherwise a plain notice.
KxTvFocusable {
    id: root
    objectName: "home-vip-promo"

    required property HomeViewState home
    property bool desktop: false

    readonly property bool open: home.paymentsOpen

    implicitHeight: card.implicitHeight
    enabled: open
    semanticsLabel: "Lên VIP để xem và tải phim 4K"
    // The price line (or the notice) under the title, read after the name.
    Accessible.description: home.vipPromoSubtitle
    ringRadius: 16
    onActivate: home.push("/mua-vip")

    HoverHandler {
        enabled: root.open
        cursorShape: Qt.PointingHandCursor
    }

    Rectangle {
        id: card
        width: root.width
        implicitHeight: Math.max(titles.implicitHeight, buy.visible ? buy.height : 0) + 32
        height: implicitHeight
        radius: 16
        color: Theme.surface
        border.color: Theme.goldContainer

        KxIcon {
            id: crown
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            svg: KxIcons.crown
            size: 26
            color: Theme.gold
        }
        Column {
            id: titles
            anchors.left: crown.right
            anchors.leftMargin: 14
            anchors.right: buy.visible ? buy.left : chevron.visible ? chevron.left : parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            KxText {
                width: parent.width
                text: root.home.vipPromoTitle
                style: KxTextStyles.itemTitle
                color: Theme.cream
                wrapMode: Text.Wrap
            }
            KxText {
                objectName: "home-vip-promo-subtitle"
                width: parent.width
                text: root.home.vipPromoSubtitle
                style: KxTextStyles.itemMeta
                color: Theme.textMuted
                wrapMode: Text.Wrap
            }
        }
        KxIcon {
            id: chevron
            visible: root.open && !root.desktop
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            svg: KxIcons.chevronRight
            size: 18
            color: Theme.textMuted
        }
        KxPrimaryButton {
            id: buy
            objectName: "home-vip-buy"
            visible: root.open && root.desktop
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            label: "Mua VIP"
            icon: KxIcons.crown
            Accessible.name: "Mua VIP"
            onPressed: root.home.push("/mua-vip")
        }
    }
}
