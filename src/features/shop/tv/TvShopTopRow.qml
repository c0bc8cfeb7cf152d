import QtQuick
import Korvanta

// One user of the TV leaderboard: rank, name (with the pet chip when there is no gear),
// realm, the gear's titles, and the points over the number of treasures. It opens the
// user's gear only when there is some (or a pet).
KxTvFocusable {
    id: root

    property var row: ({})
    readonly property bool opens: (row.shownGear || []).length > 0
    signal opened()
    signal revealed(Item item)

    height: Math.max(middle.implicitHeight, right.implicitHeight) + 28
    focusScale: 1.03
    ringRadius: 16
    semanticsLabel: row.tvLabel || ""
    Accessible.name: semanticsLabel
    onActivate: if (root.opens) root.opened()
    onFocusedChanged: if (focused) revealed(root)

    // One frame of the row's own size: the focusable's content area has none.
    Item {
        width: root.width
        height: root.height
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: root.focused ? Theme.line : root.row.me ? Theme.ownRowTint : Theme.surface
        }
        Text {
            id: rank
            x: 12
            width: 44
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: root.row.rankText || ""
            textFormat: Text.PlainText
            color: root.row.gold ? Theme.gold : Theme.textFaint
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.weight: Font.ExtraBold
        }
        Column {
            id: right
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            Text {
                anchors.right: parent.right
                text: (root.row.points || "") + " tu vi"
                textFormat: Text.PlainText
                color: Theme.gold
                font.family: Theme.fontFamily
                font.pixelSize: 17
                font.weight: Font.Bold
            }
            Text {
                anchors.right: parent.right
                text: (root.row.itemCount || 0) + " pháp bảo"
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
        Column {
            id: middle
            x: rank.x + rank.width + 10
            width: right.x - x - 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Row {
                width: middle.width
                spacing: 8
                Text {
                    width: Math.min(implicitWidth, middle.width - (chip.visible ? Math.min(chip.implicitWidth, middle.width / 2) + 8 : 0))
                    text: root.row.name || ""
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    color: Theme.cream
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.weight: Font.Bold
                }
                LeaderboardPetChip {
                    id: chip
                    visible: root.row.petChip === true
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, middle.width / 2)
                    title: root.row.petTitle || ""
                }
            }
            Text {
                visible: (root.row.realm || "") !== ""
                width: middle.width
                text: root.row.realm || ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.onGreenContainer
                font.family: Theme.fontFamily
                font.pixelSize: 15
            }
            Text {
                visible: (root.row.itemTitles || "") !== ""
                width: middle.width
                text: root.row.itemTitles || ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.textMuted
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }
}
