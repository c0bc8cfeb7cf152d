import QtQuick
import Korvanta

// The label at the foot of a TV shop tile, 34 high, or a small gold spinner in its place
// while the tile's item is busy.
Item {
    id: root
    property string label: ""
    property color fill: "transparent"
    property color border: Theme.lineStrong
    property color textColor: Theme.textLight
    property bool busy: false

    height: 34

    Rectangle {
        visible: !root.busy
        anchors.fill: parent
        radius: 17
        color: root.fill
        border.width: 1
        border.color: root.border
        Text {
            anchors.centerIn: parent
            width: parent.width - 16
            horizontalAlignment: Text.AlignHCenter
            text: root.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: root.textColor
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.Bold
        }
    }
    KxSpinner {
        objectName: "tv-shop-spinner"
        visible: root.busy
        anchors.centerIn: parent
        size: 22
        color: Theme.gold
    }
}
