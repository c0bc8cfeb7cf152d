import QtQuick
import Korvanta

// The TV home's donation card: a plain row of one focusable card that opens "/donate";
// neither the card nor its section exists while the progress is unknown (the view
// leaves it out then).
TvRow {
    id: root

    required property TvHomeViewState home

    scrollable: false
    itemCount: 1
    order: 1.5
    memoryKey: "tv-home/donate"
    leftInset: 48
    rightInset: 48
    topInset: 8
    bottomInset: 8
    crossAxisAlignment: Qt.AlignTop

    delegate: KxTvFocusable {
        id: card
        required property int index
        objectName: "tv-home-donate"
        width: Math.min(820, root.width - root.leftInset - root.rightInset)
        implicitHeight: body.implicitHeight
        height: body.implicitHeight
        focusScale: 1.02
        ringRadius: 18
        semanticsLabel: "Đóng góp tông môn"
        onActivate: root.home.push("/donate")

        Rectangle {
            id: body
            width: card.width
            implicitHeight: column.implicitHeight + 40
            height: implicitHeight
            radius: 18
            color: card.focused ? Theme.surfaceHigh : Theme.surface
            border.color: Theme.line

            Column {
                id: column
                x: 24
                y: 20
                width: parent.width - 48
                spacing: 12

                Item {
                    width: parent.width
                    height: Math.max(heart.height, titles.implicitHeight)
                    KxIcon {
                        id: heart
                        width: 28
                        height: 28
                        anchors.verticalCenter: parent.verticalCenter
                        svg: KxIcons.heart
                        color: Theme.gold
                    }
                    Column {
                        id: titles
                        anchors.left: heart.right
                        anchors.leftMargin: 16
                        anchors.right: chevron.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 4
                        KxText {
                            width: parent.width
                            text: "Đóng góp tông môn"
                            style: KxTextStyles.sized(KxTextStyles.itemTitle, 22)
                            color: Theme.cream
                            Accessible.ignored: true
                        }
                        KxText {
                            objectName: "tv-home-donate-line"
                            width: parent.width
                            text: root.home.donateLine
                            style: KxTextStyles.sized(KxTextStyles.itemMeta, 16)
                            color: Theme.textMuted
                            wrapMode: Text.Wrap
                            Accessible.ignored: true
                        }
                    }
                    KxIcon {
                        id: chevron
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        svg: KxIcons.chevronRight
                        color: Theme.textMuted
                    }
                }
                KxProgressBar {
                    objectName: "tv-home-donate-bar"
                    width: parent.width
                    height: 10
                    value: root.home.donateFraction
                }
                KxText {
                    objectName: "tv-home-donate-amount"
                    width: parent.width
                    text: root.home.donateAmountText
                    style: KxTextStyles.sized(KxTextStyles.itemMeta, 16)
                    color: Theme.gold
                    Accessible.ignored: true
                }
            }
        }
    }
}
