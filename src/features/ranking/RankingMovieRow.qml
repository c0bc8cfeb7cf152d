import QtQuick
import Korvanta

// One ranked title: rank and movement, poster, title and meta line; a tap opens it.
Item {
    id: root
    objectName: "ranking-row"

    property var row: ({})
    signal open()

    implicitHeight: 72
    height: 72

    Accessible.role: Accessible.Button
    Accessible.name: row.label || ""
    Accessible.onPressAction: root.open()

    Column {
        id: rankColumn
        width: 44
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "ranking-row-rank"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.row.rankText || ""
            textFormat: Text.PlainText
            color: root.row.gold ? Theme.gold : Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 26
            font.weight: Font.Bold
        }
        RankChangeBadge {
            anchors.horizontalCenter: parent.horizontalCenter
            trend: root.row.trend || "unknown"
            text: root.row.badge || ""
            textSize: 11
        }
    }
    KxNetworkImage {
        id: poster
        x: 44
        width: 52
        height: 72
        radius: 8
        drawnWidth: 104
        url: root.row.image || ""
    }
    Column {
        x: poster.x + poster.width + 12
        width: root.width - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: 3
        Text {
            width: parent.width
            text: root.row.title || ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: Theme.cream
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Bold
        }
        Text {
            width: parent.width
            text: root.row.meta || ""
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: Theme.textMuted
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.open()
    }
}
