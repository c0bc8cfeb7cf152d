import QtQuick
import Korvanta

// A ranked title on TV: the rank and its change, the poster, the title and the views
// line, on a gold-tinted box for the top three. Activating it opens the title.
KxTvFocusable {
    id: root

    // A row of RankingScreenState.movieRows.
    property var row: ({})
    signal open()

    objectName: row.key || ""
    ringRadius: 14
    focusScale: 1.02
    semanticsLabel: row.label || ""
    onActivate: root.open()
    implicitHeight: 116

    Rectangle {
        width: root.width
        height: root.height
        radius: 14
        color: root.row.gold ? "#2A2410" : Theme.surface
        border.width: root.row.gold ? 1 : 0
        border.color: "#6B5320"

        Column {
            id: rank
            x: 10
            width: 64
            anchors.verticalCenter: parent.verticalCenter
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.row.rankText || ""
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 36
                font.weight: 700
                color: root.row.gold ? Theme.gold : Theme.textMuted
                Accessible.ignored: true
            }
            RankChangeBadge {
                anchors.horizontalCenter: parent.horizontalCenter
                trend: root.row.trend || "unknown"
                text: root.row.badge || ""
                textSize: 14
            }
        }
        KxNetworkImage {
            id: poster
            x: rank.x + rank.width + 10
            anchors.verticalCenter: parent.verticalCenter
            width: 68
            height: 96
            radius: 10
            drawnWidth: 136
            url: root.row.image || ""
        }
        Column {
            anchors.left: poster.right
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Text {
                width: parent.width
                text: root.row.title || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.weight: 700
                color: Theme.cream
                Accessible.ignored: true
            }
            Text {
                width: parent.width
                text: root.row.meta || ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 16
                color: root.row.gold ? Theme.goldLight : Theme.textMuted
                Accessible.ignored: true
            }
        }
    }
}
