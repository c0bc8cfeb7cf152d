import QtQuick
import Korvanta

// The phone cultivation card: realm and points, the progress bar, the stones and, with
// the shop on, the way to the shop (the whole card opens it).
KxTvFocusable {
    id: root
    objectName: "account-realm-card"

    property accountRealmView realm
    property bool shopEnabled: false
    property bool loading: false

    implicitWidth: 360
    implicitHeight: body.implicitHeight + 28
    enabled: shopEnabled
    onActivate: if (shopEnabled) AccountCards.open(root, "/tu-bao-cac")
    ringRadius: 16
    semanticsLabel: realm.name
    // The points and stones drawn on the card, read after the realm.
    Accessible.description: [realm.tuviLine, realm.balance].filter(t => t && t.length > 0).join(", ")

    Rectangle {
        implicitWidth: root.width
        implicitHeight: root.implicitHeight
        radius: 16
        color: Theme.surface

        Column {
            id: body
            x: 16
            y: 14
            width: parent.width - 32
            spacing: 10

            Item {
                width: parent.width
                height: Math.max(name.implicitHeight, 18)
                KxText {
                    id: name
                    objectName: "account-realm-name"
                    visible: !placeholder.visible
                    text: root.realm.name
                    style: KxTextStyles.itemTitle
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
                KxSkeleton {
                    id: placeholder
                    objectName: "account-realm-placeholder"
                    visible: !root.realm.hasRealm && root.loading
                    width: 120
                    height: 16
                    radius: 4
                }
                KxText {
                    objectName: "account-realm-tuvi"
                    anchors.right: parent.right
                    anchors.baseline: name.baseline
                    text: root.realm.tuviLine
                    style: KxTextStyles.itemMeta
                    font.pixelSize: 12
                    color: Theme.textMuted
                }
            }
            AccountRealmBar {
                width: parent.width
                fraction: root.realm.fraction
            }
            Item {
                width: parent.width
                height: balance.implicitHeight
                KxText {
                    id: balance
                    text: root.realm.balance
                    style: KxTextStyles.itemTitle
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: Theme.gold
                }
                KxText {
                    objectName: "account-realm-shop"
                    anchors.right: parent.right
                    visible: root.shopEnabled
                    text: "Tụ Bảo Các ›"
                    style: KxTextStyles.itemTitle
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: Theme.gold
                }
            }
        }
    }
}
