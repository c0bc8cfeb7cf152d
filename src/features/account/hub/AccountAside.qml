import QtQuick
import Korvanta

// The desktop hub's side column: user, VIP and cultivation cards, the account settings
// and tool links, support, and sign-out.
Column {
    id: root
    objectName: "account-aside"

    property AccountDesktopState desktopState

    spacing: 14

    AccountUserHeader {
        width: root.width
        user: root.desktopState.cards.user
        avatarSize: 56
        initialsSize: 20
    }
    AccountVipCardDesktop {
        width: root.width
        card: root.desktopState.cards.vip
    }
    AccountRealmCardDesktop {
        width: root.width
        realm: root.desktopState.cards.realm
        shopEnabled: root.desktopState.cards.shopEnabled === true
    }
    AccountLinkList {
        objectName: "account-settings-links"
        width: root.width
        links: root.desktopState.settingsLinks
    }
    AccountLinkList {
        objectName: "account-tools"
        width: root.width
        links: root.desktopState.tools
    }
    SupportLinks {
        width: root.width
        title: "Cần hỗ trợ? Nhắn nhóm hỗ trợ KORVANTA:"
        card: true
    }
    Item {
        width: root.width
        height: logout.height + 6
        AccountLogoutButton {
            id: logout
            y: 6
            width: parent.width
            onPressed: root.desktopState.logout()
        }
    }
}
