import QtQuick
import Korvanta

// A VIP plan is needed: the crown, the service's message with the expiry, and the way
// to buy one (shown disabled while in-app payments are off).
Item {
    id: root
    objectName: "watch-vip"

    required property WatchScreenState watchState
    // A remote has nothing to point with: the way on takes the focus.
    readonly property bool tv: FormFactor.layout === FormFactor.Tv

    // The remote's Back leaves as the back button does: the page lies outside the TV
    // shell, which would otherwise take it.
    Keys.onPressed: (event) => {
        if (root.tv && (event.key === Qt.Key_Back || event.key === Qt.Key_Escape)) {
            event.accepted = true
            if (!event.isAutoRepeat)
                root.watchState.onBack()
        }
    }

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
            autofocus: root.tv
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
        // The buy button is shown disabled while payments are off.
        autofocus: root.tv && !root.watchState.paymentsEnabled
    }
}
