import QtQuick
import Korvanta

// The desktop genre page's ranking panel: the range switch, six ranked titles (or their
// skeleton rows) and the footer to the shop. Nothing once it failed without titles.
Rectangle {
    id: root
    objectName: "genres-ranking-aside"

    GenresRankingAsideState {
        id: aside
        view: root
        Component.onCompleted: open()
    }

    visible: aside.shown !== "hidden"
    implicitHeight: visible ? body.implicitHeight + 32 : 0
    radius: 14
    color: Theme.surface

    Column {
        id: body
        x: 16
        y: 16
        width: root.width - 32
        spacing: 12

        Item {
            width: body.width
            height: heading.implicitHeight
            KxText {
                id: heading
                objectName: "genres-ranking-heading"
                text: aside.heading
                style: KxTextStyles.sized(KxTextStyles.itemTitle, 16)
                font.weight: Font.Bold
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Repeater {
                    model: aside.ranges
                    KxText {
                        required property int index
                        required property var modelData
                        text: (index > 0 ? " · " : "") + modelData.label
                        color: modelData.current ? Theme.gold : Theme.textMuted
                        font.weight: modelData.current ? Font.Bold : Font.Normal
                        style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.label
                        Accessible.onPressAction: aside.range = index
                        TapHandler { onTapped: aside.range = index }
                    }
                }
            }
        }

        Column {
            visible: aside.shown === "loading"
            width: body.width
            spacing: 8
            Repeater {
                model: aside.shown === "loading" ? 6 : 0
                KxSkeleton { width: body.width; height: 50; radius: 6 }
            }
        }

        Column {
            visible: aside.shown === "rows"
            width: body.width
            spacing: 8
            Repeater {
                model: aside.rows
                KxTvFocusable {
                    required property var modelData
                    objectName: "genres-rank-" + modelData.rank
                    width: body.width
                    height: 50
                    ringRadius: 8
                    ringWidth: 2
                    semanticsLabel: modelData.label
                    onActivate: aside.openTitle(modelData.alias)
                    Row {
                        spacing: 10
                        KxText {
                            objectName: "genres-rank-number"
                            width: 24
                            height: 50
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            text: modelData.rank
                            color: modelData.gold ? Theme.gold : Theme.textMuted
                            style: KxTextStyles.sized(KxTextStyles.itemTitle, 18)
                            font.weight: Font.ExtraBold
                            Accessible.ignored: true
                        }
                        KxNetworkImage {
                            width: 36
                            height: 50
                            radius: 6
                            url: modelData.image
                        }
                        KxText {
                            width: body.width - 24 - 36 - 20
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.title
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            style: KxTextStyles.sized(KxTextStyles.itemTitle, 13)
                            font.weight: Font.DemiBold
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }

        Rectangle { width: body.width; height: 1; color: Theme.line }
        Item {
            width: body.width
            height: footerTitle.implicitHeight
            KxText {
                id: footerTitle
                text: "Top Cường Giả"
                style: KxTextStyles.sized(KxTextStyles.itemTitle, 13)
                font.weight: Font.Bold
            }
            KxText {
                objectName: "genres-ranking-shop"
                anchors.right: parent.right
                text: "Xem tu vi của bạn ›"
                color: Theme.gold
                maximumLineCount: 1
                style: KxTextStyles.sized(KxTextStyles.itemMeta, 12)
                Accessible.role: Accessible.Button
                Accessible.name: "Xem tu vi của bạn"
                Accessible.onPressAction: aside.openShop()
                TapHandler { onTapped: aside.openShop() }
            }
        }
    }
}
