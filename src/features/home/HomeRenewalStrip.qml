import QtQuick
import Korvanta

// The VIP renewal strip: the layout's renewal text; while payments are open one tile
// that opens "/mua-vip" (a gold "Gia hạn" pill on desktop, " · Gia hạn" on phone),
// otherwise a plain notice. 44 high on desktop, 46 on phone.
KxTvFocusable {
    id: root
    objectName: "home-renewal-strip"

    required property HomeViewState home
    property bool desktop: false

    implicitHeight: desktop ? 44 : 46
    enabled: home.paymentsOpen
    semanticsLabel: home.renewalSpokenLabel
    ringRadius: 12
    onActivate: home.push("/mua-vip")

    Rectangle {
        width: root.width
        height: root.height
        radius: 12
        color: Theme.goldContainer

        KxIcon {
            id: crown
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            svg: KxIcons.crown
            color: Theme.gold
        }
        KxText {
            anchors.left: crown.right
            anchors.leftMargin: 10
            anchors.right: pill.visible ? pill.left : parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: root.desktop ? root.home.renewalText : root.home.renewalLine
            style: KxTextStyles.itemTitle
            color: Theme.gold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Rectangle {
            id: pill
            objectName: "home-renewal-pill"
            visible: root.desktop && root.home.paymentsOpen
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            width: pillText.implicitWidth + 24
            height: 28
            radius: 14
            color: Theme.gold
            KxText {
                id: pillText
                anchors.centerIn: parent
                text: "Gia hạn"
                style: KxTextStyles.buttonSmall
                color: Theme.inkOnGold
            }
        }
    }
}
