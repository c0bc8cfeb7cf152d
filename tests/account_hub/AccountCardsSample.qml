import QtQuick
import Korvanta

// Every account card and row in one column, phone or desktop variants.
Rectangle {
    id: root

    property bool desktop: false
    property accountUserView user
    property accountVipView vipRenew
    property accountVipView vipBuy
    property accountVipView vipNote
    property accountRealmView realmEmpty
    property accountRealmView realmLoaded
    property AccountLinks links
    property accountDeviceView deviceHere
    property accountDeviceView deviceOther

    color: Theme.background

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + 32

        Column {
            id: column
            x: 16
            y: 16
            width: root.width - 32
            spacing: 14

            AccountUserHeader { width: parent.width; user: root.user }
            Loader {
                width: parent.width
                sourceComponent: root.desktop ? desktopCards : phoneCards
            }
            AccountLinkList { objectName: "links"; width: parent.width; links: root.links }
            AccountDeviceRow { width: parent.width; device: root.deviceHere }
            AccountDeviceRow { objectName: "other-device"; width: parent.width; device: root.deviceOther }
            AccountInlineError { width: parent.width }
            AccountDashedBox {
                width: parent.width
                height: 56
                KxText {
                    x: 16
                    y: 18
                    text: "Đăng nhập trên TV"
                    style: KxTextStyles.body
                    color: Theme.gold
                }
            }
            AccountLogoutButton { width: parent.width }
        }
    }

    Component {
        id: phoneCards
        Column {
            spacing: 14
            AccountVipCard { width: parent.width; card: root.vipRenew }
            AccountVipCard { width: parent.width; card: root.vipBuy }
            AccountVipCard { width: parent.width; card: root.vipNote }
            AccountRealmCard { width: parent.width; realm: root.realmEmpty; loading: true }
            AccountRealmCard { width: parent.width; realm: root.realmLoaded; shopEnabled: true }
        }
    }
    Component {
        id: desktopCards
        Column {
            spacing: 14
            AccountVipCardDesktop { width: parent.width; card: root.vipRenew }
            AccountVipCardDesktop { width: parent.width; card: root.vipBuy }
            AccountVipCardDesktop { width: parent.width; card: root.vipNote }
            AccountRealmCardDesktop { width: parent.width; realm: root.realmEmpty }
            AccountRealmCardDesktop { width: parent.width; realm: root.realmLoaded; shopEnabled: true }
        }
    }
}
