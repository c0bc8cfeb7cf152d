import QtQuick
import Korvanta

// The phone account hub: one scrolling list of cards with pull-to-refresh.
Rectangle {
    id: root
    objectName: "account-phone-view"

    readonly property AccountPhoneState phoneState: phone

    color: Theme.background

    AccountPhoneState {
        id: phone
        view: root
    }
    Component.onCompleted: phone.open()

    Flickable {
        id: scroll
        objectName: "account-phone-scroll"
        anchors.fill: parent
        contentWidth: width
        // One more than the height: the pull works on a short page too.
        contentHeight: Math.max(height + 1, list.height + 32)
        clip: true

        Column {
            id: list
            x: 16
            y: 16
            width: scroll.width - 32
            spacing: 14

            AccountUserHeader {
                width: parent.width
                user: phone.cards.user
                avatarSize: 52
                initialsSize: 18
            }
            AccountVipCard {
                width: parent.width
                card: phone.cards.vip
            }
            AccountRealmCard {
                width: parent.width
                realm: phone.cards.realm
                shopEnabled: phone.cards.shopEnabled === true
                loading: phone.cards.realmLoading === true
            }
            AccountLinkList {
                objectName: "account-activity"
                width: parent.width
                links: phone.activity
            }
            AccountPhoneDevices {
                width: parent.width
                phoneState: phone
            }
            AccountQuickSettings {
                width: parent.width
                phoneState: phone
            }
            AccountLinkList {
                objectName: "account-tools"
                width: parent.width
                links: phone.tools
            }
            SupportLinks {
                width: parent.width
                title: "Cần hỗ trợ? Nhắn nhóm hỗ trợ KORVANTA:"
                card: true
            }
            AccountLogoutButton {
                width: parent.width
                onPressed: phone.logout()
            }
        }
    }
    KxPullToRefresh {
        anchors.fill: scroll
        flickable: scroll
        busy: phone.refreshing
        onRefresh: phone.refresh()
    }
}
