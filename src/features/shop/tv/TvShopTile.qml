import QtQuick
import Korvanta

// A focusable TV shop tile: on selected surface while focused, else on card surface,
// growing a little with the gold ring. It holds the picture box (120 high, decoded 240
// wide), the title and whatever the tile adds below, and reports when focus reaches it.
KxTvFocusable {
    id: root

    property string image: ""
    property string title: ""
    default property alias extra: lines.data
    signal revealed(Item item)

    focusScale: 1.04
    ringRadius: 18
    onFocusedChanged: if (focused) revealed(root)

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: root.focused ? Theme.line : Theme.surface
    }
    Column {
        id: lines
        x: 14
        y: 14
        width: root.width - 28
        spacing: 8
        Rectangle {
            width: parent.width
            height: 120
            radius: 12
            color: Theme.surfaceHigh
            clip: true
            KxNetworkImage {
                anchors.fill: parent
                anchors.margins: 8
                url: root.image
                fit: KxBoxFit.Contain
                drawnWidth: 240
            }
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            color: Theme.gold
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Bold
        }
    }
}
