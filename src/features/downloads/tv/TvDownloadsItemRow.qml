import QtQuick
import Korvanta

// One TV list row in a dark box: the picture, the full title over the row's line (coral
// or grey), a gold bar while downloading, then the chips. The box is ringed while one of
// its chips has focus. `row` is one of the state's doneRows or queueRows.
TvFocusWithin {
    id: root
    objectName: row ? row.key : ""

    property var row
    signal chip(string action)

    radius: 18
    opacity: row && row.dimmed ? 0.75 : 1
    implicitHeight: 112 + 2 * 14

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Theme.surface

        Rectangle {
            id: thumb
            x: 14
            y: 14
            width: 200
            height: 112
            radius: 10
            color: "#2A1F3D"
            clip: true
            KxNetworkImage {
                anchors.fill: parent
                visible: root.row && root.row.thumb !== ""
                url: root.row ? root.row.thumb : ""
                fit: KxBoxFit.Cover
                drawnWidth: thumb.width
                radius: thumb.radius
            }
        }

        Column {
            anchors.left: thumb.right
            anchors.leftMargin: 20
            anchors.right: chips.left
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 6
            Text {
                objectName: "tv-row-title"
                width: parent.width
                text: root.row ? root.row.title : ""
                color: Theme.cream
                font.family: Theme.fontFamily
                font.pixelSize: 19
                font.weight: Font.DemiBold
                maximumLineCount: 1
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                objectName: "tv-row-line"
                width: parent.width
                text: root.row ? root.row.line : ""
                color: root.row && root.row.coral ? "#FF8A65" : "#A4AEA7"
                font.family: Theme.fontFamily
                font.pixelSize: 15
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Rectangle {
                objectName: "tv-row-bar"
                visible: root.row && root.row.fraction >= 0
                width: parent.width
                height: 6
                radius: 3
                color: Theme.line
                Rectangle {
                    width: parent.width * (root.row && root.row.fraction > 0 ? root.row.fraction : 0)
                    height: parent.height
                    radius: 3
                    color: Theme.gold
                }
            }
        }

        Row {
            id: chips
            anchors.right: parent.right
            anchors.rightMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Repeater {
                model: root.row ? root.row.chips : []
                TvChip {
                    objectName: modelData.key
                    label: modelData.label
                    danger: modelData.danger
                    autofocus: modelData.first
                    onPressed: root.chip(modelData.action)
                }
            }
        }
    }
}
