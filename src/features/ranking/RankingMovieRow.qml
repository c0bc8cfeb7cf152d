import QtQuick
import Korvanta

// One ranked title: rank and movement, poster, title and meta line; a tap or an
// activation key opens it. Read as one button: rank, movement and title, then the meta.
KxTvFocusable {
    id: root
    objectName: "ranking-row"

    property var row: ({})
    signal open()

    implicitHeight: 72
    height: 72
    ringRadius: 10
    ringWidth: 2
    semanticsLabel: row.label || ""
    onActivate: root.open()
    Accessible.description: row.meta || ""

    Item {
        width: root.width
        height: root.height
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
                Accessible.ignored: true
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
                Accessible.ignored: true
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
                Accessible.ignored: true
            }
        }
    }
}
