import QtQuick
import Korvanta

// The desktop aside's cultivation card: realm and stones, the bar, the points line (and
// the way to the shop when it is on).
KxTvFocusable {
    id: root
    objectName: "account-realm-card-desktop"

    property accountRealmView realm
    property bool shopEnabled: false

    implicitWidth: 320
    implicitHeight: body.implicitHeight + 28
    enabled: shopEnabled
    onActivate: if (shopEnabled) AccountCards.open(root, "/tu-bao-cac")
    ringRadius: 14
    semanticsLabel: realm.name
    // The stones and points drawn on the card, read after the realm.
    Accessible.description: [realm.desktopBalance, realm.tuviLine].filter(t => t && t.length > 0).join(", ")

    Rectangle {
        implicitWidth: root.width
        implicitHeight: root.implicitHeight
        radius: 14
        color: Theme.surface

        Column {
            id: body
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 8

            Item {
                width: parent.width
                height: name.implicitHeight
                KxText {
                    id: name
                    objectName: "account-realm-name"
                    text: root.realm.name
                    style: KxTextStyles.itemTitle
                    font.pixelSize: 14
                    font.weight: Font.Bold
                    color: Theme.onGreenContainer
                }
                KxText {
                    anchors.right: parent.right
                    anchors.baseline: name.baseline
                    text: root.realm.desktopBalance
                    style: KxTextStyles.itemTitle
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    color: Theme.gold
                }
            }
            AccountRealmBar {
                width: parent.width
                fraction: root.realm.fraction
            }
            KxText {
                objectName: "account-realm-line"
                width: parent.width
                text: root.realm.tuviLine + (root.shopEnabled ? " · Tụ Bảo Các ›" : "")
                style: KxTextStyles.itemMeta
                font.pixelSize: 12
                color: Theme.textMuted
                elide: Text.ElideRight
            }
        }
    }
}
