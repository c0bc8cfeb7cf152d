import QtQuick
import Korvanta

// One user of the leaderboard: rank, avatar or initials, name with the pet or the gear,
// realm, and the points. Read as one element; not tappable.
Rectangle {
    id: root

    property var row: ({})

    objectName: row.me ? "leaderboard-me" : "leaderboard-row"
    implicitHeight: Math.max(40, details.implicitHeight) + 20
    height: implicitHeight
    radius: 14
    color: row.me ? Theme.goldContainer : Theme.surface

    Accessible.role: Accessible.StaticText
    Accessible.name: row.label || ""

    Text {
        id: rank
        objectName: "leaderboard-rank"
        x: 12
        width: 26
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: root.row.rankText || ""
        textFormat: Text.PlainText
        color: root.row.gold ? Theme.gold : Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 18
        font.weight: Font.Bold
        Accessible.ignored: true
    }
    Rectangle {
        id: avatar
        x: rank.x + rank.width + 10
        width: 40
        height: 40
        radius: 20
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.surfaceHigh
        clip: true
        KxNetworkImage {
            visible: (root.row.avatar || "") !== ""
            anchors.fill: parent
            radius: 20
            drawnWidth: 80
            url: root.row.avatar || ""
        }
        Text {
            objectName: "leaderboard-initials"
            visible: (root.row.avatar || "") === ""
            anchors.centerIn: parent
            text: root.row.initials || ""
            textFormat: Text.PlainText
            color: Theme.cream
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Bold
            Accessible.ignored: true
        }
    }
    Text {
        id: points
        objectName: "leaderboard-points"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: root.row.points || ""
        textFormat: Text.PlainText
        color: Theme.textMuted
        font.family: Theme.fontFamily
        font.pixelSize: 12
        Accessible.ignored: true
    }
    Column {
        id: details
        x: avatar.x + avatar.width + 10
        width: points.x - x - 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 0
        Row {
            width: details.width
            spacing: 6
            Text {
                objectName: "leaderboard-name"
                width: Math.min(implicitWidth, details.width - (chip.visible ? Math.min(chip.implicitWidth, details.width / 2) + 6 : 0))
                text: root.row.name || ""
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                color: Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.Bold
                Accessible.ignored: true
            }
            LeaderboardPetChip {
                id: chip
                visible: root.row.petChip === true
                width: Math.min(implicitWidth, details.width / 2)
                title: root.row.petTitle || ""
            }
        }
        Item { visible: strip.visible; width: 1; height: 4 }
        LeaderboardGearStrip {
            id: strip
            visible: (root.row.gear || []).length > 0
            width: details.width
            gear: root.row.gear || []
        }
        Item { visible: realm.visible; width: 1; height: 2 }
        Text {
            id: realm
            objectName: "leaderboard-realm"
            visible: (root.row.realm || "") !== ""
            width: details.width
            text: root.row.realm || ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: Theme.onGreenContainer
            font.family: Theme.fontFamily
            font.pixelSize: 12
            Accessible.ignored: true
        }
    }
}
