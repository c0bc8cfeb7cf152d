import QtQuick
import Korvanta

// A VIP plan is needed: the crown, the service's message with the expiry, and the way
// to buy one (shown disabled while in-app payments are off).
Item {
    id: root
    objectName: "watch-vip"

    required property WatchScreenState watchState

    KxStateMessage {
        objectName: "watch-vip-message"
        anchors.fill: parent
        icon: KxIcons.crown
        accent: Theme.gold
        tileColor: Theme.goldContainer
        title: root.watchState.vipTitle
        message: root.watchState.vipMessage
        action: root.watchState.paymentsEnabled ? buyButton : upsellButton
    }

    Component {
        id: buyButton
        KxPrimaryButton {
            objectName: "watch-vip-buy"
            size: KxButtonSize.Medium
            icon: KxIcons.crown
            label: root.watchState.buyVipLabel
            onPressed: root.watchState.buyVip()
        }
    }

    Component {
        id: upsellButton
        KxSecondaryButton {
            objectName: "watch-vip-upsell"
            size: KxButtonSize.Medium
            tone: KxSecondaryTone.High
            enabled: false
            label: root.watchState.vipUpsellLabel
        }
    }

    WatchBackButton {
        watchState: root.watchState
    }
}
