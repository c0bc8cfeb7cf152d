import QtQuick
import Korvanta

// One user of the shop's "Top Cường Giả": rank, name with the pet or the gear, realm,
// and on the right the points and the number of treasures. The user's own row is tinted.
Rectangle {
    id: root

    property var row: ({})

    objectName: row.me ? "shop-top-me" : "shop-top-row"
    implicitHeight: Math.max(middle.implicitHeight, right.implicitHeight) + 20
    height: implicitHeight
    radius: 14
    color: row.me ? Theme.ownRowTint : Theme.surface

    Accessible.role: Accessible.StaticText
    Accessible.name: row.label || ""

    Text {
        id: rank
        x: 10
        width: 30
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: root.row.rankText || ""
        textFormat: Text.PlainText
        color: root.row.gold ? Theme.gold : Theme.textFaint
        font.family: Theme.fontFamily
        font.pixelSize: 18
        font.weight: Font.ExtraBold
        Accessible.ignored: true
    }
    Column {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        Text {
            anchors.right: parent.right
            text: (root.row.points || "") + " tu vi"
            textFormat: Text.PlainText
            color: Theme.gold
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.weight: Font.Bold
            Accessible.ignored: true
        }
        Text {
            anchors.right: parent.right
            text: (root.row.itemCount || 0) + " pháp bảo"
            textFormat: Text.PlainText
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 11
            Accessible.ignored: true
        }
    }
    Column {
        id: middle
        x: rank.x + rank.width + 10
        width: right.x - x - 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Row {
            width: middle.width
            spacing: 6
            Text {
                objectName: "shop-top-name"
                width: Math.min(implicitWidth, middle.width - (chip.visible ? Math.min(chip.implicitWidth, middle.width / 2) + 6 : 0))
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
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, middle.width / 2)
                title: root.row.petTitle || ""
            }
        }
        LeaderboardGearStrip {
            visible: (root.row.gear || []).length > 0
            width: middle.width
            gear: root.row.gear || []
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
            font.pixelSize: 12
            Accessible.ignored: true
        }
    }
}
