import QtQuick
import Korvanta

// The paid order: the badge, "Đã lên VIP", the thanks, the summary and the done action.
// Back (key or gesture) runs the done action too, so the page never just pops.
Item {
    id: root
    objectName: "payment-success"

    property string thanks: ""
    property var rows: []
    property string doneLabel: "Xong"
    property bool shopShown: false
    property real badgeSize: 120

    signal done()
    signal openShop()

    focus: true
    onVisibleChanged: if (visible) forceActiveFocus()
    Keys.onEscapePressed: root.done()
    Keys.onBackPressed: root.done()

    Column {
        id: column
        width: parent.width
        spacing: 16

        VipPaidBadge {
            anchors.horizontalCenter: parent.horizontalCenter
            size: root.badgeSize
        }
        KxText {
            objectName: "payment-paid-title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "Đã lên VIP"
            style: KxTextStyles.sized(KxTextStyles.pageHeading, 26)
            Accessible.role: Accessible.Heading
            Accessible.name: text
            // Told as soon as it shows: the payment has gone through.
            KxAnnouncement { text: parent.text }
        }
        KxText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.thanks
            color: Theme.textSynopsis
            style: KxTextStyles.body
        }
        VipInfoGrid {
            width: parent.width
            rows: root.rows
        }
    }
    Column {
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 10

        KxPrimaryButton {
            objectName: "payment-done"
            width: parent.width
            expand: true
            size: KxButtonSize.Large
            label: root.doneLabel
            onPressed: root.done()
        }
        KxTextButton {
            objectName: "payment-open-shop"
            visible: root.shopShown
            anchors.horizontalCenter: parent.horizontalCenter
            label: "Dùng linh thạch ở Tụ Bảo Các"
            onPressed: root.openShop()
        }
    }
}
