import QtQuick
import Korvanta

// The donation fund's card: takes no space until the progress is known; one tile that
// opens "/donate". `noSideMargins` on desktop, 16 at each side on phone.
Item {
    id: root

    required property HomeViewState home
    property bool noSideMargins: false

    readonly property real inset: noSideMargins ? 0 : 16

    visible: home.donateShown
    implicitHeight: visible ? tile.implicitHeight : 0

    KxTvFocusable {
        id: tile
        objectName: "home-donate"
        x: root.inset
        width: root.width - 2 * root.inset
        implicitHeight: body.implicitHeight
        semanticsLabel: "Đóng góp tông môn"
        ringRadius: 16
        onActivate: root.home.push("/donate")

        Rectangle {
            id: body
            width: tile.width
            implicitHeight: column.implicitHeight + 32
            height: implicitHeight
            radius: 16
            color: Theme.surface
            border.color: Theme.line

            Column {
                id: column
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 10

                Item {
                    width: parent.width
                    height: Math.max(heart.height, titles.implicitHeight)
                    KxIcon {
                        id: heart
                        width: 22
                        height: 22
                        anchors.verticalCenter: parent.verticalCenter
                        svg: KxIcons.heart
                        color: Theme.gold
                    }
                    Column {
                        id: titles
                        anchors.left: heart.right
                        anchors.leftMargin: 12
                        anchors.right: chevron.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        KxText {
                            width: parent.width
                            text: "Đóng góp tông môn"
                            style: KxTextStyles.itemTitle
                            color: Theme.cream
                        }
                        KxText {
                            objectName: "home-donate-line"
                            width: parent.width
                            text: root.home.donateLine
                            style: KxTextStyles.itemMeta
                            color: Theme.textMuted
                            wrapMode: Text.Wrap
                        }
                    }
                    KxIcon {
                        id: chevron
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        svg: KxIcons.chevronRight
                        color: Theme.textMuted
                    }
                }
                KxProgressBar {
                    width: parent.width
                    value: root.home.donateFraction
                }
                KxText {
                    objectName: "home-donate-amount"
                    width: parent.width
                    text: root.home.donateAmountText
                    style: KxTextStyles.itemMeta
                    color: Theme.gold
                }
            }
        }
    }
}
