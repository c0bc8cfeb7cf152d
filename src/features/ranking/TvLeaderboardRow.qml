import QtQuick
import Korvanta

// A leaderboard entry on TV: rank, avatar, name (with the pet chip), gear, realm and
// points. It can take focus but has no action.
KxTvFocusable {
    id: root

    // A row of RankingScreenState.userRows.
    property var row: ({})

    objectName: row.me ? "leaderboard-me" : "tv-leaderboard-row"
    ringRadius: 14
    focusScale: 1.02
    semanticsLabel: row.label || ""
    implicitHeight: Math.max(52, texts.implicitHeight) + 24

    Rectangle {
        width: root.width
        height: root.height
        radius: 14
        color: root.row.me ? Theme.greenContainer : Theme.surface

        Text {
            id: rank
            x: 16
            width: 44
            anchors.verticalCenter: parent.verticalCenter
            text: root.row.rankText || ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 24
            font.weight: 700
            color: root.row.gold ? Theme.gold : Theme.textMuted
            Accessible.ignored: true
        }
        Rectangle {
            id: avatar
            x: rank.x + rank.width + 14
            anchors.verticalCenter: parent.verticalCenter
            width: 52
            height: 52
            radius: 26
            color: Theme.surfaceHigh
            KxNetworkImage {
                anchors.fill: parent
                visible: (root.row.avatar || "") !== ""
                radius: 26
                drawnWidth: 104
                url: root.row.avatar || ""
            }
            Text {
                anchors.centerIn: parent
                visible: (root.row.avatar || "") === ""
                text: root.row.initials || ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: 700
                color: Theme.cream
                Accessible.ignored: true
            }
        }
        Column {
            id: texts
            anchors.left: avatar.right
            anchors.leftMargin: 14
            anchors.right: points.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Row {
                spacing: 8
                Text {
                    text: root.row.name || ""
                    textFormat: Text.PlainText
                    font.family: Theme.fontFamily
                    font.pixelSize: 20
                    font.weight: 700
                    color: Theme.cream
                    Accessible.ignored: true
                }
                LeaderboardPetChip {
                    visible: root.row.petChip === true
                    anchors.verticalCenter: parent.verticalCenter
                    title: root.row.petTitle || ""
                }
            }
            LeaderboardGearStrip {
                width: parent.width
                visible: (root.row.gear || []).length > 0
                gear: root.row.gear || []
                size: 36
                pressable: false
            }
            Text {
                width: parent.width
                visible: text !== ""
                text: root.row.realm || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 16
                color: Theme.green
                Accessible.ignored: true
            }
        }
        Text {
            id: points
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: root.row.points || ""
            textFormat: Text.PlainText
            font.family: Theme.fontFamily
            font.pixelSize: 18
            color: Theme.textMuted
            Accessible.ignored: true
        }
    }
}
