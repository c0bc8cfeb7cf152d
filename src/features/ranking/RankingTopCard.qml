import QtQuick
import Korvanta

// A podium title on desktop: poster, big gold rank with its movement, title and meta; a
// tap or an activation key opens it. Read as one button with the meta line after it.
KxTvFocusable {
    id: root
    objectName: "ranking-top-card"

    property var row: ({})
    signal open()

    implicitHeight: 164
    ringRadius: 16
    ringWidth: 2
    semanticsLabel: row.label || ""
    onActivate: root.open()
    Accessible.description: row.meta || ""

    Rectangle {
        width: root.width
        height: root.height
        radius: 16
        color: Theme.goldContainer
        border.color: Qt.darker(Theme.gold, 1.6)
        border.width: 1

        KxNetworkImage {
            id: poster
            x: 12
            y: 12
            width: 100
            height: 140
            radius: 10
            drawnWidth: 200
            url: root.row.image || ""
        }
        Column {
            x: poster.x + poster.width + 14
            y: 12
            width: root.width - x - 12
            spacing: 0
            Row {
                spacing: 10
                Text {
                    id: rank
                    objectName: "ranking-top-card-rank"
                    text: root.row.rankText || ""
                    textFormat: Text.PlainText
                    color: Theme.gold
                    font.family: Theme.fontFamily
                    font.pixelSize: 44
                    font.weight: Font.ExtraBold
                    lineHeight: 1.1
                    Accessible.ignored: true
                }
                RankChangeBadge {
                    y: rank.height - height - 8
                    trend: root.row.trend || "unknown"
                    text: root.row.badge || ""
                    textSize: 13
                }
            }
            Text {
                width: parent.width
                text: root.row.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.Bold
                Accessible.ignored: true
            }
            Item { width: 1; height: 4 }
            Text {
                width: parent.width
                text: root.row.meta || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: Theme.goldLight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                Accessible.ignored: true
            }
        }
    }
}
